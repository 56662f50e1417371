#pragma once
// A report template: pages of bands holding objects, read from and written to
// ".fr3" XML (the subset described in docs/report-templates.md). Positions
// and sizes are in template units: pixels at 96 per inch, as in that format;
// paper sizes and margins are in millimetres.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QPair>
#include <QVector>
#include <memory>

namespace Reports {

constexpr double UnitsPerMm = 96.0 / 25.4;

using XmlAttrs = QVector<QPair<QString, QString>>;

// An element the engine does not model, kept as read so that saving gives it
// back unchanged.
struct XmlElement {
    QString tag;
    XmlAttrs attrs;
    QVector<XmlElement> children;
    QString text;  // character content, if any
};

// An unmodelled child element and the number of modelled siblings before it.
struct KeptElement {
    int before = 0;
    XmlElement xml;
};

// What a template element held when it was read: its tag, every attribute in
// order, the texts its modelled properties had then (to tell what changed)
// and the child elements nobody models. Elements made anew have no tag.
struct Fr3Source {
    QString tag;
    XmlAttrs attrs;
    XmlAttrs known;
    QVector<KeptElement> kept;
    int order = -1;  // position among the modelled siblings in the file

    bool hasAttr(const QString &name) const;
    QString attr(const QString &name) const;
    // Sets an attribute the model has no property for (GroupIndex ...); an
    // empty value removes it.
    void setAttr(const QString &name, const QString &value);
};

// Display formats offered for numbers and dates (caption, kind, format).
struct DisplayFormatChoice {
    QString caption, kind, format;
};
const QVector<DisplayFormatChoice> &standardDisplayFormats();

struct ReportObject {
    enum Kind { Text, Line, Rect, Picture, Barcode };
    enum Stretch { NoStretch, ActualHeight, MaxHeight };
    enum Shape { Rectangle, RoundRect, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
    Kind kind = Text;
    QString name;
    QRectF rect;              // within the band
    QString text;             // text with [expressions]; bar code data
    QString fontName = QStringLiteral("宋体");
    double fontSize = 10;     // points
    bool bold = false, italic = false, underline = false, strikeOut = false;
    QColor color = Qt::black;
    QColor fill;              // invalid: transparent
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;
    Stretch stretch = NoStretch;
    QString formatKind;       // "", fkNumeric, fkDateTime, fkText
    QString formatStr;        // "%2.2f", "#,##0.00", "yyyy-mm-dd" ...
    int frameLines = 0;       // 1 left, 2 right, 4 top, 8 bottom
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    bool visible = true;
    QString visibleExpr;      // shown only when this is true
    // Pictures: a file, embedded bytes or a blob field.
    QString fileLink;
    QByteArray pictureData;
    QString dataSet, dataField;
    bool keepAspect = true;
    // Bar codes.
    QString barType = QStringLiteral("bcCode128");
    bool showText = true;
    // Lines: drawn from the rect's top-left to bottom-right (a zero width or
    // height makes it straight).
    bool diagonal = false;
    // Objects sharing a non-zero index form a group in the designer.
    int groupIndex = 0;
    // Shapes (Rect): the outline; gradients fill from begin to end colour.
    Shape shape = Rectangle;
    bool gradient = false;
    QColor gradientBegin = Qt::white, gradientEnd = Qt::black;
    bool gradientVertical = true;  // top to bottom; false: left to right
    double rotation = 0;           // degrees counter-clockwise (texts)
    bool hideZeros = false;        // a zero value prints nothing
    bool suppressRepeated = false; // a value equal to the row above prints nothing
    bool printable = true;         // false: shown in the preview, never printed
    bool shiftDown = true;         // moves down below a stretching object
    // Conditional highlighting: while the condition holds, these apply.
    QString highlightCondition;
    QColor highlightColor;         // text colour; invalid: unchanged
    QColor highlightFill;          // background; invalid: unchanged
    int highlightFontStyle = -1;   // Font.Style bits; -1: unchanged
    bool highlightVisible = true;
    Fr3Source src;

    QFont font() const;
};

struct ReportBand {
    enum Type {
        ReportTitle, PageHeader, ColumnHeader, Header, MasterData, DetailData,
        GroupHeader, GroupFooter, Footer, ReportSummary, PageFooter,
        ColumnFooter, SubDetailData, Child, Overlay, Unknown
    };
    Type type = Unknown;
    QString name;
    double top = 0;           // order on the design page
    double height = 0;
    QString dataSet;          // data bands
    QString masterDetail;     // "MasterField=DetailField;..." for detail bands
    QString condition;        // group header: [expression] or expression
    bool stretched = false;
    bool startNewPage = false;
    bool reprintOnNewPage = false;
    bool visible = true;
    QString visibleExpr;
    int rowCount = 0;             // data bands: at least this many rows, blank ones added
    bool keepTogether = false;    // a master row and its details on one page
    bool printIfDetailEmpty = true; // false: a row whose detail bands have no rows is left out
    bool printOnFirstPage = true; // page header and footer
    bool printOnLastPage = true;
    QString child;                // the child band printed right after this one
    int columns = 1;              // data bands: rows across, then down
    double columnWidth = 0, columnGap = 0;
    QVector<ReportObject> objects;
    Fr3Source src;

    bool isData() const { return type == MasterData || type == DetailData || type == SubDetailData; }
};

struct ReportPage {
    QString name;
    double paperWidth = 210, paperHeight = 297;  // millimetres, portrait sides
    int paperSize = 9;                           // 9: A4
    bool landscape = false;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    QVector<ReportBand> bands;                   // in design order (top)
    QVector<ReportObject> objects;               // outside any band: on every page
    Fr3Source src;

    double widthMm() const { return landscape ? qMax(paperWidth, paperHeight) : qMin(paperWidth, paperHeight); }
    double heightMm() const { return landscape ? qMin(paperWidth, paperHeight) : qMax(paperWidth, paperHeight); }
};

struct ReportTemplate {
    QString name;
    QVector<ReportPage> pages;
    Fr3Source src;

    bool isEmpty() const { return pages.isEmpty(); }
    void clear() { name.clear(); pages.clear(); src = Fr3Source(); }

    // Reads ".fr3" XML. An empty input gives an empty template and true;
    // malformed XML gives false with the reason (the template stays empty).
    // Saving writes back everything that was read, with the changes made.
    bool load(const QByteArray &xml, QString *error = nullptr);
    bool loadFile(const QString &fileName, QString *error = nullptr);
    QByteArray save() const;
    bool saveFile(const QString &fileName, QString *error = nullptr) const;
};

}  // namespace Reports
