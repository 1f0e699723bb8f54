#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace erp::test {

ScriptedDialogs::ScriptedDialogs() {
    ui::setDialogHost(this);
    ui::SetDesktopSoundPlayer([this](ui::SoundKind kind) { sounds_ << kind; });
}

ScriptedDialogs::~ScriptedDialogs() {
    // Both registrations point at this object, so they must be gone before its members are. The
    // host becomes null rather than an earlier one, so two instances must not overlap.
    ui::setDialogHost(nullptr);
    ui::SetDesktopSoundPlayer({});
}

QStringList ScriptedDialogs::messages() const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == QLatin1String("message")) out << s.text;
    return out;
}

QString ScriptedDialogs::lastMessage() const {
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

void ScriptedDialogs::expectTold(const QString& title, const QString& text) const {
    if (title.isEmpty()) {
        EXPECT_TRUE(shown_.isEmpty()) << shown_.value(0).text.toStdString();
        return;
    }
    // Questions and dialogs count here too, not just messages. ASSERT_EQ leaves the function on
    // failure, which keeps the indexing below off an empty list.
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_[0].title, title);
    EXPECT_EQ(shown_[0].text, text);
}

void ScriptedDialogs::message(QWidget*, const QString& title, const QString& text) {
    shown_ << Shown{QStringLiteral("message"), title, text};
}

bool ScriptedDialogs::question(QWidget*, const QString& title, const QString& text,
                               ui::DefaultButton defaultButton) {
    shown_ << Shown{QStringLiteral("question"), title, text};
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << title.toStdString() << " / "
                      << text.toStdString();
        return defaultButton == ui::DefaultButton::Yes;
    }
    const int a = answers_.front();
    answers_.pop_front();
    // A queued cancel (-1) counts as No here.
    return a == 1;
}

int ScriptedDialogs::questionWithCancel(QWidget*, const QString& title, const QString& text) {
    shown_ << Shown{QStringLiteral("question"), title, text};
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << title.toStdString() << " / "
                      << text.toStdString();
        return -1;
    }
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

int ScriptedDialogs::exec(QDialog* dialog) {
    shown_ << Shown{QStringLiteral("dialog"), dialog->windowTitle(), dialog->objectName()};
    if (dialogs_.empty()) {
        ADD_FAILURE() << "unscripted dialog: " << dialog->windowTitle().toStdString() << " ("
                      << dialog->metaObject()->className() << ")";
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a dialog opened from inside the handler gets the next
    // one.
    auto handler = std::move(dialogs_.front());
    dialogs_.pop_front();
    dialog->show();
    const int r = handler(dialog);
    // The handler's return value wins over a result the dialog set itself.
    dialog->setResult(r);
    dialog->hide();
    return r;
}

void ScriptedDialogs::showNonModal(QDialog* dialog, const std::function<void()>& work) {
    shown_ << Shown{QStringLiteral("dialog"), dialog->windowTitle(), dialog->objectName()};
    if (dialogs_.empty()) {
        ADD_FAILURE() << "unscripted window: " << dialog->windowTitle().toStdString() << " ("
                      << dialog->metaObject()->className() << ")";
        dialog->close();
        return;
    }
    auto handler = std::move(dialogs_.front());
    dialogs_.pop_front();
    // The work or the handler may close and delete the window; the pointer then turns null and the
    // remaining steps are skipped.
    const QPointer<QDialog> window(dialog);
    dialog->show();
    if (work) work();
    if (window) handler(dialog);
    if (window) dialog->close();
}

int ScriptedDialogs::messageBox(QDialog*, const QString& title, const QString& text,
                                const QStringList& buttons, int defaultButton) {
    if (buttons.size() <= 1) {
        shown_ << Shown{QStringLiteral("message"), title, text};
        return 0;
    }
    shown_ << Shown{QStringLiteral("question"), title, text, buttons, defaultButton};
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << title.toStdString() << " / "
                      << text.toStdString();
        return defaultButton;
    }
    const int a = answers_.front();
    answers_.pop_front();
    // Turns an answer into a button number: Yes (1) gives 0, No (0) gives 1, cancel (-1) stays -1.
    return a == 1 ? 0 : a == 0 ? 1 : -1;
}

}  // namespace erp::test
