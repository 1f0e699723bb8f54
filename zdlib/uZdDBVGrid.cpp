/*
 * Shows one record of a dataset at a time, with its fields as grid rows: titles on the left,
 * values in a single column beside them, and an optional bar below that moves through the records.
 * Column objects therefore stand for rows here, and m_fieldOffset and m_titleOffset translate
 * between grid coordinates and field indexes. InternalLayout rebuilds rows, field mapping and
 * sizes, while LinkActive, DataChanged, Scroll and RecordChanged refresh the view when the data
 * changes. Keys and mouse go through MoveRow to change the field, which writes pending editor text
 * back first, and through RecordStep or the dataset to change the record.
 */
#include "zdlib/uZdDBVGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/db/Field.h"
#include "platform/ui/ActionGuard.h"
#include "zdlib/uZdGraphics.h"
#include "zdlib/uZdServices.h"

using erp::db::DataSetState;
using erp::db::Field;
using erp::db::FieldKind;
using erp::db::FieldType;

namespace {

// The glyphs of the indicator: the current record, editing, inserting, the current selected
// record and another selected record.
enum ZdVIndicator { zdvArrow, zdvEdit, zdvInsert, zdvMultiArrow, zdvMultiDot };

// The glyph is centred 8 pixels from the cell's left edge however wide the cell is. Saving and
// restoring the painter keeps its pen, brush and antialiasing out of whatever is drawn next.
void zdvDrawIndicator(QPainter& p, const QRect& cell, ZdVIndicator glyph) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const int cx = cell.left() + 8, cy = cell.center().y() + 1;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (glyph) {
        case zdvEdit:
            p.setPen(QPen(Qt::black, 1.5));
            p.drawLine(cx - 3, cy + 4, cx + 3, cy - 4);
            break;
        case zdvInsert:
            p.setPen(QPen(Qt::black, 1.5));
            p.drawLine(cx - 4, cy, cx + 4, cy);
            p.drawLine(cx, cy - 4, cx, cy + 4);
            break;
        case zdvMultiDot:
            p.drawEllipse(QPoint(cx, cy), 3, 3);
            break;
        // Both arrows share this triangle; the one for a selected record adds a small dot to its
        // right.
        default: {
            QPainterPath path;
            path.moveTo(cx - 3, cy - 5);
            path.lineTo(cx + 3, cy);
            path.lineTo(cx - 3, cy + 5);
            path.closeSubpath();
            p.drawPath(path);
            if (glyph == zdvMultiArrow) p.drawEllipse(QPoint(cx + 6, cy), 2, 2);
            break;
        }
    }
    p.restore();
}

}  // namespace

// =============================================================================================
// rows and their collection
// =============================================================================================

TZdCustomDBVGrid* TVColumn::Grid() const {
    // The cast is unchecked. It relies on these objects being made by TZdDBVGridColumns, whose
    // constructor accepts no other kind of grid.
    return static_cast<TZdCustomDBVGrid*>(GetGrid());
}

TZdDBVGridColumns::TZdDBVGridColumns(TZdCustomDBVGrid* grid) : TZdDBGridColumns(grid) {}

// Gives the base collection TVColumn objects, on which the cast in TVColumn::Grid depends.
std::unique_ptr<TZdColumn> TZdDBVGridColumns::NewColumn(bool stored) {
    return std::make_unique<TVColumn>(this, stored);
}

// =============================================================================================
// the editor
// =============================================================================================

TDBVGridInplaceEdit::TDBVGridInplaceEdit(TZdCustomDBVGrid* grid) : TZdDBGridInplaceEdit(grid) {
    m_reloadFont = false;
}

// Filters keys in a set order: check box rows, the "+" key, the ellipsis button, then the input
// pad on Enter. The first three swallow the key, while Enter still goes on to the base editor
// after the pad's code has been taken over. An exception is reported and ends the handling, so the
// base does not see that key.
void TDBVGridInplaceEdit::keyPressEvent(QKeyEvent* e) {
    auto* g = static_cast<TZdCustomDBVGrid*>(DataGrid());
    if (!g) return TZdDBGridInplaceEdit::keyPressEvent(e);
    const int key = e->key();
    const auto mods = e->modifiers();
    try {
        if (IsBooleanField() && key != Qt::Key_Space) {
            // On a check box row only Space (which toggles it) goes on: every other key is
            // dropped before the editor or the grid sees it, a typed character with the text.
            if (!e->text().isEmpty()) setText(QString());
            // An ignored key event would travel on to the parent widget, so even a dropped key is
            // accepted.
            e->accept();
            return;
        }
        if (e->text() == QLatin1String("+") && !(mods & Qt::KeypadModifier) && !ListVisible()) {
            e->accept();  // the main keyboard's "+" is no key of the grid: never typed either
            return;
        }
        if (key == Qt::Key_Down && !(mods & Qt::ControlModifier) && !ListVisible() &&
            EditStyle() == esEllipsis) {
            ButtonClick();  // Down runs the button and stays on the row
            e->accept();
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ListVisible() &&
            !(mods & Qt::ControlModifier)) {
            const int i = g->GetSelectedIndex();
            TZdColumn* row =
                i >= 0 && i < g->Columns()->Count() ? g->Columns()->GetColumn(i) : nullptr;
            TZdIMEPad* pad = g->ImePad();
            // An item index of 0 or an empty candidate list means that the pad has nothing to hand
            // over, and Enter then acts as usual.
            if (row && row->IMEControl && pad && pad->ItemIndex() > 0 &&
                !pad->Candidates().isEmpty()) {
                QString code;
                if (g->OnCellImeCode) g->OnCellImeCode(g, pad->ItemIndex(), code);
                // The handler fills the code by reference. If it stays empty, field and text are
                // left as they are, but the pad still closes.
                if (!code.isEmpty()) {
                    if (Field* f = g->GetSelectedField())
                        if (g->CanEditModify()) {
                            // The code goes straight into the field, so the link's modified flag
                            // is lowered afterwards.
                            f->setText(code);
                            g->DataLink()->Modified(false);
                        }
                    setText(code);
                }
                pad->hide();
                pad->Candidates().clear();
            }
        }
    } catch (...) {
        erp::ReportCurrentFailure(g);
        return;
    }
    TZdDBGridInplaceEdit::keyPressEvent(e);
}

