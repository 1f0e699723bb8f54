#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "platform/ui/DesktopSound.h"
#include "platform/ui/Dialogs.h"

namespace erp::test {

// Replaces the message boxes and modal dialogs while it lives: questions take
// their answers from a queue, dialogs are handled by queued functions, and
// everything shown is recorded, and so are the desktop's sounds asked for (none
// plays). An unscripted question or dialog fails the test instead of blocking it.
class ScriptedDialogs : public ui::DialogHost {
  public:
    struct Shown {
        QString kind;  // "message", "question", "dialog"
        QString title;
        QString text;
        QStringList buttons = {};  // of a box built by its caller ("确定", "取消" ...)
        int defaultButton = -1;    // its default, by number
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queued answers for the next questions (Yes = true).
    void answer(bool yes) { answers_.push_back(yes ? 1 : 0); }
    void answerCancel() { answers_.push_back(-1); }
    // Queued handler for the next modal dialog; returns the dialog's result.
    void onDialog(std::function<int(QDialog*)> handler) { dialogs_.push_back(std::move(handler)); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList messages() const;  // texts of the message boxes, in order
    QString lastMessage() const;
    // The desktop's sounds asked for, in order.
    const QList<ui::SoundKind>& sounds() const { return sounds_; }
    void clear() {
        shown_.clear();
        sounds_.clear();
    }
    bool allAnswersUsed() const { return answers_.empty() && dialogs_.empty(); }
    // Expects what the user was told: nothing for an empty `title`, else one
    // box of that title and text.
    void expectTold(const QString& title, const QString& text) const;

    void message(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text,
                  ui::DefaultButton defaultButton) override;
    int questionWithCancel(QWidget* parent, const QString& title, const QString& text) override;
    int exec(QDialog* dialog) override;
    // A window that does not wait: shown, its work run, then handed to the next queued dialog
    // handler (the user at it) and closed as the user would close it.
    void showNonModal(QDialog* dialog, const std::function<void()>& work) override;
    // A box with one button is recorded as a message; with more, as a question answered from
    // the queue: Yes chooses the first button, No the second, Cancel closes the box without one.
    int messageBox(QDialog* box, const QString& title, const QString& text,
                   const QStringList& buttons, int defaultButton) override;

  private:
    QList<Shown> shown_;
    QList<ui::SoundKind> sounds_;
    std::deque<int> answers_;
    std::deque<std::function<int(QDialog*)>> dialogs_;
};

}  // namespace erp::test
