#include "zdlib/DBGrid.h"

TDBGrid::TDBGrid(QWidget* parent) : TZdCustomDBGrid(parent) {
    SetMultiLevelTitles(false);
    SetDefaultRowHeight(24);  // the layout fits it to the font
    // The plain grid asks the column-exit question when the column changes,
    // not when the cursor merely goes to another line.
    SetColExitOnRecordMove(false);
    LayoutChanged();
}
