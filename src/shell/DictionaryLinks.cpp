/*
 * Keeps the two openers in function-local statics built on first use; setOpeners replaces both at
 * once, and openOther and openType call the installed opener or return 0 while it is empty.
 */
#include "DictionaryLinks.h"

namespace DictionaryLinks {
namespace {
OtherOpener &otherOpener()
{
    static OtherOpener f;
    return f;
}
TypeOpener &typeOpener()
{
    static TypeOpener f;
    return f;
}
}  // namespace

void setOpeners(OtherOpener other, TypeOpener type)
{
    otherOpener() = std::move(other);
    typeOpener() = std::move(type);
}

int openOther(const QString &listName, const QString &caption, QWidget *parent)
{
    return otherOpener() ? otherOpener()(listName, caption, parent) : 0;
}

int openType(const QString &group, QWidget *parent) { return typeOpener() ? typeOpener()(group, parent) : 0; }
}  // namespace DictionaryLinks
