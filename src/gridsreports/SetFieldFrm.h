#pragma once
// The two subsidiary dialogs of the grid-style window: visibility of the
// columns (with their order) and the sum columns. Both move columns between
// two lists and store every move at once.
#include <QDialog>
#include <functional>

class DataGrid;
class RecordSet;
class QPushButton;

class TwoListFieldDialog : public QDialog {
    Q_OBJECT
public:
    // flagField: the DicGrids column switched by the moves (Show, SumField).
    TwoListFieldDialog(int gridId, const QString &flagField, const QString &offCaption, const QString &onCaption,
                       bool withOrder, QWidget *parent);
    // Run by 确定 before the dialog closes (the grid-style window refreshes).
    void setOnOk(std::function<void()> fn) { onOk_ = std::move(fn); }

    RecordSet *offList() const { return cdsOff_; }
    RecordSet *onList() const { return cdsOn_; }
    DataGrid *offGrid() const { return gridOff_; }
    DataGrid *onGrid() const { return gridOn_; }

public slots:
    void btnToOnClick();
    void btnToOffClick();
    void btnAllToOnClick();
    void btnAllToOffClick();
    void btnUpClick();
    void btnDownClick();
    void btnOKClick();
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void reload(const QString &currentField = QString());
    void moveOne(RecordSet *from, bool toOn);
    void moveAll(bool toOn);
    void exchange(int step);
    bool setFlag(const QString &field, bool on);

    int gridId_;
    QString flag_;
    RecordSet *cdsOff_;
    RecordSet *cdsOn_;
    DataGrid *gridOff_;
    DataGrid *gridOn_;
    std::function<void()> onOk_;
};

// "设置字段显隐性"
class TfrmSetGridField : public TwoListFieldDialog {
    Q_OBJECT
public:
    TfrmSetGridField(int gridId, QWidget *parent = nullptr);
};

// "设置合计字段[数字类型]"
class TfrmSetSumField : public TwoListFieldDialog {
    Q_OBJECT
public:
    TfrmSetSumField(int gridId, QWidget *parent = nullptr);
};
