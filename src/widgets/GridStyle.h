#pragma once
// Grid layouts from the registry: DicGrid holds a grid's options, DicGrids its
// columns. Every window builds its grids through ApplyGridStyle.
#include "widgets/DataGrid.h"

#include <QColor>
#include <QString>

// One DicGrid row in memory, plus the all-columns flag.
struct TDicGrid {
    int GridID = -1;
    QString ShowText, FormName, GridName, TableName;
    bool ShowFlag = true;
    bool FlatFlag = false;
    bool Editing = false;
    bool RowSelect = true;
    bool AutoFitColWidths = false;
    bool EhAutoSortMarking = true;
    bool EhMultiSortMarking = false;
    bool EhShowRecNo = true;
    bool EhSortLocal = true;
    bool EhDrawMemoText = false;
    bool EhRowHighlight = true;
    bool EhDialogFind = true;
    int EhSumList = -1;  // -1: no sum row; else the column showing EhFootText
    QString EhFootText;
    QString EhSumListCol;  // #rrggbb
    bool EhFixed3D = false;
    bool EhColumnMove = true;
    int FrozenCols = 0;
    bool STFilter = false;
    bool MultiTitle = false;
    bool OneStyle = false;
    QString Formula;

    // Set: columns for every DicGrids row (hidden ones invisible); clear: only
    // the rows with Show = 1.
    bool AllColumns = false;
};

// The owner of the shared layout rows.
inline const QString kGridUserDefault = QStringLiteral("系统默认");

// Reads the grid's DicGrid row into rec; false (rec untouched) when the grid
// is not registered.
bool LoadDicGrid(TDicGrid &rec, int gridId);

// Builds the grid's columns and options from the registry. Grid number -1
// only installs the striped drawing and the background colour. rec supplies
// the all-columns flag and receives the grid's DicGrid row.
void ApplyGridStyle(TDicGrid &rec, DataGrid *grid, int gridId);
// The same with a fresh style record (only visible columns).
void ApplyGridStyle(DataGrid *grid, int gridId);

// The stripes every grid draws.
GridStripes GridStripeColors();

// The configured caption of a field in the shared layout; empty when none.
QString GetGridCaption(int gridId, const QString &fieldName);

// "#rrggbb" in lower case.
QString ColorToHtml(const QColor &c);
// "#RRGGBB" in either case, spaces and double quotes ignored; an invalid
// colour for anything else.
QColor HtmlToColor(const QString &text);
