#pragma once
// 预警: a contract's warnings, follow-up items with a validity period, a
// responsible department and person and a state of progress. 编辑 stamps the
// editing operator and the business date.
#include "shell/RecordPage.h"

class TPactWarningPage : public TRecordPage {
    Q_OBJECT
public:
    explicit TPactWarningPage(QWidget *parent = nullptr);
    // The warning fields as the page lays them out in two columns with the
    // content beside them; the warning window shows the same.
    static FieldDecls fields();
};
