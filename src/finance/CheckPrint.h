#pragma once
// Cheques print on the bank's preprinted form. Each printer feeds the form a
// little differently, so every workstation keeps its own offset (millimetres,
// right and down) and the cheque templates are moved by it when printed.
#include <QPointF>

namespace Reports {
struct ReportTemplate;
}

namespace CheckPrint {
// The offset kept on this workstation (0, 0 until set).
QPointF offsetMm();
void setOffsetMm(const QPointF &mm);
// Limits of the offset a person may set, either way.
constexpr double kMaxOffsetMm = 20.0;
// Moves every page of the template by the offset: the printed area keeps its
// size and the objects their places on it.
void applyOffset(Reports::ReportTemplate &t, const QPointF &mm);
}  // namespace CheckPrint
