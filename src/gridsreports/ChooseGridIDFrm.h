#pragma once
// The drop-down list of offered grids (DicGrid rows with ShowFlag = 1) from
// which the grid-style window chooses its grid.
#include <QWidget>
#include <functional>

class DataGrid;
class RecordSet;

class TfrmChooseGridID : public QWidget {
    Q_OBJECT
public:
    explicit TfrmChooseGridID(QWidget *parent = nullptr);
    // The single instance (made on first need through the module registry).
    static TfrmChooseGridID *instance();

    // Re-reads the list, clears the search text and shows it under anchor;
    // taking a row calls chosen with its GridID.
    void dropDown(QWidget *anchor, std::function<void(int)> chosen);
    // Re-reads the offered grids.
    void reload();
    // Takes the current row (double click, Return).
    void takeRow();

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    RecordSet *cds_;
    DataGrid *grid_;
    std::function<void(int)> chosen_;
};
