/*
 * Converts report templates between the XML tree read by Fr3Xml and an editable model of pages,
 * bands and objects, then writes the model back so that a loaded file changes as little as
 * possible on save. Loading goes down the tree through load, readPage, readBand and readObject.
 * Each element's tag, full attribute list and unrecognised children are copied into its Fr3Source,
 * and src.known records the attributes as the model would write them. Saving goes down the same
 * way and, through merged, starts from the attributes as read and overwrites only those whose
 * modelled value now differs from src.known, or from a default-built element when nothing was
 * read. Unrecognised children go back at the position counts recorded when they were read.
 */
#include "ReportTemplate.h"

#include "Fr3Xml.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QXmlStreamWriter>
#include <algorithm>

namespace Reports {

// Builds a QFont from the stored font fields; a size of zero or less falls back to 10 points.
QFont ReportObject::font() const
{
    QFont f(fontName);
    f.setPointSizeF(fontSize > 0 ? fontSize : 10);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

// Linear search over the ordered attribute list; names are compared exactly, case included.
bool Fr3Source::hasAttr(const QString &name) const
{
    for (const auto &a : attrs)
        if (a.first == name)
            return true;
    return false;
}

// Returns the first attribute with this name, or a null string when absent, so callers cannot tell
// a missing attribute from an empty one.
QString Fr3Source::attr(const QString &name) const
{
    for (const auto &a : attrs)
        if (a.first == name)
            return a.second;
    return QString();
}

// Updates the first match in place so the attribute keeps its position; an empty value removes it
// instead, and a new non-empty name is appended at the end.
void Fr3Source::setAttr(const QString &name, const QString &value)
{
    for (int i = 0; i < attrs.size(); ++i)
        if (attrs[i].first == name) {
            if (value.isEmpty())
                attrs.removeAt(i);
            else
                attrs[i].second = value;
            return;
        }
    if (!value.isEmpty())
        attrs.append({name, value});
}

// Built once and shared; each entry pairs a sample of the output with the DisplayFormat.Kind and
// FormatStr values that readObject and objectKnown carry in a ReportObject.
const QVector<DisplayFormatChoice> &standardDisplayFormats()
{
    static const QVector<DisplayFormatChoice> f{
        {QStringLiteral("1234.50"), QStringLiteral("fkNumeric"), QStringLiteral("%2.2f")},
        {QStringLiteral("1,234.50"), QStringLiteral("fkNumeric"), QStringLiteral("%2.2n")},
        {QStringLiteral("1,234"), QStringLiteral("fkNumeric"), QStringLiteral("#,##0")},
        {QStringLiteral("¥1,234.50"), QStringLiteral("fkNumeric"), QStringLiteral("¥#,##0.00")},
        {QStringLiteral("1234"), QStringLiteral("fkNumeric"), QStringLiteral("%d")},
        {QStringLiteral("2014-10-05"), QStringLiteral("fkDateTime"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("2014年10月05日"), QStringLiteral("fkDateTime"), QStringLiteral("yyyy年mm月dd日")},
        {QStringLiteral("2014-10-05 14:30"), QStringLiteral("fkDateTime"), QStringLiteral("yyyy-mm-dd hh:nn")},
        {QStringLiteral("14:30:00"), QStringLiteral("fkDateTime"), QStringLiteral("hh:nn:ss")}};
    return f;
}

namespace {

// Attribute lookup of one element.
class Attrs {
public:
    // QHash::insert replaces, so a later duplicate key wins here, unlike Fr3Source::attr, which
    // returns the first.
    explicit Attrs(const XmlAttrs &a)
    {
        for (const auto &x : a)
            m_.insert(x.first, x.second);
    }
    bool has(const char *k) const { return m_.contains(QLatin1String(k)); }
    QString str(const char *k) const { return m_.value(QLatin1String(k)); }
    // Numbers are written with a decimal point or, by machines set up so, a comma.
    double num(const char *k, double fallback = 0) const
    {
        QString s = m_.value(QLatin1String(k)).trimmed();
        if (s.isEmpty())
            return fallback;
        // A comma becomes a point only when no point is present, so "12,5" reads as 12.5; empty or
        // unparsable text gives the fallback.
        if (!s.contains(QLatin1Char('.')))
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = s.toDouble(&ok);
        return ok ? v : fallback;
    }
    bool flag(const char *k, bool fallback) const
    {
        // Only "true" in any case, or "1", counts as true, so "yes" or "0" read as false; a
        // missing or blank value gives the fallback.
        const QString s = m_.value(QLatin1String(k)).trimmed();
        if (s.isEmpty())
            return fallback;
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    // The first of the names present, else the first name.
    QString keyOf(std::initializer_list<const char *> names) const
    {
        for (const char *n : names)
            if (has(n))
                return QLatin1String(n);
        // With only "Memo" present, keyOf({"Memo.UTF8W", ..., "Memo"}) gives "Memo"; with none
        // present it gives "Memo.UTF8W", so a new element is written under the first spelling.
        return QLatin1String(*names.begin());
    }

private:
    QHash<QString, QString> m_;
};

// The Windows default of each system colour (clSystemColor + COLOR_ index).
QColor systemColor(int index)
{
    static const QRgb c[] = {0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
                             0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
                             0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1};
    // Indexes outside the table give black instead of reading past it.
    if (index < 0 || index >= int(sizeof c / sizeof c[0]))
        return Qt::black;
    return QColor::fromRgb(c[index]);
}

// Colours are Delphi BGR integers, system colours (negative), names, or #rrggbb.
QColor colorFrom(const QString &s, const QColor &fallback)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return fallback;
    // #rrggbb text is left to QColor, which yields an invalid colour when it cannot parse it.
    if (t.startsWith(QLatin1Char('#')))
        return QColor(t);
    static const QHash<QString, QColor> named{
        {QStringLiteral("clnone"), QColor()},          {QStringLiteral("clblack"), Qt::black},
        {QStringLiteral("clwhite"), Qt::white},        {QStringLiteral("clred"), Qt::red},
        {QStringLiteral("clblue"), Qt::blue},          {QStringLiteral("clgray"), QColor(128, 128, 128)},
        {QStringLiteral("clsilver"), QColor(192, 192, 192)}, {QStringLiteral("clgreen"), QColor(0, 128, 0)},
        {QStringLiteral("clnavy"), QColor(0, 0, 128)}, {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clolive"), QColor(128, 128, 0)}, {QStringLiteral("clpurple"), QColor(128, 0, 128)},
        {QStringLiteral("clteal"), QColor(0, 128, 128)}, {QStringLiteral("cllime"), QColor(0, 255, 0)},
        {QStringLiteral("clyellow"), QColor(255, 255, 0)}, {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("claqua"), QColor(0, 255, 255)}, {QStringLiteral("clwindowtext"), systemColor(8)},
        {QStringLiteral("clwindow"), systemColor(5)},  {QStringLiteral("clbtnface"), systemColor(15)}};
    // Names are matched case-insensitively by lowering the text first; clnone maps to an invalid
    // QColor, the model's form of no colour.
    const auto it = named.find(t.toLower());
    if (it != named.end())
        return *it;
    bool ok = false;
    // Numbers are read as 64-bit and cut to 32 bits, so a negative system colour such as -16777201
    // becomes 0xFF00000F and takes the system branch with index 15.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return fallback;
    const quint32 u = quint32(v);
    if (u == 0x1FFFFFFF)  // clNone
        return QColor();
    if (u == 0x20000000)  // clDefault
        return fallback;
    if ((u & 0xFF000000) == 0xFF000000)  // clSystemColor
        return systemColor(int(u & 0xFF));
    // Otherwise the low byte is red, the next green and the next blue: 255 gives pure red and
    // 16711680 pure blue.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// Inverse of colorFrom for plain colours: (255,0,0) gives "255". An invalid colour is written as
// 536870911, which is 0x1FFFFFFF, the value colorFrom reads back as no colour. System colours come
// back as plain RGB numbers, not in their system form.
QString colorText(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("536870911");
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Up to ten significant digits with no trailing zeros, so 210 gives "210" and 1.5 gives "1.5".
QString n(double v) { return QString::number(v, 'g', 10); }
// Booleans are written capitalised; Attrs::flag reads them back case-insensitively.
QString b(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Maps each band tag to its band type; readPage uses it to tell bands from other page children,
// and bandTag searches it in reverse.
const QHash<QString, ReportBand::Type> &bandTypes()
{
    static const QHash<QString, ReportBand::Type> m{
        {QStringLiteral("TfrxReportTitle"), ReportBand::ReportTitle},   {QStringLiteral("TfrxPageHeader"), ReportBand::PageHeader},
        {QStringLiteral("TfrxColumnHeader"), ReportBand::ColumnHeader}, {QStringLiteral("TfrxHeader"), ReportBand::Header},
        {QStringLiteral("TfrxMasterData"), ReportBand::MasterData},     {QStringLiteral("TfrxDetailData"), ReportBand::DetailData},
        {QStringLiteral("TfrxSubdetailData"), ReportBand::SubDetailData}, {QStringLiteral("TfrxGroupHeader"), ReportBand::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), ReportBand::GroupFooter},   {QStringLiteral("TfrxFooter"), ReportBand::Footer},
        {QStringLiteral("TfrxReportSummary"), ReportBand::ReportSummary}, {QStringLiteral("TfrxPageFooter"), ReportBand::PageFooter},
        {QStringLiteral("TfrxColumnFooter"), ReportBand::ColumnFooter}, {QStringLiteral("TfrxChild"), ReportBand::Child},
        {QStringLiteral("TfrxOverlay"), ReportBand::Overlay}};
    return m;
}

QString bandTag(ReportBand::Type t)
{
    // Reverse lookup by a linear scan; a type that has no tag is written as TfrxChild.
    for (auto it = bandTypes().begin(); it != bandTypes().end(); ++it)
        if (it.value() == t)
            return it.key();
    return QStringLiteral("TfrxChild");
}

bool objectTag(const QString &tag, ReportObject::Kind &kind)
{
    // Several tags share one kind, so the kind alone cannot give the tag back, which is why
    // objectTagOf prefers the tag that was read. Tags that are not objects return false and leave
    // kind untouched.
    static const QHash<QString, ReportObject::Kind> m{
        {QStringLiteral("TfrxMemoView"), ReportObject::Text},      {QStringLiteral("TfrxSysMemoView"), ReportObject::Text},
        {QStringLiteral("TfrxDMPMemoView"), ReportObject::Text},   {QStringLiteral("TfrxLineView"), ReportObject::Line},
        {QStringLiteral("TfrxShapeView"), ReportObject::Rect},     {QStringLiteral("TfrxGradientView"), ReportObject::Rect},
        {QStringLiteral("TfrxPictureView"), ReportObject::Picture}, {QStringLiteral("TfrxBarCodeView"), ReportObject::Barcode},
        {QStringLiteral("TfrxBarcode2DView"), ReportObject::Barcode}};
    const auto it = m.find(tag);
    if (it == m.end())
        return false;
    kind = *it;
    return true;
}

QString objectTagOf(const ReportObject &o)
{
    // Only a new object, which has no read tag, gets a tag chosen here. The table is indexed by
    // the kind value, so its entries follow the order of ReportObject::Kind, and a gradient
    // rectangle gets its own tag.
    if (!o.src.tag.isEmpty())
        return o.src.tag;
    static const char *tags[] = {"TfrxMemoView", "TfrxLineView", "TfrxShapeView", "TfrxPictureView", "TfrxBarCodeView"};
    if (o.kind == ReportObject::Rect && o.gradient)
        return QStringLiteral("TfrxGradientView");
    return QLatin1String(tags[o.kind]);
}

// Indexed by ReportObject::Shape: readObject maps a Shape attribute to its position here and
// objectKnown maps back, so both directions rely on this order.
const char *const ShapeNames[] = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"};

// Embedded pictures in the standard form: hex of a class name (one length
// byte, then the name) followed by the graphic, with or without its size.
QByteArray pictureFromPropData(const QString &hex)
{
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    if (raw.isEmpty())
        return QByteArray();
    // The first byte is the length of the class name; if it claims more bytes than exist, the data
    // is rejected as empty.
    const int nameLen = uchar(raw[0]);
    if (1 + nameLen > raw.size())
        return QByteArray();
    QByteArray data = raw.mid(1 + nameLen);
    // The graphic is tried as it is, then again after skipping a four-byte size prefix; if neither
    // decodes, the bytes after the name are returned unchanged.
    if (!QImage::fromData(data).isNull())
        return data;
    if (data.size() > 4 && !QImage::fromData(data.mid(4)).isNull())
        return data.mid(4);
    return data;
}

// Writes the form pictureFromPropData reads: a length byte, a class name chosen from the PNG or
// JPEG signature (anything else is labelled TBitmap), the image size as four little-endian bytes,
// then the image, all as upper-case hex.
QString propDataOf(const QByteArray &image)
{
    QByteArray cls = "TBitmap";
    if (image.startsWith("\x89PNG"))
        cls = "TPngImage";
    else if (image.startsWith("\xFF\xD8"))
        cls = "TJPEGImage";
    QByteArray raw;
    raw += char(cls.size());
    raw += cls;
    const quint32 size = quint32(image.size());
    for (int i = 0; i < 4; ++i)
        raw += char((size >> (8 * i)) & 0xFF);
    raw += image;
    return QString::fromLatin1(raw.toHex().toUpper());
}

// The modelled attributes of an object as they would be written. Keys that
// have several spellings keep the one the file used.
XmlAttrs objectKnown(const ReportObject &o)
{
    const Attrs src(o.src.attrs);
    XmlAttrs k;
    k.reserve(48);
    auto add = [&k](const QString &key, const QString &v) { k.append({key, v}); };
    add(QStringLiteral("Name"), o.name);
    add(QStringLiteral("Left"), n(o.rect.left()));
    add(QStringLiteral("Top"), n(o.rect.top()));
    add(QStringLiteral("Width"), n(o.rect.width()));
    add(QStringLiteral("Height"), n(o.rect.height()));
    // The text goes under whichever text key the file used, or under Memo.UTF8W for a new object.
    if (o.kind == ReportObject::Text)
        add(src.keyOf({"Memo.UTF8W", "Text", "Memo.Text", "Memo.UTF8", "Memo"}), o.text);
    if (o.kind == ReportObject::Barcode) {
        const QString t = o.text.trimmed();
        // A bar code whose text is exactly one bracketed part, such as "[Total]", goes back as
        // Expression "Total" when the file had an Expression. Text such as "[A]-[B]" has two '['
        // and is written to Text, and any Expression is cleared so it no longer wins on the next
        // read.
        const bool single = t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.count(QLatin1Char('[')) == 1;
        if (single && src.has("Expression")) {
            add(QStringLiteral("Expression"), t.mid(1, t.size() - 2));
        } else {
            if (src.has("Expression"))
                add(QStringLiteral("Expression"), QString());
            add(QStringLiteral("Text"), o.text);
        }
    }
    if (o.kind == ReportObject::Text) {
        add(QStringLiteral("Font.Name"), o.fontName);
        // A file that gave only a height keeps the height form: 9 points is written as -qRound(9 *
        // 96 / 72) = -12.
        if (src.has("Font.Height") && !src.has("Font.Size"))
            add(QStringLiteral("Font.Height"), QString::number(-qRound(o.fontSize * 96.0 / 72.0)));
        else
            add(QStringLiteral("Font.Size"), n(o.fontSize));
        add(QStringLiteral("Font.Style"), QString::number((o.bold ? 1 : 0) | (o.italic ? 2 : 0) | (o.underline ? 4 : 0) | (o.strikeOut ? 8 : 0)));
        add(QStringLiteral("Font.Color"), colorText(o.color));
        add(QStringLiteral("HAlign"), o.hAlign == Qt::AlignHCenter ? QStringLiteral("haCenter")
                                      : o.hAlign == Qt::AlignRight ? QStringLiteral("haRight")
                                      : o.hAlign == Qt::AlignJustify ? QStringLiteral("haBlock")
                                                                     : QStringLiteral("haLeft"));
        add(QStringLiteral("VAlign"), o.vAlign == Qt::AlignVCenter ? QStringLiteral("vaCenter")
                                      : o.vAlign == Qt::AlignBottom ? QStringLiteral("vaBottom")
                                                                    : QStringLiteral("vaTop"));
        add(QStringLiteral("WordWrap"), b(o.wordWrap));
        add(QStringLiteral("StretchMode"), o.stretch == ReportObject::MaxHeight      ? QStringLiteral("smMaxHeight")
                                           : o.stretch == ReportObject::ActualHeight ? QStringLiteral("smActualHeight")
                                                                                     : QStringLiteral("smDontStretch"));
        add(QStringLiteral("DisplayFormat.Kind"), o.formatKind);
        add(QStringLiteral("DisplayFormat.FormatStr"), o.formatStr);
        add(QStringLiteral("Rotation"), n(o.rotation));
        add(QStringLiteral("HideZeros"), b(o.hideZeros));
        add(QStringLiteral("SuppressRepeated"), b(o.suppressRepeated));
        add(QStringLiteral("Highlight.Condition"), o.highlightCondition);
        // Unset highlight colours and style are written as empty values, not as the no-colour
        // number or -1.
        add(QStringLiteral("Highlight.Font.Color"), o.highlightColor.isValid() ? colorText(o.highlightColor) : QString());
        add(QStringLiteral("Highlight.Color"), o.highlightFill.isValid() ? colorText(o.highlightFill) : QString());
        add(QStringLiteral("Highlight.Font.Style"), o.highlightFontStyle >= 0 ? QString::number(o.highlightFontStyle) : QString());
        add(QStringLiteral("Highlight.Visible"), b(o.highlightVisible));
    }
    // Lines carry no fill; other kinds keep their fill under the key the file used.
    if (o.kind != ReportObject::Line)
        add(src.keyOf({"Fill.BackColor", "Color"}), colorText(o.fill));
    add(QStringLiteral("Frame.Typ"), QString::number(o.frameLines));
    add(QStringLiteral("Frame.Width"), n(o.frameWidth));
    add(QStringLiteral("Frame.Color"), colorText(o.frameColor));
    add(QStringLiteral("Visible"), b(o.visible));
    add(QStringLiteral("VisibleExpr"), o.visibleExpr);
    add(QStringLiteral("Printable"), b(o.printable));
    add(QStringLiteral("ShiftMode"), o.shiftDown ? QStringLiteral("smAlways") : QStringLiteral("smDontShift"));
    if (o.kind == ReportObject::Picture) {
        add(QStringLiteral("FileLink"), o.fileLink);
        // A file that stored its picture as PropData keeps that form, and an empty picture there
        // is written as an empty value; every other case uses Base64.
        if (src.has("Picture.PropData") && !src.has("Picture.Base64"))
            add(QStringLiteral("Picture.PropData"), o.pictureData.isEmpty() ? QString() : propDataOf(o.pictureData));
        else
            add(QStringLiteral("Picture.Base64"), QString::fromLatin1(o.pictureData.toBase64()));
        add(QStringLiteral("KeepAspectRatio"), b(o.keepAspect));
    }
    add(src.keyOf({"DataSetName", "DataSet"}), o.dataSet);
    add(QStringLiteral("DataField"), o.dataField);
    if (o.kind == ReportObject::Barcode) {
        add(QStringLiteral("BarType"), o.barType);
        add(QStringLiteral("ShowText"), b(o.showText));
    }
    if (o.kind == ReportObject::Line)
        add(QStringLiteral("Diagonal"), b(o.diagonal));
    add(QStringLiteral("GroupIndex"), QString::number(o.groupIndex));
    if (o.kind == ReportObject::Rect) {
        // Gradient rectangles write colours and direction instead of a shape name.
        if (o.gradient) {
            add(QStringLiteral("BeginColor"), colorText(o.gradientBegin));
            add(QStringLiteral("EndColor"), colorText(o.gradientEnd));
            add(QStringLiteral("Style"), o.gradientVertical ? QStringLiteral("gsVertical") : QStringLiteral("gsHorizontal"));
        } else {
            add(QStringLiteral("Shape"), QLatin1String(ShapeNames[o.shape]));
        }
    }
    return k;
}

// Same scheme as objectKnown for a band; only the data set key keeps the file's spelling.
XmlAttrs bandKnown(const ReportBand &bd)
{
    const Attrs src(bd.src.attrs);
    XmlAttrs k;
    auto add = [&k](const QString &key, const QString &v) { k.append({key, v}); };
    add(QStringLiteral("Name"), bd.name);
    add(QStringLiteral("Top"), n(bd.top));
    add(QStringLiteral("Height"), n(bd.height));
    add(src.keyOf({"DataSetName", "DataSet"}), bd.dataSet);
    add(QStringLiteral("MasterDetail"), bd.masterDetail);
    add(QStringLiteral("Condition"), bd.condition);
    add(QStringLiteral("Stretched"), b(bd.stretched));
    add(QStringLiteral("StartNewPage"), b(bd.startNewPage));
    add(QStringLiteral("ReprintOnNewPage"), b(bd.reprintOnNewPage));
    add(QStringLiteral("Visible"), b(bd.visible));
    add(QStringLiteral("VisibleExpr"), bd.visibleExpr);
    add(QStringLiteral("RowCount"), QString::number(bd.rowCount));
    add(QStringLiteral("KeepTogether"), b(bd.keepTogether));
    add(QStringLiteral("PrintIfDetailEmpty"), b(bd.printIfDetailEmpty));
    add(QStringLiteral("PrintOnFirstPage"), b(bd.printOnFirstPage));
    add(QStringLiteral("PrintOnLastPage"), b(bd.printOnLastPage));
    add(QStringLiteral("Child"), bd.child);
    add(QStringLiteral("Columns"), QString::number(bd.columns));
    add(QStringLiteral("ColumnWidth"), n(bd.columnWidth));
    add(QStringLiteral("ColumnGap"), n(bd.columnGap));
    return k;
}

XmlAttrs pageKnown(const ReportPage &p)
{
    // Paper width and height come from widthMm and heightMm, not from the stored fields.
    return {{QStringLiteral("Name"), p.name},
            {QStringLiteral("PaperWidth"), n(p.widthMm())},
            {QStringLiteral("PaperHeight"), n(p.heightMm())},
            {QStringLiteral("PaperSize"), QString::number(p.paperSize)},
            {QStringLiteral("Orientation"), p.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait")},
            {QStringLiteral("LeftMargin"), n(p.leftMargin)},
            {QStringLiteral("RightMargin"), n(p.rightMargin)},
            {QStringLiteral("TopMargin"), n(p.topMargin)},
            {QStringLiteral("BottomMargin"), n(p.bottomMargin)}};
}

XmlAttrs templateKnown(const ReportTemplate &t) { return {{QStringLiteral("ReportOptions.Name"), t.name}}; }

// The attributes to write: those read, in their order, with each modelled
// property that changed since (or, for a new element, differs from its
// default) set in place or added.
XmlAttrs merged(const Fr3Source &src, const XmlAttrs &now, const XmlAttrs &baseline)
{
    // Starting from the read list keeps the attribute order and every unmodelled attribute exactly
    // as the file wrote it.
    XmlAttrs out = src.attrs;
    QHash<QString, QString> base;
    for (const auto &a : baseline)
        base.insert(a.first, a.second);
    for (const auto &a : now) {
        const auto it = base.constFind(a.first);
        // A value equal to the baseline is skipped, so unedited numbers keep their original text:
        // Left="10.0" reads as 10 and is known as "10", so it stays "10.0" on save until it is
        // edited.
        if (it != base.cend() && *it == a.second)
            continue;
        bool found = false;
        for (auto &x : out)
            if (x.first == a.first) {
                x.second = a.second;
                found = true;
                break;
            }
        // A changed attribute the file lacked is appended after all the read ones; an empty new
        // value is written as an empty attribute, not removed.
        if (!found)
            out.append(a);
    }
    return out;
}

void readObject(const XmlElement &e, ReportObject::Kind kind, ReportObject &o)
{
    // Fills every modelled field of o from one object element, using the fallback given to each
    // lookup when an attribute is missing.
    const Attrs a(e.attrs);
    o.kind = kind;
    o.name = a.str("Name");
    o.rect = QRectF(a.num("Left"), a.num("Top"), a.num("Width"), a.num("Height"));
    // The first text key present wins, in the same order objectKnown uses to choose which key to
    // write back.
    for (const char *k : {"Memo.UTF8W", "Text", "Memo.Text", "Memo.UTF8", "Memo", "Expression"})
        if (a.has(k)) {
            o.text = a.str(k);
            break;
        }
    if (o.kind == ReportObject::Barcode) {
        // A bar code's Expression is an expression; its Text a text with [parts].
        const QString ex = a.str("Expression").trimmed();
        // Reverses the wrapping in objectKnown: Expression "Total" becomes the text "[Total]", and
        // an empty Expression falls back to Text.
        o.text = ex.isEmpty() ? a.str("Text") : QLatin1Char('[') + ex + QLatin1Char(']');
    }
    if (a.has("Font.Name"))
        o.fontName = a.str("Font.Name");
    // Font.Size wins over Font.Height; a height is taken as pixels at 96 per inch, so -13 gives 13
    // * 72 / 96 = 9.75 points.
    if (a.has("Font.Size"))
        o.fontSize = a.num("Font.Size", 10);
    else if (a.has("Font.Height"))
        o.fontSize = qAbs(a.num("Font.Height", -13)) * 72.0 / 96.0;
    // Font.Style is a bit set of 1 bold, 2 italic, 4 underline and 8 strike-out, so 5 means bold
    // and underlined.
    const int style = int(a.num("Font.Style"));
    o.bold = style & 1;
    o.italic = style & 2;
    o.underline = style & 4;
    o.strikeOut = style & 8;
    o.color = colorFrom(a.str("Font.Color"), Qt::black);
    o.fill = colorFrom(a.str(a.has("Fill.BackColor") ? "Fill.BackColor" : "Color"), QColor());
    const QString ha = a.str("HAlign");
    o.hAlign = ha == QLatin1String("haCenter") ? Qt::AlignHCenter
             : ha == QLatin1String("haRight")  ? Qt::AlignRight
             : ha == QLatin1String("haBlock")  ? Qt::AlignJustify
                                               : Qt::AlignLeft;
    const QString va = a.str("VAlign");
    o.vAlign = va == QLatin1String("vaCenter") ? Qt::AlignVCenter : va == QLatin1String("vaBottom") ? Qt::AlignBottom : Qt::AlignTop;
    o.wordWrap = a.flag("WordWrap", true);
    const QString sm = a.str("StretchMode");
    o.stretch = sm == QLatin1String("smActualHeight") ? ReportObject::ActualHeight
              : sm == QLatin1String("smMaxHeight")    ? ReportObject::MaxHeight
                                                      : ReportObject::NoStretch;
    o.formatKind = a.str("DisplayFormat.Kind");
    o.formatStr = a.str("DisplayFormat.FormatStr");
    // A format string with no kind is treated as numeric.
    if (o.formatKind.isEmpty() && !o.formatStr.isEmpty())
        o.formatKind = QStringLiteral("fkNumeric");
    o.frameLines = int(a.num("Frame.Typ"));
    o.frameWidth = a.num("Frame.Width", 1);
    o.frameColor = colorFrom(a.str("Frame.Color"), Qt::black);
    o.visible = a.flag("Visible", true);
    o.visibleExpr = a.str("VisibleExpr");
    o.printable = a.flag("Printable", true);
    // Any ShiftMode other than smDontShift, a missing one included, means shifting.
    o.shiftDown = a.str("ShiftMode") != QLatin1String("smDontShift");
    o.fileLink = a.str("FileLink");
    // Base64 is preferred when both forms are present, the same choice objectKnown makes on
    // writing.
    if (a.has("Picture.Base64"))
        o.pictureData = QByteArray::fromBase64(a.str("Picture.Base64").toLatin1());
    else if (a.has("Picture.PropData"))
        o.pictureData = pictureFromPropData(a.str("Picture.PropData"));
    o.dataSet = a.str(a.has("DataSetName") ? "DataSetName" : "DataSet");
    o.dataField = a.str("DataField");
    o.keepAspect = a.flag("KeepAspectRatio", true);
    if (a.has("BarType"))
        o.barType = a.str("BarType");
    o.showText = a.flag("ShowText", true);
    o.diagonal = a.flag("Diagonal", false);
    o.groupIndex = int(a.num("GroupIndex"));
    // A line without Frame.Typ gets 15; writeObject gives a fresh line the same value, so a new
    // line with 15 does not add Frame.Typ.
    if (o.kind == ReportObject::Line && !a.has("Frame.Typ"))
        o.frameLines = 15;
    o.rotation = a.num("Rotation");
    o.hideZeros = a.flag("HideZeros", false);
    o.suppressRepeated = a.flag("SuppressRepeated", false);
    o.highlightCondition = a.str("Highlight.Condition");
    o.highlightColor = a.has("Highlight.Font.Color") ? colorFrom(a.str("Highlight.Font.Color"), QColor()) : QColor();
    o.highlightFill = a.has("Highlight.Color") ? colorFrom(a.str("Highlight.Color"), QColor()) : QColor();
    o.highlightFontStyle = a.has("Highlight.Font.Style") ? int(a.num("Highlight.Font.Style")) : -1;
    o.highlightVisible = a.flag("Highlight.Visible", true);
    const QString shape = a.str("Shape");
    // An unknown or missing shape name leaves o.shape as it was.
    for (int i = 0; i < int(sizeof ShapeNames / sizeof ShapeNames[0]); ++i)
        if (shape == QLatin1String(ShapeNames[i]))
            o.shape = ReportObject::Shape(i);
    if (e.tag == QLatin1String("TfrxGradientView")) {
        o.gradient = true;
        o.gradientBegin = colorFrom(a.str("BeginColor"), Qt::white);
        o.gradientEnd = colorFrom(a.str("EndColor"), QColor(128, 128, 128));
        // Only gsHorizontal gives a horizontal gradient; a missing style reads as vertical.
        o.gradientVertical = a.str("Style") != QLatin1String("gsHorizontal");
    }
    // Tag, attributes and every child are kept so that writeObject can rebuild the element. The
    // known list must be taken last, once every field is set, so it reflects the values as read.
    o.src.tag = e.tag;
    o.src.attrs = e.attrs;
    for (int i = 0; i < e.children.size(); ++i)
        o.src.kept.append({0, e.children[i]});
    o.src.known = objectKnown(o);
}

void readBand(const XmlElement &e, ReportBand::Type type, ReportBand &bd)
{
    // Children that are not objects are kept with the count of objects read before them, so
    // writeBand can put them back between the same objects.
    const Attrs a(e.attrs);
    bd.type = type;
    bd.name = a.str("Name");
    bd.top = a.num("Top");
    bd.height = a.num("Height");
    bd.dataSet = a.str(a.has("DataSetName") ? "DataSetName" : "DataSet");
    bd.masterDetail = a.str("MasterDetail");
    bd.condition = a.str("Condition");
    bd.stretched = a.flag("Stretched", false);
    bd.startNewPage = a.flag("StartNewPage", false);
    bd.reprintOnNewPage = a.flag("ReprintOnNewPage", false);
    bd.visible = a.flag("Visible", true);
    bd.visibleExpr = a.str("VisibleExpr");
    // Row count is clamped to at least zero and column count to at least one.
    bd.rowCount = qMax(0, int(a.num("RowCount")));
    bd.keepTogether = a.flag("KeepTogether", false);
    bd.printIfDetailEmpty = a.flag("PrintIfDetailEmpty", true);
    bd.printOnFirstPage = a.flag("PrintOnFirstPage", true);
    bd.printOnLastPage = a.flag("PrintOnLastPage", true);
    bd.child = a.str("Child");
    bd.columns = qMax(1, int(a.num("Columns", 1)));
    bd.columnWidth = a.num("ColumnWidth");
    bd.columnGap = a.num("ColumnGap");
    bd.src.tag = e.tag;
    bd.src.attrs = e.attrs;
    for (const XmlElement &c : e.children) {
        ReportObject::Kind kind;
        if (objectTag(c.tag, kind)) {
            ReportObject o;
            readObject(c, kind, o);
            // Each object's order is its index among the band's objects.
            o.src.order = int(bd.objects.size());
            bd.objects.append(std::move(o));
        } else {
            bd.src.kept.append({int(bd.objects.size()), c});
        }
    }
    bd.src.known = bandKnown(bd);
}

void readPage(const XmlElement &e, ReportPage &p)
{
    const Attrs a(e.attrs);
    p.name = a.str("Name");
    p.paperWidth = a.num("PaperWidth", 210);
    p.paperHeight = a.num("PaperHeight", 297);
    p.paperSize = int(a.num("PaperSize", 9));
    p.landscape = a.str("Orientation") == QLatin1String("poLandscape");
    // Width and height are swapped to agree with the orientation: a landscape page given as 210 by
    // 297 becomes 297 by 210.
    if (p.landscape && p.paperWidth < p.paperHeight)
        std::swap(p.paperWidth, p.paperHeight);
    if (!p.landscape && p.paperWidth > p.paperHeight)
        std::swap(p.paperWidth, p.paperHeight);
    p.leftMargin = a.num("LeftMargin", 10);
    p.rightMargin = a.num("RightMargin", 10);
    p.topMargin = a.num("TopMargin", 10);
    p.bottomMargin = a.num("BottomMargin", 10);
    p.src.tag = e.tag;
    p.src.attrs = e.attrs;
    // Bands and page objects share one counter, so their order records how they interleave in the
    // file, and kept children note how many of them came before.
    int known = 0;
    for (const XmlElement &c : e.children) {
        ReportObject::Kind kind;
        const auto bt = bandTypes().constFind(c.tag);
        if (bt != bandTypes().cend()) {
            ReportBand bd;
            readBand(c, *bt, bd);
            bd.src.order = known++;
            p.bands.append(std::move(bd));
        } else if (objectTag(c.tag, kind)) {
            ReportObject o;
            readObject(c, kind, o);
            o.src.order = known++;
            p.objects.append(std::move(o));
        } else {
            p.src.kept.append({known, c});
        }
    }
    // Bands are sorted by top position for the model, stably so that equal tops keep file order;
    // writePage restores file order from src.order.
    std::stable_sort(p.bands.begin(), p.bands.end(), [](const ReportBand &x, const ReportBand &y) { return x.top < y.top; });
    p.src.known = pageKnown(p);
}

void writeKept(QXmlStreamWriter &w, const Fr3Source &src, int before)
{
    // Writes the kept children recorded as coming before element number before.
    for (const KeptElement &k : src.kept)
        if (k.before == before)
            Fr3Xml::write(w, k.xml);
}

void writeTail(QXmlStreamWriter &w, const Fr3Source &src, int count)
{
    // Also catches kept children left past the end when elements were removed: one recorded after
    // the third object of a band that now has two comes out here.
    for (const KeptElement &k : src.kept)
        if (k.before >= count)
            Fr3Xml::write(w, k.xml);
}

void startElement(QXmlStreamWriter &w, const QString &tag, const Fr3Source &src, const XmlAttrs &now, const XmlAttrs &fresh)
{
    // A read element compares against its own known list, and a new one against the defaults in
    // fresh, so a new element writes only what differs from a default-built one.
    w.writeStartElement(tag);
    for (const auto &a : merged(src, now, src.tag.isEmpty() ? fresh : src.known))
        w.writeAttribute(a.first, a.second);
}

void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    // Default-built object with the same kind and gradient flag, plus the line frame value
    // readObject assigns, used as the baseline for a new object.
    ReportObject fresh;
    fresh.kind = o.kind;
    fresh.gradient = o.gradient;
    if (o.kind == ReportObject::Line)
        fresh.frameLines = 15;
    startElement(w, objectTagOf(o), o.src, objectKnown(o), objectKnown(fresh));
    // An object's kept children are all written after its attributes, in read order.
    for (const KeptElement &k : o.src.kept)
        Fr3Xml::write(w, k.xml);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter &w, const ReportBand &bd)
{
    ReportBand fresh;
    fresh.type = bd.type;
    startElement(w, bd.src.tag.isEmpty() ? bandTag(bd.type) : bd.src.tag, bd.src, bandKnown(bd), bandKnown(fresh));
    for (int i = 0; i < bd.objects.size(); ++i) {
        writeKept(w, bd.src, i);
        writeObject(w, bd.objects[i]);
    }
    writeTail(w, bd.src, int(bd.objects.size()));
    w.writeEndElement();
}

void writePage(QXmlStreamWriter &w, const ReportPage &p)
{
    startElement(w, QStringLiteral("TfrxReportPage"), p.src, pageKnown(p), pageKnown(ReportPage()));
    // Bands and page objects go back in the order they were read; new ones
    // follow the one before them.
    struct Child {
        double key;
        const ReportBand *band;
        const ReportObject *obj;
    };
    std::vector<Child> children;
    // A negative order marks an element that was not read; it gets a key just above the element
    // before it, so a new band after the band read at position 2 gets 2.001.
    double prev = -1;
    for (const ReportBand &bd : p.bands) {
        prev = bd.src.order >= 0 ? bd.src.order : prev + 0.001;
        children.push_back({prev, &bd, nullptr});
    }
    // Objects start from 1e6, so a new object listed before any read object goes after every read
    // element.
    prev = 1e6;
    for (const ReportObject &o : p.objects) {
        prev = o.src.order >= 0 ? o.src.order : prev + 0.001;
        children.push_back({prev, nullptr, &o});
    }
    std::stable_sort(children.begin(), children.end(), [](const Child &x, const Child &y) { return x.key < y.key; });
    for (size_t i = 0; i < children.size(); ++i) {
        // Kept children are placed by position in this sorted list, matching the counter readPage
        // used.
        writeKept(w, p.src, int(i));
        if (children[i].band)
            writeBand(w, *children[i].band);
        else
            writeObject(w, *children[i].obj);
    }
    writeTail(w, p.src, int(children.size()));
    w.writeEndElement();
}

}  // namespace

bool ReportTemplate::load(const QByteArray &xml, QString *error)
{
    // Replaces all contents. Empty input gives an empty template and success; a root with no tag
    // also succeeds but sets an error message; any other root tag than TfrxReport fails.
    clear();
    if (xml.trimmed().isEmpty())
        return true;
    XmlElement root;
    if (!Fr3Xml::read(xml, root, error))
        return false;
    if (root.tag.isEmpty()) {
        if (error)
            *error = QStringLiteral("报表模板为空");
        return true;
    }
    if (root.tag != QLatin1String("TfrxReport")) {
        if (error)
            *error = QStringLiteral("不是报表模板：根元素为 ") + root.tag;
        return false;
    }
    // Only the report name is modelled on the root; all root attributes are kept as read.
    name = Attrs(root.attrs).str("ReportOptions.Name");
    src.tag = root.tag;
    src.attrs = root.attrs;
    for (const XmlElement &c : root.children) {
        if (c.tag == QLatin1String("TfrxReportPage")) {
            ReportPage p;
            readPage(c, p);
            p.src.order = int(pages.size());
            pages.append(std::move(p));
        } else {
            // Children other than pages remember how many pages came before them.
            src.kept.append({int(pages.size()), c});
        }
    }
    // Taken after the name is set, as the merge baseline for save.
    src.known = templateKnown(*this);
    return true;
}

bool ReportTemplate::loadFile(const QString &fileName, QString *error)
{
    QFile f(fileName);
    // An unreadable file clears the template before failing, so none of the earlier content stays.
    if (!f.open(QIODevice::ReadOnly)) {
        clear();
        if (error)
            *error = QStringLiteral("无法读取报表文件 ") + fileName;
        return false;
    }
    return load(f.readAll(), error);
}

QByteArray ReportTemplate::save() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    XmlAttrs fresh = templateKnown(ReportTemplate());
    // A template that was never loaded gets a new TfrxReport root with a Version attribute and
    // only the attributes that differ from a default template; a loaded one keeps its root tag and
    // attributes.
    if (src.tag.isEmpty()) {
        w.writeStartElement(QStringLiteral("TfrxReport"));
        w.writeAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));
        for (const auto &a : merged(src, templateKnown(*this), fresh))
            w.writeAttribute(a.first, a.second);
    } else {
        startElement(w, src.tag, src, templateKnown(*this), fresh);
    }
    for (int i = 0; i < pages.size(); ++i) {
        writeKept(w, src, i);
        writePage(w, pages[i]);
    }
    writeTail(w, src, int(pages.size()));
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ReportTemplate::saveFile(const QString &fileName, QString *error) const
{
    QFile f(fileName);
    // Failing to open the file, or a write that QFile reports as an error, sets the message and
    // returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(save()) < 0) {
        if (error)
            *error = QStringLiteral("无法写入报表文件 ") + fileName;
        return false;
    }
    return true;
}

}  // namespace Reports
