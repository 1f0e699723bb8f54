/*
 * Draws the records of a data set as a grid and turns keys, mouse and scroll bar actions into
 * cursor moves, edits, selections and deletions in that data set. The link object passes the data
 * set's notifications to the grid, which updates its row count, current row, scroll bar and cells
 * from them. The grid's rows do not scroll: the link holds a window of records, and moving past
 * its edge shifts the window. Text typed in the cell editor is kept in the grid as pending text
 * and reaches the field when the link's UpdateData runs, so the grid calls that before it changes
 * column, record or focus. Layout changes are collected under a lock, and one layout pass rebuilds
 * columns, titles, row count and current row in that order.
 */
#include "zdlib/uZdDBGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/db/Field.h"
#include "platform/ui/ActionGuard.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDBGridTools.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdServices.h"

using erp::db::Bookmark;
using erp::db::DataSetState;
using erp::db::Field;
using erp::db::FieldKind;
using erp::db::FieldType;

namespace {

const QColor kZdCl3DLight(227, 227, 227);
const QColor kZdClInfoBk(255, 255, 225);

// Pure times count as well as dates. Besides choosing the characters that may be typed, the answer
// decides whether Ctrl+F opens the locate edit: for these three types it does not.
bool zdDbIsDateKind(FieldType t) {
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// Whether a character may be typed into a field of the type.
bool zdDbFieldAccepts(const Field* f, QChar c) {
    // Looks at one character without its neighbours, so "1-2" passes for an integer field
    // character by character; whether the whole text is a value shows only when it is set into the
    // field. Without a field nothing is accepted.
    if (!f) return false;
    const FieldType t = f->dataType();
    if (erp::db::isIntegerType(t)) return c.isDigit() || c == u'-' || c == u'+';
    if (erp::db::isFloatType(t))
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E';
    if (zdDbIsDateKind(t)) return c.isDigit() || c == u'-' || c == u'/' || c == u':' || c == u' ';
    // A Boolean cell is drawn as a check box and changed by toggling, so no character is let
    // through as text.
    if (t == FieldType::Boolean) return false;
    return true;
}

void zdDbDrawCheckBox(QPainter& p, const QRect& cell, bool checked) {
    // The box is 13 by 13 pixels around the cell's centre: with the centre at x = 50 it spans 44
    // to 56. It is drawn one pixel smaller below, because a one-pixel pen paints a rectangle's
    // right and bottom lines just outside its given size.
    const QRect box(cell.center().x() - 6, cell.center().y() - 6, 13, 13);
    p.save();
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        QPen pen(Qt::black, 2);
        p.setPen(pen);
        p.drawLine(box.left() + 3, box.top() + 6, box.left() + 5, box.top() + 9);
        p.drawLine(box.left() + 5, box.top() + 9, box.left() + 10, box.top() + 3);
    }
    p.restore();
}

// The indicator pictures: 0 current, 1 editing, 2 inserting, 3 selected.
void zdDbDrawIndicator(QPainter& p, const QRect& cell, int image) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The picture hangs on the cell's right edge, not on its centre, so it keeps its distance from
    // the data when the indicator column is wider than needed.
    const int cx = cell.right() - 7, cy = cell.center().y() + 1;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (image) {
        case 0: {
            QPainterPath path;
            path.moveTo(cx - 3, cy - 5);
            path.lineTo(cx + 3, cy);
            path.lineTo(cx - 3, cy + 5);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case 1:
            p.setPen(QPen(Qt::black, 1.5));
            p.drawLine(cx - 3, cy + 4, cx + 3, cy - 4);
            p.drawLine(cx - 4, cy + 5, cx - 2, cy + 5);
            break;
        case 2:
            p.setPen(QPen(Qt::black, 1.5));
            p.drawLine(cx - 4, cy, cx + 4, cy);
            p.drawLine(cx, cy - 4, cx, cy + 4);
            p.drawLine(cx - 3, cy - 3, cx + 3, cy + 3);
            p.drawLine(cx - 3, cy + 3, cx + 3, cy - 3);
            break;
        default:
            p.drawEllipse(QPoint(cx, cy), 3, 3);
            break;
    }
    p.restore();
}

}  // namespace

// Calls visit once for each record with the data set standing on it, then goes back to the record
// that was current. Linked controls are switched off meanwhile, so the walk does not make them
// follow every step. The visitor may throw: the position is restored, the controls are switched on
// again and the exception goes on to the caller. A closed data set is left alone without a call.
void ZdForEachRecord(erp::db::DataSet& ds, const std::function<void()>& visit) {
    if (!ds.active()) return;
    // Comes before the bookmark is taken, so that the position saved is the one the data set has
    // after this call.
    ds.checkBrowseMode();
    const Bookmark saved = ds.bookmark();
    ds.disableControls();
    try {
        for (ds.first(); !ds.eof(); ds.next()) visit();
    } catch (...) {
        // A failure while going back is swallowed here, since the exception worth reporting is the
        // visitor's, which is thrown on below.
        try {
            if (ds.bookmarkValid(saved)) ds.gotoBookmark(saved);
        } catch (...) {
        }
        ds.enableControls();
        throw;
    }
    if (ds.bookmarkValid(saved)) ds.gotoBookmark(saved);
    ds.enableControls();
}

// =============================================================================================
// TGridDataLink
// =============================================================================================

int TGridDataLink::AddMapping(const QString& fieldName) {
    // Adds one entry to the map from column position to field position. A name the data set does
    // not have still takes an entry, -1, so that later columns keep their places: for columns A, X
    // and B, where only A and B exist as fields 0 and 1, the map becomes 0, -1, 1. Fields answers
    // null for the middle one.
    if (m_map.size() >= 268435455) throw std::runtime_error(STooManyColumns);
    int index = -1;
    if (erp::db::DataSet* ds = dataSet())
        if (Field* f = ds->findField(fieldName)) index = f->index();
    if (m_map.capacity() == 0) m_map.reserve(8);
    m_map.push_back(index);
    return index;
}

void TGridDataLink::ClearMapping() {
    m_map.clear();
}

// Turns a map position into a field, or null where there is none. The stored position is compared
// with the present field count too, because the map is rebuilt only by a layout and may be older
// than the data set's field list.
Field* TGridDataLink::Fields(int index) const {
    if (index < 0 || index >= int(m_map.size()) || m_map[size_t(index)] < 0) return nullptr;
    erp::db::DataSet* ds = dataSet();
    if (!ds || !active() || m_map[size_t(index)] >= ds->fieldCount()) return nullptr;
    return &ds->field(m_map[size_t(index)]);
}

// Hands the editor's pending text to the selected field. Setting the text makes the data set
// report a record change while this still runs; m_inUpdateData stops a second entry and tells
// recordChanged that the change is the grid's own. If the field refuses the text, the exception
// leaves m_modified set, so the text still counts as pending and the caller's move does not take
// place.
void TGridDataLink::UpdateData() {
    if (!m_modified || m_inUpdateData) return;
    m_inUpdateData = true;
    try {
        if (Field* f = m_grid->GetSelectedField()) f->setText(m_grid->m_editText);
    } catch (...) {
        m_inUpdateData = false;
        throw;
    }
    m_inUpdateData = false;
    m_modified = false;
}

// Gives Esc two stages. With pending text, only that text is dropped and the grid is told to show
// the record again; the record stays in edit. With no pending text, the edit or insert of the
// whole record is cancelled. In browse state nothing happens.
void TGridDataLink::Reset() {
    if (m_modified) {
        m_modified = false;
        recordChanged(nullptr);
    } else if (erp::db::DataSet* ds = dataSet()) {
        if (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert) ds->cancel();
    }
}

void TGridDataLink::activeChanged() {
    // Pending text belongs to the record shown before the link changed, so it is forgotten before
    // the grid rebuilds itself.
    m_modified = false;
    m_grid->LinkActive(active());
}

void TGridDataLink::dataSetChanged() {
    m_grid->DataChanged();
}

void TGridDataLink::dataSetScrolled(int distance) {
    m_grid->Scroll(distance);
}

void TGridDataLink::layoutChanged() {
    m_grid->m_layoutFromDataSet = true;
    try {
        m_grid->LayoutChanged();
    } catch (...) {
        m_grid->m_layoutFromDataSet = false;
        throw;
    }
    m_grid->m_layoutFromDataSet = false;
}

void TGridDataLink::editingChanged() {
    m_grid->EditingChanged();
}

void TGridDataLink::recordChanged(Field* field) {
    m_grid->RecordChanged(field);
    // A value the program put into the record, not the grid's own edit text
    // being written: the text the user had not handed over yet stands for
    // what the record held before and is dropped, so that it never comes
    // back over the new value.
    if (!m_inUpdateData) m_modified = false;
}

void TGridDataLink::updateData() {
    UpdateData();
}

void TGridDataLink::focusControl(Field& field, bool& handled) {
    TZdCustomDataGrid* g = m_grid;
    // through every column of the field in turn: the cursor ends on the last one
    for (int i = 0; i < g->Columns()->Count(); ++i)
        if (g->Columns()->GetColumn(i)->GetField() == &field) g->SetSelectedIndex(i);
    // The result is tested again because SetSelectedIndex can be refused by an OnColExit handler,
    // and because there may be no column for the field. In those cases handled keeps the value the
    // caller gave it.
    if (g->GetSelectedField() == &field && g->isEnabled() && g->isVisible()) {
        g->setFocus(Qt::OtherFocusReason);
        g->ShowEditor();
        handled = true;
    }
}

// =============================================================================================
// TBookmarkList
// =============================================================================================

void TBookmarkList::Clear() {
    // The selection is held twice: m_items keeps the order of selecting, m_set answers quickly
    // whether a record's id is in it. Both have to change together. An empty list returns early
    // and so causes no repaint.
    if (m_items.empty()) return;
    m_items.clear();
    m_set.clear();
    m_grid->InvalidateGrid();
}

namespace {
// Used where a question about the current record makes no sense without an open data set: it
// throws instead of returning null, so the callers can use the result directly.
erp::db::DataSet* zdOpenDataSet(TZdCustomDataGrid* grid) {
    erp::db::DataSet* ds = grid->DataSet();
    if (!ds || !ds->active()) throw erp::db::DataSetError(QString::fromLatin1(SDataSetClosed));
    return ds;
}
}  // namespace

bool TBookmarkList::CurrentRowSelected() const {
    return Find(zdOpenDataSet(m_grid)->bookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
    const Bookmark bm = zdOpenDataSet(m_grid)->bookmark();
    if (bm.isNull()) return;
    if (value)
        Insert(bm);
    else
        Remove(bm);
}

void TBookmarkList::Toggle(const Bookmark& bm) {
    if (bm.isNull()) return;
    if (Find(bm))
        Remove(bm);
    else
        Insert(bm);
}

// A null bookmark and a record already selected are both ignored, so the list holds a record once
// however often it is inserted. Only a real change repaints the grid.
void TBookmarkList::Insert(const Bookmark& bm) {
    if (bm.isNull() || m_set.contains(bm.id)) return;
    m_items.push_back(bm);
    m_set.insert(bm.id);
    m_grid->InvalidateGrid();
}

void TBookmarkList::Remove(const Bookmark& bm) {
    // The set is asked first: when the id is not in it, the list cannot hold it either, and the
    // search through m_items and the repaint are saved.
    if (!m_set.remove(bm.id)) return;
    m_items.erase(std::remove(m_items.begin(), m_items.end(), bm), m_items.end());
    m_grid->InvalidateGrid();
}

// Returns a copy in the data set's order, whatever order the records were selected in. RunDelete
// depends on its being a copy, since it removes entries from the selection while it walks through
// this result. Without a data set the order of selecting is kept.
std::vector<Bookmark> TBookmarkList::Sorted() const {
    std::vector<Bookmark> out = m_items;
    if (erp::db::DataSet* ds = m_grid->DataSet())
        std::stable_sort(out.begin(), out.end(), [ds](const Bookmark& a, const Bookmark& b) {
            return ds->compareBookmarks(a, b) < 0;
        });
    return out;
}

// =============================================================================================
// TPopupListbox
// =============================================================================================

TPopupListbox::TPopupListbox(QWidget* parent) : QListWidget(parent) {
    // a borderless window of its own that stays on top, so that it may reach past the form
    // to the screen's edge; it takes no focus: the editor keeps it
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hide();
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The time source is a replaceable function; TypeChar uses it to measure the pause between two
    // keys.
    Clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Searches the list by its first letters as they are typed. Characters add up while less than
// about two seconds lie between them: "a" and then "b" at once looks for "ab", but "b" after a
// pause of 2500 ms starts again and looks for "b". Case is ignored and the first matching row
// wins. With no match the selection stays, and the failed character remains part of the search
// text until a pause, Backspace or Esc clears it.
void TPopupListbox::TypeChar(QChar ch) {
    if (ch == u'\b' || ch.unicode() == 0x1b) {
        m_searchText.clear();
        return;
    }
    if (ch.unicode() < 32) return;
    const qint64 now = Clock();
    if (now - m_searchTickCount > 2000) m_searchText.clear();
    m_searchTickCount = now;
    // After 32 characters the search text stops growing; further keys repeat the search with what
    // is there.
    if (m_searchText.size() < 32) m_searchText += ch;
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().startsWith(m_searchText, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            return;
        }
}

void TPopupListbox::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Backspace clears the whole search text, not one character. Esc does the same and also closes
    // the list without taking a choice.
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Escape) {
        m_searchText.clear();
        if (e->key() == Qt::Key_Escape && m_closeUp) m_closeUp(false);
        return;
    }
    if (!t.isEmpty() && t.at(0).unicode() >= 32) {
        TypeChar(t.at(0));
        return;
    }
    QListWidget::keyPressEvent(e);
}

// The base class goes first, so the row under the mouse is settled before m_closeUp reads it.
// Releasing outside the list counts as a refusal: the callback gets false and no value is written.
void TPopupListbox::mouseReleaseEvent(QMouseEvent* e) {
    QListWidget::mouseReleaseEvent(e);
    // The viewport may hold the mouse because the editor's mouseMoveEvent grabbed it for a drag
    // from the button. Without this release the hidden list would go on receiving the mouse.
    if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
    if (m_closeUp) m_closeUp(rect().contains(e->position().toPoint()));
}

// =============================================================================================
// TZdDBGridInplaceEdit
// =============================================================================================

TZdDBGridInplaceEdit::TZdDBGridInplaceEdit(TZdCustomDataGrid* grid)
    : TZdInplaceEdit(grid), m_dbGrid(grid) {
    m_buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kZdClInfoBk);
    setPalette(pal);
    setAutoFillBackground(true);
}

TZdDBGridInplaceEdit::~TZdDBGridInplaceEdit() {
    // The list is created without a parent widget, so nothing else deletes it.
    delete m_pickList.data();
}

// Cuts the editor off from a grid that is going away. From here on m_dbGrid is null, and the event
// handlers test for that and fall back to the plain editor's behaviour. The list is hidden first,
// because an open one would still offer choices for a grid that no longer answers.
void TZdDBGridInplaceEdit::DetachGrid() {
    if (m_pickList) m_pickList->hide();
    m_listVisible = false;
    m_activeList = nullptr;
    m_dbGrid = nullptr;
    SetGrid(nullptr);
}

// The list is built at the first drop-down and then reused. Its callback holds a bare pointer to
// this editor, so the list must not live longer than the editor does.
TPopupListbox* TZdDBGridInplaceEdit::PickList() {
    if (!m_pickList) {
        m_pickList = new TPopupListbox(nullptr);  // freed with the editor
        m_pickList->m_closeUp = [this](bool accept) { CloseUp(accept); };
    }
    return m_pickList;
}

