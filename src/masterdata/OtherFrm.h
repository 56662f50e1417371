#pragma once
// The flat-list dialog: the DicOther entries of one list name.
#include "shell/EditWindows.h"

class TfrmOther : public TDictDialog {
    Q_OBJECT
public:
    explicit TfrmOther(const QString &listName, QWidget *parent = nullptr);
    QString listName() const { return list_; }

protected:
    void afterEdit() override;

private:
    QString list_;
};

// Opens a fresh dialog over the list with the caption, modally; its modal
// result. The caller checks its authority code first.
int ShowDicOther(const QString &listName, const QString &caption, QWidget *parent = nullptr);
