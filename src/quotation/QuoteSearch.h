#pragma once
// The quotation and contract searches are one search over TQuo and TQuos;
// a QuoteSearchKind holds what differs between them, and the two builders
// turn it into the declarations of the search window and the locate dialog.
#include "shell/SearchDialog.h"
#include "shell/SearchWindow.h"

struct QuoteSearchKind {
    QString flag;                 // QuoFlag: "报价单" / "合同"
    QString searchName;           // "SeachQuote"
    QString filterName;           // "FilterQuote"
    QString filterCaption;        // "定位报价单"
    QString titleLabel, typeLabel, quoterLabel;  // "报价主题：", "报价类别：", "报价员："
    QString typeList, estateList;                // "报价类别", "报价状态"
    int searchGrid = 12, filterGrid = 11, printKind = 7;
    QString reportDataSet, exportTitle;
    QString viewCode, exportCode, printCode, deptCode, allCode;
    QString documentClass;        // the document window 显示 shows into
    QString tipsKey;
};

namespace QuoteSearch {
// The search statement up to "where 1=1 ": one row per line of a document
// (a document without lines gives one row), with its header, counterparty,
// goods and maker's operator row.
QString baseSql();
// The header statement of the locate dialog, up to its first condition.
QString filterSql();
// " and QuoFlag = " + the quoted kind.
QString flagCondition(const QString &flag);
TSearchWindow::Config searchConfig(const QuoteSearchKind &k);
TSearchDialog::Config filterConfig(const QuoteSearchKind &k);
}  // namespace QuoteSearch
