#include "ReportTemplate.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace Reports {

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

namespace {

// Colours are written as the format does: a Delphi BGR integer, or #rrggbb.
QColor colorFrom(const QString &s, const QColor &fallback)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return fallback;
    if (t.startsWith(QLatin1Char('#')))
        return QColor(t);
    if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
        return QColor();
    static const QHash<QString, QColor> named{{QStringLiteral("clblack"), Qt::black},   {QStringLiteral("clwhite"), Qt::white},
                                              {QStringLiteral("clred"), Qt::red},       {QStringLiteral("clblue"), Qt::blue},
                                              {QStringLiteral("clgray"), Qt::gray},     {QStringLiteral("clsilver"), QColor(192, 192, 192)},
                                              {QStringLiteral("clgreen"), Qt::darkGreen}, {QStringLiteral("clnavy"), Qt::darkBlue}};
    if (named.contains(t.toLower()))
        return named.value(t.toLower());
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return fallback;
    if (v == 536870911 || v < 0)  // clNone
        return QColor();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString colorText(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("536870911");
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

bool boolFrom(const QString &s, bool fallback)
{
    if (s.isEmpty())
        return fallback;
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
}

double num(const QXmlStreamAttributes &a, const char *name, double fallback = 0)
{
    const QString s = a.value(QLatin1String(name)).toString();
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : fallback;
}

QString str(const QXmlStreamAttributes &a, const char *name) { return a.value(QLatin1String(name)).toString(); }

const QHash<QString, ReportBand::Type> &bandTypes()
{
    static const QHash<QString, ReportBand::Type> m{
        {QStringLiteral("TfrxReportTitle"), ReportBand::ReportTitle},   {QStringLiteral("TfrxPageHeader"), ReportBand::PageHeader},
        {QStringLiteral("TfrxColumnHeader"), ReportBand::ColumnHeader}, {QStringLiteral("TfrxHeader"), ReportBand::Header},
        {QStringLiteral("TfrxMasterData"), ReportBand::MasterData},     {QStringLiteral("TfrxDetailData"), ReportBand::DetailData},
        {QStringLiteral("TfrxGroupHeader"), ReportBand::GroupHeader},   {QStringLiteral("TfrxGroupFooter"), ReportBand::GroupFooter},
        {QStringLiteral("TfrxFooter"), ReportBand::Footer},             {QStringLiteral("TfrxReportSummary"), ReportBand::ReportSummary},
        {QStringLiteral("TfrxPageFooter"), ReportBand::PageFooter}};
    return m;
}

QString bandTag(ReportBand::Type t)
{
    for (auto it = bandTypes().begin(); it != bandTypes().end(); ++it)
        if (it.value() == t)
            return it.key();
    return QStringLiteral("TfrxChild");
}

// The data set name of a data band or picture: DataSetName, else DataSet.
QString dataSetOf(const QXmlStreamAttributes &a)
{
    QString s = str(a, "DataSetName");
    if (s.isEmpty())
        s = str(a, "DataSet");
    return s;
}

bool readObject(const QString &tag, const QXmlStreamAttributes &a, ReportObject &o)
{
    if (tag == QLatin1String("TfrxMemoView") || tag == QLatin1String("TfrxSysMemoView"))
        o.kind = ReportObject::Text;
    else if (tag == QLatin1String("TfrxLineView"))
        o.kind = ReportObject::Line;
    else if (tag == QLatin1String("TfrxShapeView"))
        o.kind = ReportObject::Rect;
    else if (tag == QLatin1String("TfrxPictureView"))
        o.kind = ReportObject::Picture;
    else if (tag == QLatin1String("TfrxBarCodeView") || tag == QLatin1String("TfrxBarcode2DView"))
        o.kind = ReportObject::Barcode;
    else
        return false;
    o.name = str(a, "Name");
    o.rect = QRectF(num(a, "Left"), num(a, "Top"), num(a, "Width"), num(a, "Height"));
    for (const char *k : {"Memo.UTF8W", "Memo.UTF8", "Memo", "Text", "Expression"}) {
        if (a.hasAttribute(QLatin1String(k))) {
            o.text = str(a, k);
            break;
        }
    }
    if (o.kind == ReportObject::Barcode) {
        // A bar code's Expression is an expression; its Text a text with [parts].
        const QString e = str(a, "Expression").trimmed();
        o.text = e.isEmpty() ? str(a, "Text") : QLatin1Char('[') + e + QLatin1Char(']');
    }
    if (a.hasAttribute(QLatin1String("Font.Name")))
        o.fontName = str(a, "Font.Name");
    if (a.hasAttribute(QLatin1String("Font.Size")))
        o.fontSize = num(a, "Font.Size", 10);
    else if (a.hasAttribute(QLatin1String("Font.Height")))
        o.fontSize = qAbs(num(a, "Font.Height", -13)) * 72.0 / 96.0;
    const int style = int(num(a, "Font.Style"));
    o.bold = style & 1;
    o.italic = style & 2;
    o.underline = style & 4;
    o.strikeOut = style & 8;
    o.color = colorFrom(str(a, "Font.Color"), Qt::black);
    if (a.hasAttribute(QLatin1String("Fill.BackColor")))
        o.fill = colorFrom(str(a, "Fill.BackColor"), QColor());
    else
        o.fill = colorFrom(str(a, "Color"), QColor());
    const QString ha = str(a, "HAlign");
    o.hAlign = ha == QLatin1String("haCenter") ? Qt::AlignHCenter
             : ha == QLatin1String("haRight")  ? Qt::AlignRight
             : ha == QLatin1String("haBlock")  ? Qt::AlignJustify
                                               : Qt::AlignLeft;
    const QString va = str(a, "VAlign");
    o.vAlign = va == QLatin1String("vaCenter") ? Qt::AlignVCenter : va == QLatin1String("vaBottom") ? Qt::AlignBottom : Qt::AlignTop;
    o.wordWrap = boolFrom(str(a, "WordWrap"), true);
    const QString sm = str(a, "StretchMode");
    o.stretch = sm == QLatin1String("smActualHeight") ? ReportObject::ActualHeight
              : sm == QLatin1String("smMaxHeight")    ? ReportObject::MaxHeight
                                                      : ReportObject::NoStretch;
    o.formatKind = str(a, "DisplayFormat.Kind");
    o.formatStr = str(a, "DisplayFormat.FormatStr");
    if (o.formatKind.isEmpty() && !o.formatStr.isEmpty())
        o.formatKind = QStringLiteral("fkNumeric");
    o.frameLines = int(num(a, "Frame.Typ"));
    o.frameWidth = num(a, "Frame.Width", 1);
    o.frameColor = colorFrom(str(a, "Frame.Color"), Qt::black);
    o.visible = boolFrom(str(a, "Visible"), true);
    o.visibleExpr = str(a, "VisibleExpr");
    o.fileLink = str(a, "FileLink");
    if (a.hasAttribute(QLatin1String("Picture.Base64")))
        o.pictureData = QByteArray::fromBase64(str(a, "Picture.Base64").toLatin1());
    o.dataSet = dataSetOf(a);
    o.dataField = str(a, "DataField");
    o.keepAspect = boolFrom(str(a, "KeepAspectRatio"), true);
    if (a.hasAttribute(QLatin1String("BarType")))
        o.barType = str(a, "BarType");
    o.showText = boolFrom(str(a, "ShowText"), true);
    o.diagonal = boolFrom(str(a, "Diagonal"), false);
    o.groupIndex = int(num(a, "GroupIndex"));
    if (o.kind == ReportObject::Line && !a.hasAttribute(QLatin1String("Frame.Typ")))
        o.frameLines = 15;
    return true;
}

}  // namespace

bool ReportTemplate::load(const QByteArray &xml, QString *error)
{
    clear();
    if (xml.trimmed().isEmpty())
        return true;
    QXmlStreamReader r(xml);
    ReportPage *page = nullptr;
    ReportBand *band = nullptr;
    bool sawRoot = false;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            const QString tag = r.name().toString();
            const QXmlStreamAttributes a = r.attributes();
            if (!sawRoot) {
                sawRoot = true;
                if (tag != QLatin1String("TfrxReport")) {
                    if (error)
                        *error = QStringLiteral("不是报表模板：根元素为 ") + tag;
                    clear();
                    return false;
                }
                name = str(a, "ReportOptions.Name");
                continue;
            }
            if (tag == QLatin1String("TfrxReportPage")) {
                pages.append(ReportPage());
                page = &pages.last();
                band = nullptr;
                page->name = str(a, "Name");
                page->paperWidth = num(a, "PaperWidth", 210);
                page->paperHeight = num(a, "PaperHeight", 297);
                page->paperSize = int(num(a, "PaperSize", 9));
                page->landscape = str(a, "Orientation") == QLatin1String("poLandscape");
                if (page->landscape && page->paperWidth < page->paperHeight)
                    std::swap(page->paperWidth, page->paperHeight);
                if (!page->landscape && page->paperWidth > page->paperHeight)
                    std::swap(page->paperWidth, page->paperHeight);
                page->leftMargin = num(a, "LeftMargin", 10);
                page->rightMargin = num(a, "RightMargin", 10);
                page->topMargin = num(a, "TopMargin", 10);
                page->bottomMargin = num(a, "BottomMargin", 10);
            } else if (page && bandTypes().contains(tag)) {
                page->bands.append(ReportBand());
                band = &page->bands.last();
                band->type = bandTypes().value(tag);
                band->name = str(a, "Name");
                band->top = num(a, "Top");
                band->height = num(a, "Height");
                band->dataSet = dataSetOf(a);
                band->masterDetail = str(a, "MasterDetail");
                band->condition = str(a, "Condition");
                band->stretched = boolFrom(str(a, "Stretched"), false);
                band->startNewPage = boolFrom(str(a, "StartNewPage"), false);
                band->reprintOnNewPage = boolFrom(str(a, "ReprintOnNewPage"), false);
                band->visible = boolFrom(str(a, "Visible"), true);
                band->visibleExpr = str(a, "VisibleExpr");
            } else if (band) {
                ReportObject o;
                if (readObject(tag, a, o))
                    band->objects.append(o);
            }
        } else if (tok == QXmlStreamReader::EndElement) {
            const QString tag = r.name().toString();
            if (tag == QLatin1String("TfrxReportPage"))
                page = nullptr, band = nullptr;
            else if (bandTypes().contains(tag))
                band = nullptr;
        }
    }
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("报表模板格式错误（第 %1 行）：%2").arg(r.lineNumber()).arg(r.errorString());
        clear();
        return false;
    }
    if (!sawRoot) {
        if (error)
            *error = QStringLiteral("报表模板为空");
        return true;
    }
    for (ReportPage &p : pages)
        std::stable_sort(p.bands.begin(), p.bands.end(), [](const ReportBand &x, const ReportBand &y) { return x.top < y.top; });
    return true;
}

