/*
 * Builds the edits in three layers over QLineEdit: colours, frame lines and key filter first, then
 * room and mouse handling for a painted button, then the choice of what a click opens. A key press
 * goes through the virtual EditKeyDown, then the character filter, and only then to QLineEdit.
 * EnterFocus and ExitFocus are paired by m_entered, so a menu does not end a visit. The pads are
 * shared: ButtonClick makes one a child of the clicked edit, points its callbacks there and saves
 * the text. ShowPadValue then mirrors the pad, AcceptPad stores the result and CancelPad puts the
 * saved text back.
 */
#include "zdlib/uZdEdits.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDatePad.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdIMEPad.h"
#include "zdlib/uZdNumPad.h"
#include "zdlib/uZdSelect.h"
#include "zdlib/uZdStdCtrls.h"

namespace {

// The pads the edits share while they exist; each goes with the edit it belongs to.
QPointer<TZdIMEPad> g_imePad;
QPointer<TZdDatePad> g_datePad;
QPointer<QWidget> g_numberPadWidget;
// A TZdEditPad is no QObject, so no QPointer can watch it. Use this pointer only while
// g_numberPadWidget is not null; SharedNumberPad makes that check.
TZdEditPad* g_numberPad = nullptr;

// A static inside a function is built on first use, so a hook can be set even during static
// initialisation. An empty function means the library's own pad; the next two work alike for the
// dialogs.
TZdEdit::NumberPadFactory& zdNumberPadFactory() {
    static TZdEdit::NumberPadFactory f;
    return f;
}
TZdEdit::ImeDialogHook& zdImeDialogHook() {
    static TZdEdit::ImeDialogHook f;
    return f;
}
TZdEdit::PickFromSelectHook& zdPickFromSelectHook() {
    static TZdEdit::PickFromSelectHook f;
    return f;
}

// The button pictures of the data kinds: a calculator, a calendar leaf, a magnifier.
QPixmap zdKindGlyph(TEditDataType type) {
    // The 12 pixel width also sets the button's width: ButtonRect adds 3, which gives 15.
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    switch (type) {
        case edtNumber:
            p.drawRect(1, 0, 9, 11);
            p.fillRect(3, 2, 6, 2, QColor(40, 40, 40));
            // Rows y = 6 and 9 with columns x = 3, 5 and 7 give six dots for the keys.
            for (int y = 6; y <= 9; y += 3)
                for (int x = 3; x <= 7; x += 2) p.drawPoint(x, y);
            break;
        case edtDate:
            p.drawRect(0, 1, 11, 10);
            p.fillRect(1, 2, 10, 2, QColor(160, 30, 30));
            for (int y = 6; y <= 9; y += 3)
                for (int x = 2; x <= 9; x += 3) p.drawPoint(x, y);
            break;
        case edtFind:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(1, 1, 6, 6);
            p.setPen(QPen(QColor(40, 40, 40), 2));
            p.drawLine(7, 7, 10, 10);
            break;
        default:
            break;
    }
    return pm;
}

// The character a key would type into the edit; clipboard keys count as their control
// characters (Ctrl+C, Ctrl+V, Ctrl+X), as the platform delivers them.
QChar zdTypedChar(const QKeyEvent* e) {
    // Shift+Insert can match Paste too, but it types no control character, so the Insert key is
    // left out here and falls through to its empty text. The Cut and Copy tests leave out Delete
    // and Insert in the same way.
    if (e->matches(QKeySequence::Paste) && e->key() != Qt::Key_Insert) return QChar(0x16);
    if (e->matches(QKeySequence::Cut) && e->key() != Qt::Key_Delete) return QChar(0x18);
    if (e->matches(QKeySequence::Copy) && e->key() != Qt::Key_Insert) return QChar(0x03);
    // Backspace counts as a character, so a non-empty ValidChars must contain 0x08 for it to work.
    if (e->key() == Qt::Key_Backspace) return QChar(0x08);
    if (e->key() == Qt::Key_Delete) return {};  // a key, never a character
    const QString t = e->text();
    return t.isEmpty() ? QChar() : t.at(0);
}

}  // namespace

// ---- the button ----------------------------------------------------------------------------

void TZdEditButton::SetGlyph(const QPixmap& glyph) {
    // Each setter ends in ButtonChanged, because a glyph or visibility change also moves the right
    // edge of the text.
    m_glyph = glyph;
    m_owner->ButtonChanged();
}