// Needs an attached grid; the event handlers that ask this test m_dbGrid beforehand.
bool TZdDBGridInplaceEdit::IsBooleanField() const {
    Field* f = m_dbGrid->GetSelectedField();
    return f && f->dataType() == FieldType::Boolean;
}

void TZdDBGridInplaceEdit::ToggleBoolean() {
    Field* f = m_dbGrid->GetSelectedField();
    if (!f || !m_dbGrid->CanEditModify()) return;
    // CanEditModify has already put the record in edit state and set the modified mark. The new
    // value goes straight into the field, so the mark is taken back afterwards: otherwise the next
    // UpdateData would write the editor's old text over the toggled value.
    f->setAsBoolean(!f->asBoolean());
    m_dbGrid->DataLink()->Modified(false);
    setText(QString());
    update();
}

// The button lies at the reading end of the cell: in an editor 100 pixels wide with a 17 pixel
// button it covers x = 83 to 99, or 0 to 16 from right to left. For a simple editor the rectangle
// is empty and contains no point, so the mouse handlers need not ask for the style.
QRect TZdDBGridInplaceEdit::ButtonRect() const {
    if (m_editStyle == esSimple) return {};
    return isRightToLeft() ? QRect(0, 0, m_buttonWidth, height())
                           : QRect(width() - m_buttonWidth, 0, m_buttonWidth, height());
}

void TZdDBGridInplaceEdit::BoundsChanged() {
    // The text margin grows by the button's width on the side where the button lies, so the text
    // does not run beneath it. This has to be repeated when the style changes, as UpdateContents
    // does.
    const int b = m_editStyle == esSimple ? 0 : m_buttonWidth;
    if (isRightToLeft())
        setTextMargins(2 + b, 2, 2, 0);
    else
        setTextMargins(2, 2, 2 + b, 0);
}

// Decides, for the cell the editor has come to, which button it shows, whether it takes keys and
// which font and input method it uses. A column set to the ellipsis button gets it in any case. In
// automatic style a lookup field is offered its lookup list, and another field its pick list if
// the column has one and may be written.
void TZdDBGridInplaceEdit::UpdateContents() {
    TZdCustomDataGrid* g = m_dbGrid;
    TEditStyle style = esSimple;
    const int dataCol = g->GetSelectedIndex();
    TZdColumn* col = dataCol >= 0 && dataCol < g->Columns()->Count()
                         ? g->Columns()->GetColumn(dataCol)
                         : nullptr;
    if (col) {
        Field* f = col->GetField();
        if (col->ButtonStyle() == cbsEllipsis) {
            style = esEllipsis;
        } else if (col->ButtonStyle() == cbsAuto && f) {
            // Choosing from a lookup list writes the key field, not the displayed one, so it is
            // the key's read-only state that matters. Of the column's own settings, only a
            // read-only value assigned to it explicitly stands in the way.
            if (f->fieldKind() == FieldKind::Lookup && f->lookupDataSet) {
                Field* key = f->dataSet()->findField(f->keyFields);
                const bool explicitRo = (col->AssignedValues() & cvReadOnly) && col->GetReadOnly();
                if (key && !key->readOnly() && !explicitRo && !g->ReadOnly() &&
                    g->DataLink()->active() && !g->DataLink()->readOnly())
                    style = esDataList;
            } else if (!col->GetPickList().isEmpty() && !col->GetReadOnly()) {
                style = esPickList;
            }
        }
        if (m_reloadFont) setFont(col->GetFont());
    }
    if (style != m_editStyle) {
        m_editStyle = style;
        BoundsChanged();
    }
    // Every cell the editor comes to says for itself whether it takes keys:
    // two cells of one style side by side may differ.
    setReadOnly(col && col->GetReadOnly());
    TZdInplaceEdit::UpdateContents();
    // the column's input method (after setReadOnly, which sets the editor's own)
    if (col && m_reloadFont && !isReadOnly())
        ZdApplyImeMode(this, col->GetImeMode(), col->GetImeName());
    // Comes last so that no text is left lying in a cell that shows a check box.
    if (IsBooleanField()) setText(QString());
}

// Fills the list for the current cell, marks the entry that matches the present value, sizes and
// places the window and shows it. A call with the list open, or in a style without a list, does
// nothing. The column index needs no test: a list style is set only after UpdateContents has found
// a column.
void TZdDBGridInplaceEdit::DropDown() {
    if (m_listVisible || (m_editStyle != esPickList && m_editStyle != esDataList)) return;
    TZdCustomDataGrid* g = m_dbGrid;
    TZdColumn* col = g->Columns()->GetColumn(g->GetSelectedIndex());
    Field* f = col->GetField();
    TPopupListbox* list = PickList();
    list->clear();
    // Runs parallel to the rows of a lookup list: entry 4 is the key of row 4, which CloseUp
    // writes into the record. Clearing it here keeps keys of an earlier cell from being taken for
    // rows of this one.
    m_lookupKeys.clear();
    list->setFont(font());
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, kZdClInfoBk);
    list->setPalette(pal);
    int current = -1;
    if (m_editStyle == esDataList && f && f->lookupDataSet) {
        erp::db::DataSet& lds = *f->lookupDataSet;
        Field* keyField = lds.findField(f->lookupKeyFields);
        Field* resultField = lds.findField(f->lookupResultField);
        const QVariant currentKey = f->dataSet()->findField(f->keyFields)
                                        ? f->dataSet()->findField(f->keyFields)->value()
                                        : QVariant();
        if (keyField && resultField)
            ZdForEachRecord(lds, [&] {
                // Compared before the item is added, when the count is just the row this record is
                // about to get: with three items in the list the fourth record becomes row 3.
                if (keyField->value() == currentKey) current = list->count();
                list->addItem(resultField->displayText());
                m_lookupKeys << keyField->value();
            });
    } else {
        list->addItems(col->GetPickList());
        // The entry is found by its exact text, case included, and of equal entries the last one
        // is marked. A null field marks nothing; the -1 then leaves the list without a current
        // row, and closing it by Enter writes nothing.
        if (f && !f->isNull()) {
            const QString t = text();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == t) current = i;
        }
    }
    const QFontMetrics fm(font());
    // rows of 11 pixels, or of the font's line where that is taller (a shorter row would
    // cut the items' text), each row whole in the list's height
    const int itemH = std::max(11, fm.height() + 2);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(fm.horizontalAdvance(list->item(i)->text()) + 8, itemH));
    list->setCurrentRow(current);
    const int maxRows = std::max(1, col->DropDownRows);
    int rows = maxRows;
    int w = width();
    if (m_editStyle == esPickList) {
        // the pick list: as many rows as items, as wide as its widest item or the editor
        rows = std::clamp(list->count(), 1, maxRows);
        for (int i = 0; i < list->count(); ++i)
            w = std::max(w, fm.horizontalAdvance(list->item(i)->text()) + 12);
    }  // the lookup list: DropDownRows rows, as wide as the editor
    const int h = rows * itemH + 4;
    // below the editor, or above it when it would pass the bottom of the screen
    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QScreen* scr = screen();
    // A rectangle's bottom() is its last pixel, hence the + 1 for the true edge. On a screen 1080
    // high, a list of 100 pixels starting at y = 1000 would end at 1100, so it is moved to end at
    // the editor's upper edge instead.
    if (scr && pos.y() + h > scr->geometry().bottom() + 1) pos = mapToGlobal(QPoint(0, -h));
    list->setGeometry(QRect(pos, QSize(w, h)));
    m_activeList = list;
    m_listVisible = true;
    list->show();
    list->raise();
    update();
}

// Closes the list and, if accept is set and a row is chosen, writes the choice. Enter, Esc, a
// click, a second press on the button and loss of focus all end here, so the first line ignores a
// call that finds the list already closed. The state is cleared before the value is written,
// because writing sends notifications back to the grid and may fail.
void TZdDBGridInplaceEdit::CloseUp(bool accept) {
    if (!m_listVisible || !m_activeList) return;
    TPopupListbox* list = m_activeList;
    list->hide();
    m_listVisible = false;
    m_pressed = m_tracking = false;
    const int row = list->currentRow();
    update();
    if (!accept || row < 0) return;
    TZdCustomDataGrid* g = m_dbGrid;
    Field* f = g->GetSelectedField();
    if (!f) return;
    try {
        // For a lookup the key kept for the row goes into the key field, and the displayed text
        // follows from it. For a pick list the item's text is set into the field itself, after
        // which the modified mark is taken back because no typed text is waiting any more.
        if (m_editStyle == esDataList) {
            Field* key = f->dataSet()->findField(f->keyFields);
            if (key && !key->readOnly() && row < m_lookupKeys.size() && g->DataLink()->edit())
                key->setValue(m_lookupKeys.at(row));
        } else if (g->CanEditModify()) {
            f->setText(list->item(row)->text());
            g->DataLink()->Modified(false);
        }
        g->InvalidateEditor();
        selectAll();
    } catch (...) {
        // Qt's event handling does not support exceptions passing through it, so a failure is
        // reported here rather than thrown on. The other event handlers of the editor and the grid
        // do the same.
        erp::ReportCurrentFailure(g);
    }
}

void TZdDBGridInplaceEdit::ButtonClick() {
    try {
        m_dbGrid->EditButtonClick();
    } catch (...) {
        erp::ReportCurrentFailure(m_dbGrid);
    }
}

// Offers a key to several takers in a fixed order: the open list, the check box, the button, the
// list to be opened, then the grid's own keys, and last the text editor. The order matters where
// one key has several meanings: Enter with an open list takes the choice, without one it moves on
// in the grid.
void TZdDBGridInplaceEdit::keyPressEvent(QKeyEvent* e) {
    if (!m_dbGrid) return TZdInplaceEdit::keyPressEvent(e);
    TZdCustomDataGrid* g = m_dbGrid;
    const int key = e->key();
    const auto mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const QString t = e->text();
    try {
        if (m_listVisible && m_activeList) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) &&
                !(mods & Qt::AltModifier)) {
                CloseUp(key != Qt::Key_Escape);
                e->accept();
                return;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
                // The list takes no focus and so gets no keys by itself; movement keys are passed
                // on to it. The copy carries no text, so the list treats it as movement and not as
                // a search character.
                QKeyEvent copy(e->type(), key, mods);
                QApplication::sendEvent(m_activeList, &copy);
                e->accept();
                return;
            }
            if (!t.isEmpty()) {
                m_activeList->TypeChar(t.at(0));
                e->accept();
                return;
            }
        }
        if (IsBooleanField() && (key == Qt::Key_Space || t == QLatin1String("+"))) {
            ToggleBoolean();
            e->accept();
            return;
        }
        // In a cell with an ellipsis button + stands for a click on the button, so the character
        // cannot be typed there.
        if (t == QLatin1String("+") && m_editStyle == esEllipsis) {
            ButtonClick();
            e->accept();
            return;
        }
        if ((m_editStyle == esPickList || m_editStyle == esDataList) &&
            (key == Qt::Key_Down || t == QLatin1String("+")) && !ctrl) {
            DropDown();
            if (key == Qt::Key_Down && m_listVisible && m_activeList) {
                // the Down that opened the list moves its selection too
                QKeyEvent copy(e->type(), key, mods);
                QApplication::sendEvent(m_activeList, &copy);
            }
            e->accept();
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Both Enter keys reach the grid as the same key with the keypad mark removed, so
            // KeyDown needs no separate case for the keypad.
            int k = Qt::Key_Return;
            g->KeyDown(k, mods & ~Qt::KeypadModifier);
            e->accept();
            return;
        }
        const bool library = g->LibraryEditorHabits();
        if (key == Qt::Key_Left && !ctrl) {
            // an empty field: Left goes to the previous column (what was typed goes with the
            // move into the field)
            Field* f = g->GetSelectedField();
            // With the library's habits only the field's stored text counts, so a first entry that
            // has not been handed over does not stop the move. Otherwise the editor has to be
            // empty as well, and Left moves within the typed text.
            if (f && f->text().isEmpty() && (library || text().isEmpty()) &&
                g->EditorLeftOnEmpty()) {
                e->accept();
                return;
            }
        }
        // F in any shift state, and the keypad's 6 with Ctrl, go to the grid's key handling
        // instead of the editor's (with Ctrl: the locate edit); the character of a key the
        // grid leaves is typed as usual
        if ((key == Qt::Key_F && (library || ctrl)) ||
            (ctrl && key == Qt::Key_6 && (mods & Qt::KeypadModifier))) {
            int k = key == Qt::Key_6 ? int(Qt::Key_F) : key;
            g->KeyDown(k, mods & ~Qt::KeypadModifier);
            // KeyDown takes the key by reference, and an OnKeyDown handler that sets it to 0 has
            // used it up: then no character is typed. With Ctrl held there is no character to type
            // in any case.
            if (k != 0 && !ctrl && !t.isEmpty()) TypeChar(t.at(0));
            e->accept();
            return;
        }
    } catch (...) {
        erp::ReportCurrentFailure(g);
        return;
    }
    TZdInplaceEdit::keyPressEvent(e);
}

void TZdDBGridInplaceEdit::keyReleaseEvent(QKeyEvent* e) {
    if (!m_dbGrid) return TZdInplaceEdit::keyReleaseEvent(e);
    TZdCustomDataGrid* g = m_dbGrid;
    const int k = e->key();
    const int dataCol = g->GetSelectedIndex();
    TZdColumn* col = dataCol >= 0 && dataCol < g->Columns()->Count()
                         ? g->Columns()->GetColumn(dataCol)
                         : nullptr;
    // Runs on release, when the typed character is already part of text(), so the handler can fill
    // the candidate pad to match. Only letters, digits, Insert, Delete and F1 to F11 bring it up;
    // arrows, Enter and Tab do not.
    const bool padKey = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) ||
                        k == Qt::Key_Insert || k == Qt::Key_Delete ||
                        (k >= Qt::Key_F1 && k <= Qt::Key_F11);
    if (col && col->IMEControl && padKey && g->ImePad()) {
        TZdIMEPad* pad = g->ImePad();
        pad->Candidates().clear();
        if (g->OnCellTextChange) g->OnCellTextChange(g, text(), pad);
        pad->SetEditControl(this);
        // The pad is placed in the grid's coordinates, directly below the editor, so the editor's
        // own position has to be translated first.
        const QPoint at = mapTo(g, QPoint(0, height()));
        pad->Popup(at.x(), at.y());
    }
    TZdInplaceEdit::keyReleaseEvent(e);
}

void TZdDBGridInplaceEdit::mousePressEvent(QMouseEvent* e) {
    if (!m_dbGrid) return TZdInplaceEdit::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton && ButtonRect().contains(p)) {
        // A second press on the button closes an open list without taking a choice. A press on a
        // closed one opens the list at once, while the ellipsis button only goes down here and
        // acts on release.
        if (m_listVisible) {
            CloseUp(false);
        } else {
            m_tracking = m_pressed = true;
            update();
            if (m_editStyle == esPickList || m_editStyle == esDataList) DropDown();
        }
        e->accept();
        return;
    }
    // The whole cell of a Boolean field acts as the check box, not just the drawn square.
    if (e->button() == Qt::LeftButton && IsBooleanField()) {
        try {
            ToggleBoolean();
        } catch (...) {
            erp::ReportCurrentFailure(m_dbGrid);
        }
        e->accept();
        return;
    }
    TZdInplaceEdit::mousePressEvent(e);
}

