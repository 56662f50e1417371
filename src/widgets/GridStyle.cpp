/*
 * Reads a grid's layout from the DicGrid and DicGrids tables and applies it to a DataGrid.
 * ApplyGridStyle loads the grid-level row through LoadDicGrid and reads the column rows in ShowID
 * order into GridColumn values. It turns the style flags into GridOptions, sets the options and
 * then the columns, wires style-18 columns to the registered drop-down form, and finally copies
 * the style back into the caller's record. Column values are read leniently through small helpers
 * that fall back to defaults when a column is missing, null or unreadable, and the colour helpers
 * convert between QColor and #rrggbb text.
 */
#include "GridStyle.h"

#include "core/Database.h"
#include "core/SqlLit.h"
#include "widgets/DropDownForm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
int intOf(const QSqlQuery &q, const char *name, int fallback)
{
    // A column absent from the result, or null, gives the fallback. Numbers are read first;
    // otherwise true and false in any case map to 1 and 0, so "TRUE" gives 1 and "yes" gives the
    // fallback.
    const int i = q.record().indexOf(QLatin1String(name));
    if (i < 0 || q.value(i).isNull())
        return fallback;
    bool ok = false;
    const int v = q.value(i).toInt(&ok);
    if (ok)
        return v;
    // Booleans may arrive as text on some drivers.
    const QString t = q.value(i).toString().trimmed().toLower();
    if (t == QLatin1String("true"))
        return 1;
    if (t == QLatin1String("false"))
        return 0;
    return fallback;
}
// Any non-zero number counts as true.
bool boolOf(const QSqlQuery &q, const char *name, bool fallback) { return intOf(q, name, fallback ? 1 : 0) != 0; }
QString textOf(const QSqlQuery &q, const char *name)
{
    const int i = q.record().indexOf(QLatin1String(name));
    // An absent column reads as an empty string.
    return i < 0 ? QString() : q.value(i).toString();
}
}  // namespace

bool LoadDicGrid(TDicGrid &rec, int gridId)
{
    // Missing columns keep rec's current value for the flags, while texts become empty and
    // EhSumList and FrozenCols fall back to -1 and 0.
    auto q = db().select(QStringLiteral("select * from DicGrid where GridID=") + Sql::number(gridId));
    if (!q || !q->next())
        return false;
    rec.GridID = gridId;
    rec.ShowText = textOf(*q, "ShowText");
    rec.FormName = textOf(*q, "FormName");
    rec.GridName = textOf(*q, "GridName");
    rec.TableName = textOf(*q, "TableName");
    rec.ShowFlag = boolOf(*q, "ShowFlag", rec.ShowFlag);
    rec.FlatFlag = boolOf(*q, "FlatFlag", rec.FlatFlag);
    rec.Editing = boolOf(*q, "Editing", rec.Editing);
    rec.RowSelect = boolOf(*q, "RowSelect", rec.RowSelect);
    rec.AutoFitColWidths = boolOf(*q, "AutoFitColWidths", rec.AutoFitColWidths);
    rec.EhAutoSortMarking = boolOf(*q, "EhAutoSortMarking", rec.EhAutoSortMarking);
    rec.EhMultiSortMarking = boolOf(*q, "EhMultiSortMarking", rec.EhMultiSortMarking);
    rec.EhShowRecNo = boolOf(*q, "EhShowRecNo", rec.EhShowRecNo);
    rec.EhSortLocal = boolOf(*q, "EhSortLocal", rec.EhSortLocal);
    rec.EhDrawMemoText = boolOf(*q, "EhDrawMemoText", rec.EhDrawMemoText);
    rec.EhRowHighlight = boolOf(*q, "EhRowHighlight", rec.EhRowHighlight);
    rec.EhDialogFind = boolOf(*q, "EhDialogFind", rec.EhDialogFind);
    rec.EhSumList = intOf(*q, "EhSumList", -1);
    rec.EhFootText = textOf(*q, "EhFootText");
    rec.EhSumListCol = textOf(*q, "EhSumListCol");
    rec.EhFixed3D = boolOf(*q, "EhFixed3D", rec.EhFixed3D);
    rec.EhColumnMove = boolOf(*q, "EhColumnMove", rec.EhColumnMove);
    rec.FrozenCols = intOf(*q, "FrozenCols", 0);
    rec.STFilter = boolOf(*q, "STFilter", rec.STFilter);
    rec.MultiTitle = boolOf(*q, "MultiTitle", rec.MultiTitle);
    rec.OneStyle = boolOf(*q, "OneStyle", rec.OneStyle);
    rec.Formula = textOf(*q, "Formula");
    return true;
}

GridStripes GridStripeColors()
{
    GridStripes s;
    s.background = QColor(247, 251, 255);
    s.odd = QColor(216, 233, 216);
    s.even = QColor(247, 251, 255);
    s.selectedBack = QColor(255, 204, 153);
    s.selectedText = QColor(Qt::blue);
    return s;
}

