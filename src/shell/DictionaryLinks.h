#pragma once
// Opens the dictionary dialogs from the side bars. The dialogs belong to the
// master-data module above the shell, which installs the openers when it
// registers its entries; without them a link does nothing.
#include <QString>
#include <functional>

class QWidget;

namespace DictionaryLinks {
// A flat list of DicOther by list name, under a caption.
using OtherOpener = std::function<int(const QString &listName, const QString &caption, QWidget *parent)>;
// The category tree of one DicType group.
using TypeOpener = std::function<int(const QString &group, QWidget *parent)>;

void setOpeners(OtherOpener other, TypeOpener type);
// The modal result; 0 when no opener is installed.
int openOther(const QString &listName, const QString &caption, QWidget *parent);
int openType(const QString &group, QWidget *parent);
}  // namespace DictionaryLinks
