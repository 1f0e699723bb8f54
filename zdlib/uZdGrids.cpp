/*
 * Draws a scrollable grid of cells in a Qt scroll area, turns key, mouse, wheel and scroll-bar
 * input into moves of the current cell, the anchor and the top-left cell, and lays a line edit
 * over the current cell for typing. The arithmetic comes from the model m_m; the code here changes
 * the model, then scrolls or repaints the pixels concerned and brings scroll bars and editor into
 * line. A layout from CalcDrawInfo is a snapshot, to be taken again after a change. Grid and
 * editor share m_editorCol and m_editorRow, the cell whose text is being edited (-1 for none), and
 * HideEdit writes the text back before it resets them. The grid's key, mouse, wheel and timer
 * handlers pass exceptions to ReportFailure, so the methods below them may throw.
 */
#include "zdlib/uZdGrids.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "platform/db/DbError.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimit.h"
#include "zdlib/uZdFormLook.h"

namespace {

// The same timer serves range selection and the dragging of rows and columns; timerEvent tells
// them apart by m_gridState.
constexpr int kZdGridSelectTimerMs = 60;  // milliseconds between automatic scroll steps

// The character a key event types (Enter, Backspace, Escape and Tab included), or none.
QChar zdGridCharOf(const QKeyEvent* e) {
    const int key = e->key();
    const auto mods = e->modifiers();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QChar(u'\r');
        case Qt::Key_Backspace:
            return QChar(u'\b');
        case Qt::Key_Escape:
            return QChar(0x1b);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Shift+Tab arrives as Backtab and gives the same tab character as Tab; with Alt
            // neither gives one.
            return (mods & Qt::AltModifier) ? QChar() : QChar(u'\t');
        default:
            break;
    }
    // Alt combinations count as shortcuts: without a character they neither open the editor nor
    // put text into the cell.
    if (mods & Qt::AltModifier) return {};
    if (mods & Qt::ControlModifier) {
        // Ctrl with a letter types its control code (Ctrl+V is 0x16).
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(char16_t(key - Qt::Key_A + 1));
        return {};
    }
    const QString text = e->text();
    if (text.isEmpty()) return {};
    const QChar c = text.at(0);
    // Control codes and DEL (127) count as no character. The Delete key therefore yields none,
    // which is why EditKeyDown asks for permission to change the text itself.
    return c.unicode() >= 32 && c.unicode() != 127 ? c : QChar();
}

// The form a widget lies on: the nearest window around it, or the work window it is part of
// (a work window is a child of its frame in the main window's work area, not a window).
QWidget* zdGridForm(QWidget* w) {
    // The walk starts with w itself. For an MDI child it returns the widget directly inside the
    // QMdiSubWindow, not the frame, so that keyPressEvent can test that widget for being a
    // QDialog. A null w gives nullptr.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p->parentWidget())) return p;
    return nullptr;
}

// Searches the whole widget tree below the window. A hidden or disabled default button does not
// count, so Enter then stays with the grid.
bool zdGridHasDefaultButton(QWidget* window) {
    const auto buttons = window->findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [](QPushButton* b) {
        return b->isDefault() && b->isVisible() && b->isEnabled();
    });
}

// The way back from a character to a key code, for the key events that TypeChar makes up. Letters
// go to upper case first, as Qt names its keys that way: 'a' gives 0x41, Key_A. Characters beyond
// ASCII have no key here and become Key_unknown; the event's text still carries them.
int zdGridKeyOfChar(QChar c) {
    switch (c.unicode()) {
        case u'\r':
            return Qt::Key_Return;
        case u'\b':
            return Qt::Key_Backspace;
        case u'\t':
            return Qt::Key_Tab;
        case 0x1b:
            return Qt::Key_Escape;
        default:
            break;
    }
    // Comes after the switch because Backspace (8), Tab (9) and Return (13) lie in 1..26 as well.
    // Example: 0x16 is 22, and Key_A + 21 is Key_V.
    if (c.unicode() >= 1 && c.unicode() <= 26) return Qt::Key_A + c.unicode() - 1;
    const QChar u = c.toUpper();
    return u.unicode() < 128 ? int(u.unicode()) : Qt::Key_unknown;
}

// The keys that ask for a context menu.
bool zdIsMenuKey(const QKeyEvent* k) {
    // The keypad flag is masked out before the comparison, which demands exactly Shift:
    // Ctrl+Shift+F10 is no menu key.
    return k->key() == Qt::Key_Menu ||
           (k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
}

}  // namespace

// =============================================================================================
// TZdInplaceEdit
// =============================================================================================

TZdInplaceEdit::TZdInplaceEdit(TZdCustomGrid* owner)
    : QLineEdit(owner ? owner->viewport() : nullptr), m_grid(owner) {
    setFocusPolicy(Qt::ClickFocus);  // no tab stop of its own
    setAcceptDrops(false);
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Hidden explicitly, because Qt shows a child together with its parent unless it was hidden by
    // a call. InternalMove shows the edit once there is a cell to cover.
    QWidget::hide();
    // A change of the text goes to the cell at once, through UpdateText and SetEditText. m_loading
    // stops this while UpdateContents fills the edit; without it the clear() there would write an
    // empty text into the cell being loaded. The exception is caught here because Qt does not
    // support exceptions that leave a slot.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_grid || m_loading) return;
        try {
            m_grid->UpdateText();
        } catch (...) {
            m_grid->ReportFailure();
        }
    });
}

void TZdInplaceEdit::BoundsChanged() {
    // the text runs 2 pixels inside the cell; the line edit keeps its caret in view itself
    setTextMargins(2, 2, 2, 0);
}

// Loads the grid's current cell into the edit. The caller must have set m_editorCol and
// m_editorRow to the same cell, as UpdateEdit does, since later changes are written to that pair.
// The input mask is set before the text so that the text is fitted into the mask of its own cell
// and not of the previous one.
void TZdInplaceEdit::UpdateContents() {
    if (!m_grid) return;
    m_loading = true;
    clear();
    // The cell's limit before its text: a longer paste keeps what fits, and the user is told.
    m_limit = m_grid->GetEditLimit();
    // A limit of -1 marks a cell whose text may not change; UpdateEdit reads it from m_limit. The
    // length limiter gets 0 in that case, the value the base GetEditLimit returns.
    erp::ui::LimitTextLength(this, std::max(m_limit, 0), m_grid->GetEditLabel());
    setInputMask(m_grid->GetEditMask(m_grid->Col(), m_grid->Row()));
    setText(m_grid->GetEditText(m_grid->Col(), m_grid->Row()));
    m_loading = false;
}

// Puts the edit over a cell rectangle in viewport coordinates. An empty rectangle, as for a cell
// that is out of view, hides it instead. With redraw false a visible edit skips the final repaint,
// but a hidden one is repainted in either case because it is only now shown.
void TZdInplaceEdit::InternalMove(const QRect& rect, bool redraw) {
    if (rect.isEmpty()) {
        Hide();
        return;
    }
    redraw = redraw || !isVisible();
    // Must come before setGeometry: it repaints the grid at the edit's present geometry, which is
    // the place about to be uncovered.
    Invalidate();
    setGeometry(rect);
    if (!isVisible()) QWidget::show();
    BoundsChanged();
    if (redraw) Invalidate();
    // The grid hands its focus on so that keys reach the text. When the focus is in another
    // control, as can happen with goAlwaysShowEditor, the edit appears without taking it.
    if (m_grid && m_grid->hasFocus()) setFocus(Qt::OtherFocusReason);
}

void TZdInplaceEdit::Move(const QRect& rect) {
    InternalMove(rect, true);
}

// Used while the grid scrolls: the edit follows its cell without the extra repaint that Move asks
// for.
void TZdInplaceEdit::UpdateLoc(const QRect& rect) {
    InternalMove(rect, false);
}

void TZdInplaceEdit::Hide() {
    if (!isVisible()) return;
    Invalidate();
    // The window's focus widget counts as focused even while the window is
    // not active (a message box shown from the grid has just closed):
    // hiding it would hand the focus to the next widget of the whole main
    // window, another work window among them.
    const bool hadFocus = hasFocus() || (window() && window()->focusWidget() == this);
    // The focus is given to the grid before the edit disappears. The flag around setFocus tells
    // the grid's focusInEvent where the focus comes from; it is set for the length of that one
    // call.
    if (hadFocus && m_grid) {
        m_grid->m_focusFromEditor = true;
        m_grid->setFocus(Qt::OtherFocusReason);
        m_grid->m_focusFromEditor = false;
    }
    QWidget::hide();
}

// Leaves the caret behind the last character, so that typing adds to the text. After loading, by
// contrast, the whole text is selected and typing replaces it.
void TZdInplaceEdit::Deselect() {
    deselect();
    setCursorPosition(text().length());
}

void TZdInplaceEdit::Invalidate() {
    update();
    if (m_grid && isVisible()) m_grid->viewport()->update(geometry());
}

// Sorts the keys between grid and line edit. True means the key is used up; false lets
// keyPressEvent go on to the character and the line edit. The key is passed by reference, and an
// OnKeyDown handler that sets it to 0 swallows it. Needs a grid, which keyPressEvent has checked.
bool TZdInplaceEdit::EditKeyDown(int& key, Qt::KeyboardModifiers shift) {
    TZdCustomGrid* g = m_grid;
    const TKVGridOptions opts = g->Options();
    const bool ctrl = shift & Qt::ControlModifier;
    // KeyDown calls OnKeyDown itself. Returning straight away keeps the call at the end of the
    // method from firing the event a second time for the same key.
    auto sendToGrid = [&] {
        g->KeyDown(key, shift);
        key = 0;
        return true;
    };
    const int len = text().length();
    // Without a selection both ends are the caret position, so the tests below cover a caret and a
    // selection alike.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Escape:
            return sendToGrid();
        case Qt::Key_Tab:
            if (!(shift & Qt::AltModifier)) return sendToGrid();
            break;
        case Qt::Key_Insert: {
            // The keypad's Insert is the same key.
            const Qt::KeyboardModifiers mods = shift & ~Qt::KeypadModifier;
            if (mods == Qt::NoModifier) return sendToGrid();
            // Shift+Insert pastes, so it is swallowed in a cell that may not change. Ctrl+Insert,
            // which copies, passes through to the line edit.
            if (mods == Qt::ShiftModifier && !g->CanEditModify()) return true;
            break;
        }
        case Qt::Key_Left:
        case Qt::Key_Home:
            // With goAlwaysShowEditor the arrows leave the cell once the text has nothing more to
            // offer in that direction. For "abc": all selected (0 to 3) or the caret at 0 sends
            // Left to the grid, a caret at 1 keeps it in the text. Without the option these keys
            // stay in the editor.
            if ((opts & goAlwaysShowEditor) &&
                (ctrl || (selStart == 0 && (selEnd == 0 || selEnd == len))))
                return sendToGrid();
            break;
        case Qt::Key_Right:
        case Qt::Key_End:
            // The mirror of the case above. For "abc": a caret at 3 or the whole text selected
            // sends Right to the grid, while a selection from 1 to 3 stays in the editor.
            if ((opts & goAlwaysShowEditor) &&
                (ctrl || ((selStart == 0 || selStart == selEnd) && selEnd == len)))
                return sendToGrid();
            break;
        case Qt::Key_F2:
            // The handler is asked first and may swap or clear the key. F2 has its own meaning,
            // dropping the selection, only if it is still F2 afterwards.
            if (g->OnKeyDown) g->OnKeyDown(g, key, shift);
            if (key == Qt::Key_F2) {
                Deselect();
                return true;
            }
            break;
        case Qt::Key_Delete:
            // Delete produces no character, so the check in EditKeyPress would not see it.
            if (!g->CanEditModify()) return true;
            break;
        default:
            break;
    }
    if (key != 0 && g->OnKeyDown) g->OnKeyDown(g, key, shift);
    return key == 0;
}