void TZdEditButton::SetHint(const QString& hint) {
    m_hint = hint;
    m_owner->ButtonChanged();
}

void TZdEditButton::SetShowHint(bool show) {
    m_showHint = show;
    m_owner->ButtonChanged();
}

void TZdEditButton::SetVisible(bool visible) {
    m_visible = visible;
    m_owner->ButtonChanged();
}

// ---- edit ----------------------------------------------------------------------------------

TZdCustomEdit::TZdCustomEdit(QWidget* parent) : QLineEdit(parent) {
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
    // Gives ExitFocus a colour to restore even if SetColor is never called.
    m_normalColor = palette().color(QPalette::Base);
}

void TZdCustomEdit::SetLineColor(const QColor& colour) {
    m_lineColor = colour;
    update();
}

void TZdCustomEdit::SetBorderStyle(TGridBorderStyle style) {
    m_borderStyle = style;
    setFrame(style == bsSingle);
    UpdateEditRect();
    update();
}

void TZdCustomEdit::SetFrameStyle(TFrameStyle style) {
    m_frameStyle = style;
    update();
}

void TZdCustomEdit::SetCtl3D(bool value) {
    m_ctl3D = value;
    // The flag changes the height of ButtonRect in the link edit, hence the new layout and
    // repaint.
    UpdateEditRect();
    update();
}

void TZdCustomEdit::SetAlignClient(bool value) {
    m_alignClient = value;
    ZdAlignControl(this, value ? alClient : alNone);  // fills what its parent has left
    UpdateEditRect();
}

// Turns the virtual GetEditRect into QLineEdit text margins. For a client 100 pixels wide (0 to
// 99) and a text rectangle ending at 85, the right margin is 99 - 85 = 14. Call it after any
// change that GetEditRect depends on.
void TZdCustomEdit::UpdateEditRect() {
    const QRect client = rect(), r = GetEditRect();
    // A visible button without a glyph has a width of 0, so the link edit's text rectangle can end
    // one pixel past the client, at 100 instead of 99. The clamp turns that -1 into 0.
    const int right = std::max(0, client.right() - r.right());
    setTextMargins(r.left() - client.left(), r.top() - client.top(), right,
                   client.bottom() - r.bottom());
}

void TZdCustomEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    UpdateEditRect();
}

QColor TZdCustomEdit::Color() const {
    return palette().color(QPalette::Base);
}

void TZdCustomEdit::SetColor(const QColor& colour) {
    // The hint background is never stored as normal, or ExitFocus would leave the edit looking
    // focused. Any other colour set during a visit shows at once and stays after it.
    if (colour != ZdInfoBk()) m_normalColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    setPalette(pal);
}

bool TZdCustomEdit::IsValidChar(QChar c) const {
    // Enter and Esc are refused even when ValidChars lists them.
    if (c == QChar(13) || c == QChar(27)) return false;
    return ValidChars.isEmpty() || ValidChars.contains(c);
}

bool TZdCustomEdit::EditKeyDown(QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
        // The code is asked for before the focus moves, because ExitFocus discards the candidate
        // pad. Down moves on without asking.
        if (k != Qt::Key_Down && ImePadVisible && OnImeCode) {
            QString code;
            OnImeCode(this, text(), code);
            if (!code.isEmpty()) setText(code);
        }
        ZdFocusNextControl(this, true);
        return true;
    }
    if (k == Qt::Key_Up) {
        ZdFocusNextControl(this, false);
        return true;
    }
    return false;
}

void TZdCustomEdit::keyPressEvent(QKeyEvent* e) {
    if (EditKeyDown(e)) return;
    if (e->key() == Qt::Key_Escape) {  // never typed; the form sees it
        e->ignore();
        return;
    }
    // The event is not ignored here, so a refused key stops at the edit and does not go on to the
    // parent.
    if (RefusesKey(e)) return;
    QLineEdit::keyPressEvent(e);
}

// Keys without a character, such as the arrows and Delete, give a null QChar and pass whatever
// ValidChars holds.
bool TZdCustomEdit::RefusesKey(const QKeyEvent* e) const {
    const QChar c = zdTypedChar(e);
    return !c.isNull() && !IsValidChar(c);
}

