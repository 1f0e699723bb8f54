/*
 * Keeps the columns of a data grid and works out the cell tree of their multi-level titles. A
 * getter tests the column's assigned flags, which its title shares, and returns either the kept
 * value or a default, so changes in the grid or field show through where nothing was assigned.
 * Setters report through Changed and the collection's Update to the grid's ColumnChanged; between
 * BeginUpdate and EndUpdate such reports merge into one for all columns. Nesting is not kept
 * anywhere but derived at each query from field definitions and column order. ZdBuildTitleTree
 * works apart from the columns, on plain captions and widths.
 */
#include "zdlib/uZdDBGridColumns.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethod>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "zdlib/uZdDBGrid.h"

using erp::db::Field;
using erp::db::FieldType;

namespace {

// Whatever is neither Right nor Center becomes left-justified, so a field always yields a usable
// alignment; zdColDbAlignOf maps the other way with the same fallback.
TAlignment zdColAlignOf(erp::db::Alignment a) {
    switch (a) {
        case erp::db::Alignment::Right:
            return taRightJustify;
        case erp::db::Alignment::Center:
            return taCenter;
        default:
            return taLeftJustify;
    }
}

erp::db::Alignment zdColDbAlignOf(TAlignment a) {
    switch (a) {
        case taRightJustify:
            return erp::db::Alignment::Right;
        case taCenter:
            return erp::db::Alignment::Center;
        default:
            return erp::db::Alignment::Left;
    }
}

// The small pictures of the edit button: a calendar, a page of lines, three dots.
QPixmap zdColGlyph(int kind) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    if (kind == 0) {  // date
        p.drawRect(1, 2, 9, 8);
        p.fillRect(2, 3, 8, 2, Qt::darkRed);
        for (int y = 6; y <= 8; y += 2)
            for (int x = 3; x <= 8; x += 2) p.drawPoint(x, y);
    } else if (kind == 1) {  // memo
        p.drawRect(2, 1, 7, 9);
        for (int y = 3; y <= 8; y += 2) p.drawLine(4, y, 7, y);
    } else {  // button
        // Kinds other than 0 and 1 end here: squares of 2 by 2 pixels at x = 2, 5 and 8.
        for (int x = 2; x <= 9; x += 3) p.fillRect(x, 8, 2, 2, Qt::black);
    }
    return pm;
}

// Accepts null, so callers can pass the result of a failed field lookup directly.
bool zdColIsObjectField(const Field* f) {
    return f && (f->dataType() == FieldType::ADT || f->dataType() == FieldType::Array);
}

// The object field (ADT or Array) a laid-out field belongs to.
Field* zdColParentField(const Field* f) {
    // Field numbers count from 1 while the definitions are indexed from 0: field number 3 reads
    // defs.at(2). A number of zero or less, or one beyond the definitions, has no definition to
    // ask, and the field counts as not nested.
    if (!f || f->fieldNo() <= 0 || !f->dataSet()) return nullptr;
    const erp::db::FieldDefs& defs = f->dataSet()->fieldDefs();
    if (f->fieldNo() > defs.count()) return nullptr;
    const QString& parent = defs.at(f->fieldNo() - 1).parent;
    return parent.isEmpty() ? nullptr : f->dataSet()->findField(parent);
}

}  // namespace

