/*
 * Runs the postal area dictionary dialog over TPostalArea in PaID order. One column table,
 * kColumns, drives both the edit fields and the grid columns, so an entry added there gives a
 * field and a matching column together, with the same caption and an edt control name.
 */
#include "PostalAreaFrm.h"


namespace {
// PaAreaCode is the postal code and PaZip the telephone area code.
const struct {
    const char *field, *caption;
    int width;
} kColumns[] = {{"PaProvince", "省籍", 90}, {"PaCity", "市籍", 90}, {"PaTown", "镇区", 110}, {"PaAreaCode", "邮编", 80}, {"PaZip", "区号", 70}};

TDictDialog::Config postalConfig()
{
    TDictDialog::Config c;
    c.table = QStringLiteral("TPostalArea");
    c.sql = QStringLiteral("select * from TPostalArea order by PaID");
    c.codes.newCode = QStringLiteral("S02M04B01");
    c.codes.editCode = QStringLiteral("S02M04B02");
    c.codes.delCode = QStringLiteral("S02M04B03");
    c.backToBrowseOnDelete = true;
    c.focusFirstOnNew = true;
    // Control names are "edt" plus the field, such as edtPaProvince.
    for (const auto &col : kColumns)
        c.fields << FieldDecl::text(QLatin1String(col.field), QStringLiteral("edt") + QLatin1String(col.field), QString::fromUtf8(col.caption));
    return c;
}
}  // namespace

TfrmPostalArea::TfrmPostalArea(QWidget *parent) : TDictDialog(postalConfig(), parent)
{
    setObjectName(QStringLiteral("frmPostalArea"));
    setWindowTitle(QStringLiteral("邮件区域管理"));
    resize(520, 420);
    QVector<GridColumn> columns;
    // Grid widths come from the same entries, in the same order as the fields.
    for (const auto &col : kColumns) {
        GridColumn g;
        g.field = QLatin1String(col.field);
        g.caption = QString::fromUtf8(col.caption);
        g.width = col.width;
        columns << g;
    }
    grid()->setColumns(columns);
    // Called only after the grid columns are set.
    SetDefault();
}
