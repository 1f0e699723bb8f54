/*
 * Implements flat-framed combo boxes in three layers: a base with focus colour and keyboard
 * handling, one whose rows carry pictures, and one bound to a data set field. Keys run through
 * ComboKeyDown, where each class deals with its own and passes the rest to its parent; a true
 * result ends the key. In the bound box the link's handlers bring the field's text into the box
 * through DataChange, while a choice or typing puts the link into edit mode and marks it modified.
 * The text reaches the field when the link asks for it in UpdateData, which leaving the box sets
 * off through updateRecord.
 */
#include "zdlib/uZdComboBoxs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/db/DbError.h"
#include "platform/ui/ActionGuard.h"
#include "zdlib/uZdFlat.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdMsgDlg.h"
#include "zdlib/uZdServices.h"

namespace {

// Qt reports the same key code for both plus keys; the modifier alone tells the keypad one.
bool zdKeypadPlus(const QKeyEvent* e) {
    return e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
}

// Items of a TZdComboBox: the item's picture at the left, the text 6 pixels after it.
class ZdComboItemDelegate : public QStyledItemDelegate {
  public:
    explicit ZdComboItemDelegate(TZdComboBox* box) : QStyledItemDelegate(box), m_box(box) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // An item height of 0 keeps the natural height. The handler for variable rows comes last,
        // so it receives the height found so far and has the final word.
        if (m_box->ItemHeight() > 0) size.setHeight(m_box->ItemHeight());
        if (m_box->Style() == csOwnerDrawVariable && m_box->OnMeasureItem) {
            int height = size.height();
            m_box->OnMeasureItem(m_box, index.row(), height);
            size.setHeight(height);
        }
        return size;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Nothing has been painted at this point, so the handler has to draw the background as
        // well.
        if (m_box->OnDrawItem) {  // the handler draws the item
            m_box->OnDrawItem(m_box, *p, index.row(), option.rect, option.state);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        int x = option.rect.left();
        const QList<QIcon>& images = m_box->ImageList();
        const int image = m_box->ItemImageIndex(index.row());
        if (!images.isEmpty()) {
            // An index outside the list falls back to the first picture: with three pictures, both
            // -1 and 7 show picture 0.
            const QIcon& icon = images.value(image >= 0 && image < images.size() ? image : 0);
            const QSize size = icon.actualSize(QSize(16, 16));
            const QRect r(x, option.rect.top() + (option.rect.height() - size.height()) / 2,
                          size.width(), size.height());
            icon.paint(p, r);
            // QRect's right edge is the last pixel inside, hence the 1. A picture 16 wide at 0
            // ends at 15, x becomes 16 and the text starts at 22.
            x = r.right() + 1;
        }
        p->setPen(selected ? option.palette.highlightedText().color()
                           : option.palette.text().color());
        const QRect textRect(x + 6, option.rect.top(), option.rect.right() - x - 6,
                             option.rect.height());
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
    }

  private:
    TZdComboBox* m_box;
};

}  // namespace

// ---- TZdCustomComboBox ---------------------------------------------------------------------

TZdCustomComboBox::TZdCustomComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_normalColor = palette().color(QPalette::Base);
}

void TZdCustomComboBox::SetFrameStyle(TFrameStyle style) {
    m_frameStyle = style;
    update();
}

void TZdCustomComboBox::SetLineColor(const QColor& colour) {
    m_lineColor = colour;
    update();
}

void TZdCustomComboBox::SetAlign(TZdAlign align) {
    m_align = align;
    ZdAlignControl(this, align);
}

void TZdCustomComboBox::SetCtl3D(bool value) {
    m_ctl3D = value;
    update();
}

void TZdCustomComboBox::SetStyle(TComboBoxStyle style) {
    m_style = style;
    const bool editable = style == csDropDown || style == csSimple;
    if (editable != isEditable()) {
        // Switching between the two kinds creates or removes the edit part. The colour is taken
        // before and set again after, so that a new edit part gets it too.
        const QColor colour = Color();
        setEditable(editable);
        SetColor(colour);
    }
    if (editable) setInsertPolicy(QComboBox::NoInsert);
}

QColor TZdCustomComboBox::Color() const {
    return palette().color(QPalette::Base);
}

