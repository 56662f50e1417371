/*
 * Builds the goods list window's constants, its list statement, the picture path helpers and the
 * one-record load used for printing. listConfig and listSetup feed the TMasterList constructor.
 * goodsListSql selects every non-blob TGoods column joined to the categories of the 商品 group
 * through goodsFrom. loadGoodsCard reopens the same join with all columns for one code and, in
 * path mode, fills the two picture fields from their files. The print menu calls it each time it
 * is about to show, so the 当前商品 data set is reloaded from the list's current GoodsCode.
 */
#include "GoodsFrm.h"

#include "GoodsEditFrm.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/Schema.h"
#include "reports/PrintMenu.h"

#include <QDir>
#include <QFile>
#include <QMenu>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

TListWindow::Config listConfig()
{
    TListWindow::Config c;
    c.table = QStringLiteral("TGoods");
    // The list leaves out the blob columns, so the pictures are not read for every row.
    c.sql = goodsListSql();
    c.keyField = QStringLiteral("GoodsCode");
    c.categoryField = QStringLiteral("GoodsType");
    c.codes.viewCode = QStringLiteral("S03B01B01");
    c.codes.newCode = QStringLiteral("S03B01B02");
    c.codes.editCode = QStringLiteral("S03B01B03");
    c.codes.copyCode = QStringLiteral("S03B01B04");
    c.codes.delCode = QStringLiteral("S03B01B05");
    c.codes.printCode = QStringLiteral("S03B01B06");
    c.codes.findCode = QStringLiteral("S03B01B07");
    c.codes.exportCode = QStringLiteral("S03B01B08");
    c.tipsKey = QStringLiteral("Goods");
    c.exportTitle = S("商品明细表");
    return c;
}

MasterListSetup listSetup()
{
    MasterListSetup m;
    m.group = S("商品");
    m.gridId = 4;
    m.printId = 0;
    m.printDataSet = S("商品明细表");
    m.titleLabel = S("【商品明细表】");
    m.moduleTitle = S("商品资料管理");
    m.side = {{"商品类别", "S02M01A01", "商品", true},
              {"商品单位", "S02M01A02", "商品单位", false},
              {"交易货币", "S02M01A03", "交易货币", false},
              {"安全规范", "S02M01A04", "安全规范", false},
              {"商品属性", "S02M01A05", "商品属性", false},
              {nullptr, "", "", false},
              {"仓库资料", "S02M05A03", "仓库资料", false}};
    return m;
}

QString goodsFrom()
{
    // A left join keeps goods whose GoodsType has no category, with b's columns null; the
    // subselect limits DicType to the 商品 group so type codes of other groups cannot match.
    return QStringLiteral(" from TGoods Left join (select * from DicType where DicType.TypeGroup=") + Sql::quoted(S("商品"))
           + QStringLiteral(") as b on TGoods.GoodsType=b.TypeCode");
}
}  // namespace

QString goodsListSql()
{
    QStringList cols;
    // Columns come from the built-in schema, so a column added there joins the list statement
    // without changing this code.
    if (const TableDef *t = Schema::builtin().table(QStringLiteral("TGoods")))
        for (const ColumnDef &c : t->columns)
            if (c.type != ColumnDef::Blob)
                cols << QStringLiteral("TGoods.") + c.name;
    return QStringLiteral("select ") + cols.join(QLatin1Char(',')) + QStringLiteral(",b.*") + goodsFrom();
}

bool goodsPicturesInDatabase() { return GetConfigValue(QStringLiteral("G01QP002")); }
bool goodsPathsRelative() { return !GetConfigValue(QStringLiteral("G01QP003")); }

QString goodsPicturePath(const QString &stored)
{
    // A blank or all-space stored path gives an empty path, which QFile cannot open, so
    // loadGoodsCard stores an empty picture for it.
    if (stored.trimmed().isEmpty())
        return QString();
    // A picture chosen outside the program folder keeps its full path.
    return QDir::cleanPath(QDir(Paths::programDir()).absoluteFilePath(stored.trimmed()));
}

QString goodsStoredPath(const QString &chosen)
{
    if (!goodsPathsRelative())
        return chosen;
    // The trailing slash makes only real subfolders match: with the folder "C:/App/",
    // "C:/App/img/a.png" is stored as "img/a.png", while "C:/Apple/a.png" keeps its full path.
    const QString folder = QDir::cleanPath(Paths::programDir()) + QLatin1Char('/');
    const QString path = QDir::cleanPath(chosen);
    return path.startsWith(folder) ? path.mid(folder.size()) : path;
}

bool loadGoodsCard(RecordSet *rs, const QString &code)
{
    // False only when the statement fails; a code with no row still returns true with an empty
    // set.
    if (!rs->open(QStringLiteral("select *") + goodsFrom() + QStringLiteral(" where GoodsCode=") + Sql::quoted(code)))
        return false;
    // In database mode select * has already brought GImage01 and GImage02, so nothing more is
    // read.
    if (rs->isEmpty() || goodsPicturesInDatabase())
        return true;
    // Path mode: the report prints the pictures found at the paths.
    for (const char *n : {"01", "02"}) {
        // GImagePath01 feeds GImage01 and GImagePath02 feeds GImage02; a missing or unreadable
        // file leaves that picture empty rather than failing the load.
        QFile f(goodsPicturePath(rs->text(QStringLiteral("GImagePath") + QLatin1String(n))));
        rs->setValue(QStringLiteral("GImage") + QLatin1String(n), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return true;
}

TfrmGoods::TfrmGoods(QWidget *parent) : TMasterList(listConfig(), listSetup(), parent)
{
    setObjectName(QStringLiteral("frmGoods"));
    current_ = new RecordSet(this, QStringLiteral("cdsGoodsCard"));
    printMenu()->addDataSet(S("当前商品"), current_);
    // When the print button or its menu is missing, no handler is connected and the 当前商品 set is
    // never loaded.
    if (QToolButton *b = bar()->button(QStringLiteral("btnPrint")))
        if (QMenu *m = b->menu())
            connect(m, &QMenu::aboutToShow, this, [this] { loadGoodsCard(current_, cds()->text(QStringLiteral("GoodsCode"))); });
}

TRecordDialog *TfrmGoods::createRecordDialog() { return new TfrmGoodsEdit(this); }