void ZdApplyImeMode(QWidget* control, TImeMode mode, const QString& imeName) {
    const bool off = mode == imDisable || mode == imClose;
    control->setAttribute(Qt::WA_InputMethodEnabled, !off);
    // The Latin preference is cleared first, so that a control switched from an alphanumeric mode
    // to another one does not keep it; its other hints survive.
    Qt::InputMethodHints hints = control->inputMethodHints() & ~Qt::ImhPreferLatin;
    if (mode == imSAlpha || mode == imAlpha) hints |= Qt::ImhPreferLatin;
    control->setInputMethodHints(hints);
    // an empty name (the system's default) leaves the control the one its form gave it
    if (!imeName.isEmpty()) control->setProperty("imeName", imeName);
    // The input method serves the focused control, so only that one has to announce its changed
    // state at once.
    if (control->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

// The base class takes a std::string, hence the conversion; index 7 gives "List index out of
// bounds (7)".
EListError::EListError(int index)
    : std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString()) {}

// =============================================================================================
// TZdColumnTitle
// =============================================================================================

TZdColumnTitle::TZdColumnTitle(TZdColumn* column) : m_column(column) {}

// Copies only what the source has assigned, through the setters, so that the rest goes on
// following this title's own defaults. A source without a column has no flags to consult and can
// pass on its text colour only.
void TZdColumnTitle::Assign(const TZdColumnTitle& source) {
    const TColumnValues a = source.m_column ? source.m_column->m_assigned : 0;
    if (a & cvTitleCaption) SetCaption(source.m_caption);
    if (a & cvTitleColor) SetColor(source.m_color);
    if (a & cvTitleAlignment) SetAlignment(source.m_alignment);
    if (a & cvTitleFont) SetFont(source.m_font);
    // The text colour has no flag; a valid QColor is itself the sign that one was set.
    if (source.m_fontColor.isValid()) SetFontColor(source.m_fontColor);
}

// The field's display name wins while a field can be found; otherwise the bare field name stands
// in, so a column still has a title when the dataset is closed.
QString TZdColumnTitle::DefaultCaption() const {
    TZdColumn* c = m_column;
    if (Field* f = c->GetField()) return f->displayName();
    return c->FieldName();
}

QColor TZdColumnTitle::DefaultColor() const {
    if (TZdCustomDataGrid* g = m_column->GetGrid()) return g->FixedColor();
    return QColor(240, 240, 240);
}

// Without a grid the title falls back to the column's font, which may itself be an assigned one.
QFont TZdColumnTitle::DefaultFont() const {
    if (TZdCustomDataGrid* g = m_column->GetGrid()) return g->TitleFont();
    return m_column->GetFont();
}

QString TZdColumnTitle::GetCaption() const {
    return (m_column->m_assigned & cvTitleCaption) ? m_caption : DefaultCaption();
}

void TZdColumnTitle::SetCaption(const QString& value) {
    TZdColumn* c = m_column;
    // A built column never gets the caption flag here: the text goes to the field's display label,
    // and GetCaption reads it back through DefaultCaption. Without an active link or a field the
    // value is dropped.
    if (!c->IsStored()) {
        // a column the grid built: the caption belongs to the field
        TZdCustomDataGrid* g = c->GetGrid();
        if (g && g->DataLink()->active())
            if (Field* f = c->GetField()) {
                f->setDisplayLabel(value);
                c->Changed();
                return;
            }
        return;
    }
    // An equal text is skipped only when already assigned. Assigning the text that is currently
    // the default still sets the flag, and from then on the caption no longer follows the field.
    if ((c->m_assigned & cvTitleCaption) && value == m_caption) return;
    m_caption = value;
    c->m_assigned |= cvTitleCaption;
    c->Changed(true);  // captions change the title tree
}

TAlignment TZdColumnTitle::GetAlignment() const {
    return (m_column->m_assigned & cvTitleAlignment) ? m_alignment : taLeftJustify;
}

void TZdColumnTitle::SetAlignment(TAlignment value) {
    m_alignment = value;
    m_column->m_assigned |= cvTitleAlignment;
    m_column->Changed();
}

QColor TZdColumnTitle::GetColor() const {
    return (m_column->m_assigned & cvTitleColor) ? m_color : DefaultColor();
}

// There is no comparison with the default: writing even the grid's own colour assigns it and
// detaches the title from later changes of the grid's colour.
void TZdColumnTitle::SetColor(const QColor& value) {
    m_color = value;
    m_column->m_assigned |= cvTitleColor;
    m_column->Changed();
}

QFont TZdColumnTitle::GetFont() const {
    return (m_column->m_assigned & cvTitleFont) ? m_font : DefaultFont();
}

void TZdColumnTitle::SetFont(const QFont& value) {
    m_font = value;
    m_column->m_assigned |= cvTitleFont;
    // Reported for all columns, unlike colour or alignment, because the title font also enters the
    // default width and the height of the title cells.
    m_column->Changed(true);
}

void TZdColumnTitle::SetFontColor(const QColor& value) {
    m_fontColor = value;
    m_column->Changed();
}

void TZdColumnTitle::RestoreDefaults() {
    // Read before the flags are cleared, since it decides whether all columns or just this one is
    // reported. The old colour, alignment and font stay in their members but are not read while
    // their flags are off.
    const bool fontAssigned = m_column->m_assigned & cvTitleFont;
    m_column->m_assigned &= ~(cvTitleCaption | cvTitleColor | cvTitleAlignment | cvTitleFont);
    m_caption.clear();
    m_fontColor = QColor();
    m_column->Changed(fontAssigned);
}

// =============================================================================================
// TZdColumn
// =============================================================================================

TZdColumn::TZdColumn(TZdDBGridColumns* collection, bool stored)
    : m_collection(collection), m_stored(stored) {
    // During construction a virtual call does not reach a derived class, so this creates the plain
    // TZdColumnTitle even for a derived column.
    m_title.reset(CreateTitle());
}

TZdColumn::~TZdColumn() = default;

TZdColumnTitle* TZdColumn::CreateTitle() {
    return new TZdColumnTitle(this);
}

TZdCustomDataGrid* TZdColumn::GetGrid() const {
    return m_collection ? m_collection->Grid() : nullptr;
}

int TZdColumn::Index() const {
    return m_collection ? m_collection->IndexOf(this) : -1;
}

// Moves the column to a position clamped to the existing range. Built and stored columns take
// different ways: the first reorders the dataset's fields where it can, the second moves items of
// the collection together with whatever is nested under them.
void TZdColumn::SetIndex(int value) {
    if (!m_collection) return;
    const int from = Index();
    value = std::clamp(value, 0, m_collection->Count() - 1);
    if (!m_stored) {
        // a column the grid built follows its field: on an active grid the field moves to
        // the place of the field of the same depth at the target, and the columns follow
        TZdCustomDataGrid* g = GetGrid();
        if (g && g->DataLink()->active()) {
            Field* f = GetField();
            TZdColumn* target = m_collection->GetColumn(value);
            // The target may lie inside another object field's nested columns. Climbing to the
            // same depth makes a top-level column dropped on a nested one take the place of that
            // one's top-level ancestor instead of a field inside it.
            const int depth = Depth();
            while (target && target->Depth() > depth) target = target->ParentColumn();
            Field* to = target ? target->GetField() : nullptr;
            // Reordering makes sense only between two different fields of one dataset; in other
            // cases the column itself is moved below.
            if (f && to && f != to && f->dataSet() == to->dataSet()) {
                f->setIndex(to->index());
                return;
            }
        }
        m_collection->Move(from, value);
        return;
    }
    // a stored column moves together with its nested columns, in their order
    int count = 1;
    while (from + count < m_collection->Count()) {
        TZdColumn* p = m_collection->GetColumn(from + count)->ParentColumn();
        while (p && p != this) p = p->ParentColumn();
        if (!p) break;
        ++count;
    }
    // With the block at 2 to 4, targets 3 and 4 lie inside it and are ignored, as a parent cannot
    // move among its own nested columns.
    if (value > from && value < from + count) return;  // into its own block
    m_collection->MoveBlock(from, count, value);
}

// With all set, null is passed on, which stands for every column; otherwise the grid hears of this
// column only. A column without a collection reports to nobody.
void TZdColumn::Changed(bool all) {
    if (m_collection) m_collection->Update(all ? nullptr : this);
}

// Copies the source's assigned values, and its plain properties as they are. The stored mark and
// the collection remain this column's own, so on a built column alignment and read-only go to its
// field. The update bracket turns the many reports of the setters into one.
void TZdColumn::Assign(const TZdColumn& s) {
    if (m_collection) m_collection->BeginUpdate();
    RestoreDefaults();
    // The field name comes before the attributes: a built column needs its field to write to, and
    // unbinding a field would run RestoreDefaults and wipe values already copied.
    SetFieldName(s.m_fieldName);
    if (s.m_assigned & cvColor) SetColor(s.m_color);
    if (s.m_assigned & cvWidth) SetWidth(s.m_width);
    if (s.m_assigned & cvFont) SetFont(s.m_font);
    if (s.m_assigned & cvImeMode) SetImeMode(s.m_imeMode);
    if (s.m_assigned & cvImeName) SetImeName(s.m_imeName);
    if (s.m_assigned & cvAlignment) SetAlignment(s.m_alignment);
    if (s.m_assigned & cvReadOnly) SetReadOnly(s.m_readOnly);
    m_title->Assign(*s.m_title);
    DropDownRows = s.DropDownRows;
    // Written directly rather than through SetButtonStyle, which could draw a default glyph; the
    // source's glyph is copied a few lines below.
    m_buttonStyle = s.m_buttonStyle;
    m_pickList = s.m_pickList;
    m_popupMenu = s.m_popupMenu;
    m_visible = s.m_visible;
    m_expanded = s.m_expanded;
    m_glyph = s.m_glyph;
    FixedColumns = s.FixedColumns;
    IMEControl = s.IMEControl;
    TabStop = s.TabStop;
    Footer = s.Footer;
    if (m_collection) m_collection->EndUpdate();
}

// Looks the field up at once when the dataset is open. With a closed dataset or an unknown name
// the column is left unbound but keeps the name, so GetField can bind it later.
void TZdColumn::SetFieldName(const QString& value) {
    m_fieldName = value;
    Field* f = nullptr;
    TZdCustomDataGrid* g = GetGrid();
    if (g && !value.isEmpty() && g->DataLink()->active())
        if (erp::db::DataSet* ds = g->DataSet()) f = ds->findField(value);
    if (f != m_field) {
        SetField(f);  // notifies
        // SetField replaces the name with the field's own, or clears it for a built column that
        // loses its field, so the requested name is put back.
        m_fieldName = value;
    } else {
        Changed(true);
    }
}

// Binds on demand: the first call after the dataset opens finds the field by name and keeps the
// pointer. A failed lookup is tried again at each call. The kept pointer is not checked again, so
// UnbindField has to be called before the field goes away.
Field* TZdColumn::GetField() {
    if (!m_field && !m_fieldName.isEmpty()) {
        TZdCustomDataGrid* g = GetGrid();
        if (g && g->DataLink()->active())
            if (erp::db::DataSet* ds = g->DataSet()) m_field = ds->findField(m_fieldName);
    }
    return m_field;
}

void TZdColumn::SetField(Field* value) {
    if (value == m_field) return;
    m_field = value;
    if (value) m_fieldName = value->fieldName();
    // A built column exists for its field and loses name and attributes with it. A stored one
    // keeps its name and its assigned values, ready to be bound again.
    if (!m_stored && !value) {
        m_fieldName.clear();
        RestoreDefaults();
    }
    Changed(true);
}

QColor TZdColumn::DefaultColor() const {
    if (TZdCustomDataGrid* g = GetGrid()) return g->Color();
    return QColor(Qt::white);
}

QFont TZdColumn::DefaultFont() const {
    if (TZdCustomDataGrid* g = GetGrid()) return g->font();
    return m_font;
}

TAlignment TZdColumn::DefaultAlignment() const {
    // The cast is needed because GetField may bind the field on the way; the const getters thus
    // can change m_field, though nothing the caller sees as an attribute.
    if (Field* f = const_cast<TZdColumn*>(this)->GetField()) return zdColAlignOf(f->alignment());
    return taLeftJustify;
}

bool TZdColumn::DefaultReadOnly() const {
    TZdCustomDataGrid* g = GetGrid();
    Field* f = const_cast<TZdColumn*>(this)->GetField();
    // Either one suffices: a read-only grid makes a column read-only by default even if its field
    // can be written.
    return (g && g->ReadOnly()) || (f && f->readOnly());
}

// Without a grid the width is 64, and without a field it is the grid's default. Otherwise it is
// the field's display width in digits plus 4 pixels: 10 digits of 7 pixels give 74. If titles are
// shown, a caption of 100 pixels raises that to 104.
int TZdColumn::DefaultWidth() const {
    TZdCustomDataGrid* g = GetGrid();
    if (!g) return 64;
    Field* f = const_cast<TZdColumn*>(this)->GetField();
    if (!f) return g->DefaultColWidth();
    const QFontMetrics fm(GetFont());
    int w = fm.horizontalAdvance(QLatin1Char('0')) * f->displayWidth() + 4;
    if (g->ShowsTitles()) {
        const QFontMetrics tm(m_title->GetFont());
        w = std::max(w, tm.horizontalAdvance(m_title->GetCaption()) + 4);
    }
    return w;
}

QColor TZdColumn::GetColor() const {
    return (m_assigned & cvColor) ? m_color : DefaultColor();
}

void TZdColumn::SetColor(const QColor& value) {
    m_color = value;
    m_assigned |= cvColor;
    Changed();
}

// A column that is not showing reports -1, whatever width is assigned; the assigned width stays
// and returns when the column shows again.
int TZdColumn::GetWidth() const {
    if (!Showing()) return -1;
    return (m_assigned & cvWidth) ? m_width : DefaultWidth();
}

void TZdColumn::SetWidth(int value) {
    if (value < 0) return;  // -1 (hidden) is never stored
    TZdCustomDataGrid* g = GetGrid();
    if (!m_stored) {
        // a built column's width is its field's display width in average characters, taken
        // once the grid has its window (a width of no whole character gives the field back
        // its own default); the fonts here have no overhang
        Field* f = GetField();
        if (g && g->testAttribute(Qt::WA_WState_Created) && f && g->UpdateFields) {
            const QFontMetrics fm(GetFont());
            const int avg = std::max(1, fm.averageCharWidth());
            // Inverts DefaultWidth, with half a character added for rounding. With an average of 7
            // pixels, a width of 74 gives (74 + 3 - 3) / 7 = 10 characters, and 10 characters give
            // 74 pixels again if a digit is 7 pixels wide.
            f->setDisplayWidth((value + avg / 2 - 3) / avg);
        }
        // While the layout comes from the dataset, the field's display width already carries the
        // change, so no width is assigned and the column goes on following its field.
        if (g && g->LayoutFromDataSet() && !(m_assigned & cvWidth)) {
            Changed();
            return;
        }
    }
    // A width equal to the default is not assigned, so the column keeps adapting to its font,
    // caption and field. Once one is assigned, even the default value is stored.
    if (!(m_assigned & cvWidth) && value == DefaultWidth()) {
        Changed();
        return;
    }
    m_width = value;
    m_assigned |= cvWidth;
    Changed();
}

QFont TZdColumn::GetFont() const {
    return (m_assigned & cvFont) ? m_font : DefaultFont();
}

void TZdColumn::SetFont(const QFont& value) {
    m_font = value;
    m_assigned |= cvFont;
    Changed();
}

TAlignment TZdColumn::GetAlignment() const {
    return (m_assigned & cvAlignment) ? m_alignment : DefaultAlignment();
}

void TZdColumn::SetAlignment(TAlignment value) {
    // A built column keeps no alignment of its own: the field receives it and GetAlignment reads
    // it back as the default. With an inactive link the value is dropped.
    if (!m_stored) {
        TZdCustomDataGrid* g = GetGrid();
        if (g && g->DataLink()->active())
            if (Field* f = GetField()) {
                f->setAlignment(zdColDbAlignOf(value));
                Changed();
            }
        return;
    }
    m_alignment = value;
    m_assigned |= cvAlignment;
    Changed();
}

// An assigned value wins outright: a column assigned false reports false even on a read-only grid.
bool TZdColumn::GetReadOnly() const {
    return (m_assigned & cvReadOnly) ? m_readOnly : DefaultReadOnly();
}

void TZdColumn::SetReadOnly(bool value) {
    // The field takes the flag for a built column. On a read-only grid GetReadOnly still returns
    // true after false is written here, as the default combines both.
    if (!m_stored) {
        TZdCustomDataGrid* g = GetGrid();
        if (g && g->DataLink()->active())
            if (Field* f = GetField()) {
                f->setReadOnly(value);
                Changed();
            }
        return;
    }
    m_readOnly = value;
    m_assigned |= cvReadOnly;
    Changed();
}

TImeMode TZdColumn::DefaultImeMode() const {
    if (TZdCustomDataGrid* g = GetGrid()) return g->ImeMode();
    return m_imeMode;
}

QString TZdColumn::DefaultImeName() const {
    if (TZdCustomDataGrid* g = GetGrid()) return g->ImeName();
    return m_imeName;
}

TImeMode TZdColumn::GetImeMode() const {
    return (m_assigned & cvImeMode) ? m_imeMode : DefaultImeMode();
}

QString TZdColumn::GetImeName() const {
    return (m_assigned & cvImeName) ? m_imeName : DefaultImeName();
}

// Stored only when already assigned or different from the default (the grid's): a column
// told the grid's own value keeps following the grid.
void TZdColumn::SetImeMode(TImeMode value) {
    if (!(m_assigned & cvImeMode) && value == DefaultImeMode()) return;
    m_imeMode = value;
    m_assigned |= cvImeMode;
    Changed();
}

// Follows the same rule as SetImeMode: the grid's own name is not assigned to a column that has
// none yet.
void TZdColumn::SetImeName(const QString& value) {
    if (!(m_assigned & cvImeName) && value == DefaultImeName()) return;
    m_imeName = value;
    m_assigned |= cvImeName;
    Changed();
}

void TZdColumn::SetButtonStyle(TZdColumnButtonStyle value) {
    if (value == m_buttonStyle) return;
    m_buttonStyle = value;
    // Draws a picture suited to the field's type only if none is set, so a glyph given by the
    // caller stays. Without a field nothing is drawn, and an existing glyph is kept when the style
    // or field changes later.
    if (value == cbsEllipsis && m_glyph.isNull())
        if (Field* f = GetField()) {
            const FieldType t = f->dataType();
            if (t == FieldType::DateTime || t == FieldType::Date || t == FieldType::Time)
                m_glyph = zdColGlyph(0);
            else if (t == FieldType::Memo || t == FieldType::FmtMemo)
                m_glyph = zdColGlyph(1);
            else
                m_glyph = zdColGlyph(2);
        }
    Changed();
}

void TZdColumn::SetVisible(bool value) {
    if (value == m_visible) return;
    m_visible = value;
    Changed(true);
}

bool TZdColumn::IsObjectColumn() const {
    return zdColIsObjectField(const_cast<TZdColumn*>(this)->GetField());
}

// Searches backwards for the nearest column bound to the object field. A parent standing after its
// nested column is not found, and the nested column then counts as top-level. Since the parent's
// index is always smaller, the walks up the ancestors in Depth, GetVisible and Showing must end.
TZdColumn* TZdColumn::ParentColumn() const {
    Field* parent = zdColParentField(const_cast<TZdColumn*>(this)->GetField());
    if (!parent || !m_collection) return nullptr;
    for (int i = Index() - 1; i >= 0; --i) {
        TZdColumn* c = m_collection->GetColumn(i);
        if (c->GetField() == parent) return c;
    }
    return nullptr;
}

int TZdColumn::Depth() const {
    int depth = 0;
    for (TZdColumn* p = ParentColumn(); p; p = p->ParentColumn()) ++depth;
    return depth;
}

bool TZdColumn::GetVisible() const {
    if (!m_visible) return false;
    const TZdColumn* p = ParentColumn();
    // The recursion covers all ancestors, so hiding an object column hides everything nested under
    // it while their own flags stay untouched.
    return !p || p->GetVisible();
}

bool TZdColumn::Showing() const {
    if (!GetVisible()) return false;
    if (m_expanded && IsObjectColumn()) {
        // an expanded object column gives its place to its nested columns (one without any
        // keeps showing itself: it would otherwise vanish with no title to collapse it by)
        const int next = Index() + 1;
        // Looking at the next column is enough, because a nested column follows its parent
        // directly.
        if (m_collection && next < m_collection->Count() &&
            m_collection->GetColumn(next)->ParentColumn() == this)
            return false;
    }
    for (TZdColumn* p = ParentColumn(); p; p = p->ParentColumn())
        if (!p->m_expanded) return false;
    return true;
}

void TZdColumn::SetExpanded(bool value) {
    if (value == m_expanded) return;
    TZdCustomDataGrid* g = GetGrid();
    TZdColumn* current = nullptr;
    if (g && m_collection) {
        const int i = g->GetSelectedIndex();
        if (i >= 0 && i < m_collection->Count()) current = m_collection->GetColumn(i);
    }
    // Taken before the flag changes, because afterwards it could not be told whether the current
    // column was hidden by this change or had been hidden all along.
    const bool wasShowing = current && current->Showing();
    m_expanded = value;
    // The grid hears of the new state first; only then is the cursor moved, and only if its column
    // has just stopped showing.
    Changed(true);
    if (g && current && wasShowing && !current->Showing())
        g->MoveToShowingColumn(current->Index(), value ? 1 : -1);
}

void TZdColumn::RestoreDefaults() {
    const bool fontAssigned = m_assigned & cvFont;
    // The title goes first because it reads its font flag from m_assigned; zeroing the flags
    // before would hide from it that a title font was assigned. Visibility, expansion, glyph,
    // footer and field binding are left alone.
    m_title->RestoreDefaults();
    m_assigned = 0;
    m_pickList.clear();
    m_buttonStyle = cbsAuto;
    Changed(fontAssigned);
}

// =============================================================================================
// TZdDBGridColumns
// =============================================================================================

TZdDBGridColumns::TZdDBGridColumns(TZdCustomDataGrid* grid) : m_grid(grid) {}

// Add, AddDefault and RebuildColumns create their items through this method, so overriding it is
// enough to give a collection another kind of column.
std::unique_ptr<TZdColumn> TZdDBGridColumns::NewColumn(bool stored) {
    return std::make_unique<TZdColumn>(this, stored);
}

TZdDBGridColumns::~TZdDBGridColumns() {
    // Cleared before the columns go, so that GetGrid returns null to any code running while they
    // are destroyed.
    m_grid = nullptr;
    m_items.clear();
}

TZdColumn* TZdDBGridColumns::Add() {
    if (m_grid) m_grid->BeginLayout();
    m_items.push_back(NewColumn(true));
    TZdColumn* c = m_items.back().get();
    if (m_grid) m_grid->EndLayout();
    return c;
}

// Unlike Add, this neither brackets a layout nor reports a change; the caller has to see to the
// layout itself.
TZdColumn* TZdDBGridColumns::AddDefault() {
    m_items.push_back(NewColumn(false));
    return m_items.back().get();
}

TZdColumn* TZdDBGridColumns::GetColumn(int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return m_items[size_t(index)].get();
}

// Also accepts null or a column of another collection and returns -1 for it, since only pointers
// are compared.
int TZdDBGridColumns::IndexOf(const TZdColumn* column) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == column) return int(i);
    return -1;
}

