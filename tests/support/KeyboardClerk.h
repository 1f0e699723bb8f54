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
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "frame/uFindCode.h"
#include "frame/uMDIBaseBill.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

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
        if (!QTest::qWaitForWindowActive(w_))
            ADD_FAILURE() << "the window does not take the keyboard";
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::keyClick(focus() ? focus() : w_, Qt::Key(key), mods);
        // A button's Alt shortcut shows the button pressed for a moment, then
        // clicks it: the key is done once no button is down any more.
        if (mods & Qt::AltModifier) {
            EXPECT_TRUE(QTest::qWaitFor([this] {
                for (QAbstractButton* b : w_->findChildren<QAbstractButton*>())
                    if (b->isDown()) return false;
                return true;
            }));
        }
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
    // The window draws where its keyboard is: the style is told that the
    // focus widget has the keyboard and that the keyboard put it there (a
    // button's frame, a list's current row are drawn only then).
    bool focusShown() const {
        if (!focus()) return false;
        QStyleOption option;
        option.initFrom(focus());
        return (option.state & QStyle::State_HasFocus) &&
               (option.state & QStyle::State_KeyboardFocusChange);
    }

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
        if (twice)
            QTest::mouseDClick(on, Qt::LeftButton, {}, at);  // press, release, double, release
        else
            QTest::mouseClick(on, Qt::LeftButton, {}, at);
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
// then `key`: Esc cancels; Enter goes to the list, taking nothing, and a
// second Enter there picks the row the search brought up. `opened` receives
// the text the search box held when it came up.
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
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QTest::keyClick(lookup->Edit1, Qt::Key(key));
            QApplication::processEvents();
            EXPECT_TRUE(d->isVisible()) << "Enter in the search box takes no row";
            EXPECT_EQ(d->focusWidget(), lookup->DBGrid1) << "Enter goes to the list";
        }
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key(key));
        QApplication::processEvents();
        EXPECT_FALSE(d->isVisible()) << "the key closes the lookup";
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

// A header control typed by the clerk: clicked, typed over, left with Enter.
struct HeaderEntry {
    const char* edit;   // objectName of the control
    const char* typed;  // what the clerk types (a code or a name)
    const char* shown;  // what it shows once left (a name for a lookup edit)
};
inline void TypeHeaderByKeyboard(QWidget* form, const KeyboardClerk& clerk,
                                 const QList<HeaderEntry>& header) {
    for (const HeaderEntry& h : header) {
        auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(h.edit));
        ASSERT_NE(edit, nullptr) << h.edit;
        KeyboardClerk::click(edit);
        clerk.press(Qt::Key_A, Qt::ControlModifier);  // over what the field holds
        clerk.typeEnter(QString::fromUtf8(h.typed));
        EXPECT_NE(clerk.focus(), edit) << h.edit << ": Enter moves on";
        EXPECT_EQ(edit->text().toStdString(), h.shown) << h.edit;
    }
}

// The current line of a document's grid: "<lines> <goods> @<cell>".
inline QString LineAt(TMDIBaseBill& f) {
    db::DataSet& l = *f.AdoqBillDlt;
    const QString goods = l.isEmpty() && l.state() != db::DataSetState::Insert
                              ? QString()
                              : l.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    return QStringLiteral("%1 %2 @%3")
        .arg(f.LineCount())
        .arg(goods, KeyboardClerk::currentField(f.LineGrid));
}