void TZdCustomComboBox::SetColor(const QColor& colour) {
    // The focus colour is never remembered as the normal one, otherwise focusOutEvent would have
    // nothing to go back to.
    if (colour != ZdInfoBk()) m_normalColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Button, colour);
    setPalette(pal);
    if (QLineEdit* edit = lineEdit()) edit->setPalette(pal);
}

void TZdCustomComboBox::showPopup() {
    // Set before the list opens and cleared in hidePopup after it has closed, so the flag covers
    // the whole time in between.
    m_listOpen = true;
    // Ahead of the list's own handling (installing again only moves the filter to the front).
    if (view()) view()->installEventFilter(this);
    QComboBox::showPopup();
}

bool TZdCustomComboBox::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && view() && watched == view()) {
        auto* key = static_cast<QKeyEvent*>(e);
        // While the list is open it receives the keys, so a plus has to be passed on from here for
        // the keypad key to close the list again.
        if (zdKeypadPlus(key) || key->text() == QStringLiteral("+")) return ComboKeyDown(key);
    }
    return QComboBox::eventFilter(watched, e);
}

void TZdCustomComboBox::hidePopup() {
    QComboBox::hidePopup();
    m_listOpen = false;
}

bool TZdCustomComboBox::ComboKeyDown(QKeyEvent* e) {
    if (zdKeypadPlus(e)) {
        if (m_listOpen || (view() && view()->isVisible()))
            hidePopup();
        else
            showPopup();
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter acts like Tab and is consumed, so it does not reach QComboBox.
        ZdFocusNextControl(this, true);
        return true;
    }
    return false;
}

void TZdCustomComboBox::keyPressEvent(QKeyEvent* e) {
    if (ComboKeyDown(e)) return;
    QComboBox::keyPressEvent(e);
}

void TZdCustomComboBox::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason) return;  // back from its own list
    const QColor now = Color();
    // Picks up a colour set since the last focus change; if the box already has the focus colour,
    // the remembered one stays.
    if (now != ZdInfoBk()) m_normalColor = now;
    SetColor(ZdInfoBk());
}

void TZdCustomComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason) return;  // into its own list
    SetColor(m_normalColor);
}

void TZdCustomComboBox::paintEvent(QPaintEvent* e) {
    if (m_style == csSimple || isEnabled()) QComboBox::paintEvent(e);
    if (m_ctl3D) return;
    QPainter p(this);
    // The border goes over what QComboBox has painted, and the frame lines over the border, so
    // this order must be kept.
    PaintFlatBorder(this, p, Color() != QColor(Qt::white));
    PaintFrameLines(p, rect(), m_frameStyle, m_lineColor);
}

// ---- TZdComboBox ---------------------------------------------------------------------------

TZdComboBox::TZdComboBox(QWidget* parent) : TZdCustomComboBox(parent) {
    // Owner-drawn with rows of one height: the list alone, no edit part.
    TZdCustomComboBox::SetStyle(csOwnerDrawFixed);
    setItemDelegate(new ZdComboItemDelegate(this));
}

void TZdComboBox::SetItemHeight(int height) {
    // A negative height becomes 0, which the delegate takes as the natural height. The new layout
    // makes the list ask for its row sizes again.
    m_itemHeight = std::max(0, height);
    if (view()) view()->doItemsLayout();
}

void TZdComboBox::SetSorted(bool sorted) {
    m_sorted = sorted;
    SortItems();
}

void TZdComboBox::SortItems() {
    if (!m_sorted || count() < 2) return;
    // Sorting moves the rows, so the selection is found again by its text. With equal texts the
    // first one is selected, and a text not in the list leaves none.
    const QString shown = currentText();
    model()->sort(0);
    setCurrentIndex(findText(shown));
}

void TZdComboBox::SetImageList(const QList<QIcon>& images) {
    m_images = images;
    if (view()) view()->viewport()->update();
    update();
}

int TZdComboBox::ItemImageIndex(int item) const {
    // The entries are texts. One that is missing or not a number counts as picture 0.
    const QString entry =
        item >= 0 && item < m_imageIndexes.size() ? m_imageIndexes.at(item) : QStringLiteral("0");
    bool ok = false;
    const int index = entry.toInt(&ok);
    return ok ? index : 0;
}

bool TZdComboBox::ComboKeyDown(QKeyEvent* e) {
    if (TZdCustomComboBox::ComboKeyDown(e)) return true;
    return e->text() == QStringLiteral("+");  // a typed plus is never text
}