void TZdDBGridColumns::Move(int fromIndex, int toIndex) {
    if (fromIndex < 0 || fromIndex >= Count()) throw EListError(fromIndex);
    // Only the source index is checked strictly; a target outside the range means the nearest end.
    toIndex = std::clamp(toIndex, 0, Count() - 1);
    if (fromIndex == toIndex) return;
    auto item = std::move(m_items[size_t(fromIndex)]);
    m_items.erase(m_items.begin() + fromIndex);
    m_items.insert(m_items.begin() + toIndex, std::move(item));
    Update(nullptr);
}

void TZdDBGridColumns::MoveBlock(int fromIndex, int count, int toIndex) {
    if (fromIndex < 0 || count < 1 || fromIndex + count > Count()) throw EListError(fromIndex);
    std::vector<std::unique_ptr<TZdColumn>> block;
    for (int i = 0; i < count; ++i) block.push_back(std::move(m_items[size_t(fromIndex + i)]));
    m_items.erase(m_items.begin() + fromIndex, m_items.begin() + fromIndex + count);
    toIndex = std::clamp(toIndex, 0, Count());
    // After the erase, indexes to the right have shrunk by count. In A B C D E F, moving B C (from
    // 1, count 2) to 4 leaves A D E F and gives 4 - 2 + 1 = 3, hence A D E B C F: the block stands
    // after E, which was at 4. Moving left needs no correction.
    if (toIndex > fromIndex) toIndex = std::min(Count(), toIndex - count + 1);
    for (int i = 0; i < count; ++i)
        m_items.insert(m_items.begin() + toIndex + i, std::move(block[size_t(i)]));
    Update(nullptr);
}

