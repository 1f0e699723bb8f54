#pragma once
// TDBGrid: the line grid of the document, settlement and expense voucher forms. It is the
// in-house data grid with the plain grid's habits: one-level titles (an underscore in a caption
// is shown as written) and rows sized to the font.

#include "uZdDBGrid.h"

class TDBGrid : public TZdCustomDBGrid {
    Q_OBJECT
  public:
    explicit TDBGrid(QWidget* parent = nullptr);

    // Appends a column bound to the field with its title (centred when given) and width
    // (0: the default width); a read-only column refuses editing whatever the field says.
    TZdColumn* AddColumn(const QString& fieldName, const QString& caption = {}, int width = 0,
                         bool readOnly = false);
};
