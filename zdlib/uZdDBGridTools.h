#pragma once
// The tools menu of the data grid (a right click on a column title) and the grid side of the
// outputs: which columns are written, and where the outputs that ask no file name go.
#include <QPoint>
#include <QString>

#include "zdlib/uZddbTrans.h"

class TZdCustomDBGrid;
class QMenu;

// The tags of the tools menu's items.
enum TZdGridToolsTag {
    gtColumns = 0,    // "输入及显示控制"
    gtTransfer = 1,   // "数据转入转出"
    gtLocate = 2,     // "数据定位"
    gtSelectAll = 3,  // "全部选定"
    gtClear = 4,      // "清除所选"
    gtSave = 5,       // "保存设置"
    gtRestore = 6,    // "恢复设置"
    gtOutput = 8,     // "数据输出"
    gtChart = 9,      // "数据图表"
};

// Rebuilds the grid's tools menu (a child QMenu named "ZdGridToolsMenu") and pops it up at a
// point of the grid's viewport. Returns the menu.
QMenu* ZdPopupGridToolsMenu(TZdCustomDBGrid* grid, QPoint viewportPos);
// Runs a menu item (what a click on it does). Errors are shown, never thrown.
void ZdGridToolsClick(TZdCustomDBGrid* grid, int tag);

// Selects every record of the grid's dataset (nothing when it is empty) and comes back to the
// record the user was on; clears the selection.
void ZdGridSelectAll(TZdCustomDBGrid* grid);
void ZdGridClearSelection(TZdCustomDBGrid* grid);

// The grid's visible columns in the order of its column collection.
ZdOutputColumns ZdGridOutputColumns(const TZdCustomDBGrid* grid);

// The folder where the outputs that ask for no file name (the Excel exporters, the Word
// output) are saved before the desktop opens them; the system's temporary folder unless set.
QString ZdOutputFolder();
void ZdSetOutputFolder(const QString& folder);
// A new file name in that folder: the stem, the date and time, a number when taken.
QString ZdNewOutputPath(const QString& stem, const QString& extension);