// Works on the release because the press has changed the text by then, so the handler and the pad
// see the new text.
void TZdCustomEdit::keyReleaseEvent(QKeyEvent* e) {
    QLineEdit::keyReleaseEvent(e);
    if (!ImePadVisible || e->key() == 0 || e->key() == Qt::Key_Return ||
        e->key() == Qt::Key_Enter || text().isEmpty())
        return;
    TZdIMEPad* pad = g_imePad;
    if (OnImeTextChange) OnImeTextChange(this, text(), pad);
    // The handler may have put its own pad into the reference; that one becomes the shared pad. If
    // there is still none, the next line makes one.
    if (pad && pad != g_imePad) g_imePad = pad;
    if (!g_imePad) g_imePad = new TZdIMEPad(this);
    // The pad must be a child of this edit for LeavesEdit to know it as its own. Passing the
    // window flags keeps it a separate window, since setParent without them would embed it.
    if (g_imePad->parentWidget() != this) g_imePad->setParent(this, g_imePad->windowFlags());
    g_imePad->SetEditControl(this);
    g_imePad->Popup(0, height());
}

void TZdCustomEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // EnterFocus selects all the text, so running it again within a visit would lose the user's
    // selection.
    if (!m_entered) EnterFocus();  // otherwise back from a menu
}

namespace {
// Whether `w` is `owner` or one of its windows or their children (the pads are windows made
// children of the edit that shows them).
bool zdOwnedBy(const QWidget* w, const QWidget* owner) {
    // parentWidget also leads from a window to the widget that owns it, so the walk passes window
    // borders. A null `w` gives false.
    for (; w; w = w->parentWidget())
        if (w == owner) return true;
    return false;
}
}  // namespace

bool TZdCustomEdit::LeavesEdit(const QFocusEvent* e) const {
    // Switching to another window keeps m_entered set, so the focus colour and the selection
    // survive the return.
    if (e->reason() == Qt::ActiveWindowFocusReason) return false;
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* focus = QApplication::focusWidget();
    // A pad of this edit (a window made its child) takes the focus: the edit is left, and
    // entered again when the pad gives the focus back.
    const bool ownPad = (popup && !qobject_cast<QMenu*>(popup) && zdOwnedBy(popup, this)) ||
                        (focus && focus != this && zdOwnedBy(focus, this));
    // This comes before the test of the reason, since a pad that opens as a popup may bring
    // PopupFocusReason, which would otherwise count as staying.
    if (ownPad) return true;
    // A menu over the edit (its context menu) is not a leaving.
    return e->reason() != Qt::PopupFocusReason && !zdOwnedBy(popup, this);
}

void TZdCustomEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // m_entered keeps ExitFocus from running without an EnterFocus before it.
    if (m_entered && LeavesEdit(e)) ExitFocus();
}

void TZdCustomEdit::EnterFocus() {
    m_entered = true;
    const QColor now = Color();
    // Picks up a background set through the palette directly. If the hint background is already
    // showing, the remembered colour is kept.
    if (now != ZdInfoBk()) m_normalColor = now;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ZdInfoBk());
    setPalette(pal);
    selectAll();
    update();
}

void TZdCustomEdit::ExitFocus() {
    m_entered = false;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_normalColor);
    setPalette(pal);
    // deleteLater keeps the pad alive until control is back in the event loop, so a pad function
    // still on the call stack can finish. Clearing the pointer at once makes the next key release
    // create a new pad.
    if (g_imePad) g_imePad->deleteLater();
    g_imePad = nullptr;
}

void TZdCustomEdit::paintEvent(QPaintEvent* e) {
    // The base paints first, or its background would cover the frame lines and the button.
    QLineEdit::paintEvent(e);
    QPainter p(this);
    PaintFrame(p);
}

void TZdCustomEdit::PaintFrame(QPainter& p) {
    if (m_borderStyle == bsSingle) return;
    PaintFrameLines(p, rect(), m_frameStyle, m_lineColor);
}

// ---- link edit -----------------------------------------------------------------------------

TZdCustomLinkEdit::TZdCustomLinkEdit(QWidget* parent) : TZdCustomEdit(parent), m_button(this) {
    // Without tracking, moves arrive only while a mouse button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    ButtonChanged();
}