bool ReportTemplate::loadFile(const QString &fileName, QString *error)
{
    QFile f(fileName);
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
    w.writeStartElement(QStringLiteral("TfrxReport"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));
    if (!name.isEmpty())
        w.writeAttribute(QStringLiteral("ReportOptions.Name"), name);
    auto n = [](double v) { return QString::number(v, 'g', 10); };
    for (const ReportPage &p : pages) {
        w.writeStartElement(QStringLiteral("TfrxReportPage"));
        w.writeAttribute(QStringLiteral("Name"), p.name);
        w.writeAttribute(QStringLiteral("PaperWidth"), n(p.widthMm()));
        w.writeAttribute(QStringLiteral("PaperHeight"), n(p.heightMm()));
        w.writeAttribute(QStringLiteral("PaperSize"), QString::number(p.paperSize));
        if (p.landscape)
            w.writeAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
        w.writeAttribute(QStringLiteral("LeftMargin"), n(p.leftMargin));
        w.writeAttribute(QStringLiteral("RightMargin"), n(p.rightMargin));
        w.writeAttribute(QStringLiteral("TopMargin"), n(p.topMargin));
        w.writeAttribute(QStringLiteral("BottomMargin"), n(p.bottomMargin));
        for (const ReportBand &b : p.bands) {
            w.writeStartElement(bandTag(b.type));
            w.writeAttribute(QStringLiteral("Name"), b.name);
            w.writeAttribute(QStringLiteral("Top"), n(b.top));
            w.writeAttribute(QStringLiteral("Height"), n(b.height));
            if (!b.dataSet.isEmpty())
                w.writeAttribute(QStringLiteral("DataSetName"), b.dataSet);
            if (!b.masterDetail.isEmpty())
                w.writeAttribute(QStringLiteral("MasterDetail"), b.masterDetail);
            if (!b.condition.isEmpty())
                w.writeAttribute(QStringLiteral("Condition"), b.condition);
            if (b.stretched)
                w.writeAttribute(QStringLiteral("Stretched"), QStringLiteral("True"));
            if (b.startNewPage)
                w.writeAttribute(QStringLiteral("StartNewPage"), QStringLiteral("True"));
            if (b.reprintOnNewPage)
                w.writeAttribute(QStringLiteral("ReprintOnNewPage"), QStringLiteral("True"));
            if (!b.visible)
                w.writeAttribute(QStringLiteral("Visible"), QStringLiteral("False"));
            if (!b.visibleExpr.isEmpty())
                w.writeAttribute(QStringLiteral("VisibleExpr"), b.visibleExpr);
            for (const ReportObject &o : b.objects) {
                static const char *tags[] = {"TfrxMemoView", "TfrxLineView", "TfrxShapeView", "TfrxPictureView", "TfrxBarCodeView"};
                w.writeStartElement(QLatin1String(tags[o.kind]));
                w.writeAttribute(QStringLiteral("Name"), o.name);
                w.writeAttribute(QStringLiteral("Left"), n(o.rect.left()));
                w.writeAttribute(QStringLiteral("Top"), n(o.rect.top()));
                w.writeAttribute(QStringLiteral("Width"), n(o.rect.width()));
                w.writeAttribute(QStringLiteral("Height"), n(o.rect.height()));
                if (o.kind == ReportObject::Text)
                    w.writeAttribute(QStringLiteral("Memo.UTF8W"), o.text);
                if (o.kind == ReportObject::Barcode)
                    w.writeAttribute(QStringLiteral("Text"), o.text);
                if (o.kind == ReportObject::Text) {
                    w.writeAttribute(QStringLiteral("Font.Name"), o.fontName);
                    w.writeAttribute(QStringLiteral("Font.Size"), n(o.fontSize));
                    const int style = (o.bold ? 1 : 0) | (o.italic ? 2 : 0) | (o.underline ? 4 : 0) | (o.strikeOut ? 8 : 0);
                    if (style)
                        w.writeAttribute(QStringLiteral("Font.Style"), QString::number(style));
                    w.writeAttribute(QStringLiteral("Font.Color"), colorText(o.color));
                    if (o.hAlign != Qt::AlignLeft)
                        w.writeAttribute(QStringLiteral("HAlign"), o.hAlign == Qt::AlignHCenter ? QStringLiteral("haCenter")
                                                                 : o.hAlign == Qt::AlignRight     ? QStringLiteral("haRight")
                                                                                                  : QStringLiteral("haBlock"));
                    if (o.vAlign != Qt::AlignTop)
                        w.writeAttribute(QStringLiteral("VAlign"), o.vAlign == Qt::AlignVCenter ? QStringLiteral("vaCenter") : QStringLiteral("vaBottom"));
                    if (!o.wordWrap)
                        w.writeAttribute(QStringLiteral("WordWrap"), QStringLiteral("False"));
                    if (o.stretch != ReportObject::NoStretch)
                        w.writeAttribute(QStringLiteral("StretchMode"),
                                         o.stretch == ReportObject::MaxHeight ? QStringLiteral("smMaxHeight") : QStringLiteral("smActualHeight"));
                    if (!o.formatStr.isEmpty()) {
                        w.writeAttribute(QStringLiteral("DisplayFormat.Kind"), o.formatKind);
                        w.writeAttribute(QStringLiteral("DisplayFormat.FormatStr"), o.formatStr);
                    }
                }
                if (o.fill.isValid())
                    w.writeAttribute(QStringLiteral("Fill.BackColor"), colorText(o.fill));
                if (o.frameLines) {
                    w.writeAttribute(QStringLiteral("Frame.Typ"), QString::number(o.frameLines));
                    w.writeAttribute(QStringLiteral("Frame.Width"), n(o.frameWidth));
                    w.writeAttribute(QStringLiteral("Frame.Color"), colorText(o.frameColor));
                }
                if (!o.visible)
                    w.writeAttribute(QStringLiteral("Visible"), QStringLiteral("False"));
                if (!o.visibleExpr.isEmpty())
                    w.writeAttribute(QStringLiteral("VisibleExpr"), o.visibleExpr);
                if (o.kind == ReportObject::Picture) {
                    if (!o.fileLink.isEmpty())
                        w.writeAttribute(QStringLiteral("FileLink"), o.fileLink);
                    if (!o.pictureData.isEmpty())
                        w.writeAttribute(QStringLiteral("Picture.Base64"), QString::fromLatin1(o.pictureData.toBase64()));
                    if (!o.keepAspect)
                        w.writeAttribute(QStringLiteral("KeepAspectRatio"), QStringLiteral("False"));
                }
                if (!o.dataSet.isEmpty())
                    w.writeAttribute(QStringLiteral("DataSetName"), o.dataSet);
                if (!o.dataField.isEmpty())
                    w.writeAttribute(QStringLiteral("DataField"), o.dataField);
                if (o.kind == ReportObject::Barcode) {
                    w.writeAttribute(QStringLiteral("BarType"), o.barType);
                    if (!o.showText)
                        w.writeAttribute(QStringLiteral("ShowText"), QStringLiteral("False"));
                }
                if (o.kind == ReportObject::Line && o.diagonal)
                    w.writeAttribute(QStringLiteral("Diagonal"), QStringLiteral("True"));
                if (o.groupIndex)
                    w.writeAttribute(QStringLiteral("GroupIndex"), QString::number(o.groupIndex));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ReportTemplate::saveFile(const QString &fileName, QString *error) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(save()) < 0) {
        if (error)
            *error = QStringLiteral("无法写入报表文件 ") + fileName;
        return false;
    }
    return true;
}

}  // namespace Reports