void TZdDBGridColumns::Delete(int index) {
    if (index < 0 || index >= Count()) throw EListError(index);
    m_items.erase(m_items.begin() + index);
    Update(nullptr);
}

void TZdDBGridColumns::Clear() {
    if (m_items.empty()) return;
    BeginUpdate();
    m_items.clear();
    // Nothing here calls Update, so the flag is set by hand to make EndUpdate report the change.
    // Inside an outer update the report waits for the outermost EndUpdate.
    m_pendingAll = true;
    EndUpdate();
}

void TZdDBGridColumns::RebuildColumns() {
    if (m_grid) m_grid->BeginLayout();
    m_items.clear();
    // Without an open dataset the collection stays empty, and State then still answers csDefault
    // even after SetState(csCustomized).
    if (m_grid && m_grid->DataSet() && m_grid->DataSet()->active()) {
        erp::db::DataSet* ds = m_grid->DataSet();
        for (int i = 0; i < ds->fieldCount(); ++i) {
            m_items.push_back(NewColumn(true));
            m_items.back()->SetFieldName(ds->field(i).fieldName());
        }
    }
    if (m_grid) m_grid->EndLayout();
}

TZdDBGridColumnsState TZdDBGridColumns::State() const {
    // Only the first column is looked at, so stored and built columns are not meant to be mixed in
    // one collection.
    return !m_items.empty() && m_items.front()->IsStored() ? csCustomized : csDefault;
}

