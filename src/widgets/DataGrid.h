#pragma once
// The one data grid of the program: a table view over a record set with a
// search panel, a filter row, a sum footer, striping, record numbers, frozen
// columns, title sorting, cell buttons and drop-down pickers. Windows set its
// columns and options through setColumns()/setOptions(); the grid-style
// registry drives the same calls.
#include "core/RecordSet.h"

#include <QColor>
#include <QSet>
#include <QTableView>
#include <QWidget>
#include <functional>

class QLineEdit;
class QLabel;
class QHBoxLayout;

struct GridColumn {
    QString field;
    QString caption;
    int width = 90;
    bool visible = true;
    bool sum = false;          // footer shows the column's sum
    bool titleButton = false;  // the title acts as a button (+10 px)
    QString format;            // display format such as "0.00"
    int buttonStyle = 0;       // 0 plain, 1 ellipsis, 2 drop-down, 18 drop-down picker
    bool readOnly = false;
    bool trueField = true;     // false: not a stored column, never editable
    QColor color;              // background, invalid: none
    QString passFields;        // style 18: fields handed to the picker
    QString assignBackFields;  // style 18: fields the picker writes back
};

// Row colours drawn by the grid itself: the background, odd and even record
// numbers, and the selected cell. Invalid colours leave the style's own.
struct GridStripes {
    QColor background, odd, even, selectedBack, selectedText;
    bool isValid() const { return odd.isValid() && even.isValid(); }
};

struct GridOptions {
    bool flat = false;
    bool editing = false;           // cells editable in place
    bool rowSelect = true;
    bool autoFitColWidths = false;
    bool autoSort = true;           // title click sorts
    bool multiSort = false;         // Ctrl+click adds a sort column
    bool showRecNo = true;
    bool drawMemoText = false;      // memo texts drawn on several lines
    bool rowHighlight = true;
    bool dialogFind = true;         // Ctrl+F find dialog
    bool fixed3D = false;
    bool columnMove = true;
    bool filterRow = false;
    bool multiTitle = false;
    bool searchPanel = true;
    bool striped = true;
    int sumTextColumn = -1;         // -1: no footer; else the column showing footText
    QString footText;
    QColor sumColor;
    int frozenCols = 0;
};

class GridView;
class TDropDownForm;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr, const QString &name = QString());
    ~DataGrid() override;

    void setRecordSet(RecordSet *rs);
    RecordSet *recordSet() const { return rs_; }
    RecordSetModel *model() const { return model_; }
    QTableView *view() const;

    // Columns in display order; an empty list shows every field of the record set.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return cols_; }
    int columnOf(const QString &field) const;  // model column, -1 when absent
    void setOptions(const GridOptions &options);
    const GridOptions &options() const { return opt_; }
    void setReadOnly(bool ro);
    bool isReadOnly() const { return readOnly_; }
    void setStripes(const GridStripes &stripes);
    const GridStripes &stripes() const { return stripes_; }

    // Visible columns in their on-screen order (model column numbers).
    QVector<int> visibleColumns() const;
    // Fields never written out by export or grid printing, shown or not
    // (secrets such as a bill's password).
    void setUnexported(const QStringList &fields);
    // The visible columns less the unexported ones.
    QVector<int> exportColumns() const;
    QString caption(int column) const;
    QString displayText(int row, int column) const { return model_->displayText(row, column); }

    // Search panel: shows rows whose visible cells contain the text.
    void setSearchText(const QString &text);
    QString searchText() const { return search_; }
    // Filter row: rows whose cell in the column contains the text.
    void setColumnFilter(int column, const QString &text);
    void clearFilters();
    // Footer text of a column (sum, or the footer label).
    QString footerText(int column) const;
    bool hasFooter() const { return opt_.sumTextColumn >= 0; }
    // Distinct display texts of a column, sorted (the filter row's list).
    QStringList distinctTexts(int column) const;
    // Finds the next row (after the current one) with a visible cell containing text.
    bool findNext(const QString &text);
    // Sorting as a title click does; add = Ctrl held (multi-column sort).
    void sortByColumn(int column, bool add);

    // A drop-down form of a column (button style 18): the cell's button, F4 or
    // Alt+Down open it under the cell while the grid is writable. It receives
    // the row's values of passFields; of what it hands back, the values named
    // in assignBackFields go into the row (a name it does not hand back
    // leaves that field as it was).
    struct CellDropDown {
        std::function<TDropDownForm *()> form;
        QStringList passFields, assignBackFields;
    };
    void setDropDown(const QString &field, const CellDropDown &dropDown);
    bool hasDropDown(int column) const;
    // A pick list of a text column: its cells are edited in an editable combo
    // box offering the items (free text stays allowed), the list showing
    // `rows` entries at a time.
    struct PickList {
        QStringList items;
        int rows = 6;
    };
    void setPickList(const QString &field, const QStringList &items, int rows = 6);
    PickList pickList(const QString &field) const { return pickLists_.value(field.toLower()); }
    // Cells can be changed: in-place editing on and the grid not read-only.
    bool isWritable() const { return !readOnly_ && opt_.editing; }
    // Presses a cell's button as a click would.
    void pressCellButton(int row, int column);
    // Marks the cell of a field in the row whose keyField holds key (a value
    // the program changed on its own), until clearMarks().
    // Widens the visible columns whose title or cells (of the first rows) do
    // not fit, up to maxWidth; no column gets narrower than its layout.
    void fitColumnsToContents(int maxWidth = 320, int sampleRows = 200);
    void markCell(const QString &keyField, const QVariant &key, const QString &field);
    void clearMarks();
    bool isMarked(int row, const QString &field) const;

signals:
    void cellButtonClicked(int row, const QString &field);
    void doubleClicked(int row);
    void searchChanged(const QString &text);
    // A drop-down form wrote the fields into the row.
    void dropDownAssigned(int row, const QStringList &fields);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyColumns();
    void applyFilters();
    void rebuildSearchCache();
    void updateFooter();
    void layoutBars();
    void updateFrozen();
    void onCurrentChanged();

    RecordSet *rs_ = nullptr;
    RecordSetModel *model_ = nullptr;
    GridView *view_ = nullptr;
    QTableView *frozen_ = nullptr;
    QWidget *searchBar_ = nullptr;
    QLineEdit *searchEdit_ = nullptr;
    QWidget *filterBar_ = nullptr;
    QWidget *footerBar_ = nullptr;
    QVector<QLineEdit *> filterEdits_;
    QVector<QLabel *> footerLabels_;
    QVector<GridColumn> cols_;
    GridOptions opt_;
    GridStripes stripes_;
    bool readOnly_ = true;
    QString search_;
    QHash<int, QString> colFilters_;
    QString markKeyField_;
    QSet<QString> marks_;  // key + '\x1f' + lower-case field
    // Lower-case display texts of the visible columns per row, for searching.
    void noteRowChange(int row);
    QString searchTextOf(int raw, const QVector<int> &fields) const;
    std::vector<QString> searchCache_;
    QSet<int> staleRows_;  // raw rows whose cached search text is out of date
    quint64 cacheGeneration_ = ~quint64(0);
    QVector<int> cacheCols_;
    QVector<RecordSet::SortKey> sortKeys_;
    QString fieldOfColumn(int column) const;
    QSet<QString> unexported_;  // lower-case fields
    void openDropDown(int row, int column, const CellDropDown &dd);
    QHash<QString, CellDropDown> dropDowns_;
    QHash<QString, PickList> pickLists_;
    bool syncing_ = false;
    class Delegate;
    Delegate *delegate_ = nullptr;
    friend class GridView;
};