// Enter through the current line's cells after its goods, typing the text
// `cells` names for a cell where the cursor comes to it, until the next
// line's goods cell. The quantity total follows each typed quantity at once.
inline void EnterThroughLine(TMDIBaseBill& f, const KeyboardClerk& clerk,
                             const QMap<QString, QString>& cells) {
    const int before = f.LineCount();
    for (int step = 0; step < 30; ++step) {
        const QString field = KeyboardClerk::currentField(f.LineGrid);
        if (field == QLatin1String("GoodsId")) break;
        if (!cells.contains(field)) {
            clerk.press(Qt::Key_Return);
            continue;
        }
        db::Field* q = f.AdoqBillDlt->findField(QStringLiteral("Quantity"));
        const double total = f.Edit1->text().toDouble() - (q ? q->asFloat() : 0.0);
        const int line = f.AdoqBillDlt->recNo();
        clerk.typeEnter(cells.value(field));
        if (q && f.AdoqBillDlt->recNo() == line) {  // still on the line, being edited
            EXPECT_NEAR(f.Edit1->text().toDouble(), total + q->asFloat(), 1e-9)
                << "the quantity total follows the line as it is typed (" << field.toStdString()
                << ")";
        }
    }
    EXPECT_EQ(KeyboardClerk::currentField(f.LineGrid), QStringLiteral("GoodsId"));
    EXPECT_EQ(f.LineCount(), before + 1) << "Enter in the last cell starts a new line";
}

// The goods codes of a keyboard entry of lines.
struct LineCodes {
    QString first;        // a goods code
    QString several;      // a text the lookup lists several goods for, `first` first
    QString second;       // another goods code
    QString picked = {};  // the goods the lookup of `several` lists first (empty: `first`)
    QString unknown = QStringLiteral("ZZZ");  // a text no goods has
    QString crash = QStringLiteral("003");    // another such text
};

// Three lines typed into a document in add or modify state by keyboard, the
// cursor on the goods cell of a line without goods: `first` typed with
// Enter; a text no goods has, its lookup closed with Esc (the cell empties
// and keeps the cursor); a text of several goods, Enter to its list and
// Enter there (`picked` taken); then the sequence that once crashed the window: a text of
// no goods, Esc, a double click on the cell and the lookup's confirm with
// nothing ticked (the cursor stays on the goods cell), `second` typed over it
// with Enter. After each goods typed with Enter the cursor waits in the
// form's quantity cell and Enter goes through the line.
// The lines end `first`, `picked`, `second` and a fourth one without goods.
inline void EnterThreeLinesByKeyboard(TMDIBaseBill& f, const KeyboardClerk& clerk,
                                      ScriptedDialogs& dialogs, const LineCodes& codes,
                                      const QMap<QString, QString>& cells) {
    const int first = std::max(1, f.LineCount());  // the line being typed, counted
    const auto at = [&](int line, const QString& goods, const QString& cell) {
        return QStringLiteral("%1 %2 @%3").arg(line).arg(goods, cell).toStdString();
    };
    const QString qty = f.QuantityEntryField();
    clerk.typeEnter(codes.first);
    EXPECT_EQ(LineAt(f).toStdString(), at(first, codes.first, qty));
    EnterThroughLine(f, clerk, cells);

    QString opened;
    AnswerLookupByKey(dialogs, Qt::Key_Escape, {}, &opened);
    clerk.typeEnter(codes.unknown);
    EXPECT_EQ(opened, codes.unknown) << "the lookup opens with the typed text";
    clerk.activate();
    EXPECT_EQ(LineAt(f).toStdString(), at(first + 1, QString(), QStringLiteral("GoodsId")));
    AnswerLookupByKey(dialogs, Qt::Key_Return);
    clerk.typeEnter(codes.several);
    clerk.activate();
    EXPECT_EQ(LineAt(f).toStdString(),
              at(first + 1, codes.picked.isEmpty() ? codes.first : codes.picked, qty));
    EnterThroughLine(f, clerk, cells);

    const int row = f.LineGrid->Row() - f.LineGrid->FixedRows();
    AnswerLookupByKey(dialogs, Qt::Key_Escape);
    clerk.typeEnter(codes.crash);
    clerk.activate();
    EXPECT_EQ(LineAt(f).toStdString(), at(first + 2, QString(), QStringLiteral("GoodsId")));
    // The lookup fills the line and leaves the cursor where it was; the
    // clerk types another code over it.
    AnswerLookupByConfirm(dialogs);
    KeyboardClerk::clickCell(f.LineGrid, QStringLiteral("GoodsId"), row, true);
    clerk.activate();
    EXPECT_EQ(KeyboardClerk::currentField(f.LineGrid), QStringLiteral("GoodsId"));
    EXPECT_FALSE(f.AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().isEmpty())
        << "the lookup's goods is on the line";
    clerk.typeEnter(codes.second);
    EXPECT_EQ(LineAt(f).toStdString(), at(first + 2, codes.second, qty));
    EnterThroughLine(f, clerk, cells);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// Saved with Alt+S, the window back in browse state with a control that
// takes the keyboard (also when a header box had it); "取消(&C)" (Alt+C)
// empties it and "前单" (and "后单" past the kind's earlier documents) shows
// the document again with its `lines` lines. The
// saved number ("" when the save was refused).
inline QString SaveAndBrowseBack(TMDIBaseBill& f, const KeyboardClerk& clerk,
                                 ScriptedDialogs& dialogs, int lines) {
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.EditState, TMDIBase::Browse) << [&] {
        std::string told;
        for (const ScriptedDialogs::Shown& s : dialogs.shown())
            told +=
                (s.kind + QLatin1Char(' ') + s.title + QLatin1Char(' ') + s.text + QLatin1Char('/'))
                    .toStdString();
        return told;
    }();
    if (f.EditState != TMDIBase::Browse) return {};
    const QWidget* focus = f.focusWidget();
    EXPECT_TRUE(focus && focus->isEnabled() && focus->isVisible())
        << "the window keeps the keyboard after the save";
    const QString no = f.EditNo->text();
    clerk.press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(f.EditNo->text().isEmpty());
    QTest::mouseClick(f.BtPrior, Qt::LeftButton);
    // With documents of the kind saved before, "后单" goes on to this one.
    for (int i = 0; i < 5 && f.EditNo->text() != no && f.BtNext->isEnabled(); ++i)
        QTest::mouseClick(f.BtNext, Qt::LeftButton);
    EXPECT_EQ(f.EditNo->text(), no);
    EXPECT_EQ(f.LineCount(), lines);
    return no;
}

