#pragma once
// What the report designer's parts share: the design page's measures and
// the tables of band kinds, object kinds and paper sizes.
#include "reports/ReportTemplate.h"

#include <QRectF>
#include <QString>
#include <cmath>

namespace RPDesigner {

inline QString S(const char *s) { return QString::fromUtf8(s); }

inline const QString FieldMime = QStringLiteral("application/x-vossel-report-field");
constexpr double TitleGap = 18;  // the band's caption strip above its body
constexpr double Grid = 4;       // snapping step, template units
constexpr double HandleSize = 6;
constexpr double BandGap = 4;    // space between one band's body and the next caption

inline double snap(double v) { return std::round(v / Grid) * Grid; }

struct BandInfo {
    Reports::ReportBand::Type type;
    const char *prefix;
    const char *caption;
    int rank;  // print order on the design page
};
inline constexpr BandInfo BandInfos[] = {
    {Reports::ReportBand::ReportTitle, "ReportTitle", "报表标题", 0},
    {Reports::ReportBand::PageHeader, "PageHeader", "页眉", 1},
    {Reports::ReportBand::ColumnHeader, "ColumnHeader", "栏头", 2},
    {Reports::ReportBand::Header, "Header", "头", 3},
    {Reports::ReportBand::GroupHeader, "GroupHeader", "分组头", 4},
    {Reports::ReportBand::MasterData, "MasterData", "主数据", 5},
    {Reports::ReportBand::DetailData, "DetailData", "明细数据", 6},
    {Reports::ReportBand::SubDetailData, "SubDetailData", "子明细数据", 7},
    {Reports::ReportBand::GroupFooter, "GroupFooter", "分组尾", 8},
    {Reports::ReportBand::Footer, "Footer", "尾", 9},
    {Reports::ReportBand::ColumnFooter, "ColumnFooter", "栏尾", 10},
    {Reports::ReportBand::ReportSummary, "ReportSummary", "报表合计", 11},
    {Reports::ReportBand::PageFooter, "PageFooter", "页脚", 12},
    {Reports::ReportBand::Overlay, "Overlay", "水印", 13},
    {Reports::ReportBand::Child, "Child", "子带区", 14},
};
const BandInfo *bandInfo(Reports::ReportBand::Type t);

struct KindInfo {
    Reports::ReportObject::Kind kind;
    const char *id;
    const char *prefix;
    const char *caption;
};
inline constexpr KindInfo KindInfos[] = {
    {Reports::ReportObject::Text, "Text", "Memo", "文本"},
    {Reports::ReportObject::Line, "Line", "Line", "线条"},
    {Reports::ReportObject::Rect, "Rect", "Shape", "矩形"},
    {Reports::ReportObject::Picture, "Picture", "Picture", "图片"},
    {Reports::ReportObject::Barcode, "Barcode", "BarCode", "条码"},
};
const KindInfo *kindInfo(Reports::ReportObject::Kind k);

// Paper sizes offered by name (millimetres, portrait; the format's number).
struct PaperInfo {
    const char *name;
    double w, h;
    int code;
};
inline constexpr PaperInfo Papers[] = {
    {"A3", 297, 420, 8}, {"A4", 210, 297, 9}, {"A5", 148, 210, 11}, {"B5", 182, 257, 13}, {"Letter", 215.9, 279.4, 1}};

// A member's rectangle carried along when its group's box changes to `to`
// (snapped to the grid).
QRectF scaleInto(const QRectF &r, const QRectF &from, const QRectF &to);

// The width of a page's bands, template units.
double bandWidth(const Reports::ReportPage &p);

}  // namespace RPDesigner