// With a 12 pixel glyph in an edit 100 pixels wide, w is 15 and the button covers columns 85 to
// 99. The enabled state is not looked at here; ButtonShown does that.
QRect TZdCustomLinkEdit::ButtonRect() const {
    if (!m_button.Visible() || m_button.Glyph().isNull()) return {};
    const int w = m_button.Glyph().width() + 3;
    QRect r(rect().right() - w + 1, rect().top(), w, rect().height());
    if (!Ctl3D()) r.adjust(0, 1, 0, -1);
    return r;
}

QRect TZdCustomLinkEdit::GetEditRect() const {
    QRect r = TZdCustomEdit::GetEditRect();
    // Takes off one pixel less than the button's width: 99 - 14 = 85, so the text rectangle ends
    // on the button's first column.
    if (isEnabled() && m_button.Visible()) r.setRight(r.right() - (ButtonRect().width() - 1));
    if (BorderStyle() != bsSingle) r.adjust(2, 3, -1, 0);
    if (AlignClient()) r.setTop(r.top() + 2);
    return r;
}

bool TZdCustomLinkEdit::ButtonShown() const {
    return m_button.Visible() && !m_button.Glyph().isNull() && isEnabled();
}

void TZdCustomLinkEdit::ButtonChanged() {
    if (!ButtonShown()) {
        // A button that disappears while pressed must forget the press, or the later release would
        // still be taken as the button's.
        m_overButton = m_buttonDown = false;
        unsetCursor();
    }
    UpdateEditRect();
    update();
}

void TZdCustomLinkEdit::PaintFrame(QPainter& p) {
    TZdCustomEdit::PaintFrame(p);
    if (!ButtonShown()) return;
    // The button: the button face, raised or sunken while pressed, the glyph centred.
    const QRect r = ButtonRect();
    DrawButtonFace(p, r, m_buttonDown);
    const QPixmap& g = m_button.Glyph();
    const QSize gs = g.deviceIndependentSize().toSize();
    // A 12 pixel glyph in a 15 pixel button starts (15 - 12) / 2 = 1 pixel in. While pressed it
    // moves one pixel right and down.
    p.drawPixmap(r.left() + (r.width() - gs.width()) / 2 + (m_buttonDown ? 1 : 0),
                 r.top() + (r.height() - gs.height()) / 2 + (m_buttonDown ? 1 : 0), g);
}

void TZdCustomLinkEdit::mouseMoveEvent(QMouseEvent* e) {
    const bool over = ButtonShown() && ButtonRect().contains(e->position().toPoint());
    // The cursor is touched only when the mouse crosses the button's edge, not on every move.
    if (over != m_overButton) {
        m_overButton = over;
        if (over) {
            setCursor(m_button.Cursor);
        } else {
            setCursor(Qt::IBeamCursor);
            QToolTip::hideText();  // off the button: no hint
        }
    }
    if (m_buttonDown || over) return;  // a press on the button never selects text
    TZdCustomEdit::mouseMoveEvent(e);
}

void TZdCustomLinkEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && ButtonShown() &&
        ButtonRect().contains(e->position().toPoint())) {
        // The base never sees this press, so the caret and the selection stay as they are. The
        // click itself waits for the release.
        m_buttonDown = true;
        update();
        e->accept();
        return;
    }
    TZdCustomEdit::mousePressEvent(e);
}

// A press that began on the button is used up here wherever it ends; sliding off before letting go
// cancels the click. m_buttonDown is cleared before ButtonClick, which may open a dialog, so the
// button is not left sunken behind it.
void TZdCustomLinkEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (m_buttonDown) {
        m_buttonDown = false;  // any release shows it raised
        update();
        e->accept();
        if (e->button() == Qt::LeftButton && ButtonShown() &&
            ButtonRect().contains(e->position().toPoint()))
            ButtonClick();
        return;
    }
    TZdCustomEdit::mouseReleaseEvent(e);
}

bool TZdCustomLinkEdit::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (ButtonShown() && m_button.ShowHint() && ButtonRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_button.Hint(), this, ButtonRect());
        else
            QToolTip::hideText();
        // Tooltip events end here, so a tooltip set on the widget itself is not shown.
        return true;
    }
    return TZdCustomEdit::event(e);
}

