#pragma once

// A clerk at the keyboard of a window: every key goes where the keyboard
// sends it, to the window's focus widget (the cell editor, a header edit or
// the grid gets it as it would on the screen, shortcuts included), and a
// click on a grid cell goes to whatever lies there (the cell editor
// included). The lookups a key opens are answered by keys too.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "frame/uFindCode.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/uZdDBGrid.h"

namespace erp::test {

// Characters typed one by one into `w` (an input method's text for the
// characters no key makes).
inline void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class KeyboardClerk {
  public:
    explicit KeyboardClerk(QWidget* window) : w_(window) {}

    // The window takes the keyboard again (as it does on the screen once a
    // dialog over it closes).
    void activate() const {
        w_->activateWindow();
        if (!QTest::qWaitForWindowActive(w_)) ADD_FAILURE() << "the window does not take the keyboard";
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::keyClick(focus() ? focus() : w_, Qt::Key(key), mods);
        // A button's Alt shortcut shows the button pressed for a moment, then
        // clicks it: the key is done once no button is down any more.
        if (mods & Qt::AltModifier)
            EXPECT_TRUE(QTest::qWaitFor([this] {
                for (QAbstractButton* b : w_->findChildren<QAbstractButton*>())
                    if (b->isDown()) return false;
                return true;
            }));
        QApplication::processEvents();
    }
    // Characters one by one to whatever has the focus.
    void type(const QString& text) const {
        for (QChar c : text) {
            QWidget* target = focus();
            if (!target) {
                ADD_FAILURE() << "nothing has the keyboard to take '" << QString(c).toStdString()
                              << "'";
                return;
            }
            TypeText(target, QString(c));
            QApplication::processEvents();
        }
    }
    void typeEnter(const QString& text) const {
        type(text);
        press(Qt::Key_Return);
    }
    QWidget* focus() const { return w_->focusWidget(); }
    QString focusName() const { return focus() ? focus()->objectName() : QString(); }

    // A mouse click (two: a double click) on the cell of `field` in the
    // grid's visible line `row` (0 the first shown).
    static void clickCell(TZdCustomDBGrid* g, const QString& field, int row, bool twice = false) {
        const TZdColumn* c = g->ColumnByFieldName(field);
        if (!c) {
            ADD_FAILURE() << "no column " << field.toStdString();
            return;
        }
        const QPoint p =
            g->CellRect(c->Index() + g->IndicatorOffset(), g->FixedRows() + row).center();
        QWidget* on = g->childAt(p) ? g->childAt(p) : g;
        const QPoint at = on->mapFrom(g, p);
        QTest::mouseClick(on, Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(on, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // A click into a header control.
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        QApplication::processEvents();
    }
    static QString currentField(TZdCustomDBGrid* g) {
        const int i = g->GetSelectedIndex();
        return i >= 0 && i < g->Columns()->Count() ? g->Columns()->GetColumn(i)->FieldName()
                                                   : QString();
    }

  private:
    QWidget* w_;
};

// The next lookup dialog (it must be one) is answered by keys at its search
// box: with `search` typed over the text it was opened with (when given),
// then `key` once (Enter picks the row the search brought up, Esc cancels).
// `opened` receives the text the search box held when it came up.
inline void AnswerLookupByKey(ScriptedDialogs& dialogs, int key, const QString& search = {},
                              QString* opened = nullptr) {
    dialogs.onDialog([key, search, opened](QDialog* d) {
        auto* lookup = dynamic_cast<TFrmFindCode*>(d);
        EXPECT_NE(lookup, nullptr) << d->metaObject()->className();
        if (!lookup) return int(QDialog::Rejected);
        if (opened) *opened = lookup->Edit1->text();
        EXPECT_EQ(d->focusWidget(), lookup->Edit1) << "the search box has the keyboard";
        if (!search.isNull()) {
            QTest::keyClick(lookup->Edit1, Qt::Key_A, Qt::ControlModifier);
            TypeText(lookup->Edit1, search);
        }
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key(key));
        QApplication::processEvents();
        EXPECT_FALSE(d->isVisible()) << "one key closes the lookup";
        return d->result();
    });
}

// The next lookup is closed with its confirm button ("选择(&C)", "确定(&C)")
// without a tick or a search: the current row is taken.
inline void AnswerLookupByConfirm(ScriptedDialogs& dialogs) {
    dialogs.onDialog([](QDialog* d) {
        auto* lookup = dynamic_cast<TFrmFindCode*>(d);
        EXPECT_NE(lookup, nullptr) << d->metaObject()->className();
        if (!lookup) return int(QDialog::Rejected);
        QTest::mouseClick(lookup->BtConfirm, Qt::LeftButton);
        return d->result();
    });
}

}  // namespace erp::test
