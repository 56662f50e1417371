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
#include <QVector>
#include <memory>

namespace Reports {

constexpr double UnitsPerMm = 96.0 / 25.4;

struct ReportObject {
    enum Kind { Text, Line, Rect, Picture, Barcode };
    enum Stretch { NoStretch, ActualHeight, MaxHeight };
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

    QFont font() const;
};

struct ReportBand {
    enum Type {
        ReportTitle, PageHeader, ColumnHeader, Header, MasterData, DetailData,
        GroupHeader, GroupFooter, Footer, ReportSummary, PageFooter, Unknown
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
    QVector<ReportObject> objects;

    bool isData() const { return type == MasterData || type == DetailData; }
};

struct ReportPage {
    QString name;
    double paperWidth = 210, paperHeight = 297;  // millimetres, portrait sides
    int paperSize = 9;                           // 9: A4
    bool landscape = false;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    QVector<ReportBand> bands;                   // in design order (top)

    double widthMm() const { return landscape ? qMax(paperWidth, paperHeight) : qMin(paperWidth, paperHeight); }
    double heightMm() const { return landscape ? qMin(paperWidth, paperHeight) : qMax(paperWidth, paperHeight); }
};

struct ReportTemplate {
    QString name;
    QVector<ReportPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }
    void clear() { name.clear(); pages.clear(); }

    // Reads ".fr3" XML. An empty input gives an empty template and true;
    // malformed XML gives false with the reason (the template stays empty).
    bool load(const QByteArray &xml, QString *error = nullptr);
    bool loadFile(const QString &fileName, QString *error = nullptr);
    QByteArray save() const;
    bool saveFile(const QString &fileName, QString *error = nullptr) const;
};

}  // namespace Reports