bool TZdCustomLinkEdit::EditKeyDown(QKeyEvent* e) {
    // Only visibility is asked, not ButtonShown, so the key also works for a button that has no
    // glyph.
    if (IsZdActionKey(e) && m_button.Visible()) {
        ButtonClick();
        return true;
    }
    // A "+" is never typed while the button is there: it is the button's key.
    if (m_button.Visible() && e->text() == QStringLiteral("+")) return true;
    return TZdCustomEdit::EditKeyDown(e);
}

void TZdCustomLinkEdit::EnterFocus() {
    TZdCustomEdit::EnterFocus();
    // The handler is called without a button too, so a hint left by another edit can be replaced.
    if (OnHotKeyHint) OnHotKeyHint(this, m_button.Visible() ? kZdEditButtonHint : QString());
}

void TZdCustomLinkEdit::ExitFocus() {
    TZdCustomEdit::ExitFocus();
    if (OnHotKeyHint) OnHotKeyHint(this, QString());
}

void TZdCustomLinkEdit::enterEvent(QEnterEvent* e) {
    TZdCustomEdit::enterEvent(e);
    if (isEnabled()) BroadcastToParent(this, kZdMouseEnterMessage, 0);
}

void TZdCustomLinkEdit::leaveEvent(QEvent* e) {
    TZdCustomEdit::leaveEvent(e);
    if (isEnabled()) BroadcastToParent(this, kZdMouseLeaveMessage, 0);
}

void TZdCustomLinkEdit::changeEvent(QEvent* e) {
    TZdCustomEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) m_button.SetVisible(isEnabled());
}

// ---- TZdEdit -------------------------------------------------------------------------------

TZdEdit::TZdEdit(QWidget* parent) : TZdCustomLinkEdit(parent) {}

void TZdEdit::SetDataType(TEditDataType type) {
    m_dataType = type;
    switch (type) {
        case edtText:
            Button().SetVisible(false);
            break;
        case edtNumber:
        case edtDate:
        case edtFind:
            Button().SetGlyph(zdKindGlyph(type));
            Button().SetVisible(true);
            break;
        // A pick list leaves the button as it is: its glyph and visibility are up to the caller.
        case edtPickList:
            break;
    }
}

TZdDatePad* TZdEdit::SharedDatePad() {
    return g_datePad;
}
TZdEditPad* TZdEdit::SharedNumberPad() {
    return g_numberPadWidget ? g_numberPad : nullptr;
}

void TZdEdit::SetNumberPadFactory(NumberPadFactory factory) {
    // A number pad that already exists stays in use; the factory is asked only when ButtonClick
    // next has to make one.
    zdNumberPadFactory() = std::move(factory);
}
void TZdEdit::SetImeDialogHook(ImeDialogHook hook) {
    zdImeDialogHook() = std::move(hook);
}
void TZdEdit::SetPickFromSelectHook(PickFromSelectHook hook) {
    zdPickFromSelectHook() = std::move(hook);
}