void TZdDBGridColumns::SetState(TZdDBGridColumnsState value) {
    if (value == State()) return;
    if (value == csDefault)
        Clear();
    else
        RebuildColumns();
}

void TZdDBGridColumns::BeginUpdate() {
    ++m_updateCount;
}

void TZdDBGridColumns::EndUpdate() {
    // Only the outermost EndUpdate reports. A surplus call brings the count back to zero rather
    // than leaving it negative.
    if (--m_updateCount > 0) return;
    m_updateCount = 0;
    if (m_pendingAll) {
        m_pendingAll = false;
        if (m_grid) m_grid->ColumnChanged(nullptr);
    }
}

void TZdDBGridColumns::Update(TZdColumn* column) {
    if (!m_grid) return;
    if (m_updateCount > 0) {
        m_pendingAll = true;  // one re-layout when the update ends
        return;
    }
    m_grid->ColumnChanged(column);
}

// =============================================================================================
// THeadTreeNode and the title tree
// =============================================================================================

THeadTreeNode::THeadTreeNode(const QString& text, int height, int width)
    : Next(this), Text(text), Height(height), Width(width) {}

// Frees the whole subtree but does not unlink the node from its host's ring, so nodes go through
// FreeChildren of their parent and are not deleted singly.
THeadTreeNode::~THeadTreeNode() {
    FreeChildren();
}