void TDBVGridInplaceEdit::PaintEditButton(QPainter& p, const QRect& b, bool pressed) {
    // An outline drawn with a one pixel pen reaches one pixel further right and down than the
    // rectangle's size, so the face is made one smaller to stay inside the button.
    const QRect face = b.adjusted(0, 0, -1, -1);
    if (pressed) {
        p.fillRect(face, ZdBtnFace());
        p.setPen(ZdBtnShadow());
        p.setBrush(Qt::NoBrush);
        p.drawRect(face);
    } else {
        DrawButtonFace(p, face, false);
    }
    // three dots of height / 8 (at least 1), two dot sizes apart, centred
    const int d = std::max(1, height() / 8);
    // At an editor height of 24 the dots are 3 pixels wide and start at c.x - 7, c.x - 1 and c.x +
    // 5. While pressed, they move one pixel right and down with the button.
    const QPoint c = b.center() + (pressed ? QPoint(1, 1) : QPoint());
    for (int i = -1; i <= 1; ++i)
        p.fillRect(c.x() + i * 2 * d - d / 2, c.y() - d / 2, d, d, Qt::black);
}

// =============================================================================================
// creation and properties
// =============================================================================================

TZdCustomDBVGrid::TZdCustomDBVGrid(QWidget* parent) : TZdCustomDataGrid(parent) {
    // The collection comes before the size setters, because ColWidthsChanged walks the rows
    // through m_columns.
    m_columns = std::make_unique<TZdDBVGridColumns>(this);
    m_options = kZdDBVGridDefaultOptions;
    SetDesignOptionsBoost(TKVGridOptions(goColSizing));
    // Called by its full name because this class's own SetScrollBars can go on to PlaceRecordBar,
    // which uses m_hbar, and that bar is created further down.
    TZdCustomGrid::SetScrollBars(ssNone);
    SetColor(palette().color(QPalette::Base));
    SetSaveCellExtents(false);
    SetDefaultColWidth(120);
    SetColCount(2);
    SetRowCount(2);
    // the options' mapping takes over only when Options change
    TZdCustomGrid::SetOptions(TKVGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine |
                                             goHorzLine | goColSizing | goColMoving | goEditing |
                                             goTabs));
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName(QStringLiteral("ZdVRecordScrollBar"));
    m_hbar->setFocusPolicy(Qt::NoFocus);
    m_hbar->hide();
    // Qt emits actionTriggered for slider actions and not for setValue, so UpdateRecordBar can set
    // the bar without moving the record again.
    erp::ConnectAction(this, m_hbar, &QAbstractSlider::actionTriggered,
                       [this](int action) { OnRecordScrollAction(action); });
    InternalLayout();
}

TZdCustomDBVGrid::~TZdCustomDBVGrid() {
    // Detaching happens while this class's members still exist; once the base destructor runs, its
    // overrides can no longer be reached.
    DetachData();
}

void TZdCustomDBVGrid::SetTitlesWidth(int value) {
    if (value == m_titlesWidth) return;
    m_titlesWidth = value;
    // Without titles column 0 is the value column and must keep its width. The new width is stored
    // all the same, and InternalLayout applies it when titles are shown.
    if (m_options & dgTitles) SetColWidths(0, value);
}

void TZdCustomDBVGrid::SetScrollBars(TScrollStyle value) {
    if (value == m_scrollBars) return;
    m_scrollBars = value;
    // the vertical bar is the engine's (field rows); the horizontal one the record bar
    TZdCustomGrid::SetScrollBars(value == ssVertical || value == ssBoth ? ssVertical : ssNone);
    PlaceRecordBar();
    UpdateRecordBar();
}

// The index counts field rows from 0, so with the indicator row present index 2 is grid row 3.
// MoveRow clamps an index out of range and can refuse the move, so the selection may stay where it
// was.
void TZdCustomDBVGrid::SetSelectedIndex(int value) {
    MoveRow(value + m_fieldOffset);
}

// =============================================================================================
// layout
// =============================================================================================