// ---- TZdDBComboBox -------------------------------------------------------------------------

TZdDBComboBox::TZdDBComboBox(QWidget* parent)
    : TZdComboBox(parent), m_link(std::make_unique<erp::db::FieldDataLink>()) {
    // Calls the base version on purpose: this class's SetStyle also connects TextEdited, which the
    // constructor does below, and the handler would then run twice for each edit.
    TZdCustomComboBox::SetStyle(csDropDown);
    setMaxVisibleItems(8);
    m_link->OnDataChange = [this] {
        // While the list is open, a data change does not move the user's row. The box catches up
        // in hidePopup unless an edit is under way.
        if (!ListOpen() || Style() == csSimple) DataChange();
    };
    m_link->OnActiveChange = [this] { DataChange(); };
    m_link->OnEditingChange = [this] { EditingChange(); };
    m_link->OnUpdateData = [this] { UpdateData(); };
    m_link->OnFocus = [this] { setFocus(); };
    // The signal comes from the user's choice and not from setCurrentIndex, so showing a field
    // value does not count as a choice.
    erp::ConnectAction(this, this, &QComboBox::activated, [this](int index) { Chosen(index); });
    if (QLineEdit* edit = lineEdit()) {
        erp::ConnectAction(this, edit, &QLineEdit::textEdited, [this] { TextEdited(); });
        edit->setReadOnly(true);
    }
}

TZdDBComboBox::~TZdDBComboBox() {
    // The handlers capture this box, so the link is detached while the box is still whole.
    m_link->setDataSource(nullptr);
}

void TZdDBComboBox::SetDataSource(erp::db::DataSource* source) {
    m_link->setDataSource(source);
    DataChange();
}

void TZdDBComboBox::SetDataField(const QString& name) {
    m_link->setFieldName(name);
    DataChange();
}

void TZdDBComboBox::SetStyle(TComboBoxStyle style) {
    // The check comes before any change, so a refused style leaves the box as it was.
    if (style == csSimple && DataSourceFixed)
        throw erp::db::DbError(erp::db::DbError::Kind::Usage, QStringLiteral("不能替换！！"));
    TZdComboBox::SetStyle(style);
    if (QLineEdit* edit = lineEdit()) {
        // The edit part may be new or the same as before. Disconnecting first keeps TextEdited
        // connected just once.
        disconnect(edit, nullptr, this, nullptr);
        erp::ConnectAction(this, edit, &QLineEdit::textEdited, [this] { TextEdited(); });
    }
    EditingChange();
    DataChange();
}

void TZdDBComboBox::SetItems(const QStringList& items) {
    // Makes Chosen and TextEdited ignore whatever rebuilding the list sets off. DataChange then
    // selects the field's value among the new items.
    m_showing = true;
    clear();
    addItems(items);
    SortItems();
    m_showing = false;
    DataChange();
}

// Tells whether an edit could be started, without starting one. It needs a field and an open,
// modifiable data set, with neither link nor field read-only.
bool TZdDBComboBox::CanEdit() const {
    erp::db::DataSet* ds = m_link->dataSet();
    return !m_link->readOnly() && m_link->field() && ds && ds->active() && ds->canModify() &&
           !m_link->field()->readOnly();
}