void TZdDBGridInplaceEdit::mouseMoveEvent(QMouseEvent* e) {
    if (m_tracking && m_listVisible && m_activeList && (e->buttons() & Qt::LeftButton)) {
        // dragged from the button onto the open list: the list takes the press (and the
        // mouse), so that releasing over an item chooses it
        QWidget* vp = m_activeList->viewport();
        const QPoint gp = e->globalPosition().toPoint();
        const QPoint lp = vp->mapFromGlobal(gp);
        if (vp->rect().contains(lp)) {
            m_tracking = m_pressed = false;
            update();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(lp), QPointF(gp), Qt::LeftButton,
                              Qt::LeftButton, e->modifiers());
            QApplication::sendEvent(vp, &press);
            vp->grabMouse();
            return;
        }
    }
    if (m_tracking) {
        // While the button is held, it is drawn up when the mouse leaves it and down when it
        // returns; repainting happens only at the crossing. The last state decides in
        // mouseReleaseEvent whether the click counts.
        const bool over = ButtonRect().contains(e->position().toPoint());
        if (over != m_pressed) {
            m_pressed = over;
            update();
        }
        return;
    }
    if (ButtonRect().contains(e->position().toPoint()))
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Qt::IBeamCursor);
    TZdInplaceEdit::mouseMoveEvent(e);
}

void TZdDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (m_tracking && m_dbGrid) {
        // Remembered before the state is cleared, since the click may open a dialog and the button
        // must be up by then. Releasing away from the button gives false here and calls the click
        // off.
        const bool wasPressed = m_pressed;
        m_tracking = m_pressed = false;
        update();
        if (wasPressed && m_editStyle == esEllipsis) ButtonClick();
        e->accept();
        return;
    }
    TZdInplaceEdit::mouseReleaseEvent(e);
}

void TZdDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second half of a double click on the button is swallowed, so it is not taken for a
    // double click in the text.
    if (ButtonRect().contains(e->position().toPoint())) {
        e->accept();
        return;
    }
    TZdInplaceEdit::mouseDoubleClickEvent(e);
}

void TZdDBGridInplaceEdit::paintEvent(QPaintEvent* e) {
    if (!m_dbGrid) return TZdInplaceEdit::paintEvent(e);
    // The check box is painted from the field's value instead of the editor's text, which is kept
    // empty for such cells.
    if (IsBooleanField()) {
        QPainter p(this);
        p.fillRect(rect(), kZdClInfoBk);
        Field* f = m_dbGrid->GetSelectedField();
        zdDbDrawCheckBox(p, rect(), f && f->asBoolean());
        return;
    }
    TZdInplaceEdit::paintEvent(e);
    if (m_editStyle == esSimple) return;
    QPainter p(this);
    const QRect b = ButtonRect();
    if (m_editStyle == esEllipsis) {
        PaintEditButton(p, b, m_pressed);
    } else {
        DrawButtonFace(p, b.adjusted(0, 0, -1, -1), m_pressed);
        const bool hasList = m_editStyle == esPickList || m_editStyle == esDataList;
        p.setPen(Qt::NoPen);
        p.setBrush(hasList ? Qt::black : Qt::gray);
        // The triangle is laid out around the button's centre and moves one pixel right and down
        // with the pressed face; PaintEditButton shifts its picture in the same way.
        const QPoint c = b.center() + (m_pressed ? QPoint(1, 1) : QPoint());
        const QPoint tri[3] = {c + QPoint(-4, -2), c + QPoint(4, -2), c + QPoint(0, 2)};
        p.drawPolygon(tri, 3);
    }
}

void TZdDBGridInplaceEdit::PaintEditButton(QPainter& p, const QRect& b, bool pressed) {
    DrawButtonFace(p, b.adjusted(0, 0, -1, -1), pressed);
    const int dataCol = m_dbGrid->GetSelectedIndex();
    if (dataCol < 0 || dataCol >= m_dbGrid->Columns()->Count()) return;
    const QPixmap& glyph = m_dbGrid->Columns()->GetColumn(dataCol)->Glyph();
    if (!glyph.isNull())
        p.drawPixmap(b.center() - QPoint(glyph.width() / 2, glyph.height() / 2) +
                         (pressed ? QPoint(1, 1) : QPoint()),
                     glyph);
}

void TZdDBGridInplaceEdit::focusInEvent(QFocusEvent* e) {
    TZdInplaceEdit::focusInEvent(e);
    if (!m_dbGrid) return;
    TZdCustomDataGrid* g = m_dbGrid;
    const int dataCol = g->GetSelectedIndex();
    QString hint;
    if (dataCol >= 0 && dataCol < g->Columns()->Count()) {
        TZdColumn* col = g->Columns()->GetColumn(dataCol);
        if (!col->GetPickList().isEmpty()) hint += QStringLiteral(" [↓键]:弹出下拉框 ");
        if (col->ButtonStyle() == cbsEllipsis)
            hint += QStringLiteral(" [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)");
    }
    // Sent even when it is empty, which replaces the hint of the cell visited before.
    g->FireHint(hint);
}

void TZdDBGridInplaceEdit::focusOutEvent(QFocusEvent* e) {
    TZdCustomDataGrid* g = m_dbGrid;
    if (!g) return TZdInplaceEdit::focusOutEvent(e);
    if (g->ImePad()) g->ImePad()->hide();
    g->FireHint(QString());
    if (m_listVisible) CloseUp(false);
    // Leaving the grid is something else than leaving the editor. Focus going to the grid, to its
    // locate edit or to a popup, or the whole window losing activation, keeps the pending text
    // waiting; only a real departure runs DoGridExit.
    QWidget* now = QApplication::focusWidget();
    const bool leavesGrid = now != g && now != this && e->reason() != Qt::ActiveWindowFocusReason &&
                            e->reason() != Qt::PopupFocusReason;
    TZdInplaceEdit::focusOutEvent(e);
    if (leavesGrid && now != g->FindEditWidget()) {
        try {
            g->DoGridExit();
        } catch (...) {
            // DoGridExit may throw when the field refuses the pending text. The focus is brought
            // back before the failure is reported, so the user stands in the grid again and can
            // correct the entry.
            g->setFocus(Qt::OtherFocusReason);
            erp::ReportCurrentFailure(g);
        }
    }
}

// =============================================================================================
// TFindEdit
// =============================================================================================

TFindEdit::TFindEdit(TZdCustomDBGrid* grid, QWidget* parent) : QLineEdit(parent), m_grid(grid) {
    setObjectName(QStringLiteral("ZdFindEdit"));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kZdClInfoBk);
    setPalette(pal);
    hide();
    erp::ConnectAction(this, this, &QLineEdit::textChanged, [this](const QString& t) {
        // The edit belongs to the form and can outlive the grid, whose destructor sets m_grid to
        // null; hence the test here and in the event handlers.
        if (m_grid) m_grid->FindTextChanged(t);
    });
}

void TFindEdit::keyPressEvent(QKeyEvent* e) {
    if (!m_grid) return QLineEdit::keyPressEvent(e);
    const int key = e->key();
    const QString t = e->text();
    try {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Records how the edit is being left: 1 for Enter, 2 for Esc. focusOutEvent keeps the
            // found record unless the value is 2, so a click elsewhere counts like Enter.
            m_exitMode = 1;
            m_grid->CloseFindEdit(true);
            return;
        }
        if (key == Qt::Key_Escape) {
            m_exitMode = 2;
            m_grid->CloseFindEdit(false);
            return;
        }
        if (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left ||
            key == Qt::Key_Right || key == Qt::Key_Backspace) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        if (!t.isEmpty() && t.at(0).unicode() >= 32 && !(e->modifiers() & Qt::ControlModifier)) {
            // A character that cannot occur in a value of the searched field is refused with a
            // beep, so that no search is started for it.
            if (!zdDbFieldAccepts(m_grid->GetSelectedField(), t.at(0))) {
                QApplication::beep();
                return;
            }
            QLineEdit::keyPressEvent(e);
            return;
        }
        int k = key;
        // Other keys go to the grid, so for example Up and Down move through the records while the
        // edit stays open. What the grid's handler leaves over is given to the text, provided the
        // edit is still shown.
        m_grid->KeyDown(k, e->modifiers() & ~Qt::KeypadModifier);
        if (k != 0 && isVisible()) QLineEdit::keyPressEvent(e);
    } catch (const std::exception& ex) {
        QApplication::beep();
        (void)ex;
    }
}

void TFindEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Hiding the edit takes its focus away and would come back here; m_closing, set by
    // CloseFindEdit, breaks that circle. A switch to another window or an opening popup leaves the
    // edit open.
    if (m_grid && isVisible() && !m_closing && e->reason() != Qt::ActiveWindowFocusReason &&
        e->reason() != Qt::PopupFocusReason)
        m_grid->CloseFindEdit(m_exitMode != 2);
}

// =============================================================================================
// TZdCustomDataGrid: what both data-aware grids share
// =============================================================================================

TZdCustomDataGrid::TZdCustomDataGrid(QWidget* parent) : TZdCustomGrid(parent) {
    // The library look of a form: no input-method preference, the column titles through the
    // caption hook and laid out anew, green title text in the library's label colour, and the
    // vertical grid's lines in the library's line colour.
    RegisterFormLookStep(QStringLiteral("TZdCustomDataGrid"), [](QObject* o) {
        auto* g = qobject_cast<TZdCustomDataGrid*>(o);
        if (!g) return false;
        g->setInputMethodHints(Qt::ImhNone);
        for (int i = 0; i < g->Columns()->Count(); ++i) {
            TZdColumnTitle* title = g->Columns()->GetColumn(i)->Title();
            const QString shown = erp::zdlib::ToUILanguage(title->GetCaption());
            if (shown != title->GetCaption()) title->SetCaption(shown);
            if (IsZdGreen(title->GetFontColor())) title->SetFontColor(ZdLabelColor());
        }
        g->LayoutChanged();
        if (IsZdGreen(g->palette().color(QPalette::WindowText))) {
            QPalette p = g->palette();
            p.setColor(QPalette::WindowText, ZdLabelColor());
            g->setPalette(p);
        }
        if (g->inherits("TZdCustomDBVGrid")) g->SetLineColor(ZdLineColor());
        return true;
    });
    m_dataLink = std::make_unique<TGridDataLink>(this);
    m_bookmarks = std::make_unique<TBookmarkList>(this);
    // The engine's own cell drawing is switched off, because DrawCell paints the contents itself.
    // The columns are not created here: that is left to the derived class, and GetSelectedField
    // therefore allows for m_columns being null.
    TZdCustomGrid::SetDefaultDrawing(false);
    SetVirtualView(true);
    m_titleFont = font();
    m_imePad = new TZdIMEPad(this);
    m_imePad->OnMouseDown = [this](TZdIMEPad*) { CandidatePicked(); };
}

TZdCustomDataGrid::~TZdCustomDataGrid() {
    // From here on the editor takes the plain path in its event handlers, so an event arriving
    // during the rest of the destruction does not call into a grid that is partly gone.
    if (auto* ed = qobject_cast<TZdDBGridInplaceEdit*>(InplaceEditor()))
        ed->DetachGrid();
    else if (InplaceEditor())
        InplaceEditor()->SetGrid(nullptr);
}

// Takes the editor, the data link and the columns apart in that order. The columns go last because
// detaching the source may call LinkActive, which walks through them. The derived grid calls this
// from its own destructor, while its overrides of those callbacks still exist.
void TZdCustomDataGrid::DetachData() {
    if (auto* ed = qobject_cast<TZdDBGridInplaceEdit*>(InplaceEditor()))
        ed->DetachGrid();
    else if (InplaceEditor())
        InplaceEditor()->SetGrid(nullptr);
    m_dataLink->setDataSource(nullptr);
    m_columns.reset();
}

// The selection is cleared first, since its bookmarks are positions in the old data set. A source
// without an open data set gets an explicit LinkActive(false), so the grid is emptied and laid out
// for it too.
void TZdCustomDataGrid::SetDataSource(erp::db::DataSource* value) {
    if (value == m_dataLink->dataSource()) return;
    m_bookmarks->Clear();
    m_dataLink->setDataSource(value);
    if (!m_dataLink->active()) LinkActive(false);
}

Field* TZdCustomDataGrid::GetSelectedField() const {
    const int i = GetSelectedIndex();
    if (!m_columns || i < 0 || i >= m_columns->Count()) return nullptr;
    return m_columns->GetColumn(i)->GetField();
}

QString TZdCustomDataGrid::SelectedCellText() const {
    // The visible editor wins over the field, because it may hold text that has not been handed
    // over yet.
    if (const TZdInplaceEdit* ed = InplaceEditor(); ed && ed->isVisible()) return ed->text();
    const Field* f = GetSelectedField();
    return f ? f->text() : QString();
}

TZdColumn* TZdCustomDataGrid::ColumnByFieldName(const QString& name) const {
    for (int i = 0; i < m_columns->Count(); ++i) {
        TZdColumn* c = m_columns->GetColumn(i);
        if (c->FieldName().compare(name, Qt::CaseInsensitive) == 0) return c;
    }
    return nullptr;
}

// Looks for a visible column from the given one onward, first in the wanted direction and then in
// the other. With five columns, from 4 and direction 1, the first pass ends at once and the second
// tries 3, 2, 1, 0. The starting column itself is not tried. The direction has to be 1 or -1, as
// the inner loop advances by it.
void TZdCustomDataGrid::MoveToShowingColumn(int from, int direction) {
    const int n = m_columns->Count();
    for (int pass = 0; pass < 2; ++pass, direction = -direction)
        for (int i = from + direction; i >= 0 && i < n; i += direction)
            if (m_columns->GetColumn(i)->Showing()) {
                SetSelectedIndex(i);
                return;
            }
}

void TZdCustomDataGrid::SetImeMode(TImeMode value) {
    if (value == m_imeMode) return;
    m_imeMode = value;
    if (InplaceEditor() && InplaceEditor()->isVisible()) InvalidateEditor();
}

void TZdCustomDataGrid::SetImeName(const QString& value) {
    if (value == m_imeName) return;
    m_imeName = value;
    if (InplaceEditor() && InplaceEditor()->isVisible()) InvalidateEditor();
}

void TZdCustomDataGrid::SetReadOnly(bool value) {
    if (value == m_readOnly) return;
    m_readOnly = value;
    if (value) HideEditor();
    LayoutChanged();
}

void TZdCustomDataGrid::SetTitleFont(const QFont& value) {
    m_titleFont = value;
    // Giving the titles their own font also fixes the grid's font at its present value, unless the
    // call comes from changeEvent. All properties are marked as resolved, because Qt would
    // otherwise go on taking the unmarked ones from the parent.
    if (!m_changingTitleFont && !testAttribute(Qt::WA_SetFont)) {
        QFont own = font();
        own.setResolveMask(QFont::AllPropertiesResolved);
        setFont(own);  // the parent's font no longer reaches the grid
    }
    if (m_options & dgTitles) LayoutChanged();
}

void TZdCustomDataGrid::changeEvent(QEvent* e) {
    TZdCustomGrid::changeEvent(e);
    // As long as the grid has no font of its own, the titles follow the inherited one. The flag
    // tells SetTitleFont that this change came from outside and must not fix the grid's font; the
    // small guard lowers it again even if the layout throws.
    if (e->type() != QEvent::FontChange || testAttribute(Qt::WA_SetFont)) return;
    m_changingTitleFont = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_changingTitleFont};
    SetTitleFont(font());
}

void TZdCustomDataGrid::inputMethodEvent(QInputMethodEvent* e) {
    // An input method can begin composing while the grid, not the editor, has the focus. The
    // editor is opened and this very event passed to it, so the first keystrokes of the
    // composition are not lost.
    if (e->commitString().isEmpty() && !e->preeditString().isEmpty() &&
        (TZdCustomGrid::Options() & goEditing)) {
        try {
            if (!EditorMode()) ShowEditor();
        } catch (const std::exception& ex) {
            erp::ReportActionFailure(ex, this);
            e->accept();
            return;
        }
        if (TZdInplaceEdit* ed = InplaceEditor(); ed && ed->isVisible()) {
            QApplication::sendEvent(ed, e);
            return;
        }
    }
    TZdCustomGrid::inputMethodEvent(e);
}

