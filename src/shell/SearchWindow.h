#pragma once
// Search window: a tab page with declared criteria above a result grid. 查询
// builds one statement from the base statement, the criteria, the window's
// fixed condition and the operator's scope; 显示 shows the current result's
// document in its document window; 导出, 打印 and 删行 work on the results.
#include "BottomBar.h"
#include "CommandBar.h"
#include "SearchCriteria.h"
#include "SearchPanel.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"

#include <QWidget>
#include <functional>

class QLabel;
class TMPonChick;

class TSearchWindow : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString name;            // "SeachQuote": record set cds + name, grid dbgrdh + name
        QString baseSql;         // the statement up to and including "where 1=1 "
        QString fixedCondition;  // " and QuoFlag = '报价单'" (program text)
        QString orderBy;         // " order by QuosItemID"
        SearchCriteria criteria;
        int criteriaColumns = 4;  // label/box pairs per line of the criteria panel
        SearchScope scope;
        int gridId = -1;
        int printId = -1;
        QString reportDataSet;
        QString exportTitle;
        QString emptyText;       // shown over an empty result grid
        QString viewCode, exportCode, printCode;
        // The count line after a search; empty: the line keeps "记录总数：".
        QString countPrefix = QStringLiteral("符合条件的记录数为：");
        QString tipsKey;
        int defaultDays = 30;    // the date boxes open at this many days back to today
        // 显示: the result's document number, the document window's class and
        // how that window shows the number.
        QString keyField;
        QString documentClass;
        std::function<void(QWidget *document, const QString &key)> showDocument;
        bool hasDelRow = false;     // 删行 &I, Delete and "删除当前行"
        bool hasNavigation = false; // 首项 … 末项 over the results
        // The lines of the current result in a second grid below the results.
        struct Lines {
            QString name;   // record set cds + name, grid dbgrdh + name
            int gridId = -1;
            // The statement reading the lines of the results' current row.
            std::function<QString(const RecordSet &results)> sql;
            QString reportDataSet;
        } lines;
    };
    explicit TSearchWindow(const Config &c, QWidget *parent = nullptr);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    TMPonChick *printMenu() const { return printMenu_; }
    TSearchPanel *panel() const { return panel_; }
    QWidget *box(const QString &control) const { return panel_->box(control); }
    QLabel *emptyLabel() const { return empty_; }
    // The lines of the current result (null without declared lines).
    RecordSet *linesCds() const { return linesCds_; }
    DataGrid *linesGrid() const { return linesGrid_; }
    const Config &config() const { return cfg_; }

    // The statement 查询 runs for the criteria now entered; false when a
    // criterion is refused (the reason shown).
    bool buildSql(QString &sql) const;
    // Text of a criterion's box ("" when empty); a date box as yyyy-MM-dd.
    QString criterionText(const QString &control) const { return panel_->criterionText(control); }
    QDate dateOf(const QString &control) const { return panel_->dateOf(control); }
    void setDate(const QString &control, const QDate &d) { panel_->setDate(control, d); }

    virtual void btnFindClick();
    virtual void btnViewClick();
    virtual void btnExpClick();
    virtual void btnDelRowClick();
    virtual void btnCloseClick();
    void btnFirstClick() { cds_->first(); }
    void btnPriorClick() { cds_->prior(); }
    void btnNextClick() { cds_->next(); }
    void btnLastClick() { cds_->last(); }
    void FormShow();

protected:
    // The document window that 显示 shows into, opened or brought forward as
    // the main window opens it (without its entry code); null when none.
    virtual QWidget *documentWindow();
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void updateCount();
    void updateEmptyText();
    void reloadLines();

    Config cfg_;
    RecordSet *cds_;
    DataGrid *grid_;
    CommandBar *bar_;
    BottomBar *bottom_;
    TMPonChick *printMenu_;
    QLabel *empty_;
    TSearchPanel *panel_;
    RecordSet *linesCds_ = nullptr;
    DataGrid *linesGrid_ = nullptr;
    QString linesSql_;  // the statement the lines were read with
    bool shown_ = false;
};