void TZdCustomDBVGrid::InternalLayout() {
    // The changes made below can ask for another layout; such a nested call is dropped here. The
    // steps depend on one another: first the rows, then mapping and binding, then counts, heights
    // and column widths.
    if (m_inLayout) return;
    BeginLayout();  // row notifications only mark the layout pending
    m_inLayout = true;
    struct Unlock {
        TZdCustomDBVGrid* g;
        ~Unlock() {
            // EndUpdate runs while m_inLayout is still set, so a notice it releases cannot start a
            // second layout. The lock is then set to 0 outright and the pending mark discarded,
            // because this layout has covered both. As a destructor it also runs when a step
            // throws.
            g->m_columns->EndUpdate();
            g->m_layoutLock = 0;
            g->m_layoutPending = false;
            g->m_inLayout = false;
        }
    } unlock{this};
    TZdDBGridColumns& rows = *m_columns;
    // a mix of customised and pass-through rows: the pass-through rows go
    bool stored = false, passthrough = false;
    for (int i = 0; i < rows.Count(); ++i)
        (rows.GetColumn(i)->IsStored() ? stored : passthrough) = true;
    // Deleting from the end keeps the indexes that are still to be visited valid. A collection of
    // just one kind is left alone.
    if (stored && passthrough)
        for (int i = rows.Count() - 1; i >= 0; --i)
            if (!rows.GetColumn(i)->IsStored()) rows.Delete(i);

    m_fieldOffset = (m_options & dgIndicator) ? 1 : 0;
    m_dataLink->ClearMapping();
    const bool active = m_dataLink->active();
    erp::db::DataSet* ds = DataSet();
    if (active) {
        // Customised rows are mapped by their own field names in row order; otherwise the mapping
        // follows the dataset's visible fields, in the dataset's order.
        if (rows.State() == csCustomized) {
            m_dataLink->SetSparse(true);
            for (int i = 0; i < rows.Count(); ++i)
                m_dataLink->AddMapping(rows.GetColumn(i)->FieldName());
        } else {
            m_dataLink->SetSparse(false);
            for (int i = 0; i < ds->fieldCount(); ++i)
                if (ds->field(i).visible()) m_dataLink->AddMapping(ds->field(i).fieldName());
        }
    }
    // Rows can still hold fields bound by an earlier layout, so those bindings are dropped before
    // the default rows are bound anew.
    for (int i = 0; i < rows.Count(); ++i) rows.GetColumn(i)->UnbindField();
    BindDefaultColumns();

    const int n = rows.Count();
    // Five fields with the indicator make six grid rows, the first of them fixed. Without any
    // fields just the indicator row remains.
    SetRowCount(n + m_fieldOffset);
    SetFixedRows(m_fieldOffset);
    m_titleOffset = (m_options & dgTitles) ? 1 : 0;

    // heights: one text line, the titles' fonts raising it
    const int lw = (m_options & dgRowLines) ? GridLineWidth() : 0;
    // With a font height of 15 and a one pixel line this gives 19, raised to the minimum of 20. A
    // title font 18 high then asks for 22, and the larger value becomes the height of the rows.
    int rowHeight = std::max(20, QFontMetrics(font()).height() + 3 + lw);
    if (m_options & dgTitles) {
        // the largest of the row titles' fonts (the title font's without rows)
        int titleHeight = n == 0 ? QFontMetrics(m_titleFont).height() + 4 : 0;
        for (int i = 0; i < n; ++i)
            titleHeight = std::max(
                titleHeight, QFontMetrics(rows.GetColumn(i)->Title()->GetFont()).height() + 4);
        rowHeight = std::max(rowHeight, titleHeight);
    }
    SetDefaultRowHeight(rowHeight);
    // the indicator row is never seen; without it row 0 is the first field row
    if (m_fieldOffset > 0) SetRowHeights(0, 0);
    // A layout that switches the indicator on can find the cursor on row 0, which is now the
    // hidden row. The move is left out when there is no field row to go to.
    if (Row() < m_fieldOffset && RowCount() > m_fieldOffset)
        MoveCurrent(Col(), m_fieldOffset, false, true);

    UpdateRecordColumns();
    if (m_titleOffset > 0) SetColWidths(0, m_titlesWidth);
    // The value column is column 1 with titles and column 0 without. A width the user dragged,
    // kept in m_valueWidth, wins over the default; 0 means that none was set.
    SetColWidths(m_titleOffset, m_valueWidth > 0 ? m_valueWidth : DefaultColWidth());
    UpdateActive();
    InvalidateGrid();
}

// Brings the grid to one value column after the optional title column and puts the cursor into it,
// no higher than the first field row. The data notices call this too, so the record bar follows at
// the same time.
void TZdCustomDBVGrid::UpdateRecordColumns() {
    SetColCount(m_titleOffset + 1);
    SetFixedCols(m_titleOffset);
    if (Col() != m_titleOffset)
        MoveCurrent(m_titleOffset, std::max(Row(), FixedRows()), false, true);
    // One buffered record is enough because records are not shown side by side. KeyDown counts on
    // this when it ignores Ctrl+Left and Ctrl+Right.
    if (m_dataLink->active()) m_dataLink->setBufferCount(1);
    if (m_options & dgRowSelect) SetTopRow(FixedRows());
    UpdateRecordBar();
}

// Compares the field's text with m_editText, the text GetEditText last handed out. The editor is
// invalidated here only when they differ, so a notice that leaves this field alone does not
// disturb it.
void TZdCustomDBVGrid::UpdateActive() {
    if (!m_dataLink->active() || !DataSet()) return;
    if (Field* f = GetSelectedField())
        if (f->text() != m_editText) InvalidateEditor();
}

// Bookmarks and bound fields belong to the dataset as it was open before, so both are dropped
// ahead of the layout. On closing, the editor is hidden first, while its row still has a field; on
// opening, it is shown last, when the rows are bound again.
void TZdCustomDBVGrid::LinkActive(bool value) {
    if (!value) HideEditor();
    m_bookmarks->Clear();
    for (int i = 0; i < m_columns->Count(); ++i) m_columns->GetColumn(i)->UnbindField();
    LayoutChanged();
    UpdateRecordBar();
    if (value && (m_options & dgAlwaysShowEditor)) ShowEditor();
}

// The record may have changed as a whole, so the editor is invalidated outright, even when the
// selected field's text compares equal.
void TZdCustomDBVGrid::DataChanged() {
    UpdateRecordColumns();
    UpdateActive();
    InvalidateEditor();
    InvalidateGrid();
}

// A distance of 0 means that the record stayed, so repainting the value column will do and an open
// editor is kept. After a real move the editor belongs to the old record: it is hidden, and shown
// again when the options ask for a permanent one.
void TZdCustomDBVGrid::Scroll(int distance) {
    UpdateRecordColumns();
    UpdateActive();
    if (distance != 0) {
        HideEditor();
        InvalidateGrid();
        if (m_options & dgAlwaysShowEditor) ShowEditor();
    } else {
        InvalidateCol(m_titleOffset);
    }
}

void TZdCustomDBVGrid::EditingChanged() {
    // The indicator glyph sits in row 0 of the value column and depends on the dataset's state, so
    // that cell is repainted alone.
    if (m_options & dgIndicator) InvalidateCell(m_titleOffset, 0);
}