void TZdCustomDataGrid::BeginLayout() {
    // Calls may be nested; only the outermost one locks the column collection, and only its
    // matching EndLayout releases it and lays out.
    if (++m_layoutLock == 1 && m_columns) m_columns->BeginUpdate();
}

void TZdCustomDataGrid::EndLayout() {
    if (m_layoutLock == 1) {
        // The columns are released while the lock is still held, so the change notices they send
        // now only mark the layout as pending. After that the lock is lowered and one layout does
        // the work of all of them. It runs even when nothing was marked.
        if (m_columns) m_columns->EndUpdate();
        m_layoutLock = 0;
        m_layoutPending = false;
        InternalLayout();
        return;
    }
    if (m_layoutLock > 0) --m_layoutLock;
}

void TZdCustomDataGrid::LayoutChanged() {
    if (m_layoutLock > 0) {
        m_layoutPending = true;
        return;
    }
    InternalLayout();
}

void TZdCustomDataGrid::ColumnChanged(TZdColumn*) {
    if (m_layoutLock > 0) {
        m_layoutPending = true;
        return;
    }
    LayoutChanged();
}

bool TZdCustomDataGrid::CanEditAcceptKey(QChar key) {
    return m_dataLink->active() && zdDbFieldAccepts(GetSelectedField(), key);
}

// An open edit state alone is no change: the record must have been modified, or the editor must
// hold text not yet handed over.
bool TZdCustomDataGrid::HasPendingChange() const {
    if (!m_dataLink->active()) return false;
    if (m_dataLink->Modified()) return true;
    const erp::db::DataSet* ds = DataSet();
    return ds && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert) &&
           ds->modified();
}

// More than a question: when the checks pass, it puts the data set into edit state and sets the
// link's modified mark, on the assumption that typed text will follow. Callers that write the
// field directly therefore call Modified(false) afterwards. The result tells whether the data set
// really is in edit state, since the request can be turned down.
bool TZdCustomDataGrid::CanEditModify() {
    if (m_readOnly || !m_dataLink->active() || m_dataLink->readOnly()) return false;
    const int i = GetSelectedIndex();
    if (i < 0 || i >= m_columns->Count()) return false;
    TZdColumn* c = m_columns->GetColumn(i);
    if (c->GetReadOnly()) return false;
    Field* f = c->GetField();
    if (!f || f->readOnly() || !DataSet()->canModify()) return false;
    // A lookup field holds no value of its own; it can be changed exactly when its key field
    // exists and may be written. Other calculated fields are refused.
    if (f->fieldKind() == FieldKind::Lookup) {
        Field* key = f->dataSet()->findField(f->keyFields);
        if (!key || key->readOnly()) return false;
    } else if (f->isCalculated()) {
        return false;
    }
    // These types have no general way to take a value from text, so they can be edited only if the
    // field has a handler that does the conversion.
    if ((f->isBlob() || f->dataType() == FieldType::Bytes || f->dataType() == FieldType::ADT ||
         f->dataType() == FieldType::Array || f->dataType() == FieldType::Cursor) &&
        !f->OnSetText)
        return false;
    m_dataLink->edit();
    if (m_dataLink->editing()) m_dataLink->Modified(true);
    return m_dataLink->editing();
}

void TZdCustomDataGrid::SetEditText(int, int, const QString& value) {
    // Only notes the text. It reaches the field in TGridDataLink::UpdateData, and there only when
    // the modified mark is set.
    m_editText = value;
}

int TZdCustomDataGrid::GetEditLimit() {
    Field* f = GetSelectedField();
    if (f && (f->dataType() == FieldType::String || f->dataType() == FieldType::WideString))
        return f->size();
    return 0;
}

QString TZdCustomDataGrid::GetEditLabel() {
    Field* f = GetSelectedField();
    if (!f) return {};
    if (TZdColumn* c = ColumnByFieldName(f->fieldName())) {
        const QString title = c->Title()->GetCaption().trimmed();
        if (!title.isEmpty()) return title;
    }
    return f->displayLabel();
}

bool TZdCustomDataGrid::CanLeaveColumn() {
    // A handler may itself move the cursor, which leads back here; m_inColExit lets that inner
    // move pass without asking again. The flag is lowered on an exception too, or later moves
    // would no longer be asked about.
    if (m_inColExit || !OnColExit) return true;
    bool can = true;
    QString err;
    m_inColExit = true;
    try {
        OnColExit(this, can, err);
    } catch (...) {
        m_inColExit = false;
        throw;
    }
    m_inColExit = false;
    m_colExitErr = err;
    // The handler's text is shown only when it refuses to let the cursor go. In either case
    // m_colExitErr keeps the text.
    if (!can && !err.isEmpty()) ShowMsgBox(icInformation, QStringLiteral("提示"), err, this);
    return can;
}

void TZdCustomDataGrid::EditButtonClick() {
    // A handler replaces the built-in dialogs completely, and it is not called on a read-only
    // grid.
    if (OnEditButtonClick) {
        if (!m_readOnly) OnEditButtonClick(this);
        return;
    }
    if (m_readOnly) return;  // the popup grids of nested datasets need object fields
    Field* f = GetSelectedField();
    if (!f) return;
    if (f->dataType() == FieldType::Time || f->dataType() == FieldType::DateTime)
        ShowQueryDateDialog(f, this);
    else
        ShowFieldLookup(this);
}

void TZdCustomDataGrid::FireHint(const QString& hint) {
    if (OnHotKeyHint) OnHotKeyHint(this, hint);
}

void TZdCustomDataGrid::DoGridExit() {
    erp::db::DataSet* ds = DataSet();
    if (m_dataLink->active() && ds) {
        // A new record left without an entry is cancelled, if the option says so, and does not
        // stay behind empty. Anything else hands over the pending text, which can throw; OnExit is
        // then not reached, and the focus handlers bring the user back.
        if ((m_options & dgCancelOnExit) && ds->state() == DataSetState::Insert &&
            !ds->modified() && !m_dataLink->Modified())
            ds->cancel();
        else
            m_dataLink->UpdateData();
    }
    if (OnExit) OnExit(this);
}

void TZdCustomDataGrid::CandidatePicked() {
    TZdIMEPad* pad = m_imePad;
    pad->hide();
    const int n = pad->ItemIndex();
    // The choice is read and the index put back to 0 before any handler runs, so a later call does
    // not find the old choice again. An index of 0 means nothing was chosen.
    pad->SetItemIndex(0);
    if (n > 0) {
        QString code;
        if (OnCellImeCode) OnCellImeCode(this, n, code);
        Field* f = GetSelectedField();
        TZdInplaceEdit* ed = InplaceEditor();
        try {
            if (f && CanEditModify()) {
                if (code.isEmpty())
                    f->clear();
                else
                    f->setText(code);
                m_dataLink->Modified(false);
            }
        } catch (...) {
            erp::ReportCurrentFailure(this);
        }
        if (ed) ed->setText(code);
    }
    pad->Candidates().clear();
    if (InplaceEditor()) InplaceEditor()->setFocus(Qt::OtherFocusReason);
}

// Prepares a selection made with Shift and the arrow keys, and has to run before the record moves.
// The result tells the caller whether to select the record it arrives at. Example with anchor 3:
// Down selects 3 and then 4, Down again adds 5. Up from 5 goes toward the anchor, so 5 is removed
// and false returned, as 4 is already selected. A move without select ends the range and clears
// the selection.
bool TZdCustomDataGrid::SelectionStep(int distance, bool select) {
    erp::db::DataSet* ds = DataSet();
    if (!(m_options & dgMultiSelect) || !ds) return false;
    if (!select) {
        m_selecting = false;
        m_bookmarks->Clear();
        return false;
    }
    const Bookmark cur = ds->bookmark();
    if (!m_selecting || m_anchor.isNull() || !ds->bookmarkValid(m_anchor)) {
        m_selecting = true;
        m_anchor = cur;
        m_bookmarks->Insert(cur);
        return true;
    }
    // The comparison is positive below the anchor and negative above it. On the anchor it is 0,
    // and a step either way counts as moving away.
    const int cmp = ds->compareBookmarks(cur, m_anchor);
    const bool toward = (cmp > 0 && distance < 0) || (cmp < 0 && distance > 0);
    if (!toward) return true;
    m_bookmarks->Remove(cur);
    return false;
}