// Returns a copy of the ring in order, starting at the first child. Callers can therefore delete
// or relink the nodes while going through the list.
std::vector<THeadTreeNode*> THeadTreeNode::Children() const {
    std::vector<THeadTreeNode*> out;
    if (!Child) return out;
    THeadTreeNode* n = Child;
    do {
        out.push_back(n);
        n = n->Next;
    } while (n != Child);
    return out;
}

void THeadTreeNode::FreeChildren() {
    for (THeadTreeNode* c : Children()) delete c;
    Child = nullptr;
}

// The first child forms a ring of its own, as the constructor points Next at the node itself.
// Further ones are inserted after the last child, found as the node whose Next leads back to the
// first.
THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* under, const QString& text, int height,
                                  int width) {
    if (!under || !Find(under)) throw std::runtime_error("Node not in Tree");
    if (!under->Child) {
        auto* n = new THeadTreeNode(text, height, width);
        n->Host = under;
        under->Child = n;
        return n;
    }
    THeadTreeNode* last = under->Child;
    while (last->Next != under->Child) last = last->Next;
    return Insert(last, text, height, width);
}

THeadTreeNode* THeadTreeNode::Insert(THeadTreeNode* after, const QString& text, int height,
                                     int width) {
    if (!after || !after->Host || !Find(after))
        throw std::runtime_error(
            ((after ? after->Text : QString()) + QStringLiteral("结点不存在")).toStdString());
    auto* n = new THeadTreeNode(text, height, width);
    n->Host = after->Host;
    // The new node takes over its predecessor's Next, which keeps the ring closed even after the
    // last child. Child is not touched, so an inserted node never becomes the first one.
    n->Next = after->Next;
    after->Next = n;
    return n;
}