QString TZdDBComboBox::ComboText() const {
    if (isEditable()) return currentText();
    // A box without an edit part gives the text of its selected row, or an empty text when no row
    // is selected.
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TZdDBComboBox::DataChange() {
    erp::db::Field* f = m_link->field();
    const QString value = f ? f->text() : QString();
    if (QLineEdit* edit = lineEdit()) edit->setAlignment(ZdFieldTextAlignment(f, Qt::AlignLeft));
    m_showing = true;
    // A value that is not among the items gives -1. The styles with an edit part still show it as
    // text; the list styles show no selection.
    const int index = findText(value, Qt::MatchExactly);
    if (Style() == csDropDown || Style() == csSimple) {
        setCurrentIndex(index);
        // Has to follow setCurrentIndex, which rewrites the edit part and empties it for -1.
        if (index < 0 || currentText() != value) setEditText(value);
    } else {
        // Painting is held back during the change and then put back to its former state rather
        // than simply switched on, so a caller that has switched it off keeps it off.
        const bool updates = updatesEnabled();
        setUpdatesEnabled(false);
        setCurrentIndex(index);
        setUpdatesEnabled(updates);
        update();
    }
    m_showing = false;
}

void TZdDBComboBox::EditingChange() {
    if (QLineEdit* edit = lineEdit()) edit->setReadOnly(!m_link->editing());
}

void TZdDBComboBox::UpdateData() {
    if (erp::db::Field* f = m_link->field()) f->setText(ComboText());
}

void TZdDBComboBox::Chosen(int) {
    if (m_showing) return;
    // Edit mode has to be entered before anything is marked. If that is refused, the field's value
    // is shown again.
    if (!CanEdit() || !m_link->edit()) {
        DataChange();  // the choice cannot reach the field
        return;
    }
    m_link->setModified();
}

void TZdDBComboBox::TextEdited() {
    if (m_showing) return;
    // Kept because entering edit mode can call DataChange, which puts back the field's text: with
    // "A" in the field and "AB" typed, the box would return to "A". The typed text is set again
    // below.
    const QString typed = currentText();  // an input method's text arrives without keys
    if (!CanEdit() || !m_link->edit()) {
        DataChange();
        return;
    }
    if (currentText() != typed) setEditText(typed);
    m_link->setModified();
}

void TZdDBComboBox::showPopup() {
    if (CanEdit()) m_link->edit();
    // Runs before the list opens, so the handler can still fill in the items.
    if (OnDropDown) OnDropDown(this);
    TZdComboBox::showPopup();
}

void TZdDBComboBox::hidePopup() {
    TZdComboBox::hidePopup();
    // Without an edit under way the field's value is shown again; otherwise the choice just made
    // stays.
    if (!m_link->editing()) DataChange();
}

bool TZdDBComboBox::ComboKeyDown(QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Escape) {
        // Esc gives up the pending input and returns to the field's text, selected so that typing
        // replaces it.
        m_link->reset();
        DataChange();
        if (QLineEdit* edit = lineEdit()) edit->selectAll();
        return true;
    }
    // The arrow keys would select another row, which a field that can't be changed must not allow.
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && !CanEdit()) return true;
    if (TZdComboBox::ComboKeyDown(e)) return true;
    const QString t = e->text();
    // Codes below 32 are control characters. Backspace, paste and cut change the text as well, so
    // they are tested by themselves.
    const bool typing = (!t.isEmpty() && t.at(0).unicode() >= 32) || k == Qt::Key_Backspace ||
                        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
    if (!typing) return false;
    if (!CanEdit()) {
        // Only a printable character beeps; a refused Backspace, paste or cut is swallowed
        // silently.
        if (!t.isEmpty() && t.at(0).unicode() >= 32) QApplication::beep();
        return true;
    }
    if (!t.isEmpty() && m_link->field() && !m_link->field()->isValidChar(t.at(0))) {
        QApplication::beep();
        return true;
    }
    // Edit mode starts before the key goes on, as its change handler is what makes the edit part
    // writable. The false result then lets QComboBox enter the character.
    if (!m_link->editing()) m_link->edit();
    return false;
}

void TZdDBComboBox::focusInEvent(QFocusEvent* e) {
    TZdComboBox::focusInEvent(e);
    EditingChange();
    // Chinese is typed through an input method, which cannot write into a read-only edit: a
    // modifiable field's edit part is writable while focused (the first text puts the link into
    // edit mode).
    if (QLineEdit* edit = lineEdit(); edit && CanEdit()) edit->setReadOnly(false);
}

void TZdDBComboBox::focusOutEvent(QFocusEvent* e) {
    // Moving into the box's own list is not leaving it. An edit without a change has nothing to
    // write and is passed over.
    if (e->reason() != Qt::PopupFocusReason && m_link->editing() && m_link->modified()) {
        try {
            m_link->updateRecord();
        } catch (...) {
            // When the field refuses the value, the normal focus handling still runs once, then
            // the focus returns with the text selected for correction. The exception is caught
            // here, since it must not pass through Qt's event loop.
            TZdComboBox::focusOutEvent(e);
            if (QLineEdit* edit = lineEdit()) edit->selectAll();
            setFocus();
            erp::ReportCurrentFailure(this);
            return;
        }
    }
    TZdComboBox::focusOutEvent(e);
}
