#pragma once
// The searches of the five office registers, each declared on the search
// kind; 显示 lists the chosen document alone in its register window.
#include "shell/SearchWindow.h"

class QComboBox;

class TfrmSearchSend : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchSend(QWidget *parent = nullptr);
    static Config declaration();
    // Swaps the recipient and the sender criteria.
    void btnExchangeClick();
    // A company typed into a block's criterion: one match fills the block's
    // criteria, any other count clears them (the name stays).
    void companyChanged(const QString &block, const QString &typed);
};

class TfrmSearchPrivateCar : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchPrivateCar(QWidget *parent = nullptr);
    static Config declaration();
};

class TfrmSearchLeave : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchLeave(QWidget *parent = nullptr);
    static Config declaration();
};

class TfrmSearchTravel : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchTravel(QWidget *parent = nullptr);
    static Config declaration();
};

class TfrmSearchContactLetter : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchContactLetter(QWidget *parent = nullptr);
    static Config declaration();
};