// Searches depth first and includes this node. Only addresses are compared, so null is simply not
// found.
bool THeadTreeNode::Find(const THeadTreeNode* node) const {
    if (node == this) return true;
    for (THeadTreeNode* c : Children())
        if (c->Find(node)) return true;
    return false;
}

THeadTreeNode* THeadTreeNode::Group(THeadTreeNode* first, THeadTreeNode* last, const QString& text,
                                    int lineWidth) {
    if (!Find(first) || !Find(last)) throw std::runtime_error("Node not in Tree");
    THeadTreeNode* host = first->Host;
    if (!host || last->Host != host)
        throw std::runtime_error((last->Text + QStringLiteral("结点没找到")).toStdString());
    // The list starts at the host's first child, which gives the ring a definite order; a last
    // node standing before the first one is rejected. All checks come before the new node is made,
    // so a throw leaves the tree as it was.
    std::vector<THeadTreeNode*> sibs = host->Children();
    const auto fi = std::find(sibs.begin(), sibs.end(), first);
    const auto li = std::find(sibs.begin(), sibs.end(), last);
    if (fi == sibs.end() || li == sibs.end() || li < fi)
        throw std::runtime_error((last->Text + QStringLiteral("结点没找到")).toStdString());
    auto* g = new THeadTreeNode(text, 0, 0);
    g->Host = host;
    std::vector<THeadTreeNode*> run(fi, li + 1);
    std::vector<THeadTreeNode*> rest;
    for (auto it = sibs.begin(); it != sibs.end(); ++it) {
        if (it == fi) rest.push_back(g);
        if (it < fi || it > li) rest.push_back(*it);
    }
    // Rebuilds a parent's ring from a list; the modulo leads the last item back to the first, and
    // a single item to itself. The nodes are relinked, not copied, so pointers to them stay valid.
    auto ring = [](THeadTreeNode* parent, const std::vector<THeadTreeNode*>& items) {
        parent->Child = items.empty() ? nullptr : items.front();
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->Host = parent;
            items[i]->Next = items[(i + 1) % items.size()];
        }
    };
    ring(host, rest);
    ring(g, run);
    int w = 0;
    for (THeadTreeNode* n : run) w += n->Width;
    // The group also covers the lines between its members: widths 60, 80 and 50 with a line of 1
    // give 190 + 2 = 192.
    g->Width = w + int(run.size() - 1) * lineWidth;
    return g;
}