// Matches the columns the grid builds itself to the mapped fields and reuses those that already
// carry a field's name, so their settings survive. Positions below placed are finished. With
// columns A, B, C and fields A, C: A stays, C is found at 2 and moved to 1, and B, now last, is
// deleted. A customized set of columns is not touched.
void TZdCustomDataGrid::BindDefaultColumns() {
    TZdDBGridColumns& cols = *m_columns;
    if (cols.State() != csDefault) return;
    const int mapped = m_dataLink->active() ? m_dataLink->FieldCount() : 0;
    int placed = 0;
    for (int j = 0; j < mapped; ++j) {
        Field* f = m_dataLink->Fields(j);
        if (!f) continue;
        int found = -1;
        for (int i = placed; i < cols.Count(); ++i)
            if (cols.GetColumn(i)->FieldName().compare(f->fieldName(), Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0) {
            cols.AddDefault();
            found = cols.Count() - 1;
        }
        if (found != placed) cols.Move(found, placed);
        TZdColumn* c = cols.GetColumn(placed);
        c->m_field = f;
        c->m_fieldName = f->fieldName();
        ++placed;
    }
    while (cols.Count() > placed) cols.Delete(cols.Count() - 1);
    // One column remains even when there is no field, so the grid has a cell to stand on.
    if (cols.Count() == 0) cols.AddDefault();
}

// Deletes the selected records, or the current one if none is selected. It works on the sorted
// copy, so entries can leave the selection during the loop. A bookmark whose record no longer
// exists is skipped but still dropped from the selection.
void TZdCustomDataGrid::RunDelete(bool fromLast) {
    erp::db::DataSet* ds = DataSet();
    if (!ds) return;
    std::vector<Bookmark> marks = m_bookmarks->Sorted();
    if (marks.empty()) {
        m_bookmarks->Clear();
        ds->deleteRecord();
        return;
    }
    if (fromLast) std::reverse(marks.begin(), marks.end());
    ds->checkBrowseMode();
    ds->disableControls();
    try {
        for (const Bookmark& bm : marks) {
            if (ds->bookmarkValid(bm)) {
                ds->gotoBookmark(bm);
                ds->deleteRecord();
            }
            m_bookmarks->Remove(bm);  // each record leaves the selection as it goes
        }
    } catch (...) {
        // the records not reached stay selected: the list is cleared only after all deletions
        ds->enableControls();
        throw;
    }
    m_bookmarks->Clear();
    ds->enableControls();  // the cursor stays where the deletions left it
}

// =============================================================================================
// TZdCustomDBGrid: creation and properties
// =============================================================================================

TZdDBGridOptions ZdDBGridDefaultOptionsFor(QLocale::Language language) {
    return language == QLocale::Korean
               ? TZdDBGridOptions(kZdDBGridDefaultOptions | dgAlwaysShowEditor)
               : kZdDBGridDefaultOptions;
}

TZdCustomDBGrid::TZdCustomDBGrid(QWidget* parent) : TZdCustomDataGrid(parent) {
    m_columns = std::make_unique<TZdDBGridColumns>(this);
    m_options = ZdDBGridDefaultOptionsFor(QLocale::system().language());
    // Goes with the always visible editor that the same language gets by default: RecordChanged
    // then refreshes the editor only after Esc.
    m_escMarkUsed = QLocale::system().language() == QLocale::Korean;
    m_root = std::make_unique<THeadTreeNode>(QStringLiteral("根接点"));
    SetDesignOptionsBoost(TKVGridOptions(goColSizing));
    SetScrollBars(ssHorizontal);
    SetColCount(2);
    SetRowCount(2);
    ApplyEngineOptions();
    // The engine's scroll bars are limited to the horizontal one, because vertical scrolling here
    // means moving through records. Qt sends actionTriggered for the user's actions only, so the
    // positions set by UpdateScrollBar do not come back as movements.
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_vbar->setObjectName(QStringLiteral("ZdRecordScrollBar"));
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_vbar->setRange(0, 0);
    erp::ConnectAction(this, m_vbar, &QAbstractSlider::actionTriggered,
                       [this](int action) { OnRecordScrollAction(action); });
    InternalLayout();
    PlaceChildren();
}

TZdCustomDBGrid::~TZdCustomDBGrid() {
    if (m_findEdit) {  // it lives on with the form, searching no grid
        m_findEdit->m_closing = true;
        m_findEdit->m_grid = nullptr;
        m_findEdit->hide();
    }
    DetachData();
}

void TZdCustomDBGrid::SetSelectedIndex(int value) {
    // Data columns are counted without the indicator: with it shown, data column 0 is grid column
    // 1. Direction 0 makes MoveCol pull a value out of range back to the nearest end.
    MoveCol(value + m_indicatorOffset, 0);
}

TZdColumn* TZdCustomDBGrid::AddColumn(const QString& fieldName, const QString& caption, int width,
                                      bool readOnly) {
    // The lock gathers the single settings into one layout at EndLayout. An empty caption or a
    // width of 0 leaves the column's own default in place.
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

TZdColumn* TZdCustomDBGrid::ColumnByCaption(const QString& caption) const {
    for (int i = 0; i < m_columns->Count(); ++i) {
        TZdColumn* c = m_columns->GetColumn(i);
        if (c->Title()->GetCaption().compare(caption, Qt::CaseInsensitive) == 0) return c;
    }
    return nullptr;
}

TKVGridOptions TZdCustomDataGrid::LineOptions() const {
    TKVGridOptions o;
    if (m_options & dgColLines) o |= TKVGridOptions(goFixedVertLine | goVertLine);
    if (m_options & dgRowLines) o |= TKVGridOptions(goFixedHorzLine | goHorzLine);
    if (m_options & dgReceiptMode) o |= goReceiptMode;
    return o;
}

void TZdCustomDataGrid::ApplyEngineOptions() {
    TKVGridOptions o = LineOptions();
    if (m_options & dgColumnResize) o |= ResizeOptions();
    if (m_options & dgTabs) o |= goTabs;
    if (m_options & dgRowSelect) o |= goRowSelect;
    if (m_options & dgEditing) o |= goEditing;
    if (m_options & dgAlwaysShowEditor) o |= goAlwaysShowEditor;
    TZdCustomGrid::SetOptions(o);
}

void TZdCustomDataGrid::SetOptions(TZdDBGridOptions value) {
    // Selecting whole rows and editing single cells exclude each other. The editing bits are taken
    // out before the comparison, so asking for both again counts as no change.
    if (value & dgRowSelect) value &= ~(dgEditing | dgAlwaysShowEditor);
    if (value == m_options) return;
    const TZdDBGridOptions layoutOptions = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator |
                                           dgColLines | dgRowLines | dgRowSelect |
                                           dgAlwaysShowSelection;
    // Exclusive or leaves just the bits that differ, so a layout is made only when one of them
    // affects it; the others need no more than a repaint.
    const TZdDBGridOptions changed = value ^ m_options;
    m_options = value;
    if ((changed & dgMultiSelect) && !(value & dgMultiSelect)) m_bookmarks->Clear();
    ApplyEngineOptions();
    if (changed & layoutOptions) LayoutChanged();
    InvalidateGrid();
}

void TZdCustomDBGrid::SetFrozenCols(int value) {
    if (value == m_frozenCols && value < 0) return;
    m_frozenCols = value;
    LayoutChanged();
}

void TZdCustomDBGrid::SetMultiLevelTitles(bool value) {
    if (value == m_multiTitles) return;
    m_multiTitles = value;
    LayoutChanged();
}

THeadTreeNode* TZdCustomDBGrid::TitleLeaf(int dataCol) const {
    if (dataCol < 0 || dataCol >= int(m_leaves.size())) return nullptr;
    return m_leaves[size_t(dataCol)];
}

int TZdCustomDBGrid::VisibleRecordCount() const {
    const int lw = (m_options & dgRowLines) ? GridLineWidth() : 0;
    int fixed = 0;
    for (int i = 0; i < m_titleOffset && i < RowCount(); ++i) fixed += RowHeights(i) + lw;
    // The line width is added because the last row needs no line below it. Example: a viewport of
    // 210, a title row of 24 and rows of 20, with lines of 1, give (210 + 1 - 25) / 21 = 8. Even a
    // very low grid counts as one record, so paging still moves.
    const int n = (viewport()->height() + lw - fixed) / std::max(1, DefaultRowHeight() + lw);
    return std::max(1, n);
}

bool TZdCustomDBGrid::EditorLeftOnEmpty() {
    // Answers true even in the first column, where nothing moves: the editor then takes the key as
    // done.
    MoveCol(Col() - 1, -1);
    return true;
}

QWidget* TZdCustomDBGrid::FindEditWidget() const {
    return m_findEdit;
}

// =============================================================================================
// layout
// =============================================================================================

void TZdCustomDBGrid::LinkActive(bool value) {
    if (!value) HideEditor();
    m_bookmarks->Clear();
    // The fields may go away with the data set, so the columns drop their pointers before the new
    // layout looks them up again.
    for (int i = 0; i < m_columns->Count(); ++i) m_columns->GetColumn(i)->UnbindField();
    m_paintRow = -1;
    LayoutChanged();
    // The record scroll bar shows while records are linked.
    PlaceChildren();
    UpdateScrollBar();
    if (value && (m_options & dgAlwaysShowEditor)) ShowEditor();
}

// Fills the link's map, one entry per column. Customized columns are entered by name whether or
// not the field exists, and the sparse mark allows for the gaps. Otherwise the visible fields are
// entered in the data set's order, and BindDefaultColumns makes the columns to match.
void TZdCustomDBGrid::DefineFieldMap() {
    erp::db::DataSet* ds = DataSet();
    if (m_columns->State() == csCustomized) {
        m_dataLink->SetSparse(true);
        for (int i = 0; i < m_columns->Count(); ++i)
            m_dataLink->AddMapping(m_columns->GetColumn(i)->FieldName());
    } else {
        m_dataLink->SetSparse(false);
        if (ds && DefaultColumns)
            for (int i = 0; i < ds->fieldCount(); ++i)
                if (ds->field(i).visible()) m_dataLink->AddMapping(ds->field(i).fieldName());
    }
}

void TZdCustomDBGrid::InternalLayout() {
    BeginLayout();  // column notifications only mark the layout pending
    // Releases the lock by hand on leaving, even after an exception. EndLayout must not be used
    // for it, because that would start this layout again and never come to an end.
    struct Unlock {
        TZdCustomDBGrid* g;
        ~Unlock() {
            g->m_columns->EndUpdate();
            g->m_layoutLock = 0;
            g->m_layoutPending = false;
        }
    } unlock{this};
    TZdDBGridColumns& cols = *m_columns;
    // columns the grid built go when a stored column follows one of them
    bool sawDefault = false, mixed = false;
    for (int i = 0; i < cols.Count(); ++i) {
        if (!cols.GetColumn(i)->IsStored())
            sawDefault = true;
        else if (sawDefault)
            mixed = true;
    }
    if (mixed)
        for (int i = cols.Count() - 1; i >= 0; --i)
            if (!cols.GetColumn(i)->IsStored()) cols.Delete(i);

    m_indicatorOffset = (m_options & dgIndicator) ? 1 : 0;
    m_dataLink->ClearMapping();
    const bool active = m_dataLink->active();
    if (active) DefineFieldMap();

    // The old bindings are dropped before the default columns are matched, since the map they came
    // from has just been rebuilt.
    for (int i = 0; i < cols.Count(); ++i) cols.GetColumn(i)->UnbindField();
    BindDefaultColumns();

    // columns and fixed columns
    const int n = cols.Count();
    SetColCount(n + m_indicatorOffset);
    int fixedData = 0;
    int counted = 0;
    int i = 0;
    const int frozen = std::max(0, m_frozenCols);
    // Counts visible columns only, but hidden ones between them become fixed too. With 2 frozen
    // columns and the sequence visible, hidden, visible, visible, three columns are fixed.
    for (; i < n && counted < frozen; ++i) {
        ++fixedData;
        if (cols.GetColumn(i)->Showing()) ++counted;
    }
    // Hidden columns right after the frozen ones are fixed as well, so the first column that can
    // scroll is a visible one.
    for (; i < n && !cols.GetColumn(i)->Showing(); ++i) ++fixedData;
    bool anyVisible = false;
    for (int k = 0; k < n; ++k) anyVisible = anyVisible || cols.GetColumn(k)->Showing();
    if (!anyVisible && fixedData > 0) --fixedData;
    int fixedCols = m_indicatorOffset;
    if (active || cols.State() == csCustomized) fixedCols += fixedData;
    // At least one column has to stay outside the fixed part for the cursor. The cursor is moved
    // out of the new fixed area before SetFixedCols makes it fixed.
    fixedCols = std::min(fixedCols, ColCount() - 1);
    if (Col() < fixedCols) MoveCurrent(std::min(fixedCols, ColCount() - 1), Row(), false, true);
    SetFixedCols(fixedCols);

    // titles, row heights and the title tree
    m_leaves.assign(size_t(n), nullptr);
    if (m_options & dgTitles) {
        // the row height follows the font while titles are shown
        const int lw = (m_options & dgRowLines) ? GridLineWidth() : 0;
        const int textRow = QFontMetrics(font()).height() + 3 + lw;
        // A default height above 25 is left as it was set. Below that the font decides, with 20 as
        // the least: a font 15 high gives 15 + 3 + 1 = 19 and so 20, one 18 high gives 22.
        if (DefaultRowHeight() <= 25) SetDefaultRowHeight(std::max(20, textRow));
        if (DefaultRowHeight() < 20) SetDefaultRowHeight(20);
        m_titleOffset = 1;
        if (RowCount() < 2) SetRowCount(2);
        SetFixedRows(1);
        QStringList captions;
        std::vector<int> widths;
        std::vector<int> which;
        for (int k = 0; k < n; ++k) {
            TZdColumn* c = cols.GetColumn(k);
            if (!c->Showing()) continue;
            QString cap = c->Title()->GetCaption();
            // An underscore in a caption separates title levels. One that is to be shown as a
            // character is replaced by U+2017 while the tree is built, and turned back in the
            // nodes afterwards. A nested column Town below the object column Home gets the caption
            // "Home_Town" and so two levels.
            if (!m_multiTitles) cap.replace(QLatin1Char('_'), QChar(0x2017));  // kept whole
            if (TZdColumn* p = c->ParentColumn()) {
                // a nested column stands under the titles of the object columns it belongs
                // to, one title level each
                cap.replace(QLatin1Char('_'), QChar(0x2017));
                for (; p; p = p->ParentColumn())
                    cap = p->Title()->GetCaption().replace(QLatin1Char('_'), QChar(0x2017)) +
                          QLatin1Char('_') + cap;
            }
            captions << cap;
            widths.push_back(c->GetWidth());
            which.push_back(k);
        }
        const int level0 = QFontMetrics(m_titleFont).height() + 4;
        // a group is as wide as its children and one pixel for each line between them
        std::vector<THeadTreeNode*> leaves =
            ZdBuildTitleTree(*m_root, captions, widths, level0, 1, m_titleFont);
        // The tree knows only visible columns, so its leaves are put back at their data column's
        // position. Hidden columns keep null, which the users of TitleLeaf have to expect.
        for (size_t k = 0; k < which.size(); ++k) m_leaves[size_t(which[k])] = leaves[k];
        std::function<void(THeadTreeNode*)> unescape = [&](THeadTreeNode* node) {
            for (THeadTreeNode* child : node->Children()) {
                child->Text.replace(QChar(0x2017), QLatin1Char('_'));
                unescape(child);
            }
        };
        unescape(m_root.get());
        const int titleHeight = std::max(level0, m_root->Height - 1);
        SetRowHeights(0, titleHeight);
    } else {
        m_titleOffset = 0;
        m_root->FreeChildren();
        SetFixedRows(0);
    }
    // These steps build on each other: the number of records that fit depends on the title height
    // just set, and the current row can be placed only when the row count is known.
    UpdateRowCount();
    SetColumnAttributes();
    UpdateActive();
    InvalidateGrid();
}

void TZdCustomDBGrid::SetColumnAttributes() {
    const bool active = m_dataLink->active();
    struct Guard {
        bool& flag;
        Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    };
    static thread_local bool settingWidths = false;
    Guard g(settingWidths);
    for (int i = 0; i < m_columns->Count(); ++i) {
        TZdColumn* c = m_columns->GetColumn(i);
        Field* f = c->GetField();
        bool readOnlyField = !f || f->isCalculated() || f->readOnly();
        // A lookup field counts as calculated, but a choice from its list writes the key field, so
        // the key decides instead.
        if (f && f->fieldKind() == FieldKind::Lookup) {
            Field* key = f->dataSet()->findField(f->keyFields);
            readOnlyField = !key || key->readOnly();
        }
        // Tab and Enter stop only where a value can be entered: the column is visible and
        // writable, bound to a field that can be changed, and has its own TabStop set. KeyDown
        // reads these marks.
        const bool tab =
            c->Showing() && !c->GetReadOnly() && active && f && !readOnlyField && c->TabStop;
        SetTabStops(i + m_indicatorOffset, tab);
        SetColWidths(i + m_indicatorOffset, c->GetWidth());
    }
    if (m_indicatorOffset > 0) {
        SetColWidths(0, 11);
        if (ColWidths(0) < 20) SetColWidths(0, 20);
    } else if (ColCount() > 0 && ColWidths(0) >= 0 && ColWidths(0) < 20) {
        SetColWidths(0, 20);
    }
}

void TZdCustomDBGrid::ColWidthsChanged() {
    TZdCustomGrid::ColWidthsChanged();
    // the user sized a column: the column keeps the width
    if (GridState() != gsColSizing && GridState() != gsNormal) return;
    // During a layout the widths come from the columns themselves and must not be written back to
    // them. The lock is the sign for that.
    if (m_layoutLock > 0 || !(m_dataLink->active() || m_columns->State() == csCustomized)) return;
    for (int i = 0; i < m_columns->Count(); ++i) {
        TZdColumn* c = m_columns->GetColumn(i);
        const int w = ColWidths(i + m_indicatorOffset);
        if (c->Showing() && w > 0 && w != c->GetWidth()) {
            BeginLayout();
            c->SetWidth(w);
            EndLayout();
        }
    }
}

void TZdCustomDBGrid::UpdateRowCount() {
    static thread_local int depth = 0;
    // Changing the row count can resize the viewport, and the resize handlers call this method
    // again; the counter stops that. It is shared by the grids of a thread, not kept per grid.
    if (depth > 0) return;
    ++depth;
    struct D {
        ~D() { --depth; }
    } d;
    if (RowCount() <= m_titleOffset) SetRowCount(m_titleOffset + 1);
    SetFixedRows(m_titleOffset);
    if (m_dataLink->active() && m_dataLink->dataSet()) {
        // The size of the link's window is set first, because the record count read next is the
        // number of records in that window. An empty data set still gets one row below the titles.
        m_dataLink->setBufferCount(VisibleRecordCount());
        const int records = m_dataLink->recordCount();
        SetRowCount(std::max(records, 1) + m_titleOffset);
        if (m_options & dgRowSelect) SetTopRow(FixedRows());
    } else {
        SetRowCount(m_titleOffset + 1);
    }
    // The rows stay where they are and the records move through them, so the first row below the
    // titles has to remain the top row.
    if (TopRow() != FixedRows()) SetTopRow(FixedRows());
    UpdateScrollBar();
}

void TZdCustomDBGrid::UpdateScrollBar() {
    erp::db::DataSet* ds = DataSet();
    QScrollBar* sb = m_vbar;
    if (!sb) return;
    // Setting range and value below is not a user's action; the blocker keeps the bar from
    // announcing it.
    const QSignalBlocker block(sb);
    if (!m_dataLink->active() || !ds) {
        sb->setRange(0, 0);
        return;
    }
    if (ds->isSequenced()) {
        const int count = ds->recordCount();
        const int vis = VisibleRecordCount();
        sb->setPageStep(vis);
        sb->setRange(1, std::max(1, count));
        // A new record that is not yet posted has no number of its own to show, so the thumb stays
        // where it was during an insert.
        if (ds->state() != DataSetState::Insert) sb->setValue(std::max(1, ds->recNo()));
    } else {
        // Without record numbers the bar knows only three resting places: 0 at the beginning, 4 at
        // the end, 2 anywhere between. Positions 1 and 3 stay free as the user's request to go a
        // page up or down, see OnRecordScrollAction.
        sb->setPageStep(1);
        sb->setRange(0, 4);
        sb->setValue(ds->bof() ? 0 : ds->eof() ? 4 : 2);
    }
}

void TZdCustomDBGrid::UpdateActive() {
    if (!m_dataLink->active() || !DataSet()) return;
    // Row and record differ by the title row: with titles shown, active record 3 stands in row 4.
    // The limits keep the result on an existing row while the row count is still behind the data.
    const int row = m_titleOffset + std::clamp(m_dataLink->activeRecord(), 0,
                                               std::max(0, RowCount() - m_titleOffset - 1));
    if (row != Row() && row < RowCount()) {
        if (!(m_options & dgAlwaysShowEditor)) HideEditor();
        MoveCurrent(std::min(std::max(Col(), m_indicatorOffset), ColCount() - 1), row, false, true);
    }
    if (Field* f = GetSelectedField())
        if (f->text() != m_editText) InvalidateEditor();
}

void TZdCustomDBGrid::DataChanged() {
    UpdateRowCount();
    UpdateScrollBar();
    UpdateActive();
    InvalidateEditor();
    InvalidateGrid();
}

void TZdCustomDBGrid::Scroll(int distance) {
    // The active record can lie outside the rows counted last, so the count is brought up to date
    // before UpdateActive limits the row to it.
    if (m_dataLink->activeRecord() >= RowCount() - m_titleOffset) UpdateRowCount();
    UpdateScrollBar();
    const int oldRow = Row();
    UpdateActive();
    if (distance != 0) {
        HideEditor();
        const int vis = VisibleRecordCount();
        if (std::abs(distance) >= vis) {
            InvalidateGrid();
        } else {
            const TGridDrawInfo info = CalcDrawInfo();
            const int rowStep = DefaultRowHeight() + info.Vert.EffectiveLineWidth;
            const int top = info.Vert.FixedBoundary;
            const QRect area(0, top, viewport()->width(), viewport()->height() - top);
            // Moves the picture that is already there by whole rows: a distance of 2 with a step
            // of 21 pixels shifts it up by 42. Only the strip laid open, the indicator column and
            // the old and new current rows have to be painted. For a distance of a full page or
            // more nothing would remain, so everything is painted.
            viewport()->scroll(0, -distance * rowStep, area);
            InvalidateCol(0);
            InvalidateRow(oldRow);
            InvalidateRow(Row());
        }
        if (m_options & dgAlwaysShowEditor) ShowEditor();
    } else {
        // The window of records has not moved, only the current record within it, so two rows are
        // enough.
        InvalidateRow(oldRow);
        InvalidateRow(Row());
    }
}

void TZdCustomDBGrid::EditingChanged() {
    // The indicator's picture changes between arrow, pencil and new-record mark with the edit
    // state.
    if (m_options & dgIndicator) InvalidateCell(0, Row());
}

void TZdCustomDBGrid::RecordChanged(Field* field) {
    InvalidateGrid();
    Field* sel = GetSelectedField();
    // where the editor always shows (Korean systems) it takes the record's text only after Esc
    if ((!field || field == sel) && sel && sel->text() != m_editText &&
        (!m_escMarkUsed || m_escPressed)) {
        InvalidateEditor();
        if (InplaceEditor()) InplaceEditor()->Deselect();
    }
}

// =============================================================================================
// painting
// =============================================================================================

void TZdCustomDBGrid::Paint(QPainter& painter, const QRegion& clip) {
    // -1 says that painting has not moved the link. DrawDataCell sets the link to the record of
    // the row it paints; afterwards, also on an exception, it is put back on the current record,
    // since field values read later would otherwise come from the row painted last.
    m_paintRow = -1;
    try {
        TZdCustomGrid::Paint(painter, clip);
    } catch (...) {
        if (m_paintRow >= 0) m_dataLink->setActiveRecord(m_dataLink->activeRecord());
        m_paintRow = -1;
        throw;
    }
    if (m_paintRow >= 0) m_dataLink->setActiveRecord(m_dataLink->activeRecord());
    m_paintRow = -1;
}

bool TZdCustomDBGrid::HighlightCell(int dataCol, int dataRow, const QString&,
                                    TGridDrawState state) {
    if (dataCol < m_frozenCols) return false;
    // A selected record is highlighted in all its cells outside the frozen columns, whether or not
    // the grid has the focus; the current cell only under the conditions below.
    if ((m_options & dgMultiSelect) && m_dataLink->active() &&
        m_bookmarks->Find(m_dataLink->rowBookmark(dataRow)))
        return true;
    // the selected cell shows highlighted while the grid itself has the focus: not in a work
    // window behind another one
    return (state & gdSelected) && (hasFocus() || (m_options & dgAlwaysShowSelection)) &&
           (m_updateLock == 0 || (m_options & dgRowSelect));
}

// The inset dx applies to left alignment only; right alignment keeps 3 pixels free and centred
// text none. keepAlignment turns the mirroring off. For a figure the width left after the inset
// counts: a cell 60 wide leaves a right-aligned number 57 pixels before it is replaced by signs.
void TZdCustomDBGrid::DrawCellText(QPainter& p, const QRect& rect, int dx, const QString& text,
                                   TAlignment alignment, bool figure, bool keepAlignment) {
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    QRect r = rect;
    if (isRightToLeft() && !keepAlignment) {
        // a right-to-left grid mirrors the alignment
        if (alignment == taLeftJustify)
            alignment = taRightJustify;
        else if (alignment == taRightJustify)
            alignment = taLeftJustify;
    }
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
    p.drawText(r, flags, figure ? ZdFitFigure(p.fontMetrics(), text, r.width()) : text);
    p.restore();
}

QString ZdFitFigure(const QFontMetrics& fm, const QString& text, int width) {
    // A figure cut at the cell's edge would read as another figure (digits or its sign lost):
    // one that does not fit shows "#" across the cell instead, as a spreadsheet does.
    if (fm.horizontalAdvance(text) <= width) return text;
    // Held at 1 or more so the division below is defined. A figure 42 pixels wide in a space of
    // 30, with a sign of 7, becomes 30 / 7 = 4 signs; a very narrow cell still shows one.
    const int hash = std::max(1, fm.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, width / hash), QLatin1Char('#'));
}

void TZdCustomDBGrid::DrawCell(int col, int row, const QRect& rect, TKVGridDrawState state) {
    QPainter* p = Canvas();
    if (!p) return;
    // Negative for the indicator column. The order of the tests matters: the columns may be
    // indexed only after both ends have been checked.
    const int dataCol = col - m_indicatorOffset;
    if (dataCol < 0) {
        DrawIndicatorCell(*p, row, rect);
        return;
    }
    if (dataCol >= m_columns->Count()) {
        p->fillRect(rect, Color());
        return;
    }
    if (!m_columns->GetColumn(dataCol)->Showing()) return;
    if (row < m_titleOffset) {
        DrawTitleCell(*p, dataCol, rect);
        return;
    }
    DrawDataCell(*p, dataCol, row - m_titleOffset, rect, state);
}

void TZdCustomDBGrid::DrawIndicatorCell(QPainter& p, int row, const QRect& rect) {
    const QRect r = rect.adjusted(0, 0, 0, 1);
    if (m_options & dgReceiptMode)
        p.fillRect(r, FixedColor());
    else
        DrawButtonFace(p, r.adjusted(0, 0, -1, -1), row == m_indicatorPressedRow);
    if (row < m_titleOffset || !m_dataLink->active()) return;
    const int dataRow = row - m_titleOffset;
    if (dataRow >= m_dataLink->recordCount()) return;
    const bool current = dataRow == m_dataLink->activeRecord();
    const bool selected =
        m_bookmarks->Count() > 0 && m_bookmarks->Find(m_dataLink->rowBookmark(dataRow));
    if (!current && !selected) return;
    int image = 0;
    erp::db::DataSet* ds = DataSet();
    // The selection mark goes before the others, so a selected record shows it even while it is
    // being edited. The edit and insert pictures can only be reached by the current record, as
    // other unselected rows have returned above.
    if (selected)
        image = 3;
    else if (ds->state() == DataSetState::Edit)
        image = 1;
    else if (ds->state() == DataSetState::Insert)
        image = 2;
    zdDbDrawIndicator(p, rect, image);
    if (current) m_selRow = row;
}

void TZdCustomDBGrid::DrawDataCell(QPainter& p, int dataCol, int dataRow, const QRect& rect,
                                   TKVGridDrawState state) {
    TZdColumn* column = m_columns->GetColumn(dataCol);
    if (!m_dataLink->active() || dataRow >= m_dataLink->recordCount()) {
        p.fillRect(rect, Color());
        return;
    }
    // The link is moved once per row and not for each cell; m_paintRow remembers where it stands.
    // From here the fields answer with the values of the painted record.
    if (dataRow != m_paintRow) {
        m_dataLink->setActiveRecord(dataRow);
        m_paintRow = dataRow;
    }
    Field* f = column->GetField();
    QString text = f ? f->displayText() : QString();
    // The colours are settled in layers, a later one covering an earlier: the column's own, the
    // highlight, the bar of selected records, the event's colour, the disabled look, and last the
    // frozen columns, which are drawn in the grid's colour with black text.
    QColor back = column->GetColor();
    QColor fore = palette().color(QPalette::Text);
    QFont font = column->GetFont();
    if (HighlightCell(dataCol, dataRow, text, state)) {
        back = palette().color(QPalette::Highlight);
        fore = palette().color(QPalette::HighlightedText);
    }
    if ((m_options & dgSelectedBar) && m_bookmarks->Count() > 0 &&
        m_bookmarks->Find(m_dataLink->rowBookmark(dataRow))) {
        back = kZdCl3DLight;
        fore = Qt::black;
    }
    if (f && OnGetCellTextStyle) {
        QString t = text;
        QColor c = fore;
        OnGetCellTextStyle(this, f->fieldName(), t, c);
        // A handler is noticed by its changing the colour: then the cell also becomes bold on
        // light grey. A changed text is taken over in any case.
        if (c != fore) {
            font.setBold(true);
            back = kZdCl3DLight;
            fore = c;
        }
        text = t;
    }
    if (!isEnabled()) fore = palette().color(QPalette::Disabled, QPalette::Text);
    if (dataCol < m_frozenCols) {
        back = Color();
        fore = Qt::black;
    }
    p.fillRect(rect, back);
    // Without default drawing only the background is painted, and the cell's contents are left to
    // the handlers called below.
    if (m_dbDefaultDrawing) {
        p.setFont(font);
        p.setPen(fore);
        if (f && f->dataType() == FieldType::Boolean)
            zdDbDrawCheckBox(p, rect, f->asBoolean());
        else
            DrawCellText(p, rect, 2, text, column->GetAlignment(),
                         f && (erp::db::isIntegerType(f->dataType()) ||
                               erp::db::isFloatType(f->dataType())));
    }
    if (OnDrawDataCell && m_columns->State() == csDefault) OnDrawDataCell(this, rect, f, state);
    if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
    // Comes after the handlers, so the dotted frame lies on top of whatever they have drawn.
    if (m_dbDefaultDrawing && (state & gdFocused) && !(m_options & dgRowSelect) &&
        (hasFocus() || (m_options & dgAlwaysShowSelection)) && m_updateLock == 0 &&
        IsActiveControl()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TZdCustomDBGrid::DrawTitleCell(QPainter& p, int dataCol, const QRect& rect) {
    // Draws the column's own title at the bottom of the title row, then climbs through the groups
    // above it. Each group is drawn whole by every column beneath it, at the same computed place,
    // so it still appears when its first columns have been scrolled away. ExpandButtonAt follows
    // the same path for the mouse, and the two have to stay in step.
    THeadTreeNode* leaf = TitleLeaf(dataCol);
    if (!leaf) {
        p.fillRect(rect, FixedColor());
        return;
    }
    const bool receipt = m_options & dgReceiptMode;
    const int clw = (m_options & dgColLines) ? GridLineWidth() : 0;
    const int sep = (m_options & dgColLines) ? 1 : 0;  // between a group's children
    const TGridDrawInfo info = CalcDrawInfo();
    p.save();
    // a scrolling column's groups stay out of the fixed columns
    if (dataCol + m_indicatorOffset >= FixedCols())
        p.setClipRect(QRect(info.Horz.FixedBoundary, 0,
                            viewport()->width() - info.Horz.FixedBoundary, rect.bottom() + 2));
    p.setFont(m_titleFont);
    QRect cell = rect;
    cell.setTop(rect.bottom() - leaf->Height + 1);
    if (!receipt) cell.setRight(cell.right() + 1);
    p.fillRect(cell, FixedColor());
    // in the grid's title font and text colour: a title's own colour, font and alignment
    // are not drawn
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, leaf->Text);
    if (!receipt) {
        p.setPen(Qt::white);
        p.drawLine(cell.topLeft(), cell.topRight() - QPoint(1, 0));
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(cell.topRight() - QPoint(1, 0), cell.bottomRight() - QPoint(1, 0));
        p.drawLine(cell.bottomLeft(), cell.bottomRight() - QPoint(1, 0));
    }
    // an object column's expand button: the right end of its title cell
    auto expandButton = [&](const QRect& area, bool expanded) {
        const int bw = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const QRect b(area.right() - bw + 1, area.top(), bw, area.height());
        DrawButtonFace(p, b, false);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(b, Qt::AlignCenter, expanded ? QStringLiteral("-") : QStringLiteral("+"));
    };
    TZdColumn* owner = m_columns->GetColumn(dataCol);
    if (owner->IsObjectColumn()) expandButton(cell, owner->Expanded());
    owner = owner->ParentColumn();  // the groups directly above: its object columns
    // the groups above the leaf
    const int indicatorEnd = m_indicatorOffset > 0 ? ColWidths(0) + clw : 0;
    int childLeft = rect.left();
    int childTop = cell.top();
    THeadTreeNode* node = leaf;
    while (node->Host && node->Host != m_root.get()) {
        THeadTreeNode* group = node->Host;
        for (THeadTreeNode* s : group->Children()) {
            if (s == node) break;
            // Walks back over the earlier siblings to the group's left edge: a third child at x =
            // 200 after siblings 60 and 80 wide, with a line of 1, gives 200 - 61 - 81 = 58.
            childLeft -= s->Width + sep;
        }
        QRect area(childLeft, childTop - group->Height, group->Width, group->Height - 1);
        bool cut = false;
        if ((m_options & dgIndicator) && area.left() < indicatorEnd) {
            // A group reaching under the indicator is cut off there and loses its light left line,
            // as that edge is not its real one.
            area.setLeft(indicatorEnd + 1);
            cut = true;
        }
        p.fillRect(area, FixedColor());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, group->Text);
        if ((m_options & dgColLines) && (m_options & dgRowLines) && !receipt) {
            p.setPen(Qt::white);
            p.drawLine(area.topLeft(), area.topRight());
            if (!cut) p.drawLine(area.topLeft(), area.bottomLeft());
            p.setPen(QColor(128, 128, 128));
            p.drawLine(area.topRight(), area.bottomRight());
            p.drawLine(area.bottomLeft(), area.bottomRight());
        }
        if (owner && owner->IsObjectColumn()) expandButton(area, owner->Expanded());
        owner = owner ? owner->ParentColumn() : nullptr;
        p.setPen(receipt ? LineColor() : QColor(Qt::black));
        p.drawLine(QPoint(area.left(), area.bottom() + 1), QPoint(area.right(), area.bottom() + 1));
        node = group;
        childTop = area.top() - 1;
    }
    p.restore();
}

// =============================================================================================
// editing hooks
// =============================================================================================

TZdInplaceEdit* TZdCustomDBGrid::CreateEditor() {
    return new TZdDBGridInplaceEdit(this);
}

bool TZdCustomDBGrid::CanEditShow() {
    // During a layout the columns may have no fields yet, so no editor is shown until it is
    // finished.
    if (m_layoutLock > 0) return false;
    if (!m_dataLink->active()) return false;
    return TZdCustomGrid::CanEditShow();
}

QString TZdCustomDBGrid::GetEditText(int col, int) {
    const int i = col - m_indicatorOffset;
    Field* f = i >= 0 && i < m_columns->Count() ? m_columns->GetColumn(i)->GetField() : nullptr;
    // The text given to the editor is noted as well. UpdateActive and RecordChanged compare the
    // field with it to see whether the editor is out of date, and it is what UpdateData would
    // write.
    m_editText = f ? f->text() : QString();
    return m_editText;
}

QString TZdCustomDBGrid::GetEditMask(int, int) {
    return {};
}

// =============================================================================================
// moving
// =============================================================================================

bool TZdCustomDBGrid::MoveCol(int rawCol, int direction) {
    // Moves the cursor to another column. Pending text is handed over first, and if the field
    // refuses it the exception stops the move. Direction 0 takes the given column, limited to the
    // data columns; 1 or -1 goes on past hidden columns, so from 3 with column 4 hidden, Right
    // arrives at 5. If none is left that way the cursor stays and false is returned. A column that
    // is already current counts as success.
    if (m_dataLink->active()) m_dataLink->UpdateData();
    const int first = m_indicatorOffset;  // the data columns, frozen ones included
    const int last = ColCount() - 1;
    if (last < first) return false;
    if (direction == 0) rawCol = std::clamp(rawCol, first, last);
    if (direction != 0) {
        while (rawCol >= first && rawCol <= last && ColWidths(rawCol) <= 0) rawCol += direction;
        if (rawCol < first || rawCol > last) return false;
    }
    if (rawCol != Col()) {
        const int before = Col();
        if (!m_inColExit) {
            if (!CanLeaveColumn()) return false;
            if (Col() != before) return false;  // the handler moved the cursor itself
        }
        if (!(m_options & dgAlwaysShowEditor)) HideEditor();
        MoveCurrent(rawCol, Row(), true, true);
        UpdateEdit();
        if (OnColEnter) OnColEnter(this);
    }
    return true;
}

bool TZdCustomDBGrid::MoveBy(int distance, bool select) {
    erp::db::DataSet* ds = DataSet();
    if (!ds || !m_dataLink->active()) return false;
    BeginUpdate();
    struct U {
        TZdCustomDBGrid* g;
        ~U() { g->EndUpdate(); }
    } u{this};
    // Has to run before the record changes, because it selects or deselects the one being left;
    // the record arrived at is added at the end.
    const bool extendAway = SelectionStep(distance, select);
    if (EditorMode() && InplaceEditor() && InplaceEditor()->isVisible()) {
        m_dataLink->UpdateData();
        if (m_colExitOnRecordMove && !CanLeaveColumn()) return false;
    }
    // Means a new record nobody has typed into. Such a record is cancelled by moving off it
    // instead of being posted.
    const bool inserting =
        ds->state() == DataSetState::Insert && !ds->modified() && !m_dataLink->Modified();
    const bool atEnd =
        m_dataLink->firstRecordPosition() + m_dataLink->activeRecord() >= ds->recordCount();
    if (distance < 0) {
        if (inserting && atEnd) {
            // Cancelling an untouched record at the end already leads back to the last real
            // record, so a further step up would skip one.
            ds->cancel();
            return true;
        }
        ds->moveBy(distance);
    } else if (distance > 0) {
        if (inserting) {
            // Below a new, empty last record there is nothing, so Down does not add another one.
            if (atEnd) return true;
            ds->cancel();
        } else {
            ds->moveBy(distance);
        }
        // Stepping down beyond the last record may append a new one. Even without dgAllowAdd the
        // cursor goes to the first visible column.
        if (ds->eof() && ds->state() == DataSetState::Browse && ds->canModify() && !m_readOnly &&
            (m_options & dgEditing)) {
            if (m_options & dgAllowAdd) ds->append();
            if (!(m_options & dgAlwaysShowEditor)) HideEditor();
            const int first = m_indicatorOffset;
            if (first < ColCount()) {
                int c = first;
                while (c < ColCount() - 1 && ColWidths(c) <= 0) ++c;
                MoveCurrent(c, Row(), true, true);
            }
            if (OnColEnter) OnColEnter(this);
        }
    }
    if (extendAway) m_bookmarks->Insert(ds->bookmark());
    return true;
}

// =============================================================================================
// keyboard
// =============================================================================================

void TZdCustomDBGrid::keyPressEvent(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Space on a check box the user may change ticks or unticks it, as in the
    // cell's editor; the key types nothing into the cell. The main keyboard's +
    // is no key of the grid; the + of the numeric keypad selects the record.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && e->key() == Qt::Key_Space) {
        Field* f = GetSelectedField();
        bool ticked = false;
        try {
            if (f && f->dataType() == FieldType::Boolean && CanEditModify()) {
                f->setAsBoolean(!f->asBoolean());
                m_dataLink->Modified(false);
                if (InplaceEditor() && InplaceEditor()->isVisible()) InplaceEditor()->setText({});
                ticked = true;
            }
        } catch (...) {
            erp::ReportCurrentFailure(this);
            // Also set after a failure: the key has been dealt with and must not go on to the base
            // class as a typed space.
            ticked = true;
        }
        if (ticked) {
            e->accept();
            return;
        }
    }
    if (keypad && e->key() == Qt::Key_Plus && !(e->modifiers() & Qt::ControlModifier)) {
        // the + of the numeric keypad toggles the current record's selection
        e->accept();
        try {
            // This branch does not pass through KeyDown, so the OnKeyDown handler is called here
            // and may use up the key by setting it to 0. In a column with an ellipsis button +
            // opens the button's dialog, as it does in the editor.
            int k = Qt::Key_Plus;
            if (OnKeyDown) OnKeyDown(this, k, e->modifiers() & ~Qt::KeypadModifier);
            if (k != 0 && m_dataLink->active()) {
                TZdColumn* col = GetSelectedIndex() >= 0 && GetSelectedIndex() < m_columns->Count()
                                     ? m_columns->GetColumn(GetSelectedIndex())
                                     : nullptr;
                if (col && col->ButtonStyle() == cbsEllipsis)
                    EditButtonClick();
                else
                    m_bookmarks->Toggle(DataSet()->bookmark());
            }
        } catch (...) {
            erp::ReportCurrentFailure(this);
        }
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) && keypad && e->key() == Qt::Key_6) {
        e->accept();
        // The same exchange as in the editor: Ctrl with the keypad's 6 is handled as Ctrl+F.
        int k = Qt::Key_F;
        try {
            KeyDown(k, Qt::ControlModifier);
        } catch (...) {
            erp::ReportCurrentFailure(this);
        }
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Ctrl+Enter toggles the selection and types no Enter (the editor stays as it is)
        e->accept();
        int k = Qt::Key_Return;
        try {
            KeyDown(k, e->modifiers() & ~Qt::KeypadModifier);
        } catch (...) {
            erp::ReportCurrentFailure(this);
        }
        return;
    }
    TZdCustomGrid::keyPressEvent(e);
}

