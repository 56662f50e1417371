#pragma once
// The register kind: an office document (shipments, vehicle use, leave,
// travel, letters, invoice sign-off, requisitions …) declared on the document
// window, with its search. Each register's table names its columns under one
// prefix: <prefix>ID, Code, Date, Maker, Auditor and AuditDate.
#include "DocWindow.h"
#include "SearchWindow.h"

#include <QDateTime>

class TDocLines;
class TMPonChick;

namespace RegisterKind {
// A dictionary list of the side bar; the dialog's caption is
// "module - [list]" unless a title is given.
struct List {
    const char *caption, *code, *list;
    const char *title = nullptr;
};

// How the authority codes of a register follow its stem.
enum class Codes {
    WithCopy,    // 新建 01, 编辑 02, 复制 03, 删除 04, 审核 05, 导出 06, 打印 07
    WithoutCopy  // 新建 01, 编辑 02, 删除 03, 审核 04, 导出 05, 打印 06; 复制 does nothing
};

// The common declaration: the operator's own documents newest first,
// numbered by the table's rule (or by rule `numberingRule` when > 0).
TDocWindow::Config config(const QString &table, const QString &prefix, const QString &codeStem, Codes codes = Codes::WithCopy,
                          int numberingRule = 0);
SideBarDecl side(const QString &moduleTitle, const QVector<List> &lists);
// The business date chosen at login (today without one).
QDateTime businessDate();

// Lines under a register's header, stored with it in one save and deleted
// with it: each line names its document by keyField (the header's number).
struct Lines {
    QString table;      // TSignInvoices
    QString idField;    // SisID: orders the lines
    QString keyField;   // SiCode
    int gridId = -1;
    QString reportDataSet;
    QString emptyHint;
};
// Builds the lines below the header, with 增行 (btnAddRow) and 删行
// (btnDelRow) on the toolbar.
TDocLines *addLines(TDocWindow *w, const Lines &l);
// The current document alone (docSet) and its lines (linesSet) for the print
// templates of one document; current gives the document's number.
void addDocumentPrint(TMPonChick *menu, const QString &docSet, const QString &linesSet, const QString &table, const QString &numberField,
                      const Lines &l, const std::function<QString()> &current);
// "select * from <table> where <keyField>=<number> order by <idField>".
QString linesSql(const Lines &l, const QString &number);

// The search of a register: the table joined with its maker's operator row
// (for the department scope), the date rule, 显示 into the register window
// (docClass) under the codes searchStem + B1 … B5, "记录总数：" alone.
TSearchWindow::Config search(const QString &name, const QString &table, const QString &prefix, const QString &searchStem,
                             const QString &docClass);
// The lines of the current result below the results.
void searchLines(TSearchWindow::Config &c, const Lines &l);
}  // namespace RegisterKind
