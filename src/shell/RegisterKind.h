#pragma once
// The register kind: a single-table office document (shipments, vehicle use,
// leave, travel, letters) declared on the document window. Each register's
// table names its columns under one prefix: <prefix>Code, Date, Maker,
// Auditor and AuditDate.
#include "DocWindow.h"

#include <QDateTime>

namespace RegisterKind {
// A dictionary list of the side bar; the dialog's caption is
// "module - [list]" unless a title is given.
struct List {
    const char *caption, *code, *list;
    const char *title = nullptr;
};

// The common declaration: the operator's own documents newest first,
// numbered by the table's rule, 新建 编辑 复制 删除 审核 导出 打印 under
// codeStem + 01 … 07.
TDocWindow::Config config(const QString &table, const QString &prefix, const QString &codeStem);
SideBarDecl side(const QString &moduleTitle, const QVector<List> &lists);
// The business date chosen at login (today without one).
QDateTime businessDate();
}  // namespace RegisterKind