void TZdCustomDBGrid::KeyPress(QChar& key) {
    // Typing ends the time after Esc during which RecordChanged may refresh an editor that always
    // shows.
    m_escPressed = false;
    TZdCustomGrid::KeyPress(key);
}

// Handles the keys that move, select, insert and delete, whether they come from the grid, the cell
// editor or the locate edit. The key is a reference: an OnKeyDown handler may replace it, or set
// it to 0 to end the handling. From right to left the two arrows change places, so the code below
// thinks in reading order.
void TZdCustomDBGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (key == 0) return;
    erp::db::DataSet* ds = DataSet();
    if (!m_dataLink->active() || !ds || !CanGridAcceptKey(key, shift)) return;
    if (isRightToLeft()) {
        if (key == Qt::Key_Left)
            key = Qt::Key_Right;
        else if (key == Qt::Key_Right)
            key = Qt::Key_Left;
    }
    BeginUpdate();
    struct U {
        TZdCustomDBGrid* g;
        ~U() { g->EndUpdate(); }
    } u{this};
    const int firstCol = m_indicatorOffset;
    if (shift & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_Up:
            case Qt::Key_PageUp:
                m_bookmarks->Clear();
                // Goes to the first record shown, without shifting the window. Down does the
                // opposite: with 8 records shown and number 3 active, 8 - 3 - 1 = 4 steps lead to
                // number 7, the last.
                ds->moveBy(-m_dataLink->activeRecord());
                break;
            case Qt::Key_Down:
            case Qt::Key_PageDown:
                m_bookmarks->Clear();
                ds->moveBy(m_dataLink->recordCount() - m_dataLink->activeRecord() - 1);
                break;
            case Qt::Key_Home:
                m_bookmarks->Clear();
                ds->first();
                break;
            case Qt::Key_End:
                m_bookmarks->Clear();
                ds->last();
                break;
            case Qt::Key_Left:
                // The direction is given so that a hidden first column is passed over; Ctrl+Right
                // does the same from the other end.
                MoveCol(firstCol, 1);
                break;
            case Qt::Key_Right:
                MoveCol(ColCount() - 1, -1);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                m_bookmarks->Toggle(ds->bookmark());
                break;
            case Qt::Key_Delete:
                // Unlike plain Delete, this works with the editor open and deletes a selection
                // from its first record to its last.
                if (!m_readOnly && !ds->isEmpty() && ds->canModify()) DeleteRecords(false);
                break;
            case Qt::Key_F: {
                Field* f = GetSelectedField();
                if (f && !zdDbIsDateKind(f->dataType())) ShowFindEdit();
                break;
            }
            default:
                break;
        }
        return;
    }
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (shift & Qt::AltModifier) break;
            // The width is tested as well, so a column without any width is not stopped at even if
            // it is marked as a tab stop.
            auto isStop = [this](int c) { return TabStops(c) && ColWidths(c) > 0; };
            const int last = ColCount() - 1;
            if (!(shift & Qt::ShiftModifier)) {
                int n = Col() + 1;
                while (n <= last && !isStop(n)) ++n;
                if (n <= last) {
                    MoveCol(n, 0);
                    break;
                }
                // past the end of the row: the next record (Down's rules, so the last record may
                // append one) and its first column
                if (!MoveBy(1, false)) break;
                int f = firstCol;
                while (f <= last && !isStop(f)) ++f;
                // If no column is a stop, the first data column serves, so Tab and Enter still
                // lead through the records.
                MoveCol(f <= last ? f : firstCol, 0);
            } else {
                int n = Col() - 1;
                while (n >= firstCol && !isStop(n)) --n;
                if (n >= firstCol) {
                    MoveCol(n, 0);
                    break;
                }
                if (!MoveBy(-1, false)) break;
                int l = last;
                while (l >= firstCol && !isStop(l)) --l;
                MoveCol(l >= firstCol ? l : last, 0);
            }
            break;
        }
        case Qt::Key_Escape:
            // Set before Reset, because Reset can lead straight to RecordChanged, which reads this
            // mark to decide whether the editor may take the record's text.
            m_escPressed = true;
            m_dataLink->Reset();
            m_bookmarks->Clear();
            if (!(m_options & dgAlwaysShowEditor)) HideEditor();
            break;
        case Qt::Key_PageUp:
            m_bookmarks->Clear();
            // Pages go directly to the data set and not through MoveBy, so paging past the end
            // does not append a record.
            ds->moveBy(-VisibleRecordCount());
            break;
        case Qt::Key_PageDown:
            m_bookmarks->Clear();
            ds->moveBy(VisibleRecordCount());
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (m_columns->Count() == 1 || (m_options & dgRowSelect)) {
                m_bookmarks->Clear();
                key == Qt::Key_Home ? ds->first() : ds->last();
            } else if (key == Qt::Key_Home) {
                MoveCol(firstCol, 1);
            } else {
                MoveCol(ColCount() - 1, -1);
            }
            break;
        case Qt::Key_Left:
            // With whole rows selected there is no column to move to, so Left and Right step
            // through the records.
            if (m_options & dgRowSelect)
                MoveBy(-1, false);
            else
                MoveCol(Col() - 1, -1);
            break;
        case Qt::Key_Right:
            if (m_options & dgRowSelect)
                MoveBy(1, false);
            else
                MoveCol(Col() + 1, 1);
            break;
        case Qt::Key_Up:
            MoveBy(-1, shift & Qt::ShiftModifier);
            break;
        case Qt::Key_Down:
            MoveBy(1, shift & Qt::ShiftModifier);
            break;
        case Qt::Key_Insert:
            if (ds->canModify() && !m_readOnly && (m_options & dgEditing) &&
                (m_options & dgAllowAdd)) {
                m_bookmarks->Clear();
                ds->insert();
            }
            break;
        case Qt::Key_Delete:
            // In an open editor Delete belongs to the text, so records are deleted only when no
            // editor is visible.
            if (!(EditorMode() && InplaceEditor() && InplaceEditor()->isVisible()) && !m_readOnly &&
                !ds->isEmpty() && ds->canModify())
                DeleteRecords(true);
            break;
        case Qt::Key_F2:
            SetEditorMode(true);
            break;
        default:
            break;
    }
}