// A null field stands for the whole record. For a given field the loop does not stop at the first
// match, because several rows can show the same field. The editor is touched only if the selected
// field is concerned and its text is no longer what the editor was given.
void TZdCustomDBVGrid::RecordChanged(Field* field) {
    if (!field) {
        InvalidateGrid();
    } else {
        for (int i = 0; i < m_columns->Count(); ++i)
            if (m_columns->GetColumn(i)->GetField() == field) InvalidateRow(i + m_fieldOffset);
    }
    Field* sel = GetSelectedField();
    if ((!field || field == sel) && sel && sel->text() != m_editText) {
        InvalidateEditor();
        if (InplaceEditor()) InplaceEditor()->Deselect();
    }
}

// =============================================================================================
// the record scroll bar
// =============================================================================================

void TZdCustomDBVGrid::PlaceRecordBar() {
    const bool show = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const int bar = show ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    const QMargins want(0, 0, 0, bar);
    // Setting the margins resizes the viewport, which can lead back here through resizeEvent; the
    // comparison ends that circle.
    if (viewportMargins() != want) setViewportMargins(want);
    m_hbar->setVisible(show);
    if (show) {
        // Read after the margins are set, so the viewport has already given up the strip that the
        // bar takes. QRect::bottom() is the last row inside, hence the + 1.
        const QRect vp = viewport()->geometry();
        m_hbar->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), bar);
    }
}

// Makes the bar follow the dataset. The null test covers calls made before the constructor has
// created the bar, and signals are blocked so that listeners do not take this for a user's change.
void TZdCustomDBVGrid::UpdateRecordBar() {
    if (!m_hbar) return;
    const QSignalBlocker block(m_hbar);
    erp::db::DataSet* ds = DataSet();
    if (!m_dataLink->active() || !ds) {
        m_hbar->setRange(0, 0);
        return;
    }
    // the bar shows where the record stands among the records
    if (ds->isSequenced()) {
        m_hbar->setPageStep(1);
        m_hbar->setRange(1, std::max(1, ds->recordCount()));
        // With record 5 of 200 current, the range is 1 to 200 and the value 5. During an insert
        // the bar keeps its place, and the lower limit of 1 covers an empty dataset.
        if (ds->state() != DataSetState::Insert) m_hbar->setValue(std::max(1, ds->recNo()));
    } else {
        // Without record numbers the bar has five places: 0 for the start, 4 for the end and 2 for
        // anywhere between. Resting at 2 leaves 1 and 3 free to mean one record back or forward in
        // OnRecordScrollAction.
        m_hbar->setPageStep(1);
        m_hbar->setRange(0, 4);
        m_hbar->setValue(ds->bof() ? 0 : ds->eof() ? 4 : 2);
    }
}

// Turns an action on the bar into a dataset move. The bar is then set again from the dataset,
// because the move may have ended elsewhere than the slider was dragged.
void TZdCustomDBVGrid::OnRecordScrollAction(int action) {
    erp::db::DataSet* ds = DataSet();
    if (!ds || !m_dataLink->active()) return;
    try {
        if (AcquireFocus && !hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
            case QAbstractSlider::SliderPageStepSub:
                ds->moveBy(-1);
                break;
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderPageStepAdd:
                ds->moveBy(1);
                break;
            case QAbstractSlider::SliderToMinimum:
                ds->first();
                break;
            case QAbstractSlider::SliderToMaximum:
                ds->last();
                break;
            case QAbstractSlider::SliderMove: {
                // While actionTriggered is handled, sliderPosition() already holds the new place
                // and value() still the old one.
                const int pos = m_hbar->sliderPosition();
                if (ds->isSequenced()) {
                    // Positions at or beyond either end go to first() or last(), so setRecNo
                    // receives only numbers strictly between 1 and the record count.
                    if (pos <= 1)
                        ds->first();
                    else if (pos >= ds->recordCount())
                        ds->last();
                    else
                        ds->setRecNo(pos);
                } else {
                    // Place 2 is the resting place and moves nothing.
                    switch (pos) {
                        case 0:
                            ds->first();
                            break;
                        case 1:
                            ds->moveBy(-1);
                            break;
                        case 3:
                            ds->moveBy(1);
                            break;
                        case 4:
                            ds->last();
                            break;
                        default:
                            break;
                    }
                }
                break;
            }
            default:
                break;
        }
        UpdateRecordBar();
    } catch (...) {
        erp::ReportCurrentFailure(this);
    }
}

bool TZdCustomDBVGrid::event(QEvent* e) {
    // Showing the grid or a layout request can change the viewport's place without a resize event,
    // so the bar is placed here too.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) PlaceRecordBar();
    return TZdCustomDataGrid::event(e);
}

void TZdCustomDBVGrid::resizeEvent(QResizeEvent* e) {
    TZdCustomDataGrid::resizeEvent(e);
    PlaceRecordBar();
}

void TZdCustomDBVGrid::changeEvent(QEvent* e) {
    TZdCustomDataGrid::changeEvent(e);
    // Row heights are computed from the font, so a new font needs a full layout; the enabled state
    // affects colours and needs just a repaint.
    if (e->type() == QEvent::FontChange) LayoutChanged();
    if (e->type() == QEvent::EnabledChange) InvalidateGrid();
}

// =============================================================================================
// painting
// =============================================================================================

void TZdCustomDBVGrid::DrawText(QPainter& p, const QRect& rect, const QString& text,
                                TAlignment alignment, int dx, int dy) {
    // Draws one line of text inside the cell. dx counts for left alignment alone: right aligned
    // text ends 3 pixels before the edge, and centred text ignores dx. Text that is too wide is
    // cut by the clip, which is intersected so that a clip set by the caller still holds.
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    QRect r = rect.adjusted(0, dy, 0, 0);
    switch (alignment) {
        case taRightJustify:
            flags |= Qt::AlignRight;
            r.setRight(rect.right() - 3);
            break;
        case taCenter:
            flags |= Qt::AlignHCenter;
            break;
        default:
            flags |= Qt::AlignLeft;
            r.setLeft(rect.left() + dx);
            break;
    }
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.drawText(r, flags, text);
    p.restore();
}