// Passes one typed character through the grid's rules and returns the character to insert, or none
// to drop it. The order matters: KeyPress first, since its handler may replace or clear the
// character, then the question whether the cell accepts it, and last whether the text may change
// at all. CanEditModify is therefore not asked about a character already refused.
QChar TZdInplaceEdit::EditKeyPress(QChar key, Qt::KeyboardModifiers) {
    TZdCustomGrid* g = m_grid;
    g->KeyPress(key);  // where '+' becomes no key and Enter may close the editor
    if (key.isNull()) return {};
    const char16_t c = key.unicode();
    if (c > 31 && !g->CanEditAcceptKey(key)) {
        QApplication::beep();
        return {};
    }
    // The characters that alter the text: Backspace, Ctrl+V (0x16), Ctrl+X (0x18) and printable
    // ones. Ctrl+C is 0x03 and passes, so a cell that may not change can still be copied.
    if ((c == u'\b' || c == 0x16 || c == 0x18 || c >= 32) && !g->CanEditModify()) return {};
    // Enter arrives here with goAlwaysShowEditor; otherwise KeyPress has toggled the editor and
    // cleared the key. It switches between the whole text selected and the caret at the end.
    if (c == u'\r') {
        if (hasSelectedText() && selectedText() == text())
            Deselect();
        else
            selectAll();
        return {};
    }
    if (c == u'\t' || c == 0x1b) return {};
    return key;
}

// Enters a character that did not come as a key event of this edit: the one that opened the
// editor, or text from an input method sent to the grid. It runs through the same filter as a
// typed one.
void TZdInplaceEdit::TypeChar(QChar ch) {
    if (!m_grid) return;
    try {
        QChar c = EditKeyPress(ch, Qt::NoModifier);
        if (c.isNull()) return;
        // The event carries both a key code and a text, because the line edit knows Backspace by
        // its key and takes printable characters from the text. It goes directly to QLineEdit's
        // handler; this class's own keyPressEvent would filter the character a second time.
        QKeyEvent ev(QEvent::KeyPress, zdGridKeyOfChar(c), Qt::NoModifier, QString(c));
        QLineEdit::keyPressEvent(&ev);
    } catch (...) {
        m_grid->ReportFailure();
    }
}

void TZdInplaceEdit::keyPressEvent(QKeyEvent* e) {
    if (!m_grid) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    try {
        int key = e->key();
        Qt::KeyboardModifiers shift = e->modifiers();
        // Shift+Tab is turned into Tab with Shift, so that the code below and the grid's key table
        // have one key to know. keyPressEvent of the grid does the same.
        if (key == Qt::Key_Backtab) {
            key = Qt::Key_Tab;
            shift |= Qt::ShiftModifier;
        }
        if (EditKeyDown(key, shift)) {
            e->accept();
            return;
        }
        // Taken from the event itself, as the local key and shift may have been changed above or
        // by a handler.
        const QChar ch = zdGridCharOf(e);
        if (!ch.isNull()) {
            if (EditKeyPress(ch, shift).isNull()) {
                e->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(e);
    } catch (...) {
        m_grid->ReportFailure();
    }
}

// Releases belong to the grid while the editor has the focus, so that OnKeyUp fires in both cases.
void TZdInplaceEdit::keyReleaseEvent(QKeyEvent* e) {
    if (!m_grid) return QLineEdit::keyReleaseEvent(e);
    m_grid->keyReleaseEvent(e);
}

void TZdInplaceEdit::mousePressEvent(QMouseEvent* e) {
    if (m_grid && e->button() == Qt::MiddleButton && !m_grid->CanEditModify()) {
        e->accept();  // no paste of the selection clipboard into a cell that may not change
        return;
    }
    if (m_grid && e->button() == Qt::LeftButton && m_clickTime.isValid() &&
        m_clickTime.elapsed() < QApplication::doubleClickInterval()) {
        // a quick second click after the click on the grid that opened the editor
        m_clickTime.invalidate();
        m_grid->DblClick();
        e->accept();
        return;
    }
    // A slower click, or one with another button, ends the waiting for a second click and is
    // handled as an ordinary click into the text.
    m_clickTime.invalidate();
    QLineEdit::mousePressEvent(e);
}

// A double click counts as one on the grid's cell; the line edit's own reaction, selecting a word,
// does not take place.
void TZdInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_grid) return QLineEdit::mouseDoubleClickEvent(e);
    m_grid->DblClick();
    e->accept();
}

// The wheel moves through the rows of the grid even while the pointer is over the editor.
void TZdInplaceEdit::wheelEvent(QWheelEvent* e) {
    if (!m_grid) return QLineEdit::wheelEvent(e);
    m_grid->wheelEvent(e);
}

void TZdInplaceEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!m_grid) return;
    QWidget* now = QApplication::focusWidget();
    // Hide gives the focus to the grid, which is no exit: the grid as a whole still has it.
    if (now == m_grid) return;
    // Another window or a popup menu took the focus for a while. The editor stays open, since the
    // focus normally returns to it.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // the focus left the grid for another control: the grid's exit
    try {
        m_grid->DoExit();
    } catch (...) {
        m_grid->ReportFailure();
    }
}

// Takes the events that must be decided before the base class acts on them. Tab is the reason for
// catching keys here: QWidget::event turns it into a change of focus before keyPressEvent would be
// called. What is not returned from goes on to QLineEdit.
bool TZdInplaceEdit::event(QEvent* e) {
    // Text an input method commits is typing like any other: each character
    // goes the way of a typed one ('+' dropped, the grid's key-press event, the
    // characters the cell accepts, the grid asked whether it may change, which
    // also puts the record into edit state so that the text is written back).
    if (m_grid && e->type() == QEvent::InputMethod &&
        !static_cast<QInputMethodEvent*>(e)->commitString().isEmpty()) {
        auto* im = static_cast<QInputMethodEvent*>(e);
        QString kept;
        try {
            for (const QChar ch : im->commitString())
                if (const QChar k = EditKeyPress(ch, Qt::NoModifier); !k.isNull()) kept += k;
        } catch (...) {
            m_grid->ReportFailure();
            return true;
        }
        // When characters were dropped or replaced, a copy of the event goes on with the kept text
        // and the same preedit text, attributes and replacement range. It is sent even if nothing
        // was kept, so that the composition in progress still ends.
        if (kept != im->commitString()) {
            QInputMethodEvent typed(im->preeditString(), im->attributes());
            typed.setCommitString(kept, im->replacementStart(), im->replacementLength());
            e->accept();
            return QLineEdit::event(&typed);
        }
    }
    if (m_grid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (zdIsMenuKey(k)) {  // the cell's menu, not the edit's
            m_grid->CellContextMenu();
            return true;
        }
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // With goTabs the editor keeps every Tab for the grid (Ctrl+Tab too, which moves
            // nothing there); otherwise Tab is the window's, Ctrl+Tab on through the grid.
            if (m_grid->Options() & goTabs) {
                keyPressEvent(k);
                return true;
            }
            if (k->modifiers() & Qt::ControlModifier) {
                k->ignore();
                return false;
            }
        }
    }
    return QLineEdit::event(e);
}

bool TZdInplaceEdit::focusNextPrevChild(bool next) {
    if (!m_grid) return QLineEdit::focusNextPrevChild(next);
    // The editor joined the window's Tab order where it was made (at its end): the step
    // starts from the grid.
    ZdFocusNextControl(m_grid, next);
    return true;
}

void TZdInplaceEdit::contextMenuEvent(QContextMenuEvent* e) {
    // By keyboard the cell's menu comes up, as in the grid.
    if (m_grid && e->reason() == QContextMenuEvent::Keyboard) {
        m_grid->CellContextMenu();
        return;
    }
    // Paste, cut and clear only when the grid lets the text change.
    QMenu* menu = createStandardContextMenu();
    if (m_grid && !m_grid->CanEditModify()) {
        // The actions are found by the object names Qt gives them, which do not vary with the
        // language as the menu texts do. Undo and redo are included because they change the text
        // too.
        for (QAction* a : menu->actions()) {
            const QString name = a->objectName();
            if (name == QLatin1String("edit-paste") || name == QLatin1String("edit-cut") ||
                name == QLatin1String("edit-delete") || name == QLatin1String("edit-undo") ||
                name == QLatin1String("edit-redo"))
                a->setEnabled(false);
        }
    }
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// =============================================================================================
// TZdCustomGrid: creation and properties
// =============================================================================================

TZdCustomGrid::TZdCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    m_color = palette().color(QPalette::Base);         // the window colour
    m_fixedColor = palette().color(QPalette::Button);  // the button face
    setFocusPolicy(Qt::StrongFocus);                   // a tab stop
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* sb = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        // An empty range keeps the bars out of sight until UpdateScrollRange has worked out what
        // is needed.
        sb->setRange(0, 0);
        erp::ConnectAction(this, sb, &QAbstractSlider::actionTriggered,
                           [this, axis](int action) { OnScrollAction(axis, action); });
        erp::ConnectAction(this, sb, &QAbstractSlider::sliderReleased,
                           [this, axis] { OnSliderReleased(axis); });
    }
    // With the model's defaults this is 5 * 64 = 320 by 5 * 30 = 150 pixels.
    resize(m_m.ColCount * m_m.DefaultColWidth, m_m.RowCount * m_m.DefaultRowHeight);
    Initialize();
}

TZdCustomGrid::~TZdCustomGrid() {
    // The edit is a child of the viewport and outlives this destructor: the base class deletes it
    // later, when the grid's own members are gone. Without a grid pointer its handlers fall back
    // to plain line edit behaviour.
    m_timer.stop();
    if (m_inplaceEdit) m_inplaceEdit->SetGrid(nullptr);
}

// The size of a grid with the default counts and extents, 320 by 150; it does not follow the
// present counts.
QSize TZdCustomGrid::sizeHint() const {
    return {5 * 64, 5 * 30};
}

void TZdCustomGrid::SetColor(const QColor& value) {
    if (value == m_color) return;
    m_color = value;
    InvalidateGrid();
}

void TZdCustomGrid::SetFixedColor(const QColor& value) {
    if (value == m_fixedColor) return;
    m_fixedColor = value;
    InvalidateGrid();
}

void TZdCustomGrid::SetLineColor(const QColor& value) {
    m_lineColor = value;
    InvalidateGrid();  // also when unchanged
}

void TZdCustomGrid::SetGridLineWidth(int value) {
    if (value == m_m.GridLineWidth) return;
    m_m.GridLineWidth = value;
    InvalidateGrid();
}

// goRowSelect and goAlwaysShowEditor exclude each other, and row selection wins. The options are
// stored before the editor is shown or hidden, because CanEditShow reads them from the model.
void TZdCustomGrid::SetOptions(TKVGridOptions value) {
    // Also the same options again: the editor follows goAlwaysShowEditor while EditorMode is off.
    if (value & goRowSelect) value &= ~TKVGridOptions(goAlwaysShowEditor);
    m_m.Options = value;
    if (!m_editorMode) {
        if (value & goAlwaysShowEditor)
            ShowEditor();
        else
            HideEditor();
    }
    // MoveCurrent puts the current cell into the first scrolling column and here the anchor goes
    // to the last one, so that the selection between the two spans the row.
    if (value & goRowSelect) {
        MoveCurrent(Col(), Row(), false, false);
        m_m.Anchor.X = m_m.ColCount - 1;
    }
    InvalidateGrid();
}