namespace {

// The first level of a node text and how many characters it takes with its separator(s);
// k = 0 when the text has no second level.
QString zdTitleFirstLevel(const QString& text, int* k) {
    // Leading underscores are skipped and a run of them counts as one separator. "A_B" gives "A"
    // with k = 2, "_A__B" gives "A" with k = 4, while "A" and "A_" give "A" with k = 0.
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('_')) ++i;
    const int start = i;
    while (i < text.size() && text.at(i) != QLatin1Char('_')) ++i;
    const QString level = text.mid(start, i - start);
    if (i >= text.size()) {
        *k = 0;
        return level;
    }
    int j = i;
    while (j < text.size() && text.at(j) == QLatin1Char('_')) ++j;
    *k = j >= text.size() ? 0 : j;  // a trailing underscore gives no second level
    return level;
}

}  // namespace

std::vector<THeadTreeNode*> ZdBuildTitleTree(THeadTreeNode& root, const QStringList& captions,
                                             const std::vector<int>& widths, int rowHeight,
                                             int lineWidth, const QFont& titleFont) {
    // Frees the previous tree, so leaves returned by an earlier call on this root are no longer
    // valid. widths needs an entry for each caption, as at() throws otherwise.
    root.FreeChildren();
    std::vector<THeadTreeNode*> leaves;
    for (int i = 0; i < captions.size(); ++i)
        leaves.push_back(root.Add(&root, captions.at(i), rowHeight, widths.at(size_t(i))));
    // Grouping passes. A pass looks, among the nodes of one parent, for the first node whose
    // text has a second level, and groups it with its following siblings of the same first
    // level (with a second level or without). The nodes of every level are examined, so that
    // deeper levels group too.
    bool changed = true;
    // After each grouping the search restarts at the root, because the lists of children taken
    // before are out of date. It ends, since a grouping removes at least one underscore and the
    // new node's text has none.
    while (changed) {
        changed = false;
        std::vector<THeadTreeNode*> stack{&root};
        while (!stack.empty() && !changed) {
            THeadTreeNode* parent = stack.back();
            stack.pop_back();
            const std::vector<THeadTreeNode*> kids = parent->Children();
            for (size_t i = 0; i < kids.size() && !changed; ++i) {
                int k = 0;
                const QString level = zdTitleFirstLevel(kids[i]->Text, &k);
                // A plain "A" standing before "A_X" is passed over here and stays outside the
                // group; standing after it, it joins with an empty text. A lone "A_X" still gets
                // an upper cell of its own.
                if (k == 0) continue;
                size_t j = i;
                while (j + 1 < kids.size()) {
                    int k2 = 0;
                    if (zdTitleFirstLevel(kids[j + 1]->Text, &k2) != level) break;
                    ++j;
                }
                // each loses its own first level with the underscores round it (all of its
                // text when it has no second level), so that a caption whose level stands
                // behind other underscores than the first one's is not cut elsewhere
                for (size_t m = i; m <= j; ++m) {
                    int km = 0;
                    zdTitleFirstLevel(kids[m]->Text, &km);
                    kids[m]->Text = km > 0 ? kids[m]->Text.mid(km) : QString();
                }
                root.Group(kids[i], kids[j], level, lineWidth);
                changed = true;
            }
            for (THeadTreeNode* c : kids)
                if (c->Child) stack.push_back(c);
        }
    }
    // Heights, from the root down: a child with children keeps what its own row needs.
    const QFontMetrics fm(titleFont);
    // A grid lays its titles out again whenever its data opens: the wrapped
    // height of a title in a width is measured once.
    static QHash<QString, int> measured;
    // The cache is shared by all calls and emptied only here, before measuring starts, so one
    // large title may exceed the limit for a while. Font, width and text together form the key, as
    // each of them affects the wrapping.
    if (measured.size() > 4096) measured.clear();
    const QString fontKey = titleFont.key();
    auto textHeight = [&](int width, const QString& text) {
        const QString key =
            fontKey + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + text;
        auto it = measured.constFind(key);
        if (it == measured.constEnd())
            it = measured.insert(key, fm.boundingRect(QRect(0, 0, width, 100000),
                                                      Qt::TextWordWrap | Qt::AlignHCenter, text)
                                          .height());
        return it.value();
    };
    // Returns the height needed below a node: the largest sum, over its children, of their own
    // wrapped text plus 5 pixels and what lies under them. An empty text needs nothing.
    std::function<int(THeadTreeNode*)> need = [&](THeadTreeNode* node) -> int {
        int total = 0;
        std::vector<std::pair<THeadTreeNode*, int>> sub;
        for (THeadTreeNode* c : node->Children()) {
            const int w = std::max(1, c->Width - 4 - c->Indent);
            const int h = c->Text.isEmpty() ? 0 : textHeight(w, c->Text);
            const int own = h > 0 ? h + 5 : 0;
            const int below = need(c);
            sub.emplace_back(c, below);
            total = std::max(total, own + below);
        }
        // Spare height goes to leaves and upper cells so that every path ends at the same bottom
        // line. Let each text need 19: group A over X and Y then needs 38, so A gets 38 - 19 = 19,
        // X and Y get 19 each, and a leaf B beside A gets 38.
        for (auto& [c, below] : sub) c->Height = c->Child ? total - below : total;
        node->Height = total;
        return total;
    };
    // Replaces the rowHeight given to the leaves at first; the root ends up with the height of the
    // whole title.
    need(&root);
    return leaves;
}
