#include "frame/MyEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QResizeEvent>
#include <exception>

#include "frame/FormHelpers.h"
#include "frame/core/MasterNames.h"
#include "frame/uBaseD.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"

namespace erp {

TMyEdit::TMyEdit(QWidget* parent) : QLineEdit(parent) {
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->setGeometry(1, height(), 0, 0);
    Shape1->hide();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ConnectAction(this, app, &QApplication::focusChanged,
                      [this](QWidget*, QWidget* now) { focusMoved(now); });
    // Typing over a row's code or name leaves no row chosen: the code goes
    // with the text that showed it, and the typed text is resolved on leaving
    // (or by the save).
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (tableName_.isEmpty()) return;
        hint_.clear();
        shownName_.clear();
    });
}

TMyEdit::~TMyEdit() = default;

void TMyEdit::SetBorderType(TBorderType value) {
    UpdateBorderShape(value);
    borderType_ = value;
}

void TMyEdit::UpdateBorderShape(TBorderType type) {
    switch (type) {
        case btUnder:
            setFrame(false);
            Shape1->setFrameShape(QFrame::NoFrame);
            Shape1->setStyleSheet(QStringLiteral("background-color: black; border: none;"));
            Shape1->setGeometry(1, height() - 1, width() - 1, 1);
            Shape1->show();
            break;
        case btSingle:
            setFrame(false);
            Shape1->setStyleSheet(
                QStringLiteral("background: transparent; border: 1px solid silver;"));
            Shape1->setGeometry(1, 1, width() - 2, height() - 2);
            Shape1->show();
            break;
        case btNone:
            Shape1->setGeometry(1, height(), 0, 0);
            Shape1->hide();
            break;
    }
}

void TMyEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateBorderShape(borderType_);
}

void TMyEdit::ShowRow(const QString& code, const QString& name) {
    hint_ = code;
    shownName_ = code.isEmpty() ? QString() : name;
    setText(name);
}

void TMyEdit::ShowChosenCode(const QString& code, const QString& name) {
    ShowRow(code, name);
    setText(code);
}

bool TMyEdit::Lookup(const QString& text, QString* code, QString* name) const {
    if (!conn_) throw db::DbError(db::DbError::Kind::Other, QStringLiteral("没有数据库连接"));
    return LookupMasterRow(*conn_, tableName_, text, code, name);
}

bool TMyEdit::ResolvePending() {
    // A row chosen in the lookup shows its code until the edit is left (or
    // again once the edit is entered): resolved as leaving would. A text
    // typed since (its row's code forgotten) takes the code of the row it
    // names; one that names no row stays as typed, without a code, as the
    // document then shows it. A read-only edit shows what the form set.
    if (tableName_.isEmpty() || isReadOnly()) return true;
    const QString typed = text();
    if (!hint_.isEmpty() && typed == hint_) return resolveText(true) != Resolution::Failed;
    if (hint_.isEmpty() && !typed.isEmpty()) return resolveText(false) != Resolution::Failed;
    return true;
}

bool TMyEdit::Resolve() {
    return resolveText(true) == Resolution::Found;
}

TMyEdit::Resolution TMyEdit::resolveText(bool emptyWithoutRow) {
    if (tableName_.isEmpty()) return Resolution::Found;
    // The text as typed, also the shown row's own code: the row is read
    // again, so a row renamed meanwhile shows its new name and one deleted
    // empties the field. The shown row's name left as it stands is read by
    // the row's code (a name that two rows share would find the other).
    const QString typed = text();
    const bool shownName = !hint_.isEmpty() && !shownName_.isEmpty() && typed == shownName_;
    const QString key = shownName ? hint_ : typed;
    QString code, name;
    try {
        if (!key.isEmpty() && Lookup(key, &code, &name)) {
            ShowRow(code, name);
            return Resolution::Found;
        }
        // No row of that code or name: the field empties, without a message.
        if (emptyWithoutRow) ShowRow(QString(), QString());
        return Resolution::NoRow;
    } catch (...) {
        // The table could not be read: the code goes (it no longer matches
        // the text), the typed text stays for correction, and the user is
        // told why in the system's words.
        hint_.clear();
        shownName_.clear();
        ReportCurrentFailure(window());
    }
    return Resolution::Failed;
}

void TMyEdit::enterField() {
    entered_ = true;
    if (OnEnter) OnEnter(this);
    // An unresolved text stays as typed, so the user can correct it.
    if (!tableName_.isEmpty() && !hint_.isEmpty()) setText(hint_);
}

void TMyEdit::leaveField() {
    entered_ = false;
    try {
        if (OnExit) OnExit(this);
    } catch (const std::exception& e) {
        ReportActionFailure(e, window());
    }
    Resolve();
}

void TMyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Back from a dialog or menu that took the focus: still in the field.
    if (entered_) return;
    enterField();
}

void TMyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A dialog or menu taking the window's focus is no exit from the field;
    // where the focus goes from there decides (focusMoved).
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (entered_) leaveField();
}

void TMyEdit::focusMoved(QWidget* now) {
    if (!entered_ || !now || now == this || hasFocus()) return;
    if (now->window() != window()) return;  // a dialog, a menu: still in the field
    leaveField();
}

bool ResolvePendingLookups(QWidget* root) {
    bool resolved = true;
    for (TMyEdit* edit : root->findChildren<TMyEdit*>())
        if (!edit->ResolvePending()) resolved = false;
    return resolved;
}

TMyEdit* NewLookupEdit(QWidget* parent, const QString& name, const QString& table) {
    auto* e = new TMyEdit(parent);
    e->setObjectName(name);
    e->SetTableName(table);
    e->SetTableKey(QStringLiteral("Id"));
    e->SetBorderType(btUnder);
    e->setMinimumWidth(130);
    e->setToolTip(LookupHint());
    return e;
}

}  // namespace erp