void TZdCustomGrid::SetBorderStyle(TGridBorderStyle value) {
    if (value == m_borderStyle) return;
    m_borderStyle = value;
    setFrameStyle(value == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    // The frame takes its width from the room for cells, so the need for scroll bars can change
    // with it.
    UpdateScrollRange();
}

void TZdCustomGrid::SetScrollBars(TScrollStyle value) {
    if (value == m_scrollBars) return;
    m_scrollBars = value;
    setHorizontalScrollBarPolicy((value == ssHorizontal || value == ssBoth)
                                     ? Qt::ScrollBarAsNeeded
                                     : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((value == ssVertical || value == ssBoth) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
    UpdateScrollRange();
}

// A count below 1 becomes 1. The fixed count must stay below the count, so it is lowered first:
// going from 5 to 2 columns with 3 fixed ones calls SetFixedCols(1), which also resets the current
// cell, the anchor and the top-left through Initialize.
void TZdCustomGrid::SetColCount(int value) {
    if (value == m_m.ColCount) return;
    if (value < 1) value = 1;
    if (m_m.FixedCols >= value) SetFixedCols(value - 1);
    ChangeSize(value, m_m.RowCount);
    // The last column is a different one now; the anchor goes there so that the selected row keeps
    // its full width.
    if (m_m.Options & goRowSelect) {
        m_m.Anchor.X = m_m.ColCount - 1;
        InvalidateGrid();
    }
}

void TZdCustomGrid::SetRowCount(int value) {
    if (value == m_m.RowCount) return;
    if (value < 1) value = 1;
    if (m_m.FixedRows >= value) SetFixedRows(value - 1);
    ChangeSize(m_m.ColCount, value);
}

// CheckFixedCols throws before anything is changed. Initialize then moves top-left, current cell
// and anchor to the first scrolling cell, since the old ones might lie in the new fixed part; a
// selection is lost by this.
void TZdCustomGrid::SetFixedCols(int value) {
    if (value == m_m.FixedCols) return;
    m_m.CheckFixedCols(value);
    m_m.FixedCols = value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TZdCustomGrid::SetFixedRows(int value) {
    if (value == m_m.FixedRows) return;
    m_m.CheckFixedRows(value);
    m_m.FixedRows = value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TZdCustomGrid::SetDefaultColWidth(int value) {
    m_m.SetDefaultColWidth(value);
    ColWidthsChanged();
    InvalidateGrid();
}

void TZdCustomGrid::SetDefaultRowHeight(int value) {
    m_m.SetDefaultRowHeight(value);
    RowHeightsChanged();
    InvalidateGrid();
}

// The model throws for an index beyond the count and reports whether the stored width changed. An
// unchanged width costs no repaint and no new scroll range.
void TZdCustomGrid::SetColWidths(int index, int value) {
    if (m_m.SetColWidth(index, value)) {
        InvalidateGrid();
        ColWidthsChanged();
    }
}

void TZdCustomGrid::SetRowHeights(int index, int value) {
    if (m_m.SetRowHeight(index, value)) {
        InvalidateGrid();
        RowHeightsChanged();
    }
}

void TZdCustomGrid::SetTabStops(int index, bool value) {
    m_m.SetTabStop(index, value);
}

// Goes the way of a user's move: SelectCell may refuse it, the editor follows, and OnClick fires
// at the end. Code that wants no click event calls MoveCurrent.
void TZdCustomGrid::SetCol(int value) {
    if (value != Col()) FocusCell(value, Row(), true);
}

void TZdCustomGrid::SetRow(int value) {
    if (value != Row()) FocusCell(Col(), value, true);
}

// Neither this setter nor MoveTopLeft limits the value; it must be a scrolling column of the grid.
void TZdCustomGrid::SetLeftCol(int value) {
    if (value != LeftCol()) MoveTopLeft(value, TopRow());
}

void TZdCustomGrid::SetTopRow(int value) {
    if (value != TopRow()) MoveTopLeft(LeftCol(), value);
}

// Counts the scrolling columns that are visible in full, without the fixed ones: LeftCol 3 and a
// last full column 7 give 7 - 3 + 1 = 5.
int TZdCustomGrid::VisibleColCount() const {
    return CalcDrawInfo().Horz.LastFullVisibleCell - LeftCol() + 1;
}

int TZdCustomGrid::VisibleRowCount() const {
    return CalcDrawInfo().Vert.LastFullVisibleCell - TopRow() + 1;
}

void TZdCustomGrid::SetEditorMode(bool value) {
    if (!value) {
        HideEditor();
    } else {
        ShowEditor();
        // Undoes the selection made on loading, so that F2 puts the caret at the end of the text
        // instead of preparing to overwrite it.
        if (m_inplaceEdit) m_inplaceEdit->Deselect();
    }
}

void TZdCustomGrid::Initialize() {
    m_m.Initialize();
}

// =============================================================================================
// layout and rectangles
// =============================================================================================

TGridDrawInfo TZdCustomGrid::CalcDrawInfo() const {
    return m_m.CalcDrawInfo(viewport()->width(), viewport()->height());
}

// A point that misses the cells on one axis gives -1 on both, so a caller may test either
// coordinate.
TGridCoord TZdCustomGrid::MouseCoord(int x, int y) const {
    TGridCoord c = m_m.CalcCoordFromPoint(x, y, CalcDrawInfo());
    if (c.X < 0 || c.Y < 0) return {-1, -1};
    return c;
}

// Converts through the size, because the model's Right and Bottom lie one past the last pixel
// while QRect::right() is the last pixel itself. Left 10 and Right 74 give a width of 64 and a
// right() of 73.
QRect TZdCustomGrid::ToQRect(const TGridPixelRect& r) const {
    if (r.IsEmpty()) return {};
    return QRect(QPoint(r.Left, r.Top), QSize(r.Right - r.Left, r.Bottom - r.Top));
}

QRect TZdCustomGrid::GridRectToScreenRect(TGridRect rect, bool includeLine) const {
    return ToQRect(m_m.GridRectToScreenRect(rect, CalcDrawInfo(), includeLine));
}

QRect TZdCustomGrid::BoxRect(TGridRect rect) const {
    return GridRectToScreenRect(rect, false);
}

QRect TZdCustomGrid::CellRect(int col, int row) const {
    return BoxRect({col, row, col, row});
}

// =============================================================================================
// painting
// =============================================================================================

void TZdCustomGrid::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    // Set for the duration of Paint and cleared on both ways out: the painter is a local object,
    // and the pointer would dangle after the return.
    m_canvas = &p;
    try {
        Paint(p, e->region());
    } catch (...) {
        m_canvas = nullptr;
        ReportFailure();
        return;
    }
    m_canvas = nullptr;
}

// Paints the lines first, then the cells of the four areas, the frame of a selected row, the empty
// room beside and below the grid, and at last the sizing or move line. The viewport has
// WA_OpaquePaintEvent, so Qt clears nothing beforehand and a pixel left out here would keep its
// old content.
void TZdCustomGrid::Paint(QPainter& p, const QRegion& clip) {
    const TGridDrawInfo info = CalcDrawInfo();
    const TGridAxisDrawInfo& h = info.Horz;
    const TGridAxisDrawInfo& v = info.Vert;
    const TKVGridOptions o = m_m.Options;
    const int offset = m_m.ColOffset;
    // Without default drawing the cells are the descendant's alone: start from the grid colour.
    if (!m_defaultDrawing)
        for (const QRect& r : clip) p.fillRect(r, m_color);
    // Corner, fixed rows, fixed columns and scrolling cells are drawn as separate areas. The first
    // three use the fixed line options and the fixed colour as background, the last one the
    // ordinary ones.
    if (h.EffectiveLineWidth > 0 || v.EffectiveLineWidth > 0) {
        const bool fh = o & goFixedHorzLine, fv = o & goFixedVertLine;
        DrawLines(p, info, fh, fv, 0, 0, QRect(0, 0, h.FixedBoundary, v.FixedBoundary), m_lineColor,
                  m_fixedColor);
        DrawLines(p, info, fh, fv, LeftCol(), 0,
                  QRect(h.FixedBoundary, 0, h.GridBoundary - h.FixedBoundary, v.FixedBoundary),
                  m_lineColor, m_fixedColor);
        DrawLines(p, info, fh, fv, 0, TopRow(),
                  QRect(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary - v.FixedBoundary),
                  m_lineColor, m_fixedColor);
        DrawLines(p, info, o & goHorzLine, o & goVertLine, LeftCol(), TopRow(),
                  QRect(h.FixedBoundary, v.FixedBoundary, h.GridBoundary - h.FixedBoundary,
                        v.GridBoundary - v.FixedBoundary),
                  m_lineColor, m_color);
    }
    const TKVGridDrawState fixedState = m_fixedDrawState | gdFixed;
    DrawCells(p, clip, info, 0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary, m_fixedColor,
              fixedState);
    // The scrolling cells start ColOffset pixels further left, the pixel scroll of a grid with one
    // column. With FixedBoundary 0 and an offset of 20 the column begins at -20, and its first 20
    // pixels fall outside the viewport.
    DrawCells(p, clip, info, LeftCol(), 0, h.FixedBoundary - offset, 0, h.GridBoundary,
              v.FixedBoundary, m_fixedColor, fixedState);
    DrawCells(p, clip, info, 0, TopRow(), 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary,
              m_fixedColor, fixedState);
    DrawCells(p, clip, info, LeftCol(), TopRow(), h.FixedBoundary - offset, v.FixedBoundary,
              h.GridBoundary, v.GridBoundary, m_color, {});

    // the frame round the selected rows only while the grid itself has the focus
    if ((o & goRowSelect) && m_defaultDrawing && hasFocus()) {
        const QRect r = ToQRect(m_m.BoxRect(Selection(), info));
        if (!r.isEmpty()) {
            p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle's right and bottom edges one pixel beyond its
            // size, hence the -1 on both to stay inside the cells.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    const int w = viewport()->width();
    const int ht = viewport()->height();
    // The room to the right is filled down to the end of the grid, the room below over the full
    // width, so the two pieces do not overlap.
    if (h.GridBoundary < w)
        p.fillRect(QRect(h.GridBoundary, 0, w - h.GridBoundary, v.GridBoundary), m_color);
    if (v.GridBoundary < ht) p.fillRect(QRect(0, v.GridBoundary, w, ht - v.GridBoundary), m_color);

    // The sizing and move lines are drawn over the cells while the mouse operation runs.
    if (m_sizingLineShown || m_moveLineShown) {
        p.setPen(QPen(m_lineColor, 1, Qt::DotLine));
        if (m_sizingLineShown) {
            const QRect r = SizingLineRect();
            p.drawLine(r.topLeft(), r.bottomRight());
        }
        if (m_moveLineShown) {
            const QRect r = MoveLineRect();
            if (!r.isEmpty()) p.drawLine(r.topLeft(), r.bottomRight());
        }
    }
}

// startCol and startRow are the cells at the upper left of the area. doVert and doHorz choose the
// colour of the gaps, not whether they are filled: a gap without a line still has to be painted in
// the background colour. An area without width or height, such as that of zero fixed columns, is
// left at once.
void TZdCustomGrid::DrawLines(QPainter& p, const TGridDrawInfo& info, bool doHorz, bool doVert,
                              int startCol, int startRow, const QRect& area, const QColor& onColor,
                              const QColor& offColor) {
    if (area.width() <= 0 || area.height() <= 0) return;
    // One axis: the gap after every cell, across the whole area, in the on-colour when the
    // axis' line option is set and in the area's background when not. The gaps are filled as
    // rectangles of the exact line width, all of an axis in one call.
    auto axisLines = [&](bool vertical, bool on) {
        const TGridAxisDrawInfo& a = vertical ? info.Horz : info.Vert;
        const int lw = a.EffectiveLineWidth;
        if (lw <= 0) return;
        const int areaStart = vertical ? area.left() : area.top();
        const int areaEnd = vertical ? area.left() + area.width() : area.top() + area.height();
        const int shift = (vertical && startCol >= m_m.FixedCols) ? m_m.ColOffset : 0;
        int cell = vertical ? startCol : startRow;
        // pos is where the gap after the cell begins. An area starting at 65 with cells of 64 and
        // lines of 1 has gaps at 65 + 64 = 129 and at 129 + 1 + 64 = 194.
        int pos = areaStart - shift + a.GetExtent(cell);
        QList<QRect> rects;
        rects.reserve(64);
        while (pos < areaEnd && cell <= a.LastFullVisibleCell && cell < a.GridCellCount) {
            if (vertical)
                rects.append(QRect(pos, area.top(), lw, area.height()));
            else
                rects.append(QRect(area.left(), pos, area.width(), lw));
            ++cell;
            // cell may now be one past the last; GetExtent answers the default for an index
            // outside its array, and the loop condition ends the walk.
            pos += lw + a.GetExtent(cell);
        }
        if (rects.isEmpty()) return;
        p.setPen(Qt::NoPen);
        p.setBrush(on ? onColor : offColor);
        // Keeps the gaps inside their own area, also where ColOffset has shifted the start to the
        // left of it.
        p.setClipRect(area);
        p.drawRects(rects.constData(), int(rects.size()));
        p.setClipping(false);
    };
    // What is drawn second covers the crossings. If horizontal lines are on they come second,
    // otherwise the vertical ones do, so the background colour of a switched-off axis does not cut
    // through the lines of the other.
    if (doHorz) {
        axisLines(true, doVert);
        axisLines(false, doHorz);
    } else {
        axisLines(false, doHorz);
        axisLines(true, doVert);
    }
}

// Walks the cells of one area from a start cell at a start pixel until the stop pixel or the last
// cell. Cells outside the clip region are not drawn but still advance the position. includeState
// carries gdFixed for the fixed areas; selection and focus are added for the single cell.
void TZdCustomGrid::DrawCells(QPainter& p, const QRegion& clip, const TGridDrawInfo& info,
                              int startCol, int startRow, int startX, int startY, int stopX,
                              int stopY, const QColor& background, TKVGridDrawState includeState) {
    const TKVGridOptions o = m_m.Options;
    const TGridRect sel = Selection();
    const bool active = IsActiveControl();
    const QColor textColor = palette().color(QPalette::Text);
    const QColor selBack = palette().color(QPalette::ToolTipBase);  // the tooltip colour
    const QColor selText = palette().color(QPalette::HighlightedText);
    int y = startY;
    for (int row = startRow; y < stopY && row < m_m.RowCount; ++row) {
        const int rh = m_m.RowHeight(row);
        int x = startX;
        for (int col = startCol; x < stopX && col < m_m.ColCount; ++col) {
            const int cw = m_m.ColWidth(col);
            const QRect r(x, y, cw, rh);
            // A cell of width or height 0 is hidden and DrawCell is not called for it, though its
            // line width still counts in the position below.
            if (cw > 0 && rh > 0 && clip.intersects(r)) {
                TKVGridDrawState state = includeState;
                const bool focused = active && col == m_m.Current.X && row == m_m.Current.Y;
                if (focused) state |= gdFocused;
                if (sel.Contains(col, row)) state |= gdSelected;
                if (focused && (o & goEditing) && m_editorMode) {
                    // the editor covers this cell
                } else {
                    if (m_defaultDrawing) {
                        // Font, pen and brush are set again for each cell drawn, as DrawCell may
                        // have changed them on the shared painter.
                        p.setFont(font());
                        // Selected cells take the selection colours. The focused cell is excepted,
                        // so that it stands out within the range, unless goDrawFocusSelected or
                        // goRowSelect is set.
                        if ((state & gdSelected) &&
                            (!(state & gdFocused) || (o & (goDrawFocusSelected | goRowSelect)))) {
                            p.fillRect(r, selBack);
                            p.setPen(selText);
                        } else {
                            p.fillRect(r, background);
                            p.setPen(textColor);
                        }
                        p.setBrush(Qt::NoBrush);
                    }
                    DrawCell(col, row, r, state);
                    // The dotted frame marks the focused cell after DrawCell, which would
                    // otherwise paint over it. With goRowSelect Paint frames the whole selection
                    // instead, and with an editor that is constantly shown no frame is needed.
                    if (m_defaultDrawing && (state & gdFocused) &&
                        !((o & goEditing) && (o & goAlwaysShowEditor)) && !(o & goRowSelect)) {
                        p.setPen(QPen(textColor, 1, Qt::DotLine));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(r.adjusted(0, 0, -1, -1));
                    }
                }
            }
            x += cw + info.Horz.EffectiveLineWidth;
        }
        y += rh + info.Vert.EffectiveLineWidth;
    }
}

QRect TZdCustomGrid::SizingLineRect() const {
    const TGridDrawInfo info = CalcDrawInfo();
    if (m_gridState == gsRowSizing)
        return QRect(0, m_sizing.SizingPos, std::max(1, info.Horz.GridBoundary), 1);
    return QRect(m_sizing.SizingPos, 0, 1, std::max(1, info.Vert.GridBoundary));
}

QRect TZdCustomGrid::MoveLineRect() const {
    const TGridDrawInfo info = CalcDrawInfo();
    if (m_gridState == gsRowMoving) {
        // The line's position is read from a cell in the first fixed column, which horizontal
        // scrolling does not move; without fixed columns the first visible one serves.
        const int col = m_m.FixedCols > 0 ? 0 : LeftCol();
        const QRect c = ToQRect(m_m.CellRect(col, m_movePos, info));
        if (c.isEmpty()) return {};
        // The line lies on the side where the row will land. Dragging row 2 to position 5 marks
        // the bottom of row 5, dragging row 5 to position 2 the top of row 2.
        const int y = m_moveIndex < m_movePos ? c.bottom() : c.top();
        return QRect(0, y, viewport()->width(), 1);
    }
    const QRect c = ToQRect(m_m.CellRect(m_movePos, m_m.FixedRows > 0 ? 0 : TopRow(), info));
    if (c.isEmpty()) return {};
    const int x = m_moveIndex < m_movePos ? c.right() : c.left();
    return QRect(x, 0, 1, viewport()->height());
}

// Draws nothing itself: it asks for a repaint at the line's present place, and Paint draws the
// line or not by the flag. To move the line, call it with false, change the position, then call it
// with true, so that both places are repainted. The rectangle depends on m_gridState, so the state
// may be reset only after the line has been taken away. ShowMoveLine works alike.
void TZdCustomGrid::ShowSizingLine(bool on) {
    viewport()->update(SizingLineRect().adjusted(-1, -1, 1, 1));
    m_sizingLineShown = on;
}

void TZdCustomGrid::ShowMoveLine(bool on) {
    viewport()->update(MoveLineRect().adjusted(-1, -1, 1, 1));
    m_moveLineShown = on;
}

// =============================================================================================
// invalidation
// =============================================================================================

void TZdCustomGrid::InvalidateGridRect(TGridRect rect) {
    const QRect r = GridRectToScreenRect(rect, true);
    if (!r.isEmpty()) viewport()->update(r);
}

void TZdCustomGrid::InvalidateCell(int col, int row) {
    InvalidateGridRect({col, row, col, row});
}

void TZdCustomGrid::InvalidateCol(int col) {
    InvalidateGridRect({col, 0, col, VisibleRowCount() + 1});
}

void TZdCustomGrid::InvalidateRow(int row) {
    InvalidateGridRect({0, row, VisibleColCount() + 1, row});
}

void TZdCustomGrid::InvalidateGrid() {
    viewport()->update();
}

// The caller takes oldSel before the change and calls this when the model already holds the new
// selection. Only cells that changed between the two need repainting.
void TZdCustomGrid::InvalidateSelectionChange(TGridRect oldSel) {
    const TGridDrawInfo info = CalcDrawInfo();
    const TGridPixelRect o = m_m.GridRectToScreenRect(oldSel, info, true);
    const TGridPixelRect n = m_m.GridRectToScreenRect(Selection(), info, true);
    const bool overlap = !o.IsEmpty() && !n.IsEmpty() && o.Left < n.Right && n.Left < o.Right &&
                         o.Top < n.Bottom && n.Top < o.Bottom;
    if (!overlap) {
        viewport()->update(ToQRect(o));
        viewport()->update(ToQRect(n));
        return;
    }
    // Union u minus intersection i, cut into four strips: above, below, left and right of i. If a
    // selection from y 31 to 124 grows to 155, the strip below runs from 124 to 155 and the other
    // three are empty.
    const TGridPixelRect u{std::min(o.Left, n.Left), std::min(o.Top, n.Top),
                           std::max(o.Right, n.Right), std::max(o.Bottom, n.Bottom)};
    const TGridPixelRect i{std::max(o.Left, n.Left), std::max(o.Top, n.Top),
                           std::min(o.Right, n.Right), std::min(o.Bottom, n.Bottom)};
    viewport()->update(ToQRect({u.Left, u.Top, u.Right, i.Top}));
    viewport()->update(ToQRect({u.Left, i.Bottom, u.Right, u.Bottom}));
    viewport()->update(ToQRect({u.Left, i.Top, i.Left, i.Bottom}));
    viewport()->update(ToQRect({i.Right, i.Top, u.Right, i.Bottom}));
}

// =============================================================================================
// scrolling
// =============================================================================================

void TZdCustomGrid::MoveTopLeft(int col, int row) {
    if (col == m_m.TopLeft.X && row == m_m.TopLeft.Y) return;
    const TGridCoord old = m_m.TopLeft;
    m_m.TopLeft = {col, row};
    TopLeftMoved(old);
}

// Expects the new top-left in the model and the old one as argument. If the contents move by no
// more than the visible scrolling room, existing pixels are shifted and just the uncovered strip
// is painted; a longer jump leaves nothing worth keeping and repaints the grid. The hook at the
// end lets the editor follow its cell.
void TZdCustomGrid::TopLeftMoved(TGridCoord oldTopLeft) {
    UpdateScrollPos();
    const TGridDrawInfo info = CalcDrawInfo();
    const int roomX = info.Horz.GridBoundary - info.Horz.FixedBoundary;
    const int roomY = info.Vert.GridBoundary - info.Vert.FixedBoundary;
    // The limit lies one pixel above the room, so that the sum may stop early and still compare as
    // too far. With 31 pixels per row and a room of 300, a jump of 1000 rows is settled after
    // about ten.
    const int dx = m_m.ScrollDistance(info.Horz, oldTopLeft.X, m_m.TopLeft.X, roomX + 1);
    const int dy = m_m.ScrollDistance(info.Vert, oldTopLeft.Y, m_m.TopLeft.Y, roomY + 1);
    if (std::abs(dx) > roomX || std::abs(dy) > roomY)
        InvalidateGrid();
    else
        ScrollData(dx, dy);
    TopLeftChanged();
}

// The fixed rows move sideways only and the fixed columns up and down only, so a diagonal scroll
// needs three rectangles. With one distance at 0 the scrolling cells and the fixed part beside
// them move together in a single rectangle.
void TZdCustomGrid::ScrollData(int dx, int dy) {
    const TGridDrawInfo info = CalcDrawInfo();
    const int fw = info.Horz.FixedBoundary;
    const int fh = info.Vert.FixedBoundary;
    const int w = viewport()->width();
    const int h = viewport()->height();
    QWidget* vp = viewport();
    if (dx != 0 && dy != 0) {
        vp->scroll(dx, 0, QRect(fw, 0, w - fw, fh));
        vp->scroll(0, dy, QRect(0, fh, fw, h - fh));
        vp->scroll(dx, dy, QRect(fw, fh, w - fw, h - fh));
    } else if (dy != 0) {
        vp->scroll(0, dy, QRect(0, fh, w, h - fh));
    } else if (dx != 0) {
        vp->scroll(dx, 0, QRect(fw, 0, w - fw, h));
    }
    // The frame that Paint draws round the selected row follows the selection's visible part, so
    // the shifted pixels of the old frame may no longer fit.
    if (m_m.Options & goRowSelect) InvalidateGridRect(Selection());
    // a sizing or move line is not part of the scrolled picture
    if (m_sizingLineShown) ShowSizingLine(true);
    if (m_moveLineShown) ShowMoveLine(true);
}

// Scrolls only as far as needed to show the cell in full, and not at all if it is in full view. A
// cell before the top-left becomes the new top-left itself; for a cell behind the last full one
// CalcMaxTopLeft gives the start. The fixed counts are the lower bound, since the top-left must
// not enter the fixed part.
void TZdCustomGrid::ClampInView(TGridCoord cell) {
    const TGridDrawInfo info = CalcDrawInfo();
    if (cell.X >= LeftCol() && cell.X <= info.Horz.LastFullVisibleCell && cell.Y >= TopRow() &&
        cell.Y <= info.Vert.LastFullVisibleCell)
        return;
    const TGridCoord old = m_m.TopLeft;
    const TGridCoord maxTopLeft = m_m.CalcMaxTopLeft(cell, info);
    if (cell.X < LeftCol())
        m_m.TopLeft.X = std::max(cell.X, m_m.FixedCols);
    else if (cell.X > info.Horz.LastFullVisibleCell)
        m_m.TopLeft.X = std::max(maxTopLeft.X, m_m.FixedCols);
    if (cell.Y < TopRow())
        m_m.TopLeft.Y = std::max(cell.Y, m_m.FixedRows);
    else if (cell.Y > info.Vert.LastFullVisibleCell)
        m_m.TopLeft.Y = std::max(maxTopLeft.Y, m_m.FixedRows);
    // Both axes have been settled by now, so a diagonal move scrolls once and calls TopLeftChanged
    // once.
    if (!(old == m_m.TopLeft)) TopLeftMoved(old);
}

// Sets the bar to match the grid. Changing the slider position can trigger a SliderMove action,
// which OnScrollAction would take for a request by the user; m_settingScroll makes it return.
void TZdCustomGrid::SetScrollPos(Qt::Orientation axis, int value) {
    QScrollBar* sb = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Both values are compared because the slider can stand elsewhere than the value, for instance
    // during a drag.
    if (sb->value() == value && sb->sliderPosition() == value) return;
    m_settingScroll = true;
    sb->setValue(value);
    sb->setSliderPosition(value);
    m_settingScroll = false;
}

void TZdCustomGrid::UpdateScrollPos() {
    if (m_scrollBars == ssNone) return;
    const TGridDrawInfo info = CalcDrawInfo();
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth) {
        if (m_m.ColCount == 1) {
            const int width = m_m.ColWidth(0);
            const int room = info.Horz.GridExtent - info.Horz.FixedBoundary;
            // The column was scrolled and now leaves empty room behind its end, perhaps because
            // the window grew. Width 500, room 300, offset 250: 300 is more than the remaining
            // 250, so the offset is requested at 500 - 300 = 200.
            if (m_m.ColOffset > 0 && room > width - m_m.ColOffset)
                ScrollBarRequest(Qt::Horizontal, scPosition, width - room);
            else
                SetScrollPos(Qt::Horizontal, m_m.ColOffset);
        } else {
            SetScrollPos(Qt::Horizontal, m_m.ScrollBarPos(true, info));
        }
    }
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth)
        SetScrollPos(Qt::Vertical, m_m.ScrollBarPos(false, info));
}

// Works out which scroll bars are needed, pulls the top-left back where it lies too far down or
// right, and then sets the ranges. Nothing happens while the grid is hidden; showEvent makes up
// for it. m_inScrollRange blocks re-entry: a bar that appears or vanishes resizes the viewport,
// and resizeEvent calls this method again.
void TZdCustomGrid::UpdateScrollRange() {
    if (!isVisible() || m_scrollBars == ssNone || m_inScrollRange) return;
    m_inScrollRange = true;
    const TGridCoord oldTopLeft = m_m.TopLeft;
    const bool allowH = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const bool allowV = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    // The room as if no scroll bar were shown; a bar takes its width only when its range is
    // not empty, and a bar that appears may make the other one necessary.
    const QRect full = contentsRect().marginsRemoved(viewportMargins());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool hasH = false, hasV = false;
    int hMax = 0, vMax = 0;
    TGridCoord maxTopLeft;
    // The first pass assumes no bars. If it finds one necessary, the next pass lays out with the
    // room that bar leaves, which may call for the other bar. The loop ends when a pass confirms
    // the previous result, at the latest after three.
    for (int pass = 0; pass < 3; ++pass) {
        const TGridDrawInfo info =
            m_m.CalcDrawInfo(full.width() - (hasV ? bar : 0), full.height() - (hasH ? bar : 0));
        maxTopLeft = m_m.CalcMaxTopLeft({m_m.ColCount - 1, m_m.RowCount - 1}, info);
        // With one column the range is the number of hidden pixels: width 500 in a room of 300
        // gives 200. With several it is the fixed 127, or 0 if the columns fit, and a range of 0
        // makes the bar disappear.
        if (m_m.ColCount == 1)
            hMax = std::max(0, m_m.ColWidth(0) - info.Horz.GridExtent);
        else
            hMax = maxTopLeft.X > m_m.FixedCols ? kGridScrollRange : 0;
        vMax = maxTopLeft.Y > m_m.FixedRows ? kGridScrollRange : 0;
        const bool needH = allowH && hMax > 0;
        const bool needV = allowV && vMax > 0;
        if (needH == hasH && needV == hasV) break;
        hasH = needH;
        hasV = needV;
    }
    // After columns were removed or the window has grown, the old top-left could leave empty room
    // behind the last column. A single column is handled through ColOffset in UpdateScrollPos.
    if (m_m.ColCount > 1 && m_m.TopLeft.X > maxTopLeft.X)
        m_m.TopLeft.X = std::max(maxTopLeft.X, m_m.FixedCols);
    if (m_m.TopLeft.Y > maxTopLeft.Y) m_m.TopLeft.Y = std::max(maxTopLeft.Y, m_m.FixedRows);
    m_settingScroll = true;
    horizontalScrollBar()->setRange(0, allowH ? hMax : 0);
    // The page step only determines the length of the slider here: the visible width in pixel
    // mode, otherwise a fixed share of the range. How far a page really goes is decided by
    // ScrollTarget or ColOffsetTarget.
    horizontalScrollBar()->setPageStep(m_m.ColCount == 1 ? std::max(1, full.width()) : 16);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, allowV ? vMax : 0);
    verticalScrollBar()->setPageStep(16);
    verticalScrollBar()->setSingleStep(1);
    m_settingScroll = false;
    m_inScrollRange = false;
    UpdateScrollPos();
    if (!(oldTopLeft == m_m.TopLeft)) TopLeftMoved(oldTopLeft);
}

// The entry for actions of the user on the bars. UpdateScrollPos and MoveAndScroll call
// ScrollBarRequest directly, so that their scrolling does not move the focus.
void TZdCustomGrid::ModifyScrollBar(Qt::Orientation axis, TGridScrollCode code, int pos) {
    // only a grid the Tab key reaches takes the focus from its scroll bars
    if (isVisible() && TabStop() && isEnabled() && !hasFocus()) setFocus(Qt::OtherFocusReason);
    ScrollBarRequest(axis, code, pos);
}

// Carries out a scroll request in one of two modes: a single column scrolls by pixels through
// ColOffset, everything else by whole cells through the top-left. The model works out and limits
// the target; here it is applied if it differs from the present state.
void TZdCustomGrid::ScrollBarRequest(Qt::Orientation axis, TGridScrollCode code, int pos) {
    const TGridDrawInfo info = CalcDrawInfo();
    if (axis == Qt::Horizontal && m_m.ColCount == 1) {
        const int lineStep = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
        const int target = m_m.ColOffsetTarget(code, pos, lineStep, info);
        if (target != m_m.ColOffset) {
            // The contents move against the offset: from 50 back to 30 gives d = 20, and the
            // picture shifts 20 pixels to the right.
            const int d = m_m.ColOffset - target;
            m_m.ColOffset = target;
            viewport()->scroll(d, 0);
            InvalidateGridRect({0, 0, 0, m_m.FixedRows});
            SetScrollPos(Qt::Horizontal, m_m.ColOffset);
        }
        return;
    }
    const bool horizontal = axis == Qt::Horizontal;
    const int target = m_m.ScrollTarget(horizontal, code, pos, info);
    if (horizontal && target != LeftCol())
        MoveTopLeft(target, TopRow());
    else if (!horizontal && target != TopRow())
        MoveTopLeft(LeftCol(), target);
    // The bar is brought to the position that belongs to the real top-left, also when the request
    // changed nothing. During a drag without goThumbTracking this step is left out, so the slider
    // stays under the mouse.
    if (code != scTrack || (m_m.Options & goThumbTracking)) UpdateScrollPos();
}

void TZdCustomGrid::OnScrollAction(Qt::Orientation axis, int action) {
    if (m_settingScroll) return;
    QScrollBar* sb = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    TGridScrollCode code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            // SliderMove is reported for a drag and for a jump to a position. A slider still held
            // down means tracking; otherwise the position counts as final.
            code = sb->isSliderDown() ? scTrack : scPosition;
            break;
        default:
            return;
    }
    try {
        // When Qt reports an action the slider position is already the new one but the value is
        // not, so the position is read.
        ModifyScrollBar(axis, code, sb->sliderPosition());
    } catch (...) {
        ReportFailure();
    }
}

// Dragging has reported scTrack up to now; the release sends the final position once more as
// scPosition, after which ScrollBarRequest aligns the bar with the grid.
void TZdCustomGrid::OnSliderReleased(Qt::Orientation axis) {
    QScrollBar* sb = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    try {
        ModifyScrollBar(axis, scPosition, sb->sliderPosition());
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::scrollContentsBy(int, int) {
    // the grid scrolls its contents itself (ModifyScrollBar)
}

// =============================================================================================
// size and order
// =============================================================================================

void TZdCustomGrid::ChangeSize(int newColCount, int newRowCount) {
    const int oldColCount = m_m.ColCount;
    const int oldRowCount = m_m.RowCount;
    const int oldFixedCols = m_m.FixedCols;
    const int oldFixedRows = m_m.FixedRows;
    // All or nothing: if applying the new counts throws, for example from a hook of a descendant,
    // the old counts are put back and applied again. A failure of that second attempt is dropped,
    // so that the caller gets the first exception.
    try {
        m_m.ColCount = newColCount;
        m_m.RowCount = newRowCount;
        // The fixed count has to stay below the count, so that at least one scrolling column and
        // row remain.
        if (m_m.FixedCols >= newColCount) m_m.FixedCols = newColCount - 1;
        if (m_m.FixedRows >= newRowCount) m_m.FixedRows = newRowCount - 1;
        ApplyChangeSize(oldColCount, oldRowCount);
    } catch (...) {
        m_m.ColCount = oldColCount;
        m_m.RowCount = oldRowCount;
        m_m.FixedCols = oldFixedCols;
        m_m.FixedRows = oldFixedRows;
        try {
            ApplyChangeSize(oldColCount, oldRowCount);
        } catch (...) {
        }
        InvalidateGrid();
        throw;
    }
}

// The model already holds the new counts, the arguments are the old ones. The arrays come first,
// as later steps read widths and heights; then current cell, anchor and top-left are brought
// inside the grid, and SizeChanged comes last, when they fit the new counts.
void TZdCustomGrid::ApplyChangeSize(int oldColCount, int oldRowCount) {
    m_m.ResizeArrays(m_m.ColCount, m_m.RowCount);
    const TGridCoord oldTopLeft = m_m.TopLeft;
    TGridCoord cur{std::min(m_m.Current.X, m_m.ColCount - 1),
                   std::min(m_m.Current.Y, m_m.RowCount - 1)};
    if (!(cur == m_m.Current)) MoveCurrent(cur.X, cur.Y, true, true);
    // A descendant refusing the move (SelectCell) must not leave the cell outside the grid.
    if (m_m.Current.X >= m_m.ColCount || m_m.Current.Y >= m_m.RowCount) m_m.Current = cur;
    TGridCoord anchor{std::min(m_m.Anchor.X, m_m.ColCount - 1),
                      std::min(m_m.Anchor.Y, m_m.RowCount - 1)};
    if (!(anchor == m_m.Anchor)) MoveAnchor(anchor);
    if (m_m.Anchor.X >= m_m.ColCount || m_m.Anchor.Y >= m_m.RowCount) m_m.Anchor = anchor;
    if (m_m.TopLeft.X >= m_m.ColCount) m_m.TopLeft.X = std::max(m_m.FixedCols, m_m.ColCount - 1);
    if (m_m.TopLeft.Y >= m_m.RowCount) m_m.TopLeft.Y = std::max(m_m.FixedRows, m_m.RowCount - 1);
    if (m_virtualView || !(oldTopLeft == m_m.TopLeft)) {
        InvalidateGrid();
    } else {
        // only the strips between the old and the new extent of the grid
        const TGridDrawInfo info = CalcDrawInfo();
        // Gives the pixel where the cell begins. Fixed cells are summed up from 0, a cell scrolled
        // out before the first visible one answers with the end of the fixed part, and the others
        // are capped at the end of the visible room.
        auto edge = [&](const TGridAxisDrawInfo& a, int first) {
            if (first < a.FixedCellCount) {
                int pos = 0;
                for (int i = 0; i < first; ++i) pos += a.GetExtent(i) + a.EffectiveLineWidth;
                return pos;
            }
            if (first < a.FirstGridCell) return a.FixedBoundary;
            return std::min(m_m.CellStart(a, first, a.GridExtent), a.GridExtent);
        };
        const int w = viewport()->width(), h = viewport()->height();
        if (oldColCount != m_m.ColCount) {
            // Going from 5 to 7 columns or from 7 to 5, the change begins at column 5. One line
            // width is taken off so that the line behind column 4 is repainted as well.
            const int x =
                edge(info.Horz, std::min(oldColCount, m_m.ColCount)) - info.Horz.EffectiveLineWidth;
            viewport()->update(QRect(std::max(0, x), 0, w, h));
        }
        if (oldRowCount != m_m.RowCount) {
            const int y =
                edge(info.Vert, std::min(oldRowCount, m_m.RowCount)) - info.Vert.EffectiveLineWidth;
            viewport()->update(QRect(0, std::max(0, y), w, h));
        }
    }
    UpdateScrollRange();
    SizeChanged(oldColCount, oldRowCount);
}

// Where an index lands when the column or row at `from` moves to `to`.
static void ZdFollowMovedIndex(int& v, int from, int to) {
    // Moving 2 to 5 turns 2 into 5 and 3..5 into 2..4; moving 5 to 2 turns 5 into 2 and 2..4 into
    // 3..5. Indices outside the span keep their value.
    if (v == from)
        v = to;
    else if (from < to && v > from && v <= to)
        --v;
    else if (from > to && v >= to && v < from)
        ++v;
}

// Both indices are checked before anything changes. Current cell, anchor and editor follow the
// moved data, so they stay on the same contents; the top-left keeps its index and the view does
// not scroll.
void TZdCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_m.ColCount || toIndex >= m_m.ColCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    m_m.MoveColumnData(fromIndex, toIndex);
    auto follow = [&](int& v) { ZdFollowMovedIndex(v, fromIndex, toIndex); };
    follow(m_m.Current.X);
    follow(m_m.Anchor.X);
    // Follows too, so that the text in the editor is written to the column it belongs to, wherever
    // that is now.
    if (m_editorCol >= 0) follow(m_editorCol);
    InvalidateGridRect(
        {std::min(fromIndex, toIndex), 0, std::max(fromIndex, toIndex), VisibleRowCount()});
    ColumnMoved(fromIndex, toIndex);
    if (!m_m.ColWidthArray().empty()) ColWidthsChanged();
    // Where the current cell still equals the editor's cell, this only moves the edit to the new
    // place and keeps the typed text.
    UpdateEdit();
}

void TZdCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_m.RowCount || toIndex >= m_m.RowCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    m_m.MoveRowData(fromIndex, toIndex);
    auto follow = [&](int& v) { ZdFollowMovedIndex(v, fromIndex, toIndex); };
    follow(m_m.Current.Y);
    follow(m_m.Anchor.Y);
    if (m_editorRow >= 0) follow(m_editorRow);
    RowMoved(fromIndex, toIndex);
    if (!m_m.RowHeightArray().empty()) RowHeightsChanged();
    UpdateEdit();
}

// Moves the column to the end and then cuts off the end, so the remaining columns keep their
// widths and tab stops. ColumnMoved is called before SizeChanged. The last remaining column stays,
// as SetColCount raises 0 to 1.
void TZdCustomGrid::DeleteColumn(int col) {
    MoveColumn(col, m_m.ColCount - 1);
    SetColCount(m_m.ColCount - 1);
}

void TZdCustomGrid::DeleteRow(int row) {
    MoveRow(row, m_m.RowCount - 1);
    SetRowCount(m_m.RowCount - 1);
}

// Inserts (amount above 0) or removes (below 0) rows or columns at an index, whereas SetColCount
// and SetRowCount work at the end. Cells behind the index keep their extents and the current cell
// moves with them.
void TZdCustomGrid::AdjustSize(int index, int amount, bool rows) {
    if (amount == 0) return;
    const int oldColCount = m_m.ColCount;
    const int oldRowCount = m_m.RowCount;
    m_m.AdjustAxis(index, amount, rows);
    // A copy, because the current cell is changed by MoveCurrent at the end, which asks SelectCell
    // and repaints the old and the new place.
    TGridCoord cur = m_m.Current;
    int& c = rows ? cur.Y : cur.X;
    // Removing 3 at index 2 takes away 2..4: a current index in there becomes 2, while 6 becomes
    // 3. Inserting 2 at index 2 turns 2 into 4 and leaves 1 as it is.
    if (amount < 0 && c >= index && c < index - amount)
        c = index;
    else if (c >= index)
        c += amount;
    // A removal at the end must not leave the current cell, the anchor or the top-left beyond
    // the new count.
    auto limit = [&](TGridCoord& p) {
        p.X = std::clamp(p.X, m_m.FixedCols, std::max(m_m.FixedCols, m_m.ColCount - 1));
        p.Y = std::clamp(p.Y, m_m.FixedRows, std::max(m_m.FixedRows, m_m.RowCount - 1));
    };
    limit(cur);
    limit(m_m.Anchor);
    limit(m_m.TopLeft);
    InvalidateGrid();
    UpdateScrollRange();
    SizeChanged(oldColCount, oldRowCount);
    if (!(cur == m_m.Current)) MoveCurrent(cur.X, cur.Y, true, true);
}

// =============================================================================================
// hooks with their base behaviour
// =============================================================================================

TZdInplaceEdit* TZdCustomGrid::CreateEditor() {
    // Called by UpdateEdit the first time an editor is needed; grid, parent and font are set there
    // afterwards, so a descendant need only return its own kind of edit.
    return new TZdInplaceEdit(this);
}

// The veto on a move: MoveCurrent asks before it changes anything and gives up without an error on
// false.
bool TZdCustomGrid::SelectCell(int, int) {
    return true;
}
bool TZdCustomGrid::CanEditAcceptKey(QChar) {
    return true;
}
bool TZdCustomGrid::CanGridAcceptKey(int, Qt::KeyboardModifiers) {
    return true;
}
// m_canEditModify is set when UpdateEdit loads a cell, and is false there for an edit limit of -1.
bool TZdCustomGrid::CanEditModify() {
    return m_canEditModify;
}
QString TZdCustomGrid::GetEditText(int, int) {
    return {};
}
// Called on a change of the editor's text and again when the editor is hidden, so a descendant
// must cope with getting the same text repeatedly.
void TZdCustomGrid::SetEditText(int, int, const QString&) {}
QString TZdCustomGrid::GetEditMask(int, int) {
    return {};
}
int TZdCustomGrid::GetEditLimit() {
    return 0;
}
QString TZdCustomGrid::GetEditLabel() {
    return {};
}
void TZdCustomGrid::ColumnMoved(int, int) {}
void TZdCustomGrid::RowMoved(int, int) {}
void TZdCustomGrid::SizeChanged(int, int) {}

void TZdCustomGrid::DrawFooter(int col, int row, const QRect& rect, TKVGridDrawState state) {
    if (OnDrawFooter) OnDrawFooter(this, col, row, rect, state);
}

void TZdCustomGrid::TopLeftChanged() {
    // the editor follows its cell (hidden while the cell is scrolled out of view)
    if (m_editorMode && m_inplaceEdit && m_editorCol >= 0 && CanEditShow())
        m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TZdCustomGrid::ColWidthsChanged() {
    UpdateScrollRange();
    UpdateEdit();
}

void TZdCustomGrid::RowHeightsChanged() {
    UpdateScrollRange();
    UpdateEdit();
}

// The drag hooks get their two indices by reference and may change them, or refuse with false.
// Begin decides whether the drag starts, Check whether a new drop position is taken, End whether
// the move is carried out.
bool TZdCustomGrid::BeginColumnDrag(int&, int&, QPoint) {
    return true;
}
bool TZdCustomGrid::BeginRowDrag(int&, int&, QPoint) {
    return true;
}
bool TZdCustomGrid::CheckColumnDrag(int&, int&, QPoint) {
    return true;
}
bool TZdCustomGrid::CheckRowDrag(int&, int&, QPoint) {
    return true;
}
bool TZdCustomGrid::EndColumnDrag(int&, int&, QPoint) {
    return true;
}
bool TZdCustomGrid::EndRowDrag(int&, int&, QPoint) {
    return true;
}

void TZdCustomGrid::Click() {
    if (OnClick) OnClick(this);
}

void TZdCustomGrid::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

// Moves the anchor one cell per timer tick towards the side where the pointer has left the cells,
// but not into the fixed part or past the last cell. MoveAnchor scrolls the new anchor into view.
void TZdCustomGrid::TimedScroll(bool left, bool right, bool up, bool down) {
    TGridCoord a = m_m.Anchor;
    if (left && a.X > m_m.FixedCols) --a.X;
    if (right && a.X < m_m.ColCount - 1) ++a.X;
    if (up && a.Y > m_m.FixedRows) --a.Y;
    if (down && a.Y < m_m.RowCount - 1) ++a.Y;
    if (!(a == m_m.Anchor)) MoveAnchor(a);
}

TGridSizingState TZdCustomGrid::CalcSizingState(int x, int y, TGridDrawInfo& info) {
    return m_m.CalcSizingState(x, y, info, m_m.Options);
}

// =============================================================================================
// current cell and selection
// =============================================================================================

void TZdCustomGrid::MoveCurrent(int col, int row, bool show, bool moveAnchor) {
    // Checked before SelectCell, so that a descendant is not asked about a cell that does not
    // exist.
    if (col < 0 || row < 0 || col >= m_m.ColCount || row >= m_m.RowCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (!SelectCell(col, row)) return;
    const TGridRect oldSel = Selection();
    const TGridCoord oldCur = m_m.Current;
    m_m.Current = {col, row};
    // The current cell is already the new one, yet the typed text reaches the old: HideEdit writes
    // to m_editorCol and m_editorRow. With goAlwaysShowEditor the editor stays open here and
    // changes cells in UpdateEdit.
    if (!(m_m.Options & goAlwaysShowEditor)) HideEditor();
    // Without goRangeSelect the anchor follows in any case, so the selection cannot grow beyond
    // one cell, or one row with goRowSelect.
    if (moveAnchor || !(m_m.Options & goRangeSelect)) {
        m_m.Anchor = m_m.Current;
        if (m_m.Options & goRowSelect) m_m.Anchor.X = m_m.ColCount - 1;
    }
    // Comes after the anchor has been taken from the current cell. The row is then spanned from
    // its first scrolling column to the last one.
    if (m_m.Options & goRowSelect) m_m.Current.X = m_m.FixedCols;
    if (show) ClampInView(m_m.Current);
    InvalidateSelectionChange(oldSel);
    // The focus mark moves even where old and new selection overlap, and the overlap is just what
    // InvalidateSelectionChange leaves out.
    InvalidateCell(oldCur.X, oldCur.Y);
    InvalidateCell(m_m.Current.X, m_m.Current.Y);
}

// Extends the selection while the current cell stays. Where ranges are not possible, without
// goRangeSelect or with goEditing, the current cell moves instead.
void TZdCustomGrid::MoveAnchor(TGridCoord cell) {
    if (!(m_m.Options & goRangeSelect) || (m_m.Options & goEditing)) {
        MoveCurrent(cell.X, cell.Y, true, true);
        return;
    }
    const TGridRect oldSel = Selection();
    m_m.Anchor = cell;
    if (m_m.Options & goRowSelect) m_m.Anchor.X = m_m.ColCount - 1;
    ClampInView(cell);
    InvalidateSelectionChange(oldSel);
}

// The complete move as a user sees it: current cell, then the editor on it, then OnClick, whose
// handler thus finds the new cell in place.
void TZdCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    MoveCurrent(col, row, true, moveAnchor);
    UpdateEdit();
    Click();
}

// =============================================================================================
// the editor
// =============================================================================================

bool TZdCustomGrid::IsActiveControl() const {
    // The grid's form: its window, or the MDI child it lives in (each keeps its own focused
    // control, as a form keeps its active control while another form has the focus).
    const QWidget* form = this;
    while (!form->isWindow() && !form->inherits("QMdiSubWindow")) form = form->parentWidget();
    const QWidget* f = form->focusWidget();
    return f && (f == this || (m_inplaceEdit && f == m_inplaceEdit));
}

// m_editorMode is the wish for an editor, this the decision whether it may be seen. The mode can
// stay on while another window has the focus, and focusInEvent then brings the editor back through
// UpdateEdit.
bool TZdCustomGrid::CanEditShow() {
    const TKVGridOptions o = m_m.Options;
    return (o & goEditing) && !(o & goRowSelect) && m_editorMode &&
           ((o & goAlwaysShowEditor) || IsActiveControl());
}

void TZdCustomGrid::ShowEditor() {
    m_editorMode = true;
    UpdateEdit();
}

// Ends editor mode. HideEdit alone writes the text back and takes the edit off the cell but leaves
// the mode on, so that the next UpdateEdit can show it again.
void TZdCustomGrid::HideEditor() {
    m_editorMode = false;
    HideEdit();
}

// A freshly loaded text is selected as a whole, so the first character typed on a cell replaces
// its content. If the editor cannot be shown, the character is dropped.
void TZdCustomGrid::ShowEditorChar(QChar ch) {
    ShowEditor();
    if (m_inplaceEdit && m_inplaceEdit->isVisible() && m_editorCol >= 0)
        m_inplaceEdit->TypeChar(ch);
}

// For a cell whose data has changed under the editor. With the pair at -1 UpdateEdit sees a
// different cell and loads it afresh, and the HideEdit on the way there writes nothing back.
void TZdCustomGrid::InvalidateEditor() {
    m_editorCol = -1;
    m_editorRow = -1;
    UpdateEdit();
}

// Brings the editor into line with the current cell: creates it at first need, loads the cell if
// it is a different one, and places it. On the same cell the text is left alone, so it may be
// called after a change of layout without losing what was typed.
void TZdCustomGrid::UpdateEdit() {
    if (!CanEditShow()) return;
    // The editor's cell is noted before the contents are loaded, because text changes are written
    // to that pair. m_canEditModify is valid from here until the next load.
    auto load = [this] {
        m_editorCol = Col();
        m_editorRow = Row();
        m_inplaceEdit->UpdateContents();
        m_canEditModify = m_inplaceEdit->m_limit != -1;
        m_inplaceEdit->selectAll();
    };
    if (!m_inplaceEdit) {
        m_inplaceEdit = CreateEditor();
        m_inplaceEdit->SetGrid(this);
        m_inplaceEdit->setParent(viewport());
        m_inplaceEdit->setFont(font());
        load();
    } else if (Col() != m_editorCol || Row() != m_editorRow) {
        // Writes the text to the old cell before load overwrites it with that of the new one.
        HideEdit();
        load();
    }
    // Asked a second time because the hooks called meanwhile to write and load texts may have
    // switched the editor off.
    if (CanEditShow()) m_inplaceEdit->Move(CellRect(Col(), Row()));
}

void TZdCustomGrid::UpdateText() {
    if (m_inplaceEdit && m_editorCol != -1 && m_editorRow != -1)
        SetEditText(m_editorCol, m_editorRow, m_inplaceEdit->text());
}

void TZdCustomGrid::HideEdit() {
    if (!m_inplaceEdit) return;
    // If the cell refuses the text, the editor is closed all the same and its cell forgotten
    // before the exception goes on. Otherwise the next attempt to hide it would write the same
    // text and fail again.
    try {
        UpdateText();
    } catch (...) {
        m_editorCol = -1;
        m_editorRow = -1;
        m_inplaceEdit->Hide();
        throw;
    }
    // Reset before the edit is hidden: hiding moves the focus, and an UpdateText caused by that
    // must find no cell to write to.
    m_editorCol = -1;
    m_editorRow = -1;
    m_inplaceEdit->Hide();
}

void TZdCustomGrid::DoExit() {
    if (!(m_m.Options & goAlwaysShowEditor)) HideEditor();
}

// Breaks off a mouse operation without a result: no size is set and no row or column moved. The
// lines are removed while the state is still set, as their rectangles depend on it.
void TZdCustomGrid::CancelMode() {
    switch (m_gridState) {
        case gsSelecting:
            m_timer.stop();
            break;
        case gsRowSizing:
        case gsColSizing:
            ShowSizingLine(false);
            break;
        case gsRowMoving:
        case gsColMoving:
            ShowMoveLine(false);
            m_timer.stop();
            break;
        default:
            break;
    }
    m_gridState = gsNormal;
}

void TZdCustomGrid::ReportFailure() {
    erp::ReportCurrentFailure(this);
}

// =============================================================================================
// keyboard
// =============================================================================================

void TZdCustomGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The handler comes first and may change the key or set it to 0 to swallow it;
    // CanGridAcceptKey then sees what the handler left. The model only computes the move, which is
    // applied below.
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (key != 0 && !CanGridAcceptKey(key, shift)) key = 0;
    if (key == 0) return;
    const TGridKeyMove m = m_m.KeyMove(key, shift, CalcDrawInfo());
    if (!m.Handled) return;
    if (m.EditorOn) SetEditorMode(true);
    // The top-left goes first, so that FocusCell scrolls again only if the cell is still not in
    // full view.
    if (!(m.TopLeft == m_m.TopLeft)) MoveTopLeft(m.TopLeft.X, m.TopLeft.Y);
    if (!(m.Current == m_m.Current)) FocusCell(m.Current.X, m.Current.Y, m.MoveAnchor);
}

void TZdCustomGrid::KeyPress(QChar& key) {
    if (key == QLatin1Char('+')) key = QChar();  // '+' never reaches a key-press handler
    if (key.isNull()) return;
    if (OnKeyPress) OnKeyPress(this, key);
    // Enter opens and closes the editor. The key is cleared afterwards, so the editor, which calls
    // this method for its own characters, does not react to the same Enter.
    if (!(m_m.Options & goAlwaysShowEditor) && key == QLatin1Char('\r')) {
        if (m_editorMode)
            HideEditor();
        else
            ShowEditor();
        key = QChar();
    }
}

void TZdCustomGrid::KeyUp(int& key, Qt::KeyboardModifiers shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TZdCustomGrid::GridChar(QChar ch) {
    if (ch == QLatin1Char('+')) return;  // swallowed: no editor, no key-press event
    // These characters open the editor and are entered there. KeyPress is not called here, because
    // the editor's filter calls it and OnKeyPress would fire twice. Other control codes such as
    // Enter go to KeyPress below.
    if ((m_m.Options & goEditing) && (ch == QLatin1Char('\b') || ch.unicode() >= 32)) {
        ShowEditorChar(ch);
        return;
    }
    KeyPress(ch);
}

void TZdCustomGrid::keyPressEvent(QKeyEvent* e) {
    // The grid claims Enter only with goEditing: otherwise Enter presses the window's default
    // button before the grid sees it. Escape undoes a change pending on the row; with nothing
    // to undo it is the dialog's the grid lies on (a work window is one too).
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((enter && !(m_m.Options & goEditing) && zdGridHasDefaultButton(window())) ||
        (e->key() == Qt::Key_Escape && !HasPendingChange() &&
         qobject_cast<QDialog*>(zdGridForm(this)))) {
        e->ignore();
        return;
    }
    e->accept();
    try {
        int key = e->key();
        // Without the keypad flag the key table sees the same modifiers for arrows on the keypad
        // as for the others.
        Qt::KeyboardModifiers shift = e->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Backtab) {
            key = Qt::Key_Tab;
            shift |= Qt::ShiftModifier;
        }
        // One key press takes two steps: KeyDown for movement, then the character, which may open
        // the editor. The character is read from the event, not from the local key that a handler
        // may have changed.
        KeyDown(key, shift);
        const QChar ch = zdGridCharOf(e);
        if (!ch.isNull()) GridChar(ch);
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::keyReleaseEvent(QKeyEvent* e) {
    try {
        int key = e->key();
        KeyUp(key, e->modifiers());
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::inputMethodEvent(QInputMethodEvent* e) {
    // Text committed by an input method is typed character by character.
    try {
        const QString text = e->commitString();
        for (QChar ch : text) {
            // Once the first character has opened the editor, the following ones go straight into
            // it.
            if (m_inplaceEdit && m_inplaceEdit->isVisible() && m_editorCol >= 0)
                m_inplaceEdit->TypeChar(ch);
            else
                GridChar(ch);
        }
    } catch (...) {
        ReportFailure();
    }
    e->accept();
}

void TZdCustomGrid::CellContextMenu() {
    const QRect cell = CellRect(Col(), Row());
    // The menu appears at the middle of the cell, or at the viewport's corner when the cell is out
    // of view and its rectangle empty.
    const QPoint at = cell.isEmpty() ? QPoint(1, 1) : cell.center();
    // Through the viewport, where a click of the right button arrives: the
    // grid's menu policy decides what comes up.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    QAbstractScrollArea::viewportEvent(&menu);
}

// Menu keys and Tab are taken here because QWidget::event would use Tab to move the focus before
// keyPressEvent is reached.
bool TZdCustomGrid::event(QEvent* e) {
    if (e->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
        CellContextMenu();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (zdIsMenuKey(k)) {
            CellContextMenu();
            return true;
        }
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // The grid claims Tab with goTabs (unless goRowSelect): every Tab, Ctrl+Tab too, goes
            // to its key handling, where Ctrl+Tab moves nothing. An unclaimed Tab is the
            // window's: Tab and Shift+Tab move the focus, Ctrl+Tab goes on to the parents.
            if ((m_m.Options & goTabs) && !(m_m.Options & goRowSelect)) {
                keyPressEvent(k);
                return true;
            }
            if (k->modifiers() & Qt::ControlModifier) {
                k->ignore();
                return false;
            }
        }
    } else if (e->type() == QEvent::WindowDeactivate) {
        // The release of the button may now go to another window, so a selection, sizing or drag
        // in progress is ended here.
        CancelMode();
    }
    return QAbstractScrollArea::event(e);
}

// =============================================================================================
// mouse
// =============================================================================================

bool TZdCustomGrid::viewportEvent(QEvent* e) {
    return QAbstractScrollArea::viewportEvent(e);
}

void TZdCustomGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                              bool doubleClick) {
    // Writes the edited text to its cell before the click can change the current one. Editor mode
    // stays on, so UpdateEdit can show the edit again.
    HideEdit();
    if (focusPolicy() != Qt::NoFocus && isEnabled()) {
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        if (!IsActiveControl()) return;  // something refused the focus
    }
    const QPoint pt(x, y);
    if (button == Qt::LeftButton && doubleClick) {
        DblClick();
    } else if (button == Qt::LeftButton) {
        TGridDrawInfo info = CalcDrawInfo();
        // Sizing is tested before cells, as its hot zones lie on them. m_sizing keeps index and
        // line position for MouseMove and MouseUp.
        m_sizing = CalcSizingState(x, y, info);
        m_gridState = m_sizing.State;
        if (m_gridState != gsNormal) {
            ShowSizingLine(true);
            return;  // sizing fires no mouse-down event
        }
        const TGridCoord cell = m_m.CalcCoordFromPoint(x, y, info);
        const TKVGridOptions o = m_m.Options;
        if (cell.X >= m_m.FixedCols && cell.Y >= m_m.FixedRows) {
            if (o & goEditing) {
                // The first click on a cell selects it, the second opens the editor: MoveCurrent
                // ends editor mode, so the UpdateEdit in the other branch shows an editor only
                // with goAlwaysShowEditor.
                if (cell == m_m.Current) {
                    ShowEditor();
                } else {
                    MoveCurrent(cell.X, cell.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                // The timer goes on extending the selection while the pointer rests outside the
                // cells and no move events arrive. With Shift the selection reaches from the
                // present current cell to the one clicked.
                m_gridState = gsSelecting;
                m_timer.start(kZdGridSelectTimerMs, this);
                if (shift & Qt::ShiftModifier)
                    MoveAnchor(cell);
                else
                    MoveCurrent(cell.X, cell.Y, true, true);
            }
        } else if ((o & goRowMoving) && cell.X >= 0 && cell.X < m_m.FixedCols &&
                   cell.Y >= m_m.FixedRows) {
            // A row is dragged by its fixed cells, a column by those in the fixed rows. Origin and
            // drop position start out equal, and the hook may correct both.
            m_moveIndex = m_movePos = cell.Y;
            if (BeginRowDrag(m_moveIndex, m_movePos, pt)) {
                m_gridState = gsRowMoving;
                ShowMoveLine(true);
                m_timer.start(kZdGridSelectTimerMs, this);
            }
        } else if ((o & goColMoving) && cell.Y >= 0 && cell.Y < m_m.FixedRows &&
                   cell.X >= m_m.FixedCols) {
            m_moveIndex = m_movePos = cell.X;
            if (BeginColumnDrag(m_moveIndex, m_movePos, pt)) {
                m_gridState = gsColMoving;
                ShowMoveLine(true);
                m_timer.start(kZdGridSelectTimerMs, this);
            }
        }
    }
    // the editor, also one this click has just opened, takes a quick next click as a double click
    if (m_inplaceEdit) m_inplaceEdit->NoteGridClick();
    try {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    } catch (...) {
        if (m_moveLineShown) ShowMoveLine(false);
        throw;
    }
}

void TZdCustomGrid::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    // Kept for timerEvent, which has no position of its own.
    m_lastMouse = QPoint(x, y);
    switch (m_gridState) {
        case gsRowSizing:
        case gsColSizing:
            ShowSizingLine(false);
            // SizingOfs is added to the pointer position, so the line keeps the same distance to
            // the pointer throughout the drag.
            m_sizing.SizingPos = (m_gridState == gsRowSizing ? y : x) + m_sizing.SizingOfs;
            ShowSizingLine(true);
            break;
        case gsSelecting:
        case gsRowMoving:
        case gsColMoving: {
            TGridDrawInfo info = CalcDrawInfo();
            const TGridCoord cell = m_m.CalcCoordFromPoint(x, y, info);
            // Accepts scrolling cells up to one behind the last full one, which may be visible in
            // part. Beyond the edges the timer takes over.
            if (cell.X >= m_m.FixedCols && cell.Y >= m_m.FixedRows &&
                cell.X <= info.Horz.LastFullVisibleCell + 1 &&
                cell.Y <= info.Vert.LastFullVisibleCell + 1) {
                if (m_gridState == gsSelecting) {
                    if (!(cell == m_m.Anchor)) MoveAnchor(cell);
                } else if (m_gridState == gsRowMoving) {
                    MoveAndScroll(y, cell.Y, info, false);
                } else {
                    MoveAndScroll(x, cell.X, info, true);
                }
            }
            break;
        }
        default:
            UpdateCursor(QPoint(x, y));
            break;
    }
    if (OnMouseMove) OnMouseMove(this, Qt::NoButton, shift, x, y);
}

void TZdCustomGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    // Resets the state even if something below throws, so that the grid is not stuck in a drag. On
    // the normal path it is reset earlier, and OnMouseUp already finds gsNormal.
    struct Restore {
        TZdCustomGrid* g;
        ~Restore() { g->m_gridState = gsNormal; }
    } restore{this};
    switch (m_gridState) {
        case gsSelecting:
            // Takes the release position into the selection before the operation ends.
            MouseMove(shift, x, y);
            m_timer.stop();
            UpdateEdit();
            Click();
            break;
        case gsRowSizing:
        case gsColSizing: {
            ShowSizingLine(false);
            const TGridDrawInfo info = CalcDrawInfo();
            const bool rows = m_gridState == gsRowSizing;
            const TGridAxisDrawInfo& a = rows ? info.Vert : info.Horz;
            // The new extent is the distance from the cell's start to the line: a column starting
            // at 129 with the line released at 200 becomes 71 wide. A result of 1 or less is
            // ignored, so dragging cannot make a row or column vanish.
            const int start = m_m.CellStart(a, m_sizing.Index, a.GridExtent + 1);
            const int extent = m_sizing.SizingPos - start;
            if (extent > 1) {
                if (rows)
                    SetRowHeights(m_sizing.Index, extent);
                else
                    SetColWidths(m_sizing.Index, extent);
                UpdateDesigner();
            }
            break;
        }
        case gsRowMoving:
        case gsColMoving: {
            ShowMoveLine(false);
            m_timer.stop();
            const QPoint pt(x, y);
            if (m_gridState == gsColMoving) {
                // The hook is asked first, and even for an unchanged position, since it may alter
                // both indices; the comparison afterwards uses what it left.
                if (EndColumnDrag(m_moveIndex, m_movePos, pt) && m_movePos != m_moveIndex) {
                    MoveColumn(m_moveIndex, m_movePos);
                    UpdateDesigner();
                }
            } else if (EndRowDrag(m_moveIndex, m_movePos, pt) && m_movePos != m_moveIndex) {
                MoveRow(m_moveIndex, m_movePos);
                UpdateDesigner();
            }
            UpdateEdit();
            break;
        }
        default:
            // MouseDown has hidden the edit; here it comes back if editor mode is still on.
            UpdateEdit();
            break;
    }
    m_gridState = gsNormal;
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// Moves the drop position of a drag and scrolls at the edges. mouse is the pointer on the axis of
// the drag, cellHit the cell under it, or -1 when the timer calls. Nothing happens if the position
// is unchanged or already stands at the end towards which the pointer is pulling.
void TZdCustomGrid::MoveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, bool horizontal) {
    const TGridAxisDrawInfo* a = horizontal ? &info.Horz : &info.Vert;
    if (cellHit == m_movePos) return;
    if (m_movePos == a->FixedCellCount && mouse < a->FixedBoundary) return;
    if (m_movePos == a->GridCellCount - 1 && mouse > a->GridBoundary) return;
    ShowMoveLine(false);
    const Qt::Orientation axis = horizontal ? Qt::Horizontal : Qt::Vertical;
    // The pointer is over the fixed part: scroll back one cell and take the first visible cell as
    // drop position. The pointer a leads into info, so it shows the new layout as soon as info has
    // been computed again.
    if (mouse < a->FixedBoundary) {
        if (m_movePos > a->FixedCellCount) {
            ScrollBarRequest(axis, scLineUp, 0);
            info = CalcDrawInfo();
        }
        cellHit = a->FirstGridCell;
    } else if (mouse >= a->FullVisBoundary) {
        // Scrolls only when the drop position has already reached the last full cell, so it first
        // goes to the edge and a later call scrolls on.
        if (m_movePos == a->LastFullVisibleCell && m_movePos < a->GridCellCount - 1) {
            ScrollBarRequest(axis, scLineDown, 0);
            info = CalcDrawInfo();
        }
        cellHit = a->LastFullVisibleCell;
    } else if (cellHit < 0) {
        cellHit = m_movePos;
    }
    const QPoint pt = m_lastMouse;
    const bool agreed = horizontal ? CheckColumnDrag(m_moveIndex, cellHit, pt)
                                   : CheckRowDrag(m_moveIndex, cellHit, pt);
    // If the hook refuses, the old position stays and the line is shown there again.
    if (agreed) m_movePos = cellHit;
    ShowMoveLine(true);
}

void TZdCustomGrid::timerEvent(QTimerEvent* e) {
    // The base class may run timers of its own.
    if (e->timerId() != m_timer.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    try {
        const QPoint pt = m_lastMouse;
        TGridDrawInfo info = CalcDrawInfo();
        switch (m_gridState) {
            case gsSelecting: {
                const bool left = pt.x() < info.Horz.FixedBoundary;
                // Measured against the end of the last full column, so a pointer on a partly
                // visible column already scrolls.
                const bool right = pt.x() > info.Horz.FullVisBoundary;
                const bool up = pt.y() < info.Vert.FixedBoundary;
                const bool down = pt.y() > info.Vert.FullVisBoundary;
                if (left || right || up || down) TimedScroll(left, right, up, down);
                break;
            }
            case gsRowMoving:
                // -1 stands for no cell hit: with the pointer between the edges the drop position
                // then stays as it is.
                MoveAndScroll(pt.y(), -1, info, false);
                break;
            case gsColMoving:
                MoveAndScroll(pt.x(), -1, info, true);
                break;
            default:
                m_timer.stop();
                break;
        }
    } catch (...) {
        ReportFailure();
    }
}

// While sizing, the cursor follows the operation even if the pointer leaves the hot zone; with no
// operation running the zone under the pointer decides.
void TZdCustomGrid::UpdateCursor(QPoint pos) {
    TGridState state = m_gridState;
    if (state == gsNormal) {
        TGridDrawInfo info = CalcDrawInfo();
        state = CalcSizingState(pos.x(), pos.y(), info).State;
    }
    if (state == gsRowSizing)
        viewport()->setCursor(Qt::SplitVCursor);
    else if (state == gsColSizing)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void TZdCustomGrid::mousePressEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    m_lastMouse = p;
    try {
        MouseDown(e->button(), e->modifiers(), p.x(), p.y(), false);
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    m_lastMouse = p;
    try {
        MouseDown(e->button(), e->modifiers(), p.x(), p.y(), true);
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    try {
        MouseMove(e->modifiers(), p.x(), p.y());
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    m_lastMouse = p;
    try {
        MouseUp(e->button(), e->modifiers(), p.x(), p.y());
    } catch (...) {
        ReportFailure();
    }
}

// The handler may take the event over. Otherwise the sign of delta alone counts: one wheel event
// moves the current cell by one row, between the first scrolling row and the last. As SetRow is
// used, OnClick fires as well.
bool TZdCustomGrid::DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos) {
    if (OnMouseWheel && OnMouseWheel(this, shift, delta, pos)) return true;
    if (delta < 0) {
        if (Row() < RowCount() - 1) SetRow(Row() + 1);
    } else if (delta > 0) {
        if (Row() > FixedRows()) SetRow(Row() - 1);
    }
    return true;  // handled either way
}

void TZdCustomGrid::wheelEvent(QWheelEvent* e) {
    e->accept();
    try {
        DoMouseWheel(e->modifiers(), e->angleDelta().y(), e->position().toPoint());
    } catch (...) {
        ReportFailure();
    }
}

// =============================================================================================
// focus, size, font
// =============================================================================================

void TZdCustomGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // The editor is just being hidden and has passed the focus here; the UpdateEdit below would
    // load and show it again.
    if (m_focusFromEditor) return;
    try {
        InvalidateGridRect(Selection());
        InvalidateCell(Col(), Row());
        UpdateEdit();
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    try {
        InvalidateGridRect(Selection());
        InvalidateCell(Col(), Row());
        QWidget* now = QApplication::focusWidget();
        // The focus went to the grid's own editor, so the text being edited must not be closed.
        if (m_inplaceEdit && now == m_inplaceEdit) return;
        // Runs for a change of window too: the text is written back but editor mode stays on, and
        // focusInEvent restores the editor. Only when the focus goes to another control does
        // DoExit end the mode as well.
        HideEdit();
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason &&
            now != this)
            DoExit();
    } catch (...) {
        ReportFailure();
    }
}

void TZdCustomGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
}

void TZdCustomGrid::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    // Makes up for the calls that UpdateScrollRange skipped while the grid was hidden.
    UpdateScrollRange();
}

void TZdCustomGrid::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    // The editor was given its font explicitly when it was created, so a new one has to be passed
    // on the same way.
    if (e->type() == QEvent::FontChange && m_inplaceEdit) m_inplaceEdit->setFont(font());
}
