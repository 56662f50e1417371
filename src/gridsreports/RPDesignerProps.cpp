/*
 * Turns a report object, band or page into rows for the object inspector. Each row holds a key, a
 * label, a text value and an editor kind. The set functions parse an edited row back into the
 * model, keyed by the same key strings. The row builders only read. Each setter matches its key in
 * a chain, checks and trims the text (or takes the on flag for Bool rows), writes one field, and
 * returns false only for a value it refuses. Enum-like values travel as fixed names such as
 * haCenter or smMaxHeight, and the helpers and setters map them both ways, so both sides must use
 * the same spellings.
 */
#include "RPDesignerProps.h"

#include "RPDesignerDefs.h"

#include <QColor>
#include <QRegularExpression>
#include <iterator>

using namespace Reports;

namespace RPDesigner {

namespace {

const char *const ShapeNames[] = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"};

// An invalid colour stands for no colour and shows as empty text; toColor with allowNone turns
// empty text back into an invalid colour, so the pair round-trips.
QString colorText(const QColor &c) { return c.isValid() ? c.name() : QString(); }

// Only the bits for the asked axis decide, and centre is tested before right; anything else reads
// as left or top, e.g. AlignRight|AlignVCenter gives haRight horizontally and vaCenter vertically.
QString alignText(Qt::Alignment a, bool horizontal)
{
    if (horizontal)
        return a & Qt::AlignHCenter ? QStringLiteral("haCenter") : a & Qt::AlignRight ? QStringLiteral("haRight") : QStringLiteral("haLeft");
    return a & Qt::AlignVCenter ? QStringLiteral("vaCenter") : a & Qt::AlignBottom ? QStringLiteral("vaBottom") : QStringLiteral("vaTop");
}

// NoStretch and any other value fall to smDontStretch; setObjectProp maps these names back and
// also defaults to NoStretch.
QString stretchText(ReportObject::Stretch s)
{
    return s == ReportObject::ActualHeight ? QStringLiteral("smActualHeight")
         : s == ReportObject::MaxHeight    ? QStringLiteral("smMaxHeight")
                                           : QStringLiteral("smDontStretch");
}

// Surrounding spaces are ignored; on text that is not a number ok stays false and out holds 0, and
// every caller then refuses the value.
bool toNum(const QString &s, double &out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok;
}

// Empty or blank text means no colour and is accepted only when allowNone; other text must be a
// name QColor understands, such as #ff0000. On refusal out is left as it was.
bool toColor(const QString &s, QColor &out, bool allowNone)
{
    if (s.trimmed().isEmpty()) {
        if (!allowNone)
            return false;
        out = QColor();
        return true;
    }
    QColor c(s.trimmed());
    if (!c.isValid())
        return false;
    out = c;
    return true;
}

// Collects rows with their kinds.
struct Rows {
    // Rows are kept in the order they are added; editableChoice is set only through choice().
    QVector<Prop> out;
    void text(const char *key, const char *label, const QString &v) { out.append({QLatin1String(key), S(label), v, Prop::Text, {}, false}); }
    void flag(const char *key, const char *label, bool v)
    {
        out.append({QLatin1String(key), S(label), v ? QStringLiteral("True") : QStringLiteral("False"), Prop::Bool, {}, false});
    }
    // editable is passed through to editableChoice; the display format and band data set rows are
    // the ones that set it.
    void choice(const char *key, const char *label, const QString &v, const QStringList &choices, bool editable = false)
    {
        out.append({QLatin1String(key), S(label), v, Prop::Choice, choices, editable});
    }
    void color(const char *key, const char *label, const QColor &c)
    {
        out.append({QLatin1String(key), S(label), colorText(c), Prop::Color, {}, false});
    }
};

}  // namespace

// The first entry is always empty so a format can be cleared; an unknown or empty kind offers only
// that empty entry.
QStringList displayFormats(const QString &kind)
{
    if (kind == QLatin1String("fkNumeric"))
        return {QString(), QStringLiteral("%2.2n"), QStringLiteral("%2.2f"), QStringLiteral("%2.0n"), QStringLiteral("%g"),
                QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("#,##0"), QStringLiteral("0.00%")};
    if (kind == QLatin1String("fkDateTime"))
        return {QString(), QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy/mm/dd"), QStringLiteral("yyyy年m月d日"),
                QStringLiteral("yyyy-mm-dd hh:nn:ss"), QStringLiteral("hh:nn"), QStringLiteral("yyyy年m月")};
    return {QString()};
}

// Geometry rows come first, then rows that only some kinds have: Text gets font, layout, format
// and highlight rows, Rect the shape and gradient rows, and Picture and Barcode their own. Every
// kind but Line gets frame and fill, only Line gets diagonal, and all kinds end with the
// visibility rows.
QVector<Prop> objectProps(const ReportObject &ob)
{
    Rows r;
    r.text("name", "名称", ob.name);
    r.text("left", "左", QString::number(ob.rect.left()));
    r.text("top", "上", QString::number(ob.rect.top()));
    r.text("width", "宽", QString::number(ob.rect.width()));
    r.text("height", "高", QString::number(ob.rect.height()));
    if (ob.kind == ReportObject::Text || ob.kind == ReportObject::Barcode)
        r.text("text", ob.kind == ReportObject::Text ? "文本" : "条码数据", ob.text);
    if (ob.kind == ReportObject::Text) {
        // Appended directly because Rows has no helper for the Font kind.
        r.out.append({QStringLiteral("fontName"), S("字体"), ob.fontName, Prop::Font, {}, false});
        r.text("fontSize", "字号", QString::number(ob.fontSize));
        r.flag("bold", "粗体", ob.bold);
        r.flag("italic", "斜体", ob.italic);
        r.flag("underline", "下划线", ob.underline);
        r.color("color", "字体颜色", ob.color);
        r.choice("hAlign", "水平对齐", alignText(ob.hAlign, true), {"haLeft", "haCenter", "haRight"});
        r.choice("vAlign", "垂直对齐", alignText(ob.vAlign, false), {"vaTop", "vaCenter", "vaBottom"});
        r.flag("wordWrap", "自动换行", ob.wordWrap);
        r.choice("stretch", "伸展", stretchText(ob.stretch), {"smDontStretch", "smActualHeight", "smMaxHeight"});
        r.choice("formatKind", "格式类型", ob.formatKind, {"", "fkText", "fkNumeric", "fkDateTime"});
        // The offered formats depend on the kind stored now, so with no kind only the empty entry
        // is listed; a typed format is still taken and then sets the kind in setObjectProp.
        r.choice("formatStr", "显示格式", ob.formatStr, displayFormats(ob.formatKind), true);
        r.flag("hideZeros", "零值不显示", ob.hideZeros);
        r.flag("suppressRepeated", "重复值不显示", ob.suppressRepeated);
        r.text("rotation", "旋转(度)", QString::number(ob.rotation));
        // Conditional highlighting: what changes while the condition holds.
        r.text("highlightCondition", "突出显示条件", ob.highlightCondition);
        r.color("highlightColor", "突出显示字体颜色", ob.highlightColor);
        r.color("highlightFill", "突出显示背景色", ob.highlightFill);
        // A negative style means none and shows as empty; setObjectProp turns empty text back into
        // -1.
        r.text("highlightFontStyle", "突出显示字形", ob.highlightFontStyle >= 0 ? QString::number(ob.highlightFontStyle) : QString());
        r.flag("highlightVisible", "突出显示时可见", ob.highlightVisible);
    }
    if (ob.kind == ReportObject::Rect) {
        QStringList shapes;
        for (const char *n : ShapeNames)
            shapes << QLatin1String(n);
        r.choice("shape", "形状", QLatin1String(ShapeNames[ob.shape]), shapes);
        r.flag("gradient", "渐变填充", ob.gradient);
        r.color("gradientBegin", "渐变起始色", ob.gradientBegin);
        r.color("gradientEnd", "渐变结束色", ob.gradientEnd);
        r.flag("gradientVertical", "渐变自上而下", ob.gradientVertical);
    }
    if (ob.kind != ReportObject::Line) {
        r.text("frame", "边框", QString::number(ob.frameLines));
        r.color("fill", "填充色", ob.fill);
    }
    r.text("frameWidth", "线宽", QString::number(ob.frameWidth));
    r.color("frameColor", "线条颜色", ob.frameColor);
    if (ob.kind == ReportObject::Line)
        r.flag("diagonal", "斜线", ob.diagonal);
    if (ob.kind == ReportObject::Picture) {
        // Only a summary with the embedded byte count is shown, not the bytes; setObjectProp has
        // no picture key, so this row is not written back through it.
        r.out.append({QStringLiteral("picture"), S("图片"), ob.pictureData.isEmpty() ? QString() : S("(已嵌入 %1 字节)").arg(ob.pictureData.size()),
                      Prop::Picture, {}, false});
        r.text("fileLink", "图片文件", ob.fileLink);
        r.text("dataSet", "数据集", ob.dataSet);
        r.text("dataField", "数据字段", ob.dataField);
        r.flag("keepAspect", "保持比例", ob.keepAspect);
    }
    if (ob.kind == ReportObject::Barcode) {
        r.choice("barType", "条码类型", ob.barType, {"bcCode128", "bcCode39", "bcEAN13", "bcQR", "bcPDF417", "bcDataMatrix"});
        r.flag("showText", "显示文字", ob.showText);
    }
    r.flag("visible", "可见", ob.visible);
    r.text("visibleExpr", "显示条件", ob.visibleExpr);
    r.flag("printable", "打印", ob.printable);
    return r.out;
}

// dataSetNames fill the data set choice of data bands, after an empty entry so the set can be
// cleared; other rows depend on the band type, as objectProps rows depend on the object kind.
QVector<Prop> bandProps(const ReportBand &bd, const QStringList &dataSetNames)
{
    Rows r;
    r.text("name", "名称", bd.name);
    r.text("height", "高", QString::number(bd.height));
    if (bd.isData())
        r.choice("dataSet", "数据集", bd.dataSet, QStringList{QString()} + dataSetNames, true);
    if (bd.type == ReportBand::DetailData)
        r.text("masterDetail", "主从字段", bd.masterDetail);
    if (bd.type == ReportBand::GroupHeader)
        r.text("condition", "分组条件", bd.condition);
    if (bd.isData()) {
        r.text("rowCount", "最少行数", QString::number(bd.rowCount));
        r.text("columns", "栏数", QString::number(bd.columns));
        r.text("columnWidth", "栏宽", QString::number(bd.columnWidth));
        r.text("columnGap", "栏距", QString::number(bd.columnGap));
        r.flag("keepTogether", "主从行同页", bd.keepTogether);
        r.flag("printIfDetailEmpty", "无明细也打印", bd.printIfDetailEmpty);
    }
    if (bd.type == ReportBand::PageHeader || bd.type == ReportBand::PageFooter) {
        r.flag("printOnFirstPage", "首页打印", bd.printOnFirstPage);
        r.flag("printOnLastPage", "末页打印", bd.printOnLastPage);
    }
    r.text("child", "子带区", bd.child);
    r.flag("stretched", "伸展", bd.stretched);
    r.flag("startNewPage", "新页开始", bd.startNewPage);
    r.flag("reprintOnNewPage", "每页重印", bd.reprintOnNewPage);
    r.flag("visible", "可见", bd.visible);
    r.text("visibleExpr", "显示条件", bd.visibleExpr);
    return r.out;
}

QVector<Prop> pageProps(const ReportTemplate &t, const ReportPage &p)
{
    Rows r;
    r.text("reportName", "报表名称", t.name);
    r.text("name", "页名称", p.name);
    QString paper = S("自定义");
    // Width and height are compared as smaller and larger side, so a page 297 wide and 210 high
    // matches an entry with w 210 and h 297. With no match the row shows 自定义, and when several
    // entries match, the last one wins.
    for (const PaperInfo &pi : Papers)
        if (qFuzzyCompare(qMin(p.paperWidth, p.paperHeight), pi.w) && qFuzzyCompare(qMax(p.paperWidth, p.paperHeight), pi.h))
            paper = QLatin1String(pi.name);
    QStringList papers;
    for (const PaperInfo &pi : Papers)
        papers << QLatin1String(pi.name);
    // 自定义 is appended as the last choice; setPageProp finds no paper by that name and leaves the
    // page unchanged.
    r.choice("paper", "纸张", paper, papers << S("自定义"));
    r.text("paperWidth", "纸宽(毫米)", QString::number(p.paperWidth));
    r.text("paperHeight", "纸高(毫米)", QString::number(p.paperHeight));
    r.text("paperSize", "纸张编号", QString::number(p.paperSize));
    r.flag("landscape", "横向", p.landscape);
    r.text("leftMargin", "左边距(毫米)", QString::number(p.leftMargin));
    r.text("rightMargin", "右边距(毫米)", QString::number(p.rightMargin));
    r.text("topMargin", "上边距(毫米)", QString::number(p.topMargin));
    r.text("bottomMargin", "下边距(毫米)", QString::number(p.bottomMargin));
    return r.out;
}

// Rejected input returns false and leaves o unchanged. An unknown key, or an unknown shape name,
// changes nothing and still returns true. Bool rows pass their state in on, and all other rows
// pass their text in v.
bool setObjectProp(ReportObject &o, const QString &key, const QString &v, bool on)
{
    double n = 0;
    if (key == QLatin1String("name")) {
        if (v.trimmed().isEmpty())
            return false;
        o.name = v.trimmed();
    } else if (key == QLatin1String("left") || key == QLatin1String("top") || key == QLatin1String("width") ||
               key == QLatin1String("height")) {
        // Negative values are refused for all four. moveLeft and moveTop keep the size, while
        // setWidth and setHeight keep the top-left corner, e.g. left 10 on a rect at 0,0 sized 50
        // by 20 gives 10,0 to 60,20.
        if (!toNum(v, n) || n < 0)
            return false;
        if (key == QLatin1String("left"))
            o.rect.moveLeft(n);
        else if (key == QLatin1String("top"))
            o.rect.moveTop(n);
        else if (key == QLatin1String("width"))
            o.rect.setWidth(n);
        else
            o.rect.setHeight(n);
    } else if (key == QLatin1String("text")) {
        o.text = v;
    } else if (key == QLatin1String("fontName")) {
        if (v.trimmed().isEmpty())
            return false;
        o.fontName = v.trimmed();
    } else if (key == QLatin1String("fontSize")) {
        // The size must be above 0 and at most 400, so 0 or 401 is refused.
        if (!toNum(v, n) || n <= 0 || n > 400)
            return false;
        o.fontSize = n;
    } else if (key == QLatin1String("bold")) {
        o.bold = on;
    } else if (key == QLatin1String("italic")) {
        o.italic = on;
    } else if (key == QLatin1String("underline")) {
        o.underline = on;
    } else if (key == QLatin1String("color")) {
        // Colour keys return toColor's answer directly; only fill and the two highlight colours
        // may be cleared with empty text.
        return toColor(v, o.color, false);
    } else if (key == QLatin1String("fill")) {
        return toColor(v, o.fill, true);
    } else if (key == QLatin1String("frameColor")) {
        return toColor(v, o.frameColor, false);
    } else if (key == QLatin1String("hAlign")) {
        // Any name other than haCenter or haRight, empty included, stores left; vAlign likewise
        // falls back to top.
        o.hAlign = v == QLatin1String("haCenter") ? Qt::AlignHCenter : v == QLatin1String("haRight") ? Qt::AlignRight : Qt::AlignLeft;
    } else if (key == QLatin1String("vAlign")) {
        o.vAlign = v == QLatin1String("vaCenter") ? Qt::AlignVCenter : v == QLatin1String("vaBottom") ? Qt::AlignBottom : Qt::AlignTop;
    } else if (key == QLatin1String("wordWrap")) {
        o.wordWrap = on;
    } else if (key == QLatin1String("stretch")) {
        o.stretch = v == QLatin1String("smActualHeight") ? ReportObject::ActualHeight
                  : v == QLatin1String("smMaxHeight")    ? ReportObject::MaxHeight
                                                         : ReportObject::NoStretch;
    } else if (key == QLatin1String("formatKind")) {
        o.formatKind = v.trimmed();
    } else if (key == QLatin1String("formatStr")) {
        // The kind is inferred only when none is set, and the test also counts h and n, so hh:nn
        // gives fkDateTime and #,##0.00 gives fkNumeric.
        o.formatStr = v;
        // A format chosen alone tells its kind: dates have y, m or d.
        if (!v.isEmpty() && o.formatKind.isEmpty())
            o.formatKind = v.contains(QRegularExpression(QStringLiteral("[ymdhn]"))) ? QStringLiteral("fkDateTime") : QStringLiteral("fkNumeric");
    } else if (key == QLatin1String("frame")) {
        bool ok = false;
        const int f = v.trimmed().toInt(&ok);
        // Only whole numbers from 0 to 15 are taken; text such as 2.5 fails toInt and is refused.
        if (!ok || f < 0 || f > 15)
            return false;
        o.frameLines = f;
    } else if (key == QLatin1String("frameWidth")) {
        // The line width may be from 0 to 50 inclusive.
        if (!toNum(v, n) || n < 0 || n > 50)
            return false;
        o.frameWidth = n;
    } else if (key == QLatin1String("diagonal")) {
        o.diagonal = on;
    } else if (key == QLatin1String("fileLink")) {
        o.fileLink = v.trimmed();
    } else if (key == QLatin1String("dataSet")) {
        o.dataSet = v.trimmed();
    } else if (key == QLatin1String("dataField")) {
        o.dataField = v.trimmed();
    } else if (key == QLatin1String("keepAspect")) {
        o.keepAspect = on;
    } else if (key == QLatin1String("barType")) {
        o.barType = v.trimmed();
    } else if (key == QLatin1String("showText")) {
        o.showText = on;
    } else if (key == QLatin1String("visible")) {
        o.visible = on;
    } else if (key == QLatin1String("visibleExpr")) {
        o.visibleExpr = v.trimmed();
    } else if (key == QLatin1String("printable")) {
        o.printable = on;
    } else if (key == QLatin1String("hideZeros")) {
        o.hideZeros = on;
    } else if (key == QLatin1String("suppressRepeated")) {
        o.suppressRepeated = on;
    } else if (key == QLatin1String("rotation")) {
        // Degrees from -360 to 360 inclusive are taken, so 450 is refused.
        if (!toNum(v, n) || n < -360 || n > 360)
            return false;
        o.rotation = n;
    } else if (key == QLatin1String("highlightCondition")) {
        o.highlightCondition = v.trimmed();
    } else if (key == QLatin1String("highlightColor")) {
        return toColor(v, o.highlightColor, true);
    } else if (key == QLatin1String("highlightFill")) {
        return toColor(v, o.highlightFill, true);
    } else if (key == QLatin1String("highlightFontStyle")) {
        bool ok = true;
        // ok starts true, so empty text skips toInt and is taken as -1, meaning no style; numbers
        // from -1 to 15 are kept.
        const int f = v.trimmed().isEmpty() ? -1 : v.trimmed().toInt(&ok);
        if (!ok || f < -1 || f > 15)
            return false;
        o.highlightFontStyle = f;
    } else if (key == QLatin1String("highlightVisible")) {
        o.highlightVisible = on;
    } else if (key == QLatin1String("shape")) {
        // Names are matched exactly, case included; with no match the old shape stays and the call
        // still returns true.
        for (int i = 0; i < int(std::size(ShapeNames)); ++i)
            if (v == QLatin1String(ShapeNames[i]))
                o.shape = ReportObject::Shape(i);
    } else if (key == QLatin1String("gradient")) {
        o.gradient = on;
    } else if (key == QLatin1String("gradientBegin")) {
        return toColor(v, o.gradientBegin, false);
    } else if (key == QLatin1String("gradientEnd")) {
        return toColor(v, o.gradientEnd, false);
    } else if (key == QLatin1String("gradientVertical")) {
        o.gradientVertical = on;
    }
    return true;
}

// Same contract as setObjectProp: false only for a refused value, true for an unknown key.
bool setBandProp(ReportBand &b, const QString &key, const QString &v, bool on)
{
    double n = 0;
    if (key == QLatin1String("name")) {
        if (v.trimmed().isEmpty())
            return false;
        b.name = v.trimmed();
    } else if (key == QLatin1String("height")) {
        if (!toNum(v, n) || n < 0)
            return false;
        b.height = n;
    } else if (key == QLatin1String("dataSet")) {
        b.dataSet = v.trimmed();
    } else if (key == QLatin1String("masterDetail")) {
        b.masterDetail = v.trimmed();
    } else if (key == QLatin1String("condition")) {
        b.condition = v.trimmed();
    } else if (key == QLatin1String("stretched")) {
        b.stretched = on;
    } else if (key == QLatin1String("startNewPage")) {
        b.startNewPage = on;
    } else if (key == QLatin1String("reprintOnNewPage")) {
        b.reprintOnNewPage = on;
    } else if (key == QLatin1String("visible")) {
        b.visible = on;
    } else if (key == QLatin1String("visibleExpr")) {
        b.visibleExpr = v.trimmed();
    } else if (key == QLatin1String("rowCount") || key == QLatin1String("columns")) {
        bool ok = false;
        const int k = v.trimmed().toInt(&ok);
        // Both counts are whole numbers up to 1000; rowCount may be 0, but columns must be at
        // least 1, so 0 columns is refused.
        if (!ok || k < 0 || k > 1000 || (key == QLatin1String("columns") && k < 1))
            return false;
        (key == QLatin1String("rowCount") ? b.rowCount : b.columns) = k;
    } else if (key == QLatin1String("columnWidth") || key == QLatin1String("columnGap")) {
        // Column width and gap take any non-negative number, written through a reference chosen by
        // key.
        if (!toNum(v, n) || n < 0)
            return false;
        (key == QLatin1String("columnWidth") ? b.columnWidth : b.columnGap) = n;
    } else if (key == QLatin1String("keepTogether")) {
        b.keepTogether = on;
    } else if (key == QLatin1String("printIfDetailEmpty")) {
        b.printIfDetailEmpty = on;
    } else if (key == QLatin1String("printOnFirstPage")) {
        b.printOnFirstPage = on;
    } else if (key == QLatin1String("printOnLastPage")) {
        b.printOnLastPage = on;
    } else if (key == QLatin1String("child")) {
        b.child = v.trimmed();
    }
    return true;
}

// Keys other than the named ones fall into the final numeric branch, so an unknown key must still
// parse as a number from 0 to 5000 to return true, and then changes nothing.
bool setPageProp(ReportTemplate &t, ReportPage &p, const QString &key, const QString &v, bool on)
{
    double n = 0;
    if (key == QLatin1String("reportName")) {
        t.name = v.trimmed();
    } else if (key == QLatin1String("paper")) {
        // Width, height and paper code are copied from the entry as listed, with landscape kept as
        // a separate flag; an unmatched name such as 自定义 leaves the page as it is.
        for (const PaperInfo &pi : Papers)
            if (v == QLatin1String(pi.name)) {
                p.paperWidth = pi.w;
                p.paperHeight = pi.h;
                p.paperSize = pi.code;
            }
    } else if (key == QLatin1String("name")) {
        p.name = v.trimmed();
    } else if (key == QLatin1String("landscape")) {
        p.landscape = on;
    } else if (key == QLatin1String("paperSize")) {
        bool ok = false;
        const int s = v.trimmed().toInt(&ok);
        if (!ok || s < 0)
            return false;
        p.paperSize = s;
    } else {
        // Paper sides and margins, in millimetres, share this check: 0 to 5000.
        if (!toNum(v, n) || n < 0 || n > 5000)
            return false;
        // Paper sides are raised to at least 10, so 5 stores 10, while margins keep any accepted
        // value, 0 included.
        if (key == QLatin1String("paperWidth"))
            p.paperWidth = qMax(n, 10.0);
        else if (key == QLatin1String("paperHeight"))
            p.paperHeight = qMax(n, 10.0);
        else if (key == QLatin1String("leftMargin"))
            p.leftMargin = n;
        else if (key == QLatin1String("rightMargin"))
            p.rightMargin = n;
        else if (key == QLatin1String("topMargin"))
            p.topMargin = n;
        else if (key == QLatin1String("bottomMargin"))
            p.bottomMargin = n;
    }
    return true;
}

}  // namespace RPDesigner