// "<goods> <column>" of each stored line of the document `no`, in line order.
inline QStringList StoredLines(db::Connection& conn, const TMDIBaseBill& f, const QString& no,
                               const QString& column) {
    QStringList out;
    QSqlQuery q = conn.select(QStringLiteral("SELECT GoodsId, %1 FROM %2 WHERE BillNo = ? "
                                             "ORDER BY ItemIndex")
                                  .arg(column, f.DetailTable),
                              {no});
    while (q.next()) out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

// A lookup key pressed in the header box `box`: `opens` says whether it opens
// one dialog (answered with 取消); a "+" that opens nothing is typed into an
// editable box (and taken out again), any other key leaves its text as it was.
inline void ExpectLookupKey(const KeyboardClerk& clerk, ScriptedDialogs& dialogs, QLineEdit* box,
                            int key, Qt::KeyboardModifiers mods, bool opens) {
    KeyboardClerk::click(box);
    const QString before = box->text();
    dialogs.clear();
    int opened = 0;
    if (opens)
        dialogs.onDialog([&opened](QDialog*) {
            ++opened;
            return int(QDialog::Rejected);
        });
    clerk.press(key, mods);
    clerk.activate();
    EXPECT_EQ(opened, opens ? 1 : 0);
    EXPECT_EQ(dialogs.shown().size(), opens ? 1 : 0);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    const bool typed = !opens && key == Qt::Key_Plus && !box->isReadOnly();
    EXPECT_EQ(box->text(), typed ? before + QStringLiteral("+") : before);
    if (typed) box->setText(before);
}

}  // namespace erp::test
