#pragma once
// TDBGrid: the line grid of the document, settlement and expense voucher forms. It is the
// in-house data grid with the plain grid's habits: one-level titles (an underscore in a caption
// is shown as written) and rows sized to the font.

#include "zdlib/uZdDBGrid.h"

class TDBGrid : public TZdCustomDBGrid {
    Q_OBJECT
  public:
    explicit TDBGrid(QWidget* parent = nullptr);
};
