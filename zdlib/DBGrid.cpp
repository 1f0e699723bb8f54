#include "DBGrid.h"

TDBGrid::TDBGrid(QWidget* parent) : TZdCustomDBGrid(parent) {
    SetMultiLevelTitles(false);
    SetDefaultRowHeight(24);  // the layout fits it to the font
    LayoutChanged();
}

TZdColumn* TDBGrid::AddColumn(const QString& fieldName, const QString& caption, int width,
                              bool readOnly) {
    BeginLayout();
    TZdColumn* c = Columns()->Add();
    c->SetFieldName(fieldName);
    if (!caption.isEmpty()) {
        c->Title()->SetCaption(caption);
        c->Title()->SetAlignment(taCenter);
    }
    if (width > 0) c->SetWidth(width);
    if (readOnly) c->SetReadOnly(true);
    EndLayout();
    return c;
}
