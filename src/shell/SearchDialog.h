#pragma once
// Locate dialog: declared criteria over a result grid in a modal dialog. 过滤
// runs the statement, 确定 (or a double click) hands the chosen row's key to
// the owner and closes, 取消 closes.
#include "SearchPanel.h"

#include <QDialog>
#include <functional>

class DataGrid;
class QLabel;
class RecordSet;

class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString name;            // "FilterQuote": record set cds + name, grid dbgrdh + name
        QString caption;         // the dialog's title
        QSize size{565, 343};
        QString baseSql;         // up to and including the first condition
        QString fixedCondition;
        QString orderBy;
        SearchCriteria criteria;
        int criteriaColumns = 3;
        int gridId = -1;
        QString emptyText;
        QString countPrefix = QStringLiteral("符合条件的记录数为：");
        int defaultDays = 30;
        QString keyField;
        std::function<void(const QString &key)> locate;
    };
    explicit TSearchDialog(const Config &c, QWidget *parent = nullptr);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    TSearchPanel *panel() const { return panel_; }
    bool buildSql(QString &sql) const;

    void btnFilterClick();
    void btnOkClick();  // 确定, also the grid's double click
    void btnCancelClick() { reject(); }

private:
    void updateEmptyText();
    Config cfg_;
    TSearchPanel *panel_;
    RecordSet *cds_;
    DataGrid *grid_;
    QLabel *count_;
    QLabel *empty_;
};
