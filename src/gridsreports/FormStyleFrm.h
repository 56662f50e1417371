#pragma once
// The skin dialog "设置皮肤": a click on a skin switches the whole program's
// visual style at once; a sample page shows the effect.
#include <QDialog>

class DataGrid;
class RecordSet;

class TfrmFormStyle : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFormStyle(QWidget *parent = nullptr);
    RecordSet *cds() const { return cdsDicStyle_; }
    DataGrid *grid() const { return dbgrdhStyle_; }
    // Applies the skin of a row (the click on it).
    void chooseRow(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    RecordSet *cdsDicStyle_;
    DataGrid *dbgrdhStyle_;
};