void TZdCustomDBVGrid::DrawIndicatorCell(QPainter& p, const QRect& rect) {
    p.fillRect(rect, FixedColor());
    // The indicator row normally has a height of 0 from the layout, so painting stops here unless
    // someone gave it a height.
    if (!m_dataLink->active() || rect.height() <= 0) return;
    erp::db::DataSet* ds = DataSet();
    const bool selected = m_bookmarks->Count() > 0 && m_bookmarks->Find(ds->bookmark());
    ZdVIndicator glyph = zdvArrow;
    // Editing and inserting take precedence over the selection mark, so a selected record under
    // edit shows the edit glyph.
    if (ds->state() == DataSetState::Edit)
        glyph = zdvEdit;
    else if (ds->state() == DataSetState::Insert)
        glyph = zdvInsert;
    else if (selected)
        glyph = zdvMultiArrow;
    zdvDrawIndicator(p, rect, glyph);
}

// Handles three kinds of cell in turn, and the first two return early: fixed cells (indicator row
// and titles), cells without a row object or active data, and value cells. The event handlers run
// for value cells alone.
void TZdCustomDBVGrid::DrawCell(int col, int row, const QRect& cell, TKVGridDrawState state) {
    QPainter* p = Canvas();
    if (!p) return;
    const bool receipt = m_options & dgReceiptMode;
    const bool bothLines = (m_options & dgColLines) && (m_options & dgRowLines);
    // With both kinds of lines a title cell is shrunk by one pixel on each side. The offset of 1
    // then puts its text 2 pixels from the cell's edge, the same place as the offset of 2 in a
    // cell that is not shrunk.
    const int textOffset = bothLines && !receipt ? 1 : 2;
    const int index = row - m_fieldOffset;
    QRect rect = cell;
    if (col < m_titleOffset || row < m_fieldOffset) {  // a fixed cell
        if (bothLines && !receipt) rect = cell.adjusted(1, 1, -1, -1);
        if (row < m_fieldOffset) {
            if (col >= m_titleOffset)
                DrawIndicatorCell(*p, rect);
            else
                p->fillRect(rect, FixedColor());
            return;
        }
        if (index >= m_columns->Count()) {
            p->fillRect(rect, FixedColor());
            return;
        }
        TZdColumnTitle* title = m_columns->GetColumn(index)->Title();
        p->fillRect(rect, title->GetColor());
        p->setFont(title->GetFont());
        p->setPen(title->GetFontColor().isValid() ? title->GetFontColor()
                                                  : palette().color(QPalette::WindowText));
        DrawText(*p, rect, title->GetCaption(), title->GetAlignment(), textOffset, textOffset);
        return;
    }
    if (index < 0 || index >= m_columns->Count() || !m_dataLink->active()) {
        p->fillRect(rect, Color());
        return;
    }
    TZdColumn* column = m_columns->GetColumn(index);
    Field* f = column->GetField();
    const QString text = f ? f->displayText() : QString();
    QColor back = column->GetColor();
    QColor fore = palette().color(QPalette::Text);
    bool highlight;
    // The value column shows one record, so with multiple selection its rows light up together
    // when that record is bookmarked. Otherwise the highlight marks the cursor's cell and depends
    // on the focus, unless the selection is to be shown permanently.
    if ((m_options & dgMultiSelect) && m_dataLink->active())
        highlight = m_bookmarks->Find(DataSet()->bookmark());
    else
        highlight = (state & gdSelected) && ((m_options & dgAlwaysShowSelection) || hasFocus()) &&
                    (m_layoutLock == 0 || (m_options & dgRowSelect));
    if (highlight) {
        back = palette().color(QPalette::Highlight);
        fore = palette().color(QPalette::HighlightedText);
    }
    // Comes after the highlight so that a disabled grid shows the disabled text colour on a
    // selected cell too.
    if (!isEnabled()) fore = palette().color(QPalette::Disabled, QPalette::Text);
    p->fillRect(rect, back);
    if (m_dbDefaultDrawing) {
        p->setFont(column->GetFont());
        p->setPen(fore);
        DrawText(*p, rect, text, column->GetAlignment(), 2, 2);
    }
    // The handlers run after the default drawing and can paint over it; with default drawing off
    // they get a filled cell without text. OnDrawDataCell is limited to rows that are not
    // customised.
    if (OnDrawDataCell && m_columns->State() == csDefault) OnDrawDataCell(this, rect, f, state);
    if (OnDrawColumnCell) OnDrawColumnCell(this, rect, index, column, state);
    // The focus frame is drawn last, so whatever a handler paints does not cover it. Row selection
    // has no frame.
    if (m_dbDefaultDrawing && (state & gdSelected) && !(m_options & dgRowSelect) &&
        (hasFocus() || (m_options & dgAlwaysShowSelection)) && m_layoutLock == 0 &&
        IsActiveControl()) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// =============================================================================================
// editing hooks
// =============================================================================================

TZdInplaceEdit* TZdCustomDBVGrid::CreateEditor() {
    return new TDBVGridInplaceEdit(this);
}

bool TZdCustomDBVGrid::CanEditShow() {
    // During a layout the rows may have lost their fields, so the editor must not open until the
    // lock is gone.
    if (m_layoutLock > 0 || !m_dataLink->active()) return false;
    return TZdCustomGrid::CanEditShow();
}

// Besides returning the text, this remembers it in m_editText, against which UpdateActive and
// RecordChanged later test whether the editor is out of date. A row without a field gives an empty
// text.
QString TZdCustomDBVGrid::GetEditText(int, int row) {
    const int i = row - m_fieldOffset;
    Field* f = i >= 0 && i < m_columns->Count() ? m_columns->GetColumn(i)->GetField() : nullptr;
    m_editText = f ? f->text() : QString();
    return m_editText;
}

// The fields lie on grid rows here, so a column move reported by the base is treated as a row
// move.
void TZdCustomDBVGrid::ColumnMoved(int fromIndex, int toIndex) {
    RowMoved(fromIndex, toIndex);
}

// A handler replaces the base class's button action instead of adding to it.
void TZdCustomDBVGrid::EditButtonClick() {
    if (OnEditButtonClick) {
        OnEditButtonClick(this);
        return;
    }
    TZdCustomDataGrid::EditButtonClick();
}

void TZdCustomDBVGrid::RowMoved(int fromIndex, int toIndex) {
    // The indexes arrive as grid rows. With the indicator present, a move from 1 to 3 becomes 0 to
    // 2, and a move that touches the indicator row turns negative and is ignored.
    const int from = fromIndex - m_fieldOffset;
    const int to = toIndex - m_fieldOffset;
    if (from < 0 || to < 0 || from >= m_columns->Count()) return;
    // the row object takes its new place: a row the grid built from a field moves its field
    // among the dataset's fields, and the rows follow the fields
    m_columns->GetColumn(from)->SetIndex(to);
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TZdCustomDBVGrid::ColWidthsChanged() {
    TZdCustomGrid::ColWidthsChanged();
    // The value column the user sized keeps its width through the layouts that the width
    // reaching the rows sets off. (The title column is a fixed one: the mouse never sizes it.)
    if (!m_inLayout && GridState() == gsColSizing) m_valueWidth = ColWidths(m_titleOffset);
    // A field row is as wide as the record column; a pass-through row hands that width on to
    // its field.
    m_columns->BeginUpdate();
    struct End {
        TZdDBGridColumns* c;
        ~End() { c->EndUpdate(); }
    } end{m_columns.get()};
    for (int i = 0; i < m_columns->Count(); ++i)
        m_columns->GetColumn(i)->SetWidth(DefaultColWidth());
}

// =============================================================================================
// moving
// =============================================================================================

bool TZdCustomDBVGrid::MoveRow(int row) {
    // Pending editor text is written back before anything else, even when the cursor turns out to
    // stay. If that throws, the cursor has not moved. The result is false when there is no field
    // row or the current one may not be left, and true when the cursor already stands on the
    // target.
    if (m_dataLink->active()) m_dataLink->UpdateData();
    const int first = m_fieldOffset;
    const int last = RowCount() - 1;
    if (last < first) return false;
    // The test above guarantees first <= last, which std::clamp requires. Up on the first row asks
    // for first - 1, is clamped back to first and counts as done without a move.
    row = std::clamp(row, first, last);
    if (row == Row()) return true;
    // A move made while the leave check is already running skips it, which keeps the check from
    // nesting.
    if (!m_inColExit) {
        const int before = Row();
        if (!CanLeaveColumn()) return false;
        if (Row() != before) return false;  // the handler moved the cursor itself
    }
    if (!(m_options & dgAlwaysShowEditor)) HideEditor();
    MoveCurrent(Col(), row, true, true);
    UpdateEdit();
    if (OnColEnter) OnColEnter(this);
    return true;
}

// Tells TabStep where it may stop: the row needs an active link, a bound field and no read-only
// mark. Calculated fields are passed over.
bool TZdCustomDBVGrid::RowEditable(int row) const {
    const int i = row - m_fieldOffset;
    if (i < 0 || i >= m_columns->Count() || !m_dataLink->active()) return false;
    TZdColumn* c = m_columns->GetColumn(i);
    if (c->GetReadOnly()) return false;
    Field* f = c->GetField();
    if (!f) return false;
    // A lookup field takes its value from its key field, so what counts is whether that key field
    // exists and can be written.
    if (f->fieldKind() == FieldKind::Lookup) {
        Field* key = f->dataSet()->findField(f->keyFields);
        return key && !key->readOnly();
    }
    return !f->isCalculated();
}

// Steps to another record for the arrow keys and TabStep. False means that there is no active
// dataset or that the cell may not be left; true does not promise a move. With a visible editor
// its text is written back first and dmNext decides about moving, otherwise dmAppend does.
bool TZdCustomDBVGrid::RecordStep(int distance, bool select) {
    erp::db::DataSet* ds = DataSet();
    if (!ds || !m_dataLink->active()) return false;
    BeginUpdate();
    struct U {
        TZdCustomDBVGrid* g;
        ~U() { g->EndUpdate(); }
    } u{this};
    // SelectionStep deals with the selection before the move; its result tells whether the record
    // reached should be added, which has to wait until after the move.
    const bool extendAway = SelectionStep(distance, select);
    bool moves = m_mode & dmAppend;
    if (EditorMode() && InplaceEditor() && InplaceEditor()->isVisible()) {
        m_dataLink->UpdateData();
        if (!CanLeaveColumn()) return false;
        moves = m_mode & dmNext;
    }
    if (!moves) return true;
    // An inserted record without any input is cancelled instead of being left by a move, so
    // stepping away does not store an empty record.
    const bool untouched =
        ds->state() == DataSetState::Insert && !ds->modified() && !m_dataLink->Modified();
    // an inserted record stands at the end when it was appended after the last one
    const bool atEnd = ds->recNo() > ds->recordCount();
    if (distance < 0) {
        // For an untouched record at the end, cancelling takes the place of the step back; moving
        // as well would go one record too far.
        if (untouched && atEnd) {
            ds->cancel();
        } else {
            ds->moveBy(distance);
        }
    } else if (distance > 0) {
        if (untouched) {
            // Stepping forward from an empty appended record does nothing, so repeated steps do
            // not pile up empty records.
            if (atEnd) return true;
            ds->cancel();
        } else {
            ds->moveBy(distance);
        }
        // Reaching the end in a grid that may be edited starts a new record, provided dmAppend is
        // set. The editor is closed first unless it is permanent, and OnColEnter tells the handler
        // that the cursor now stands in a new place.
        if (ds->eof() && ds->state() == DataSetState::Browse && ds->canModify() && !m_readOnly &&
            (m_options & dgEditing)) {
            if (m_mode & dmAppend) ds->append();
            if (!(m_options & dgAlwaysShowEditor)) HideEditor();
            if (OnColEnter) OnColEnter(this);
        }
    }
    if (extendAway) m_bookmarks->Insert(ds->bookmark());
    return true;
}

// Walks to the next row that can be edited and goes on in the neighbouring record when it runs
// past an end. With field rows 1 to 3 and the cursor on 3, a forward step gives 4, so the next
// record is taken and the search resumes at row 1. If the record step is refused, the cursor
// stays.
void TZdCustomDBVGrid::TabStep(bool back) {
    const int first = m_fieldOffset;
    const int last = RowCount() - 1;
    if (last < first) return;
    const int start = Row();
    int row = start;
    // Coming back to the start row ends the search when no row can be edited. The guard bounds it
    // in other cases too: rows 1 to 3 allow at most nine steps.
    for (int guard = 0; guard <= 2 * (last - first + 2); ++guard) {
        row += back ? -1 : 1;
        if (row > last) {
            if (!RecordStep(1, false)) return;
            row = first;
        } else if (row < first) {
            if (!RecordStep(-1, false)) return;
            row = last;
        }
        if (row == start || RowEditable(row)) break;
    }
    MoveRow(row);
}

void TZdCustomDBVGrid::DeleteRecords() {
    if (!(m_mode & dmDelete)) return;
    if (m_options & dgConfirmDelete) {
        // The wording follows the bookmarks: none or one asks about a single record, two or more
        // about the selection.
        const QString q = m_bookmarks->Count() >= 2 ? QStringLiteral("Delete all selected records?")
                                                    : QStringLiteral("Delete record?");
        if (!ConfirmBox(QStringLiteral("确认"), q, 1, this)) return;
    }
    RunDelete(false);
}

// =============================================================================================
// keyboard
// =============================================================================================

void TZdCustomDBVGrid::KeyPress(QChar& key) {
    // Enter writes the editor's text to the record before the base class sees the key.
    if ((key == u'\r' || key == u'\n') && !(m_options & dgAlwaysShowEditor) && m_dataLink->active())
        m_dataLink->UpdateData();
    TZdCustomDataGrid::KeyPress(key);
}

void TZdCustomDBVGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The handler gets the key by reference and can swallow it by setting it to 0.
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (key == 0) return;
    erp::db::DataSet* ds = DataSet();
    if (!m_dataLink->active() || !ds || !CanGridAcceptKey(key, shift)) return;
    BeginUpdate();
    struct U {
        TZdCustomDBVGrid* g;
        ~U() { g->EndUpdate(); }
    } u{this};
    const int firstRow = m_fieldOffset;
    const int lastRow = RowCount() - 1;
    const bool oneRow = m_columns->Count() == 1;
    // With Ctrl, Home and End change the record while Up and Down jump to the first and last field
    // of the same record. Ctrl combinations end in this block and do not reach the plain keys
    // below.
    if (shift & Qt::ControlModifier) {
        switch (key) {
            // the link's buffer holds only the shown record: its first and last are that record
            case Qt::Key_Left:
            case Qt::Key_Right:
                break;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                m_bookmarks->Clear();
                break;
            case Qt::Key_Home:
                m_bookmarks->Clear();
                ds->first();
                break;
            case Qt::Key_End:
                m_bookmarks->Clear();
                ds->last();
                break;
            case Qt::Key_Up:
                m_bookmarks->Clear();
                MoveRow(firstRow);
                break;
            case Qt::Key_Down:
                m_bookmarks->Clear();
                MoveRow(lastRow);
                break;
            case Qt::Key_Delete:
                if (!m_readOnly && !ds->isEmpty() && ds->canModify()) DeleteRecords();
                break;
            default:
                break;
        }
        return;
    }
    // Records lie on the horizontal axis and fields on the vertical one, so Left and Right change
    // the record and Up and Down the field. Shift with Left or Right extends the selection.
    switch (key) {
        case Qt::Key_Left:
            RecordStep(-1, shift & Qt::ShiftModifier);
            break;
        case Qt::Key_Right:
            RecordStep(1, shift & Qt::ShiftModifier);
            break;
        case Qt::Key_PageUp:
            m_bookmarks->Clear();
            ds->moveBy(-1);
            break;
        // PageDown goes straight to the dataset, so unlike Right it does not start a new record at
        // the end.
        case Qt::Key_PageDown:
            m_bookmarks->Clear();
            ds->moveBy(1);
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            // With a single field, or with whole records selected, there is no field to jump to,
            // so Home and End go to the first and last record instead.
            if (oneRow || (m_options & dgRowSelect)) {
                m_bookmarks->Clear();
                key == Qt::Key_Home ? ds->first() : ds->last();
            } else {
                MoveRow(key == Qt::Key_Home ? firstRow : lastRow);
            }
            break;
        case Qt::Key_Up:
            if (m_options & dgRowSelect)
                RecordStep(-1, false);
            else
                MoveRow(Row() - 1);
            break;
        case Qt::Key_Down:
            if (m_options & dgRowSelect)
                RecordStep(1, false);
            else
                MoveRow(Row() + 1);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (shift & Qt::AltModifier) break;
            // Qt reports Shift+Tab as Key_Backtab, while Shift+Enter arrives as Enter with a
            // modifier; both mean backwards.
            TabStep((shift & Qt::ShiftModifier) || key == Qt::Key_Backtab);
            break;
        case Qt::Key_Escape:
            m_dataLink->Reset();
            m_bookmarks->Clear();
            if (!(m_options & dgAlwaysShowEditor)) HideEditor();
            break;
        case Qt::Key_Insert:
            if (ds->canModify() && !m_readOnly && (m_options & dgEditing)) {
                m_bookmarks->Clear();
                if (m_mode & dmInsert) ds->insert();
            }
            break;
        case Qt::Key_F2:
            SetEditorMode(true);
            break;
        default:
            break;
    }
}

// =============================================================================================
// mouse
// =============================================================================================

void TZdCustomDBVGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                                 bool doubleClick) {
    if (AcquireFocus && focusPolicy() != Qt::NoFocus && isEnabled() && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        // Taking the focus can run handlers that pass it elsewhere; the click is then dropped.
        if (!IsActiveControl()) return;
    }
    if (doubleClick) {
        DblClick();
        return;
    }
    m_sized = false;
    TGridDrawInfo info = CalcDrawInfo();
    // A press on a sizing border is tested before the cells. m_sized remembers it, so that MouseUp
    // does not report the end of the drag as a click.
    if (CalcSizingState(x, y, info).State != gsNormal) {
        if (m_dataLink->active()) m_dataLink->UpdateData();
        m_sized = true;
        TZdCustomGrid::MouseDown(button, shift, x, y, false);
        return;
    }
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0 || cell.Y < 0) return;
    if (cell.X < m_titleOffset && (m_options & dgColumnResize)) {
        // Dragging a title can reorder the rows and rebuild the layout, so pending text is written
        // back first.
        if (m_dataLink->active()) m_dataLink->UpdateData();
        TZdCustomGrid::MouseDown(button, shift, x, y, false);  // dragging a field row
        return;
    }
    if (!m_dataLink->active() || cell.Y < m_fieldOffset) return;
    erp::db::DataSet* ds = DataSet();
    // Taken before MoveRow, after which the clicked row would count as the current one.
    const bool wasCurrent = cell.Y == Row() && cell.X == Col();
    bool showEditor = false;
    {
        // The inner block closes the update before ShowEditor runs below, also when the move is
        // refused.
        BeginUpdate();
        struct U {
            TZdCustomDBVGrid* g;
            ~U() { g->EndUpdate(); }
        } u{this};
        HideEditor();
        if (!MoveRow(cell.Y)) return;
        if (m_options & dgMultiSelect) {
            // Ctrl adds the record to the selection or takes it out; a plain click makes it the
            // sole selected record.
            if (shift & Qt::ControlModifier) {
                m_bookmarks->Toggle(ds->bookmark());
            } else {
                m_bookmarks->Clear();
                m_bookmarks->Insert(ds->bookmark());
            }
        }
        // The first click on a field moves the cursor there, and the editor opens on a further
        // left click on the same cell.
        showEditor = button == Qt::LeftButton && wasCurrent && cell.X >= m_titleOffset;
    }
    if (showEditor)
        ShowEditor();
    else
        InvalidateEditor();
    if (InplaceEditor()) InplaceEditor()->NoteGridClick();
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TZdCustomDBVGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    // Read before the base handler runs, since that one finishes the sizing and its state.
    const bool sized = m_sized || GridState() == gsColSizing || GridState() == gsRowSizing;
    m_sized = false;
    TZdCustomGrid::MouseUp(button, shift, x, y);
    if (sized) return;
    TZdInplaceEdit* ed = InplaceEditor();
    // A release over the open editor belongs to the editor and is not reported as a cell click.
    if (ed && ed->isVisible() && ed->geometry().contains(QPoint(x, y))) return;
    const TGridCoord cell = MouseCoord(x, y);
    const int index = cell.Y - m_fieldOffset;
    if (cell.X < 0 || index < 0 || index >= m_columns->Count()) return;
    TZdColumn* rowObject = m_columns->GetColumn(index);
    if (button == Qt::LeftButton) {
        // A left click in the title column goes to OnTitleClick and one in the value column to
        // OnCellClick; both receive the row's object.
        if (cell.X < m_titleOffset) {
            if (OnTitleClick) OnTitleClick(rowObject);
        } else if (OnCellClick) {
            OnCellClick(rowObject);
        }
    } else if (button == Qt::RightButton) {
        if (QMenu* menu = rowObject->PopupMenu())
            menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
    }
}

