#include "zdlib/DBGrid.h"

TDBGrid::TDBGrid(QWidget* parent) : TZdCustomDBGrid(parent) {
    SetMultiLevelTitles(false);
    SetDefaultRowHeight(24);  // the layout fits it to the font
    LayoutChanged();
}