void TZdEdit::ButtonClick() {
    // A read-only edit ignores clicks entirely, and OnButtonClick is not called either.
    if (!CanEdit()) return;
    if (OnButtonClick) {
        OnButtonClick(this);
        return;
    }
    switch (m_dataType) {
        case edtNumber: {
            try {
                if (!SharedNumberPad()) {
                    g_numberPad =
                        zdNumberPadFactory() ? zdNumberPadFactory()(this) : new TZdNumPad(this);
                    g_numberPadWidget = g_numberPad ? g_numberPad->PadWidget() : nullptr;
                }
                TZdEditPad* pad = SharedNumberPad();
                if (!pad) return;
                QWidget* w = pad->PadWidget();
                // Changing the parent hides a widget in Qt, so a pad taken over from another edit
                // counts as closed below and opens here. As a child it is also destroyed with this
                // edit, which keeps the `this` captured by the callbacks valid.
                if (w->parentWidget() != this) w->setParent(this, w->windowFlags());
                pad->OnAccept = [this] { AcceptPad(); };
                pad->OnCancel = [this] { CancelPad(); };
                pad->OnValueChange = [this] { ShowPadValue(); };
                // A second click on the same edit closes the pad.
                const bool show = !w->isVisible();
                // Saved before the pad opens, because ShowPadValue overwrites the text while the
                // user works and CancelPad needs the old one.
                if (show) m_textBeforePad = text();
                ShowPad(show);
            } catch (...) {
                g_numberPadWidget = nullptr;  // the next click makes a new pad
            }
            break;
        }
        case edtDate: {
            try {
                if (!g_datePad) g_datePad = new TZdDatePad(this);
                TZdDatePad* pad = g_datePad;
                if (pad->parentWidget() != this) pad->setParent(this, pad->windowFlags());
                pad->Caller = this;
                // The callbacks are set anew on each click, so the shared pad reports to the edit
                // that opened it last.
                pad->OnAccept = [this](TZdCustomCalendar*) { AcceptPad(); };
                pad->OnCancel = [this](TZdCustomCalendar*) { CancelPad(); };
                pad->OnValueChange = [this](TZdCustomCalendar*) { ShowPadValue(); };
                const bool show = !pad->isVisible();
                if (show) m_textBeforePad = text();
                ShowPad(show);
            } catch (...) {
                g_datePad = nullptr;
            }
            break;
        }
        case edtFind: {
            // A lookup needs both the type and the field; with either one empty the click does
            // nothing.
            if (InPutType.isEmpty() || InPutField.isEmpty()) return;
            try {
                QString chosen;
                // The library's dialogs, unless a hook stands in for them.
                if (InPutType.compare(QStringLiteral("BPYWB"), Qt::CaseInsensitive) == 0) {
                    // The lookup key is the field with an "I" in front: a field "CODE" gives
                    // "ICODE".
                    const QString key = QStringLiteral("I") + InPutField;
                    chosen = zdImeDialogHook() ? zdImeDialogHook()(key)
                                               : ShowImeDialog(key, nullptr, QString());
                } else {
                    // Mind the order of the arguments: the hook takes type then field,
                    // PickFromSelect takes field then type.
                    chosen = zdPickFromSelectHook() ? zdPickFromSelectHook()(InPutType, InPutField)
                                                    : PickFromSelect(InPutField, InPutType);
                }
                // An empty result leaves the text unchanged.
                if (!chosen.isEmpty()) setText(chosen);
            } catch (...) {
                // a failing find dialog leaves the text as it was
            }
            break;
        }
        case edtText:
        case edtPickList:
            break;
    }
}

void TZdEdit::ShowPad(bool show) {
    if (!show) {
        if (m_dataType == edtDate && g_datePad && g_datePad->isVisible()) {
            g_datePad->Cancel();  // restores the text, hides the pad, refocuses the edit
        } else {
            CancelPad();
            if (SharedNumberPad()) SharedNumberPad()->PadWidget()->hide();
            setFocus();
        }
        return;
    }
    if (m_dataType == edtNumber && SharedNumberPad()) {
        // The pad starts from the edit's current text, so it is filled before it pops up.
        SharedNumberPad()->SetText(text());
        SharedNumberPad()->Popup(this, width() - 3, height());
    } else if (m_dataType == edtDate && g_datePad) {
        g_datePad->Popup(-3, height());
    }
    // Stays set until AcceptPad or CancelPad of the base class clears it, which is why the
    // overrides end by calling them.
    SetPadShown(true);
}

void TZdEdit::AcceptPad() {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. From 1e15
    // upwards the 'g' format switches to an exponent.
    if (m_dataType == edtNumber && SharedNumberPad())
        setText(QString::number(SharedNumberPad()->Value(), 'g', 15));
    else if (m_dataType == edtDate && g_datePad)
        setText(g_datePad->Date().toString(erp::zdlib::SysControl().ShortDateFormat));
    TZdCustomLinkEdit::AcceptPad();
}

void TZdEdit::CancelPad() {
    setText(m_textBeforePad);
    TZdCustomLinkEdit::CancelPad();
}

// Shows the pad's value in the edit while it is being changed. This text is provisional: AcceptPad
// replaces it with the final value, CancelPad with the saved text.
void TZdEdit::ShowPadValue() {
    if (m_dataType == edtNumber && SharedNumberPad())
        setText(SharedNumberPad()->DisplayText());
    else if (m_dataType == edtDate && g_datePad)
        setText(g_datePad->DateText());
}

void TZdEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    TZdCustomLinkEdit::mouseDoubleClickEvent(e);
    // Works anywhere in the edit and does not ask whether the button is shown; for a text edit it
    // has an effect only if OnButtonClick is set.
    ButtonClick();
}