bool TZdCustomDBVGrid::DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos) {
    // A handler that returns true has used the wheel, and the grid does not scroll.
    if (OnMouseWheel && OnMouseWheel(this, shift, delta, pos)) return true;
    return TZdCustomDataGrid::DoMouseWheel(shift, delta, pos);
}

// Scrolling up or down by the timer changes the record instead of the field row; sideways
// scrolling is left to the base grid.
void TZdCustomDBVGrid::TimedScroll(bool left, bool right, bool up, bool down) {
    erp::db::DataSet* ds = DataSet();
    if ((up || down) && m_dataLink->active() && ds) ds->moveBy(up ? -1 : 1);
    if (left || right) TZdCustomGrid::TimedScroll(left, right, false, false);
}

void TZdCustomDBVGrid::focusOutEvent(QFocusEvent* e) {
    // Read before the base handler, which might move the focus. Going to the grid's own editor is
    // not leaving the grid, and neither is switching windows or opening a popup.
    QWidget* now = QApplication::focusWidget();
    TZdCustomDataGrid::focusOutEvent(e);
    if (now == InplaceEditor() || now == this) return;
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    try {
        DoGridExit();
    } catch (...) {
        // When leaving fails, the focus is taken back before the error is reported, so the user is
        // still in the grid with the entry that caused it.
        setFocus(Qt::OtherFocusReason);
        erp::ReportCurrentFailure(this);
    }
}