void ApplyGridStyle(TDicGrid &rec, DataGrid *grid, int gridId)
{
    if (!grid)
        return;
    grid->setStripes(GridStripeColors());
    // A negative number stops after the stripes, leaving the grid's columns and options as they
    // were.
    if (gridId < 0)
        return;
    grid->setColumns({});

    const bool all = rec.AllColumns;
    TDicGrid style;
    style.AllColumns = all;
    // When the grid has no DicGrid row, LoadDicGrid returns false, which is ignored, and the
    // options below come from TDicGrid's defaults.
    LoadDicGrid(style, gridId);

    QString sql = QStringLiteral("select * from DicGrids where GridID = ") + Sql::number(gridId);
    // Without the all-columns flag only rows with show = 1 are read, so every column built is
    // visible.
    if (!all)
        sql += QStringLiteral(" and show =1");
    sql += QStringLiteral(" order by ShowID ");
    QVector<GridColumn> cols;
    if (auto q = db().select(sql)) {
        while (q->next()) {
            GridColumn c;
            c.width = intOf(*q, "Width", 90);
            c.sum = intOf(*q, "SumField", 0) == 1;
            c.titleButton = intOf(*q, "TitleButton", 0) == 1;  // the grid adds the 10 pixels
            c.visible = intOf(*q, "Show", 0) == 1;
            c.caption = textOf(*q, "Caption");
            c.field = textOf(*q, "FieldName");
            const int dots = intOf(*q, "DotSize", 0);
            // DotSize sets the number of decimal places: 2 gives the format 0.00.
            if (dots > 0)
                c.format = QStringLiteral("0.") + QString(dots, QLatin1Char('0'));
            c.buttonStyle = intOf(*q, "ButtonStyle", 0);
            // Only styles 1, 2 and 18 are kept, and any other number becomes 0; only style 18
            // reads the pass and assign-back field lists.
            if (c.buttonStyle != 1 && c.buttonStyle != 2 && c.buttonStyle != 18)
                c.buttonStyle = 0;
            if (c.buttonStyle == 18) {
                c.passFields = textOf(*q, "DDPassFieldNames");
                c.assignBackFields = textOf(*q, "DDAssignBackFieldNames");
            }
            c.readOnly = intOf(*q, "ReadOnly", 0) == 1;
            // TrueField counts as on when the column is missing or null.
            c.trueField = intOf(*q, "TrueField", 1) != 0;
            const QString colour = textOf(*q, "Color");
            // A blank colour leaves c.color as constructed; a malformed one gives an invalid
            // QColor.
            if (!colour.trimmed().isEmpty())
                c.color = HtmlToColor(colour);
            cols << c;
        }
    }

    GridOptions o = grid->options();
    o.flat = style.FlatFlag;
    o.multiTitle = style.MultiTitle;
    o.frozenCols = qMax(0, style.FrozenCols);
    o.drawMemoText = style.EhDrawMemoText;
    o.editing = style.Editing;
    o.rowSelect = style.RowSelect;
    o.autoFitColWidths = style.AutoFitColWidths;
    o.fixed3D = style.EhFixed3D;
    // Multi-sort marking turns on auto-sort as well.
    o.autoSort = style.EhAutoSortMarking || style.EhMultiSortMarking;
    o.multiSort = style.EhMultiSortMarking;
    o.rowHighlight = style.EhRowHighlight;
    o.dialogFind = style.EhDialogFind;
    o.showRecNo = style.EhShowRecNo;
    o.columnMove = style.EhColumnMove;
    o.filterRow = style.STFilter;
    if (style.EhSumList < 0) {
        o.sumTextColumn = -1;
        o.footText.clear();
        o.sumColor = QColor();
    } else {
        // A column number past the last column shows the sums without the label.
        o.sumTextColumn = style.EhSumList < cols.size() && !style.EhFootText.isEmpty() ? style.EhSumList : int(cols.size());
        o.footText = style.EhFootText;
        o.sumColor = HtmlToColor(style.EhSumListCol);
    }
    grid->setOptions(o);
    grid->setColumns(cols);
    // Style 18 opens the goods picker, looked up when the cell's button is
    // pressed: the picker is made by the main window before such windows.
    for (const GridColumn &c : std::as_const(cols))
        if (c.buttonStyle == 18)
            grid->setDropDown(c.field, {[] { return TDropDownForm::forButtonStyle(18); }, dropDownFieldList(c.passFields),
                                        dropDownFieldList(c.assignBackFields)});

    // rec receives the whole style but keeps its own AllColumns flag.
    const bool keepAll = rec.AllColumns;
    rec = style;
    rec.AllColumns = keepAll;
}

void ApplyGridStyle(DataGrid *grid, int gridId)
{
    TDicGrid rec;
    ApplyGridStyle(rec, grid, gridId);
}

QString GetGridCaption(int gridId, const QString &fieldName)
{
    const QVariant v = db().scalar(QStringLiteral("select Caption from DicGrids where GridID=") + Sql::number(gridId)
                                   + QStringLiteral(" and FieldName=") + Sql::quoted(fieldName) + QStringLiteral(" and GridUser=")
                                   + Sql::quoted(kGridUserDefault));
    // An absent row and a null caption both give an empty string.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QString ColorToHtml(const QColor &c)
{
    // An invalid colour is written as black, #000000.
    const QColor x = c.isValid() ? c : QColor(Qt::black);
    return QString::asprintf("#%.2x%.2x%.2x", x.red(), x.green(), x.blue());
}

QColor HtmlToColor(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('"'));
    // Only a # followed by six characters passes; " #1A2B3C " passes once its spaces are removed.
    if (t.size() != 7 || !t.startsWith(QLatin1Char('#')))
        return QColor();
    bool ok = false;
    const uint rgb = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return QColor();
    // #1A2B3C parses to 0x1A2B3C and splits into red 26, green 43 and blue 60.
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}
