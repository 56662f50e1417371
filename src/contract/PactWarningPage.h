#pragma once
// 预警: a contract's warnings, follow-up items with a validity period, a
// responsible department and person and a state of progress. 编辑 stamps the
// editing operator and the business date.
#include "shell/RecordPage.h"

class TPactWarningPage : public TRecordPage {
    Q_OBJECT
public:
    explicit TPactWarningPage(QWidget *parent = nullptr);
    // The warning fields as the page lays them out (the warning window shows
    // the same), column by column, and the content memo.
    static QVector<FieldDecls> fieldColumns();
    static FieldDecl contentMemo();
};