void TZdCustomDBGrid::DeleteRecords(bool fromLast) {
    // The question is asked once for the whole selection, and a refusal leaves both records and
    // selection as they are.
    if ((m_options & dgConfirmDelete) &&
        !ConfirmBox(QStringLiteral("询问"), QStringLiteral("您是否确定删除?"), 2, this))
        return;
    RunDelete(fromLast);
}

// =============================================================================================
// the locate edit
// =============================================================================================

void TZdCustomDBGrid::ShowFindEdit() {
    erp::db::DataSet* ds = DataSet();
    if (!m_dataLink->active() || !ds || ds->isEmpty()) {
        QApplication::beep();
        return;
    }
    // The edit is a child of the grid's parent where there is one, so it is not cut off at the
    // grid's border when it is higher than the title.
    QWidget* host = parentWidget() ? parentWidget() : this;
    if (!m_findEdit) m_findEdit = new TFindEdit(this, host);
    TFindEdit* fe = m_findEdit;
    fe->setFont(m_titleFont);
    const QRect cell = CellRect(Col(), 0);
    const int h = fe->sizeHint().height();
    const QRect titleRect = cell.isEmpty() ? QRect(0, 0, 80, h) : cell;
    // Lines up the lower edges of edit and title cell: a title ending at y = 39 and an edit 22
    // high give 39 + 1 - 22 = 18 as its top. If the title cell is not visible, the edit stands 80
    // pixels wide at the grid's upper left.
    const QPoint tl = viewport()->mapTo(host, QPoint(titleRect.left(), titleRect.bottom() + 1 - h));
    fe->setGeometry(QRect(tl, QSize(titleRect.width(), h)));
    fe->m_exitMode = 0;
    // Raised only while the old text is cleared, so that change starts no search.
    fe->m_closing = true;
    fe->clear();
    fe->m_closing = false;
    // Esc comes back to this record, so it has to be noted before the first search moves the
    // cursor.
    m_findBookmark = ds->bookmark();
    fe->show();
    fe->raise();
    fe->setFocus(Qt::OtherFocusReason);
}

void TZdCustomDBGrid::FindTextChanged(const QString& text) {
    if (text.isEmpty() || !m_findEdit || m_findEdit->m_closing) return;
    erp::db::DataSet* ds = DataSet();
    Field* f = GetSelectedField();
    if (!ds || !f) return;
    const erp::db::LocateOptions opts{true, true};
    try {
        // A lookup field's text is not stored in the grid's data set. The text is searched in the
        // lookup data set, and the key found there is then searched in the grid's. A key of
        // several fields is passed as a list of values.
        if (f->fieldKind() == FieldKind::Lookup && f->lookupDataSet) {
            erp::db::DataSet& lds = *f->lookupDataSet;
            const QString resultName = f->lookupResultField.section(QLatin1Char(';'), 0, 0);
            if (!lds.locate(resultName, text, opts)) return;
            const QList<Field*> keys = lds.fieldList(f->lookupKeyFields);
            if (keys.size() == 1) {
                ds->locate(f->keyFields, keys.first()->value(), {});
            } else {
                QVariantList values;
                for (Field* k : keys) values << k->value();
                ds->locate(f->keyFields, QVariant(values), {});
            }
        } else {
            ds->locate(f->fieldName(), text, opts);
        }
    } catch (const std::exception&) {
        QApplication::beep();
    }
}

// Ends the search: with keep the cursor stays on the record found, otherwise it returns to the one
// noted by ShowFindEdit if that still exists. The mark m_closing is up while the edit is hidden,
// because losing the focus would otherwise call this again.
void TZdCustomDBGrid::CloseFindEdit(bool keep) {
    TFindEdit* fe = m_findEdit;
    if (!fe || fe->m_closing) return;
    fe->m_closing = true;
    erp::db::DataSet* ds = DataSet();
    try {
        if (!keep && ds && ds->bookmarkValid(m_findBookmark)) ds->gotoBookmark(m_findBookmark);
    } catch (const std::exception&) {
        QApplication::beep();
    }
    m_findBookmark = {};
    fe->hide();
    fe->selectAll();
    fe->m_closing = false;
    InvalidateGrid();
    setFocus(Qt::OtherFocusReason);
}

// =============================================================================================
// mouse
// =============================================================================================

TGridSizingState TZdCustomDBGrid::CalcSizingState(int x, int y, TGridDrawInfo& info) {
    return TZdCustomGrid::CalcSizingState(x, y, info);
}

void TZdCustomDBGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                                bool doubleClick) {
    if (AcquireFocus && focusPolicy() != Qt::NoFocus && isEnabled() && !hasFocus()) {
        // Taking the focus can run another control's exit code, which may take the focus back. If
        // the grid is not the active control afterwards, the click is dropped.
        setFocus(Qt::MouseFocusReason);
        if (!IsActiveControl()) return;
    }
    if (doubleClick) {
        // a double click does nothing else; OnDblClick is the left button's
        if (button == Qt::LeftButton) DblClick();
        return;
    }
    if (!m_dataLink->active()) {
        TZdCustomGrid::MouseDown(button, shift, x, y, false);
        return;
    }
    TGridDrawInfo info = CalcDrawInfo();
    // Tested before anything is done with the cell, since the place where a column is sized lies
    // within a cell too. The pending text is handed over before the widths change.
    if (CalcSizingState(x, y, info).State != gsNormal) {
        m_dataLink->UpdateData();
        TZdCustomGrid::MouseDown(button, shift, x, y, false);
        return;
    }
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0 || cell.Y < 0) return;
    if (button == Qt::LeftButton && DragKind == dkDock && cell.X == 0 && cell.Y == 0 &&
        FixedCols() > 0 && FixedRows() > 0) {
        StartDocking();
        return;
    }
    // A click on the indicator only selects or deselects that row's record; the cursor and the
    // current record stay where they are.
    if (button == Qt::LeftButton && cell.X < m_indicatorOffset) {
        if (cell.Y >= m_titleOffset) {
            m_indicatorPressedRow = cell.Y;
            InvalidateCell(0, cell.Y);
            m_bookmarks->Toggle(m_dataLink->rowBookmark(cell.Y - m_titleOffset));
        }
        return;
    }
    if (button == Qt::RightButton && cell.Y < m_titleOffset && cell.X >= m_indicatorOffset) {
        // The tools menu opens on release, in MouseUp.
        m_menuPending = true;
        return;
    }
    if (button == Qt::LeftButton && cell.Y < m_titleOffset)
        if (TZdColumn* object = ExpandButtonAt(x, y)) {
            object->SetExpanded(!object->Expanded());
            return;
        }
    if (cell.Y < m_titleOffset) {
        if (m_options & dgColumnResize) {
            m_dataLink->UpdateData();
            TZdCustomGrid::MouseDown(button, shift, x, y, false);
        }
        return;
    }
    erp::db::DataSet* ds = DataSet();
    BeginUpdate();
    struct U {
        TZdCustomDBGrid* g;
        ~U() { g->EndUpdate(); }
    } u{this};
    // Noted before anything moves, since it decides further down whether this is a second click on
    // the same cell, which opens the editor.
    const bool wasCurrent = cell.X == Col() && cell.Y == Row();
    m_dataLink->UpdateData();
    if (!wasCurrent) HideEditor();
    const int delta = cell.Y - Row();
    if (delta != 0) {
        if (ds->state() == DataSetState::Insert && !ds->modified() && !m_dataLink->Modified()) {
            // the untouched new record goes, and the rows below it move up: the clicked
            // record is found by its bookmark rather than by the distance
            const Bookmark clicked = m_dataLink->rowBookmark(cell.Y - m_titleOffset);
            ds->cancel();
            if (!clicked.isNull() && ds->bookmarkValid(clicked)) ds->gotoBookmark(clicked);
        } else {
            // The rows show consecutive records, so the difference in rows is the distance in
            // records: from row 2 to row 5 is 3 records ahead.
            ds->moveBy(delta);
        }
    }
    MoveCol(cell.X, 0);
    if (m_options & dgMultiSelect) {
        // Ctrl adds or removes the clicked record; a plain click makes it the only selected one.
        // It comes after the move, when the data set stands on the clicked record.
        if (shift & Qt::ControlModifier) {
            m_bookmarks->Toggle(ds->bookmark());
        } else {
            m_bookmarks->Clear();
            m_bookmarks->Insert(ds->bookmark());
        }
    }
    if ((button == Qt::LeftButton && wasCurrent) || (m_options & dgAlwaysShowEditor))
        ShowEditor();
    else
        InvalidateEditor();
    // the toolkit's grids tick a check box with the one click that lands on it
    if (!m_libraryEditorHabits && button == Qt::LeftButton && (m_options & dgEditing)) {
        Field* f = GetSelectedField();
        if (f && f->dataType() == FieldType::Boolean && CanEditModify()) {
            f->setAsBoolean(!f->asBoolean());
            m_dataLink->Modified(false);
            InvalidateEditor();
        }
    }
    if (InplaceEditor()) InplaceEditor()->NoteGridClick();
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TZdCustomDBGrid::StartDocking() {
    QDockWidget* dock = nullptr;
    // Looks upward for a dock window but not beyond the grid's own window. The dock window is
    // tested before the search ends, so a floating one, which is a window itself, is found too.
    for (QWidget* w = parentWidget(); w && !dock; w = w->isWindow() ? nullptr : w->parentWidget())
        dock = qobject_cast<QDockWidget*>(w);
    if (!dock ||
        !(dock->features() & (QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable)))
        return;  // no dock window, or one that may not move
    // the press becomes a press on the dock window's title, whose drag docks and floats it;
    // the dock window takes the mouse until the button is released
    QWidget* title = dock->titleBarWidget();
    const QPoint local =
        title ? title->geometry().center()
              : QPoint(dock->width() / 2,
                       dock->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dock) / 2);
    const QPoint global = dock->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &press);
    dock->grabMouse();
    // Waits for the button's release to give the mouse back, then deletes itself. deleteLater is
    // needed because the filter is still running at that moment. It returns false, so the dock
    // window sees the release and ends its drag.
    struct Release : QObject {
        QDockWidget* dock;
        explicit Release(QDockWidget* d) : QObject(d), dock(d) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) {
                if (QWidget::mouseGrabber() == dock) dock->releaseMouse();
                deleteLater();
            }
            return false;
        }
    };
    dock->installEventFilter(new Release(dock));
}

TZdColumn* TZdCustomDBGrid::ExpandButtonAt(int x, int y) const {
    // Finds the object column whose expand button lies at the point, or null. It repeats the
    // geometry of DrawTitleCell from the column's own title upward, group by group, and a change
    // there has to be made here as well. A point inside a title but beside its button gives null.
    const TGridCoord at = MouseCoord(x, y);
    const int dataCol = at.X - m_indicatorOffset;
    if (at.Y != 0 || m_titleOffset == 0 || dataCol < 0 || dataCol >= m_columns->Count())
        return nullptr;
    THeadTreeNode* node = TitleLeaf(dataCol);
    if (!node) return nullptr;
    const int button = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int clw = (m_options & dgColLines) ? GridLineWidth() : 0;
    const QRect cell = CellRect(at.X, 0);
    // from the column's own title cell up through the groups above it: the groups directly
    // above a nested column are the titles of its object columns, innermost first
    TZdColumn* owner = m_columns->GetColumn(dataCol);
    int left = cell.left(), right = cell.right();
    int bottom = cell.bottom(), top = cell.bottom() - node->Height + 1;
    for (;;) {
        if (y >= top && y <= bottom)
            return owner && owner->IsObjectColumn() && x > right - button && x <= right ? owner
                                                                                        : nullptr;
        THeadTreeNode* group = node->Host;
        if (!group || group == m_root.get()) return nullptr;
        for (THeadTreeNode* s : group->Children()) {
            if (s == node) break;
            left -= s->Width + clw;
        }
        right = left + group->Width - 1;
        bottom = top - 1;
        top -= group->Height;
        owner = owner ? owner->ParentColumn() : nullptr;
        node = group;
    }
}

QMenu* TZdCustomDBGrid::ColumnPopupMenuAt(const QPoint& viewportPos) const {
    const TGridCoord at = MouseCoord(viewportPos.x(), viewportPos.y());
    const int dc = at.X - m_indicatorOffset;
    if (at.Y < m_titleOffset || dc < 0 || dc >= m_columns->Count()) return nullptr;
    return m_columns->GetColumn(dc)->PopupMenu();
}

void TZdCustomDBGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    if (m_menuPending) {
        // Lowered before the menu opens, so it is not still set if the menu leads to further mouse
        // events.
        m_menuPending = false;  // the tools menu opens here
        ZdPopupGridToolsMenu(this, QPoint(x, y));
        return;
    }
    // Read before the base class runs, because finishing the drag there may reset the state. The
    // end of sizing a column is not to count as a click on its title.
    const bool sized = GridState() == gsColSizing || GridState() == gsRowSizing;
    if (m_indicatorPressedRow >= 0) {
        InvalidateCell(0, m_indicatorPressedRow);
        m_indicatorPressedRow = -1;
    }
    TZdCustomGrid::MouseUp(button, shift, x, y);
    if (!sized && button == Qt::RightButton) {
        // a data column's own menu pops up where the button was released
        if (QMenu* menu = ColumnPopupMenuAt(QPoint(x, y)))
            menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
        return;
    }
    if (sized || button != Qt::LeftButton) return;
    TZdInplaceEdit* ed = InplaceEditor();
    // A release over the editor belongs to its text and is not reported as a click on the cell.
    if (ed && ed->isVisible() && ed->geometry().contains(QPoint(x, y))) return;
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < m_indicatorOffset || cell.Y < 0) return;
    const int dataCol = cell.X - m_indicatorOffset;
    if (dataCol >= m_columns->Count()) return;
    if (cell.Y < m_titleOffset) {
        if (OnTitleClick) OnTitleClick(m_columns->GetColumn(dataCol));
    } else if (OnCellClick) {
        const int cur = GetSelectedIndex();
        // The handler gets the column the cursor is in, which differs from the clicked one if
        // OnColExit refused the move.
        if (cur >= 0 && cur < m_columns->Count()) OnCellClick(m_columns->GetColumn(cur));
    }
}

bool TZdCustomDBGrid::DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos) {
    if (OnMouseWheel && OnMouseWheel(this, shift, delta, pos)) return true;
    // The wheel moves one record per event, whatever the size of the turn, and counts as handled
    // even without open data. A handler of the program may take the event over first.
    if (!m_dataLink->active()) return true;
    if (delta < 0)
        MoveBy(1, false);
    else if (delta > 0)
        MoveBy(-1, false);
    return true;
}

void TZdCustomDBGrid::TimedScroll(bool left, bool right, bool up, bool down) {
    erp::db::DataSet* ds = DataSet();
    if (m_dataLink->active() && ds) {
        // Goes one record beyond the edge of the window, so the window shifts by one: with 8
        // records shown and number 2 active, up moves by -3 and down by 6. The base class scrolls
        // only sideways, since the rows themselves stay in place.
        if (up) ds->moveBy(-m_dataLink->activeRecord() - 1);
        if (down) ds->moveBy(m_dataLink->recordCount() - m_dataLink->activeRecord());
    }
    if (left || right) TZdCustomGrid::TimedScroll(left, right, false, false);
}

void TZdCustomDBGrid::TopLeftChanged() {
    TZdCustomGrid::TopLeftChanged();
    // A group's title spans several columns and is drawn from each of them, so after scrolling
    // sideways the whole title row has to be painted.
    InvalidateTitles();
}

void TZdCustomDBGrid::InvalidateTitles() {
    if (m_titleOffset > 0) InvalidateGridRect({0, 0, ColCount() - 1, m_titleOffset - 1});
}

void TZdCustomDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    const int from = fromIndex - m_indicatorOffset;
    const int to = toIndex - m_indicatorOffset;
    if (from < 0 || to < 0 || from >= m_columns->Count()) return;
    // a column the grid built moves its field among the dataset's fields (the layout follows
    // the fields); a stored column moves with its nested columns
    m_columns->GetColumn(from)->SetIndex(to);
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

// Turns the scroll bar's actions into record movements. A single step goes one record beyond the
// edge of the window, as in TimedScroll, so that it scrolls visibly and does not only move the
// cursor inside.
void TZdCustomDBGrid::OnRecordScrollAction(int action) {
    erp::db::DataSet* ds = DataSet();
    if (!ds || !m_dataLink->active() || focusPolicy() == Qt::NoFocus) return;
    try {
        if (AcquireFocus && !hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                ds->moveBy(-m_dataLink->activeRecord() - 1);
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                ds->moveBy(m_dataLink->recordCount() - m_dataLink->activeRecord());
                break;
            case QAbstractSlider::SliderPageStepSub:
                ds->moveBy(-VisibleRecordCount());
                break;
            case QAbstractSlider::SliderPageStepAdd:
                ds->moveBy(VisibleRecordCount());
                break;
            case QAbstractSlider::SliderToMinimum:
                ds->first();
                break;
            case QAbstractSlider::SliderToMaximum:
                ds->last();
                break;
            case QAbstractSlider::SliderMove: {
                // Qt sends the signal before the new value is taken over, so the target is in
                // sliderPosition and not yet in value.
                const int pos = m_vbar->sliderPosition();
                if (ds->isSequenced()) {
                    const int count = ds->recordCount();
                    if (pos <= 1)
                        ds->first();
                    else if (pos >= count)
                        ds->last();
                    else
                        ds->setRecNo(pos);
                } else {
                    switch (pos) {
                        case 0:
                            ds->first();
                            break;
                        case 1:
                            ds->moveBy(-VisibleRecordCount());
                            break;
                        case 3:
                            ds->moveBy(VisibleRecordCount());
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
        // Sets the thumb to where the data set really stands: without record numbers, a thumb
        // dragged to 1 has gone a page up and springs back to 2 if that is not the beginning.
        UpdateScrollBar();
    } catch (...) {
        erp::ReportCurrentFailure(this);
    }
}

// =============================================================================================
// focus, size, the candidate pad
// =============================================================================================

void TZdCustomDBGrid::focusInEvent(QFocusEvent* e) {
    TZdCustomGrid::focusInEvent(e);
    // The editor shows its own hint for its cell, so the grid's general one is given only when no
    // editor is visible.
    if (!(InplaceEditor() && InplaceEditor()->isVisible()))
        FireHint(QStringLiteral(" [+键]: 选择当前记录 ") +
                 QStringLiteral(" [CTRL键] + [F键]: 查找当前列 "));
}

void TZdCustomDBGrid::focusOutEvent(QFocusEvent* e) {
    QWidget* now = QApplication::focusWidget();
    TZdCustomGrid::focusOutEvent(e);
    // Going to the editor or the locate edit is a move within the grid, and switching windows or
    // opening a menu is no departure either. Only other changes of focus hand over the pending
    // text through DoGridExit.
    if (now == InplaceEditor() || now == this || (m_findEdit && now == m_findEdit)) return;
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    try {
        DoGridExit();
    } catch (...) {
        setFocus(Qt::OtherFocusReason);
        erp::ReportCurrentFailure(this);
    }
}

bool TZdCustomDBGrid::viewportEvent(QEvent* e) {
    const bool r = TZdCustomGrid::viewportEvent(e);
    if (e->type() == QEvent::Resize) {
        // The base class has placed the viewport by now. The bar is fitted to its new size, and
        // then the number of records that fit is counted again.
        PlaceChildren();
        UpdateRowCount();
    }
    return r;
}

bool TZdCustomDBGrid::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) PlaceChildren();
    return TZdCustomGrid::event(e);
}

// Reserves room at the viewport's edge for the record scroll bar and the footer and puts the bar
// there. The bar has room only while a data set is linked and open.
void TZdCustomDBGrid::PlaceChildren() {
    const int bar = m_dataLink->active() && m_vbar
                        ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                        : 0;
    const QMargins want(0, 0, bar, FooterHeight());
    // Set only when it differs: new margins resize the viewport, and that resize leads back here
    // through viewportEvent.
    if (viewportMargins() != want) setViewportMargins(want);
    if (m_vbar) {
        const QRect vp = viewport()->geometry();
        m_vbar->setVisible(bar > 0);
        if (bar > 0)
            m_vbar->setGeometry(vp.right() + 1, vp.top(), bar, vp.height() + FooterHeight());
    }
}

void TZdCustomDBGrid::resizeEvent(QResizeEvent* e) {
    TZdCustomGrid::resizeEvent(e);
    PlaceChildren();
    UpdateRowCount();
    InvalidateTitles();
}

void TZdCustomDBGrid::changeEvent(QEvent* e) {
    TZdCustomDataGrid::changeEvent(e);
    // Row and title heights depend on the font, so a new font needs a full layout, while a change
    // of the enabled state only alters text colours and needs a repaint.
    if (e->type() == QEvent::FontChange) LayoutChanged();
    if (e->type() == QEvent::EnabledChange) InvalidateGrid();
}
