#include "PostalAreaFrm.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {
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
    return c;
}
}  // namespace

TfrmPostalArea::TfrmPostalArea(QWidget *parent) : TDictDialog(postalConfig(), parent)
{
    setObjectName(QStringLiteral("frmPostalArea"));
    setWindowTitle(QStringLiteral("邮件区域管理"));
    resize(520, 420);
    // PaAreaCode is the postal code and PaZip the telephone area code.
    const struct {
        const char *field, *caption;
        int width;
    } cols[] = {{"PaProvince", "省籍", 90}, {"PaCity", "市籍", 90}, {"PaTown", "镇区", 110}, {"PaAreaCode", "邮编", 80}, {"PaZip", "区号", 70}};
    auto *form = new QFormLayout(fields());
    QVector<GridColumn> columns;
    for (const auto &c : cols) {
        auto *e = new QLineEdit(fields());
        e->setObjectName(QStringLiteral("edt") + QLatin1String(c.field));
        form->addRow(QString::fromUtf8(c.caption) + QStringLiteral("："), e);
        binder()->bindText(e, QLatin1String(c.field));
        GridColumn g;
        g.field = QLatin1String(c.field);
        g.caption = QString::fromUtf8(c.caption);
        g.width = c.width;
        columns << g;
    }
    grid()->setColumns(columns);
    SetDefault();
}
