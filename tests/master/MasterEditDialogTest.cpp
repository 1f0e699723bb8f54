// The master-data edit dialogs: every record move shows the row moved to in
// every control, and number edits take numbers only, within the column's decimals.

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "master/JpegCodec.h"
#include "master/uAccountData.h"
#include "master/uClientData.h"
#include "master/uFareData.h"
#include "master/uGoodsData.h"
#include "master/uGsPriceData.h"
#include "master/uMasterLists.h"
#include "master/uMbData.h"
#include "master/uSortData.h"
#include "master/uSupplierData.h"
#include "platform/db/DataSet.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/HostileFigures.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/Workstations.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Drives the master-data dialogs through their own widgets and checks three results together: what
// the controls show, which messages the user gets, and which rows the tables hold afterwards. Each
// test first sets up a ScriptedDialogs to collect the messages, then gives a dialog its EditMode
// (1 adds a row, 2 changes a stored one) and, where a row is needed, KeyColumn and KeyValue, all
// before show(). Cases of one test run against the same database, so rows saved by an earlier case
// are still there for a later one unless the test deletes them. The collected messages are shared
// in the same way, which is why many steps clear them just before the action being checked.
class MasterEditDialogTest : public MasterTest {};

// What a control shows, as text.
QString shown(QWidget* w) {
    // The four control classes are unrelated, so the order of these casts does not matter. A check
    // box becomes 1 or 0 so that it compares directly with the text shownFor builds.
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    // A control of another class, or a null pointer, which qobject_cast passes through as null,
    // ends here. The mark makes the comparison fail, where an empty string could pass for an empty
    // field.
    return QStringLiteral("?");
}

// Row "甲" holds a value of its own in every field of the dialog; row "乙",
// next to it in code order, holds nothing but its code and name. A control
// that a move does not reload shows the other row's value.
struct EditCase {
    const char* what;
    // The configuration tells the test which fields to fill and compare. It is built apart from
    // the dialog, so both must come from the same master table.
    std::function<MasterEditConfig()> config;
    // Makes a fresh, unshown dialog. Where shownExtras casts the dialog to a concrete class, this
    // function has to create that very class, because the cast is a static_cast.
    std::function<std::unique_ptr<TFrmMasterEdit>()> create;
    // Columns outside the field controls (category, supplier, picture) of row 甲.
    QVariantMap extras;
    // What the dialog shows of those extras: row 甲, row 乙.
    std::function<QStringList(TFrmMasterEdit&)> shownExtras;
    // Compared as whole lists, so the entries must stand in the order in which shownExtras builds
    // its list.
    QStringList extrasOfA, extrasOfB;
};

// Used twice, to fill row 甲 and later to tell whether the stored value is still the same, so it
// must return the same value on each call for a field.
QVariant valueOfA(const MasterField& f) {
    switch (f.kind) {
        case MasterField::Check:
            return 1;
        case MasterField::Choice:
            return f.items.value(1);  // not the first: no default hides it
        case MasterField::Number:
            // The figure has as many decimals as the finer fields can show: with six decimals
            // 1.234567 is shown whole, with four 12.3456 is. A field with two decimals would show
            // 12.35 while 12.3456 is still expected in the table at the end.
            return f.decimals > 4 ? 1.234567 : 12.3456;
        case MasterField::Integer:
            return 7;
        case MasterField::Memo:
            // The line break is part of the test: a memo that lost its second line on loading or
            // saving would no longer match.
            return QStringLiteral("甲备注\n第二行");
        case MasterField::DateText:
            return QStringLiteral("2024-02-03");
        case MasterField::Text:
            break;
    }
    // Gives at most four characters, so a text field called Supplier would get 甲Sup. Fields whose
    // names share their first three letters get the same text, and a mix-up between two such
    // fields would go unnoticed.
    return QStringLiteral("甲") + f.field.left(3);
}

// What a control of the field shows for a stored value.
QString shownFor(const MasterField& f, const QVariant& v) {
    // Turns a stored value into the text its control must show, in the same form that shown()
    // returns. The two functions have to be changed together when a kind of field gets another
    // control.
    switch (f.kind) {
        case MasterField::Check:
            return v.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
        case MasterField::Number:
            // Null and zero must stay apart here: with four decimals a stored 0 shows as 0.0000,
            // while a null leaves the edit empty.
            return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', f.decimals);
        case MasterField::Integer:
            return v.isNull() ? QString() : QString::number(v.toLongLong());
        case MasterField::Memo:
            return v.toString();
        default:
            break;
    }
    // Choices, dates and plain text arrive here. Blanks are cut from the stored side only, so a
    // control that shows padding from the column fails the comparison.
    return v.toString().trimmed();
}

// Types text key by key, as a keyboard (or an input method) would.
void typeText(QWidget* w, const QString& text) {
    // The events carry key code 0 and just the text, so a handler looking at key codes sees
    // nothing to act on. sendEvent hands them straight to the widget and returns when they are
    // handled, whether or not it has the focus. A character made of two UTF-16 units would arrive
    // as two separate presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// For each dialog two neighbouring rows are written straight to the table, the dialog is opened on
// the first, and the record buttons move back and forth between them. After each move the controls
// are compared with what the table holds at that moment, not with values remembered by the test.
TEST_P(MasterEditDialogTest, EveryRecordMoveShowsTheRowMovedToInEveryControl) {
    ScriptedDialogs dialogs;
    // A small single-colour image is enough, because the check asks whether a picture is shown and
    // not which one.
    const QByteArray jpeg = [] {
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(Qt::red);
        return EncodeJpeg(img);
    }();
    // Row 甲 carries category code 0001 among its extras. This row and the next statement's give
    // that code an entry in the category table of goods and of partners.
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('0001', '电机', '00')"));
    dm().execute(QStringLiteral(
        "INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ('0001', '批发', '00')"));
    // The category and supplier edits show the name as text and keep the code in the tooltip, so
    // both are read: a move that reloaded the name but left the old code behind would otherwise
    // pass. The cast is unchecked, so this function belongs to the goods case alone.
    auto goodsExtras = [](TFrmMasterEdit& d) {
        auto& g = static_cast<TFrmGoodsDataEdit&>(d);
        return QStringList{
            g.EditSort->text(),
            g.EditSort->toolTip(),
            g.EditSupplier->text(),
            g.EditSupplier->toolTip(),
            QString::number(g.PictureKind),
            g.Image1->pixmap().isNull() ? QStringLiteral("无图") : QStringLiteral("有图")};
    };
    auto clientExtras = [](TFrmMasterEdit& d) {
        auto& c = static_cast<TFrmClientDataEdit&>(d);
        return QStringList{c.EditSort->text(), c.EditSort->toolTip()};
    };
    // The extras cover what has no field control of its own: category, supplier and picture. Row 乙
    // has none of them, so its expected list is empty texts, picture kind 0 and no picture. The
    // staff case has no extras and compares two empty lists.
    const EditCase cases[] = {
        {"goods",
         GoodsEditConfig,
         [] { return std::make_unique<TFrmGoodsDataEdit>(); },
         {{QStringLiteral("SortCode"), QStringLiteral("0001")},
          {QStringLiteral("SortName"), QStringLiteral("电机")},
          {QStringLiteral("Supplier"), QStringLiteral("S001")},
          {QStringLiteral("SupplierName"), QStringLiteral("北方钢材厂")},
          {QStringLiteral("isbmp"), 2},
          {QStringLiteral("PhotoBmp"), jpeg}},
         goodsExtras,
         {QStringLiteral("电机"), QStringLiteral("0001"), QStringLiteral("北方钢材厂"),
          QStringLiteral("S001"), QStringLiteral("2"), QStringLiteral("有图")},
         {QString(), QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("无图")}},
        {"partner",
         ClientEditConfig,
         [] { return std::make_unique<TFrmClientDataEdit>(); },
         {{QStringLiteral("SortCode"), QStringLiteral("0001")},
          {QStringLiteral("SortName"), QStringLiteral("批发")}},
         clientExtras,
         {QStringLiteral("批发"), QStringLiteral("0001")},
         {QString(), QString()}},
        {"staff",
         OperationerEditConfig,
         [] { return std::make_unique<TFrmMasterEdit>(OperationerEditConfig()); },
         {},
         [](TFrmMasterEdit&) { return QStringList{}; },
         {},
         {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MasterEditConfig config = c.config();
        QStringList cols{QStringLiteral("Id"), QStringLiteral("Name")};
        QVariantList valuesA{QStringLiteral("ZZ1"), QStringLiteral("甲名称")};
        for (const MasterField& f : config.fields) {
            // Id and Name are already in the list with their own values. The comparison ignores
            // case because SQL column names do too, and naming a column twice would make the
            // INSERT fail.
            if (cols.contains(f.field, Qt::CaseInsensitive)) continue;
            cols << f.field;
            valuesA << valueOfA(f);
        }
        // The map is walked in key order, not in the order written above. That does no harm, since
        // column and value are appended in the same turn and so stay paired.
        for (auto it = c.extras.begin(); it != c.extras.end(); ++it) {
            cols << it.key();
            valuesA << it.value();
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        // Table and column names cannot be bound as parameters and go into the statement text; the
        // values are bound, which lets the picture bytes and the two-line memo through unchanged.
        dm().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(config.table, cols.join(u','), marks.join(u',')),
                     valuesA);
        // ZZ2 has to be the next code after ZZ1 and the highest in the table, because both the
        // move to the next row and the move to the last one are expected to land on it.
        dm().execute(
            QStringLiteral("INSERT INTO %1 (Id, Name) VALUES ('ZZ2', '乙名称')").arg(config.table));

        std::unique_ptr<TFrmMasterEdit> dlg = c.create();
        dlg->EditMode = 2;
        dlg->KeyColumn = QStringLiteral("Id");
        dlg->KeyValue = QStringLiteral("ZZ1");
        dlg->show();
        QApplication::processEvents();
        // Checks the whole dialog against one row, 甲 when the flag is true and 乙 otherwise. The
        // inner trace names the move, so a failure tells which step left a control with the wrong
        // value.
        auto expectRow = [&](bool a, const char* move) {
            SCOPED_TRACE(move);
            for (const MasterField& f : config.fields) {
                const QVariant stored = dm().scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE Id = ?").arg(f.field, config.table),
                    {a ? QStringLiteral("ZZ1") : QStringLiteral("ZZ2")});
                // Comparing the control with the table alone would miss a move that damaged the
                // stored row and then showed the damage faithfully. For row 甲 the stored value is
                // therefore also held against the one first inserted.
                if (a && f.field != QLatin1String("Id") && f.field != QLatin1String("Name")) {
                    EXPECT_EQ(shownFor(f, stored), shownFor(f, valueOfA(f)))
                        << f.field.toStdString();
                }
                EXPECT_EQ(shown(dlg->control(f.field)), shownFor(f, stored))
                    << f.field.toStdString();
            }
            EXPECT_EQ(c.shownExtras(*dlg), a ? c.extrasOfA : c.extrasOfB);
        };
        expectRow(true, "shown");
        dlg->NavNext->click();
        expectRow(false, "next");
        dlg->NavPrior->click();
        expectRow(true, "prior");
        dlg->NavLast->click();
        expectRow(false, "last");
        dlg->NavPrior->click();
        expectRow(true, "prior from the last");
        // Ends on row 乙 before saving. This is the save that would write values left over from 甲
        // into a row that should have nothing but its code and name.
        dlg->NavNext->click();
        dlg->BtSaveExit->click();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();

        // Nothing of 甲 reached 乙; 甲 kept every value through its saves.
        auto empty = [](const QVariant& v) {
            // A save may turn a null into an empty text or a zero, and all three count as nothing
            // here. For example 0.0000 parses as the number 0 and is empty, while 甲Sup is not a
            // number and counts as filled.
            const QString text = v.toString().trimmed();
            bool number = false;
            const double d = text.toDouble(&number);
            return v.isNull() || text.isEmpty() || (number && d == 0.0);
        };
        QStringList filled;
        QStringList columns;
        for (const MasterField& f : config.fields)
            if (f.field != QLatin1String("Id") && f.field != QLatin1String("Name"))
                columns << f.field;
        columns << c.extras.keys();
        // The filled columns are gathered first and checked once, so a failure lists them all
        // together.
        for (const QString& col : columns)
            if (!empty(dm().scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE Id = 'ZZ2'").arg(col, config.table))))
                filled << col;
        EXPECT_TRUE(filled.isEmpty()) << filled.join(u',').toStdString();
        for (const MasterField& f : config.fields) {
            if (f.field == QLatin1String("Id") || f.field == QLatin1String("Name")) continue;
            const QVariant v = dm().scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE Id = 'ZZ1'").arg(f.field, config.table));
            // Figures are compared as doubles, since their text could differ in trailing zeros
            // alone. The stored value is compared, not the shown one, so a figure rounded to its
            // display by a save is caught.
            if (f.kind == MasterField::Number || f.kind == MasterField::Integer ||
                f.kind == MasterField::Check)
                EXPECT_DOUBLE_EQ(v.toDouble(), valueOfA(f).toDouble()) << f.field.toStdString();
            else
                EXPECT_EQ(v.toString(), valueOfA(f).toString()) << f.field.toStdString();
        }
    }
}

// One new goods record is used for the whole path: figures are typed key by key, a paste is tried,
// a save is refused, and after a correction the same dialog saves and the row is read back.
TEST_P(MasterEditDialogTest, NumberEditsTakeNumbersWithinTheColumnsDecimals) {
    ScriptedDialogs dialogs;
    TFrmGoodsDataEdit dlg;
    dlg.EditMode = 1;
    dlg.show();
    QApplication::processEvents();
    // A new item's prices start at 0; its conversion rate is left to be typed.
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("InPrice")))->text(),
              QStringLiteral("0.0000"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("QtyRate")))->text(), QString());
    struct Case {
        const char* field;
        const char* typed;
        QString shown;
    };
    // In the first case 1, 2, the point, 3, 4, 5 and 6 are accepted and the final 7 is dropped as
    // a fifth decimal. In 1e5 the e is refused, which leaves 15 and not a hundred thousand. In
    // 3.5天 the point is refused too, so the digits close up to 35.
    const Case cases[] = {
        {"InPrice", "12a.3b4567", QStringLiteral("12.3456")},  // letters refused, four decimals
        {"SalePrice5", "abc", QString()},
        {"MaxQuantity", "-5.5", QStringLiteral("-5.5")},
        {"MinQuantity", "1e5", QStringLiteral("15")},
        {"QtyRate", "１２", QString()},               // full-width digits are not taken
        {"LimitDay", "3.5天", QStringLiteral("35")},  // whole days
        {"OrdInDay", "x2", QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        auto* e = qobject_cast<QLineEdit*>(dlg.control(QString::fromLatin1(c.field)));
        ASSERT_NE(e, nullptr) << c.field;
        // Prices of a new item start with 0.0000 in the edit, and typing would be added to that.
        // Clearing also makes the expected empty result of abc meaningful.
        e->clear();
        e->setFocus();
        typeText(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(e->text(), c.shown) << c.field;
        // With everything selected, an accepted insert would replace the whole figure. The
        // unchanged text shows that the refusal also keeps the selected text from being deleted.
        e->selectAll();
        e->insert(QStringLiteral("九"));  // pasted text goes through the same check
        EXPECT_EQ(e->text(), c.shown) << c.field;
    }
    // Code and name are filled in so that the number set below is the one thing wrong with the
    // record when it is saved.
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Id")))->setText(QStringLiteral("N001"));
    qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Name")))
        ->setText(QStringLiteral("数字测试"));

    // A lone sign is no number: refused with the field's name, nothing saved.
    auto* maxQty = qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("MaxQuantity")));
    // The edit has to let a leading sign in, or -5.5 could not be typed above, so a sign with
    // nothing after it is left for the save to catch.
    maxQty->setText(QStringLiteral("-"));
    dlg.BtSaveExit->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("最高库存必须是数字！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'N001'")), 0);
    // The refused dialog is still open and is corrected in place. Its other edits must have kept
    // what was typed, since the row read below is compared with those figures.
    maxQty->setText(QStringLiteral("-5.5"));
    dlg.BtSaveExit->click();
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT InPrice, SalePrice5, MaxQuantity, MinQuantity, "
                                   "QtyRate, LimitDay, OrdInDay FROM Goods WHERE Id = 'N001'"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.3456);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), -5.5);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.0);
    EXPECT_EQ(q.value(5).toInt(), 35);
    EXPECT_EQ(q.value(6).toInt(), 2);

    // The exchange rate keeps six decimals.
    TFrmMasterEdit rate(MoneySortEditConfig());
    rate.EditMode = 1;
    rate.show();
    auto* e = qobject_cast<QLineEdit*>(rate.control(QStringLiteral("ExRate")));
    e->clear();
    // 7.123456 is reached after the sixth decimal, and the 7 and 8 that follow are refused. The
    // text is cut off, not rounded.
    typeText(e, QStringLiteral("7.12345678"));
    EXPECT_EQ(e->text(), QStringLiteral("7.123456"));
    rate.BtCancelExit->click();
}

// A figure stored with more decimals than its edit shows (a batch price
// change stores them) is saved as stored while its edit is left as shown; a
// figure typed over is saved as typed.
TEST_P(MasterEditDialogTest, AFigureLeftAsShownIsSavedAsStored) {
    ScriptedDialogs dialogs;
    // Both figures have more decimals than a four-decimal edit shows: 1.23456789 appears as 1.2346
    // and 2.71828 as 2.7183. One of them is typed over below and the other left alone.
    dm().execute(
        QStringLiteral("INSERT INTO Goods (Id, Name, InPrice, SalePrice3) "
                       "VALUES ('ZZ1', '甲名称', 1.23456789, 2.71828)"));
    TFrmGoodsDataEdit dlg;
    dlg.EditMode = 2;
    dlg.KeyColumn = QStringLiteral("Id");
    dlg.KeyValue = QStringLiteral("ZZ1");
    dlg.show();
    QApplication::processEvents();
    auto* inPrice = qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("InPrice")));
    auto* salePrice3 = qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("SalePrice3")));
    ASSERT_TRUE(inPrice && salePrice3);
    EXPECT_EQ(salePrice3->text(), QStringLiteral("2.7183"));
    EXPECT_EQ(inPrice->text(), QStringLiteral("1.2346"));
    inPrice->setText(QStringLiteral("3.5"));
    dlg.BtSaveExit->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT InPrice, SalePrice3 FROM Goods WHERE Id = 'ZZ1'"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 3.5);
    // A save that read its figures back from the edits would store 2.7183 here. The edit left as
    // shown has to leave the column at 2.71828.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.71828);
}

// The zero comes from leaving the edit, not from saving: each case empties one edit, moves the
// focus away and looks at the text before the dialog is cancelled. A new dialog per case keeps the
// edits from influencing one another.
TEST_P(MasterEditDialogTest, AnAmountLeftEmptyShowsZeroWhereTheDialogSaysSo) {
    ScriptedDialogs dialogs;
    using Create = std::function<std::unique_ptr<TFrmMasterEdit>()>;
    const Create goods = [] { return std::make_unique<TFrmGoodsDataEdit>(); };
    const Create client = [] { return std::make_unique<TFrmClientDataEdit>(); };
    const Create supplier = [] { return std::make_unique<TFrmSupplierDataEdit>(); };
    struct Case {
        // Refers to one of the three named functions above instead of copying it, so those must
        // live as long as the table of cases.
        const Create& create;
        const char* field;
        bool zero;  // left empty, the edit shows 0 at once
    };
    const Case cases[] = {
        {goods, "InPrice", true},     {goods, "SalePrice5", true},  {goods, "MaxQuantity", true},
        {goods, "MinQuantity", true}, {goods, "OrdInDay", true},    {goods, "LimitDay", false},
        {goods, "QtyRate", false},    {client, "FirstOwe", true},   {client, "SFirstOwe", true},
        {client, "BeliveSum", true},  {supplier, "FirstOwe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::unique_ptr<TFrmMasterEdit> dlg = c.create();
        dlg->EditMode = 1;
        dlg->show();
        // Focus events reach widgets of the active window, so without this the edit would not
        // notice that it was entered and left.
        QApplication::setActiveWindow(dlg.get());
        QApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(dlg->control(QString::fromLatin1(c.field)));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        QApplication::processEvents();
        // Emptied after the focus has arrived, so that the edit is empty at the moment it is left
        // and nothing done on entering can refill it.
        e->clear();
        dlg->control(QStringLiteral("Name"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The figure put in on leaving is a plain 0, unlike the 0.0000 a new item's price starts
        // with. LimitDay and QtyRate are expected to stay empty.
        EXPECT_EQ(e->text(), c.zero ? QStringLiteral("0") : QString());
        dlg->BtCancelExit->click();
    }
}

// Each case opens a stored row, types the code of a second row over its own and leaves the box.
// The warehouse dialog objects at once; the other three let it pass, and the refusal comes when
// the row is saved.
TEST_P(MasterEditDialogTest, AChangedCodeIsCheckedAgainstOtherRowsOnlyWhereTheDialogSaysSo) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("INSERT INTO MoneySort (Id, ExRate) VALUES ('USD', 7), ('EUR', 8)"));
    dm().execute(QStringLiteral("INSERT INTO Fare (Id, Type) VALUES ('运费', ?), ('电费', ?)"),
                 {QStringLiteral("支出"), QStringLiteral("支出")});
    dm().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('付款'), ('收款')"));
    struct Case {
        std::function<std::unique_ptr<TFrmMasterEdit>()> create;
        const char* table;
        const char* row;
        const char* other;
        const char* message;  // leaving the code and saving; empty: no test, the save fails
    };
    const Case cases[] = {
        {[] { return std::make_unique<TFrmMasterEdit>(StorageEditConfig()); }, "Storage", "01",
         "02", "该仓库已有重码！请重新录入"},
        {[] { return std::make_unique<TFrmMasterEdit>(MoneySortEditConfig()); }, "MoneySort", "USD",
         "EUR", ""},
        {[] { return std::make_unique<TFrmMasterEdit>(FareEditConfig()); }, "Fare", "运费", "电费",
         ""},
        {[] { return std::make_unique<TFrmMasterEdit>(BriefSetEditConfig()); }, "BriefSet", "付款",
         "收款", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The cases share one message list, and a message from the previous dialog would spoil the
        // check that leaving the code says nothing.
        dialogs.clear();
        std::unique_ptr<TFrmMasterEdit> dlg = c.create();
        dlg->EditMode = 2;
        dlg->KeyColumn = QStringLiteral("Id");
        dlg->KeyValue = QString::fromUtf8(c.row);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        QApplication::processEvents();
        auto* code = qobject_cast<QLineEdit*>(dlg->control(QStringLiteral("Id")));
        // The code must hold the focus before it is changed, otherwise moving on to the button
        // would not count as leaving it.
        code->setFocus();
        QApplication::processEvents();
        code->setText(QString::fromUtf8(c.other));
        dlg->BtCancelExit->setFocus(Qt::TabFocusReason);  // leaves the code
        QApplication::processEvents();
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << "leaving tests nothing";
            EXPECT_EQ(code->text(), QString::fromUtf8(c.other));
            dlg->BtSaveExit->click();
            // Just the opening of the message is compared. What follows it is left open and is
            // printed if the check fails.
            EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("存盘失败！")))
                << "the table's own key refuses the second row: "
                << dialogs.lastMessage().toStdString();
        } else {
            EXPECT_EQ(dialogs.lastMessage(), message);
            EXPECT_EQ(code->text(), QString::fromUtf8(c.row)) << "the old code comes back";
        }
        // Whichever way the change was refused, the row must still be found under its old code.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?")
                            .arg(QString::fromLatin1(c.table)),
                        {QString::fromUtf8(c.row)}),
                  1);
        dlg->BtCancelExit->click();
    }
}

// A goods' price at the edge of what the account set holds, and a name longer
// than its column: what is no number the dialog refuses itself, a figure
// beyond the limit and the long name the save refuses with the same words on
// both engines; nothing is written.
TEST_P(MasterEditDialogTest, HostileFiguresAndLongTextsAreRefusedOnSaving) {
    ScriptedDialogs dialogs;
    // A fingerprint taken before and after a refused save shows that no row of the table was
    // added, changed or removed, which a count of N001 alone would not.
    const auto goods = [&] { return TablesFingerprint(dm(), {QStringLiteral("Goods")}); };
    // A new goods N001 saved with its name and price put into their edits as
    // a paste or another program puts them (past the edits' own checks);
    // what the user is told.
    const auto save = [&](const QString& name, const QString& price) {
        // A new dialog for each save keeps a refused figure or a long name from staying in the
        // edits for the next one.
        TFrmGoodsDataEdit dlg;
        dlg.EditMode = 1;
        dlg.show();
        QApplication::processEvents();
        qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Id")))
            ->setText(QStringLiteral("N001"));
        auto* nameEdit = qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("Name")));
        // QLineEdit cuts text set from code at its maximum length. Raising the limit lets the
        // 101-character name reach the save, which is what has to refuse it.
        nameEdit->setMaxLength(32767);
        nameEdit->setText(name);
        qobject_cast<QLineEdit*>(dlg.control(QStringLiteral("InPrice")))->setText(price);
        dialogs.clear();
        dlg.BtSaveExit->click();
        // Read before the dialog is cancelled, so that a message given on cancelling cannot
        // replace the answer to the save. An accepted save has already closed the dialog, hence
        // the visibility check on the next line.
        const QString told = dialogs.lastMessage();
        if (dlg.isVisible()) dlg.BtCancelExit->click();
        return told;
    };
    for (const HostileFigure& f : HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = goods();
        const QString told = save(QStringLiteral("极值测试"), f.text);
        if (f.fits) {
            EXPECT_EQ(told, QString());
            EXPECT_EQ(dm().scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = 'N001'"))
                          .toString(),
                      QString::number(f.stored, 'g', 15));
            // Each figure is saved under the same code N001. If the row stayed, the next figure
            // would be refused for its duplicate code and not judged as a figure.
            dm().execute(QStringLiteral("DELETE FROM Goods WHERE Id = 'N001'"));
            continue;
        }
        // What holds a letter is no number to the price edit itself.
        const bool typedNumber = !f.text.contains(QRegularExpression(QStringLiteral("[a-zA-Z]")));
        // Two different checks can refuse a figure. One with a letter, such as an exponent, fails
        // the edit's own number check; one made of digits passes that and is refused by the save
        // for its size, in the words HostileRefusal builds.
        EXPECT_EQ(told, typedNumber ? HostileRefusal(QStringLiteral("进货参考价"), f)
                                    : QStringLiteral("进货参考价必须是数字！"));
        EXPECT_EQ(goods(), before);
    }
    const QString before = goods();
    // One character over the limit of 100, with an ordinary price, so that the name is the only
    // reason to refuse.
    EXPECT_EQ(save(QString(101, QChar(0x957f)), QStringLiteral("1")),
              QStringLiteral("“商品名称”最多只能输入 100 个字,现在是 101 个字,请删减后再存盘!"));
    EXPECT_EQ(goods(), before);
}

// Here the duplicate is found by the save itself. Each dialog is run once adding and once changing
// a row, because what happens to the code box afterwards depends on both the dialog and the mode.
TEST_P(MasterEditDialogTest, ACodeOthersHaveIsRefusedOnSavingAsEachDialogSays) {
    ScriptedDialogs dialogs;
    struct Case {
        std::function<std::unique_ptr<TFrmMasterEdit>()> create;
        const char* own;  // the row changed in modify mode
        const char* taken;
        const char* message;
        bool emptiedOnAdd, emptiedOnModify;
    };
    // Customers and goods keep the refused code when adding and empty it when changing a row,
    // suppliers empty it both times, and warehouses and staff empty it only when adding.
    const Case cases[] = {
        {[] { return std::make_unique<TFrmClientDataEdit>(); }, "C002", "C001",
         "该客户已有重码！请重新录入", false, true},
        {[] { return std::make_unique<TFrmGoodsDataEdit>(); }, "A0002", "A0001",
         "该商品已有重码！请重新录入", false, true},
        {[] { return std::make_unique<TFrmSupplierDataEdit>(); }, "S02", "S01",
         "该供应商已有重码！请重新录入", true, true},
        {[] { return std::make_unique<TFrmMasterEdit>(StorageEditConfig()); }, "02", "01",
         "该仓库已有重码！请重新录入", true, false},
        {[] { return std::make_unique<TFrmOperationerDataEdit>(); }, "002", "001",
         "该操作员已有重码！请重新录入", true, false},
    };
    // The supplier case needs two rows, one to change and one whose code is taken. The other cases
    // rely on rows that are already in the test data.
    dm().execute(QStringLiteral("INSERT INTO Supplier (Id, Name) VALUES ('S01', ?), ('S02', ?)"),
                 {QStringLiteral("老供应商"), QStringLiteral("另一供应商")});
    for (const Case& c : cases)
        for (const quint8 mode : {1, 2}) {
            SCOPED_TRACE(std::string(c.message) + (mode == 1 ? " add" : " modify"));
            std::unique_ptr<TFrmMasterEdit> e = c.create();
            e->EditMode = mode;
            e->KeyColumn = QStringLiteral("Id");
            e->KeyValue = QString::fromLatin1(c.own);
            e->show();
            QApplication::processEvents();
            auto* code = e->findChild<QLineEdit*>(QStringLiteral("EditCode"));
            code->setText(QString::fromLatin1(c.taken));
            e->findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("新的"));
            dialogs.clear();
            // click() does not move the focus, so the code box is not left on the way and the
            // message must come from the save.
            e->BtSaveExit->click();
            EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.message));
            EXPECT_EQ(code->text().isEmpty(), mode == 1 ? c.emptiedOnAdd : c.emptiedOnModify);
            e->BtCancelExit->click();
        }
}

// A new row's code that another row has, left by Tab: the message, the code
// box as the dialog's refusal on saving leaves it (the typed code kept, or
// emptied where that refusal empties it) and the focus still in it, so that
// the code typed again goes there; a free code then moves on. A stored row's
// box gets its old code back and the focus moves on.
TEST_P(MasterEditDialogTest, ADuplicateCodeLeftByTabKeepsTheFocusForTheCodeTypedAgain) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO Supplier (Id, Name) VALUES ('S01', 'x')"));
    struct Case {
        std::function<std::unique_ptr<TFrmMasterEdit>()> create;
        int mode;
        const char* own;    // the row changed in modify mode
        const char* taken;  // typed and refused
        const char* left;   // what the box holds after the message
        const char* focus;  // where the keyboard is then
        const char* message;
        const char* next;  // where Tab goes from the code
    };
    const Case cases[] = {
        {[] { return std::make_unique<TFrmClientDataEdit>(); }, 1, "", "C002", "C002", "EditCode",
         "该客户已有重码！请重新录入", "EditName"},
        {[] { return std::make_unique<TFrmGoodsDataEdit>(); }, 1, "", "A0001", "A0001", "EditCode",
         "该商品已有重码！请重新录入", "EditId1"},
        {[] { return std::make_unique<TFrmMasterEdit>(StorageEditConfig()); }, 1, "", "01", "",
         "EditCode", "该仓库已有重码！请重新录入", "EditName"},
        {[] { return std::make_unique<TFrmSupplierDataEdit>(); }, 1, "", "S01", "", "EditCode",
         "该供应商已有重码！请重新录入", "EditName"},
        {[] { return std::make_unique<TFrmClientDataEdit>(); }, 2, "C001", "C002", "C001",
         "EditName", "该客户已有重码！请重新录入", "EditName"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TFrmMasterEdit> e = c.create();
        SCOPED_TRACE(e->windowTitle().toStdString() + (c.mode == 1 ? " add" : " modify"));
        e->EditMode = c.mode;
        e->KeyColumn = QStringLiteral("Id");
        e->KeyValue = QString::fromLatin1(c.own);
        e->show();
        // From here on the input goes through the keyboard to whatever has the focus, because
        // where the focus ends up is what this test is about.
        KeyboardClerk clerk(e.get());
        clerk.activate();
        ASSERT_EQ(clerk.focusName(), QStringLiteral("EditCode"));
        // Selecting all first makes the typed code replace the old one. When C001 is being
        // changed, the box already holds that code and the new characters would be mixed with it.
        clerk.press(Qt::Key_A, Qt::ControlModifier);
        clerk.type(QString::fromLatin1(c.taken));
        dialogs.clear();
        clerk.press(Qt::Key_Tab);
        // The complete list is compared, so a second message, for instance from the box being left
        // again while the first is shown, fails the test.
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(e->control(QStringLiteral("Id"))->property("text").toString(),
                  QString::fromLatin1(c.left));
        EXPECT_EQ(clerk.focusName(), QString::fromLatin1(c.focus));
        // Only a new row is asked for its code again; a stored row already has its old code back.
        // The select-all matters here as well, because the customer and goods boxes still hold the
        // refused code and Z09 has to replace it.
        if (c.mode == 1) {
            // The code typed again, then Tab: nothing taken, on to the next box.
            clerk.press(Qt::Key_A, Qt::ControlModifier);
            clerk.type(QStringLiteral("Z09"));
            dialogs.clear();
            clerk.press(Qt::Key_Tab);
            EXPECT_EQ(dialogs.messages(), QStringList{});
            EXPECT_EQ(e->control(QStringLiteral("Id"))->property("text").toString(),
                      QStringLiteral("Z09"));
            EXPECT_EQ(clerk.focusName(), QString::fromLatin1(c.next));
        }
        e->BtCancelExit->click();
    }
}

// Where the code is the text itself (expense items, summary phrases, income
// and expense types, departments) the code box takes the user's input method,
// and a code typed through it is saved; the partner codes take none.
TEST_P(MasterEditDialogTest, CodeBoxesTakeTheInputMethodWhereTheCodeIsText) {
    ScriptedDialogs dialogs;
    const struct {
        std::function<std::unique_ptr<TFrmMasterEdit>()> create;
        bool takes;
    } cases[] = {
        {[] { return std::make_unique<TFrmMasterEdit>(FareEditConfig()); }, true},
        {[] { return std::make_unique<TFrmMasterEdit>(BriefSetEditConfig()); }, true},
        {[] { return std::make_unique<TFrmMasterEdit>(OtherTypeEditConfig()); }, true},
        {[] { return std::make_unique<TFrmMasterEdit>(DepartmentEditConfig()); }, true},
        {[] { return std::make_unique<TFrmClientDataEdit>(); }, false},
        {[] { return std::make_unique<TFrmSupplierDataEdit>(); }, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TFrmMasterEdit> e = c.create();
        SCOPED_TRACE(e->windowTitle().toStdString());
        e->EditMode = 1;
        e->KeyColumn = QStringLiteral("Id");
        e->show();
        KeyboardClerk clerk(e.get());
        clerk.activate();
        ASSERT_EQ(clerk.focusName(), QStringLiteral("EditCode"));
        // Qt offers a widget to the input method only while this attribute is set, so it decides
        // whether Chinese text can be composed in the box at all.
        EXPECT_EQ(clerk.focus()->testAttribute(Qt::WA_InputMethodEnabled), c.takes);
        if (!c.takes) {
            e->BtCancelExit->click();
            continue;
        }
        // What the input method commits into the box is the code saved.
        QInputMethodEvent commit;
        // A commit delivers the finished text in one event with no key presses, a different way
        // into the box from typing.
        commit.setCommitString(QStringLiteral("招待费"));
        QApplication::sendEvent(clerk.focus(), &commit);
        for (QComboBox* choice : e->findChildren<QComboBox*>())  // a kind the row must have
            if (choice->currentText().isEmpty()) choice->setCurrentIndex(1);
        // The shortcut is pressed while the focus is still in the code box, so the committed text
        // has to be saved without the box being left first.
        clerk.press(Qt::Key_S, Qt::AltModifier);  // "保存退出"
        EXPECT_EQ(dialogs.messages(), QStringList{});
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?").arg(e->config().table),
                  {QStringLiteral("招待费")}),
            1);
        if (e->isVisible()) e->BtCancelExit->click();
    }
}

// "保存增加(&A)" refused for a code another row has leaves what was typed in
// every control, but the code where the dialog empties it; the free code
// typed then saves the row as typed and opens the next one.
TEST_P(MasterEditDialogTest, ARefusedSaveAddKeepsWhatWasTyped) {
    ScriptedDialogs dialogs;
    struct Case {
        std::function<std::unique_ptr<TFrmMasterEdit>()> create;
        const char* seed;  // makes the row of the taken code (none: a sample row has it)
        const char* taken;
        const char* free;
        const char* other;  // a second control typed (none: the code alone)
        const char* typed;
        // With a copy box: the code of a row saved first with the box ticked,
        // whose copy the next row starts from.
        const char* first = nullptr;
    };
    // Turns one of the configuration functions into a function that makes a dialog, so the plain
    // dialogs fit the same table as those with a class of their own. The configuration is built
    // anew with each dialog.
    const auto config = [](MasterEditConfig (*make)()) {
        return [make] { return std::make_unique<TFrmMasterEdit>(make()); };
    };
    // The four cases with a seventh entry are goods, suppliers, customers and staff, which have
    // the copy box. Each free code must be unused in its table, since it is expected to be saved
    // at the second attempt.
    const Case cases[] = {
        {[] { return std::make_unique<TFrmGoodsDataEdit>(); }, nullptr, "A0001", "Z0001",
         "EditName", "新电机", "Z0002"},
        {[] { return std::make_unique<TFrmSupplierDataEdit>(); },
         "INSERT INTO Supplier (Id, Name) VALUES ('S01', 'x')", "S01", "S09", "EditName",
         "新供应商", "S08"},
        {[] { return std::make_unique<TFrmClientDataEdit>(); }, nullptr, "C001", "C009", "EditName",
         "新客户", "C008"},
        {config(StorageEditConfig), nullptr, "01", "09", "EditName", "新仓库"},
        {config(DepartmentEditConfig), nullptr, "采购部", "新部门", "EditRemarks", "备注甲"},
        {[] { return std::make_unique<TFrmOperationerDataEdit>(); }, nullptr, "001", "099",
         "EditName", "新员工", "098"},
        {[] { return std::make_unique<TFrmAccountDataEdit>(); }, nullptr, "现金", "银行",
         "EditBalanceSum", "12.5"},
        {config(MoneySortEditConfig), "INSERT INTO MoneySort (Id, ExRate) VALUES ('美元', 7)",
         "美元", "欧元", "EditExRate", "7.5"},
        {config(FareEditConfig), nullptr, "办公费", "餐费", nullptr, nullptr},
        {config(BriefSetEditConfig), nullptr, "收回货款", "收款", nullptr, nullptr},
        {config(OtherTypeEditConfig), nullptr, "利息收入", "利息", nullptr, nullptr},
        {config(MbgradeEditConfig), "INSERT INTO Mbgrade (Id) VALUES ('银卡')", "银卡", "金卡",
         "EditSaleZhe", "0.9"},
        {[] { return std::make_unique<TFrmMbDataEdit>(); },
         "INSERT INTO Mbdata (Id, Name) VALUES ('M1', 'x')", "M1", "M2", "EditName", "李四"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TFrmMasterEdit> e = c.create();
        SCOPED_TRACE(e->windowTitle().toStdString());
        if (c.seed) dm().execute(QString::fromUtf8(c.seed));
        e->EditMode = 1;
        e->KeyColumn = QStringLiteral("Id");
        e->show();
        QApplication::processEvents();
        auto* code = e->findChild<QLineEdit*>(QStringLiteral("EditCode"));
        auto* other = c.other ? e->findChild<QLineEdit*>(QString::fromLatin1(c.other)) : nullptr;
        ASSERT_TRUE(code);
        ASSERT_EQ(other != nullptr, c.other != nullptr);
        // Keeps table and dialogs in step: a dialog with a copy box needs a first code, and one
        // without must not have it. The block below uses the box without testing it again.
        ASSERT_EQ(e->ChkCopy != nullptr, c.first != nullptr);
        // With the box ticked, the next row starts with 上一记录 copied into the second control, and
        // that text is then typed over. If the refused save set the row up again from the copy,
        // the old text would come back and the check of the typed text would fail.
        if (c.first) {
            e->ChkCopy->setChecked(true);
            code->setText(QString::fromUtf8(c.first));
            other->setText(QStringLiteral("上一记录"));
            dialogs.clear();
            e->BtSaveAdd->click();
            ASSERT_EQ(dialogs.messages(), QStringList{});
            EXPECT_EQ(other->text(), QStringLiteral("上一记录"));  // the copy
        }
        code->setText(QString::fromUtf8(c.taken));
        if (other) other->setText(QString::fromUtf8(c.typed));
        for (QComboBox* choice : e->findChildren<QComboBox*>())  // a kind the row must have
            if (choice->currentText().isEmpty()) choice->setCurrentIndex(1);
        dialogs.clear();
        e->BtSaveAdd->click();
        EXPECT_EQ(dialogs.messages(), QStringList{e->config().duplicateMessage});
        // Whether the code box is emptied is read from the dialog's own configuration, so this
        // line checks that the dialog follows its setting, not which setting is right.
        EXPECT_EQ(code->text(),
                  e->config().addDuplicateEmptiesCode ? QString() : QString::fromUtf8(c.taken));
        if (other) EXPECT_EQ(other->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(e->EditMode, 1);

        // Nothing but the code is entered again. The row saved next therefore shows whether the
        // other control's text was really kept for saving and not merely left on the screen.
        code->setText(QString::fromUtf8(c.free));
        dialogs.clear();
        e->BtSaveAdd->click();
        EXPECT_EQ(dialogs.messages(), QStringList{});
        // The edits are named Edit followed by their column, so dropping four characters turns
        // EditSaleZhe into SaleZhe. A control added to the table of cases has to follow that
        // pattern.
        const QString column = other ? QString::fromLatin1(c.other).mid(4) : QStringLiteral("Id");
        EXPECT_EQ(
            QueryRows(
                dm(),
                QStringLiteral("SELECT %1 FROM %2 WHERE Id = ?").arg(column, e->config().table),
                {QString::fromUtf8(c.free)}),
            QStringList{QString::fromUtf8(other ? c.typed : c.free)});
        // After a successful save the dialog must already stand on a fresh, unsaved row, ready for
        // the next entry.
        EXPECT_EQ(e->EditDataSet()->state(), db::DataSetState::Insert);  // the next row
        e->BtCancelExit->click();
    }

    // The partner prices: a pair that has a price empties the goods code only.
    for (const bool supplier : {true, false}) {
        const GsPriceSide& side = supplier ? SupplierPriceSide() : ClientPriceSide();
        SCOPED_TRACE(side.caption.toStdString());
        // Takes the pair of S002 and B0001 beforehand. For prices the duplicate is the pair of
        // partner and goods, not a single code.
        dm().execute(
            QStringLiteral("INSERT INTO %1 (GoodsId, %2, Price) VALUES ('B0001', 'S002', 9)")
                .arg(side.table, side.partner));
        std::unique_ptr<TFrmGsPriceEdit> e;
        if (supplier)
            e = std::make_unique<TFrmSupplierGsPriceEdit>();
        else
            e = std::make_unique<TFrmClientGsPriceEdit>();
        e->EditMode = 1;
        e->show();
        QApplication::processEvents();
        e->EditPartner->setText(QStringLiteral("S002"));
        e->EditGoodsId->setText(QStringLiteral("B0001"));
        e->EditPrice->setText(QStringLiteral("45"));
        e->EditRemarks->setText(QStringLiteral("新报价"));
        dialogs.clear();
        e->BtSaveAdd->click();
        EXPECT_EQ(dialogs.messages(), QStringList{side.duplicate});
        EXPECT_EQ(e->EditGoodsId->text(), QString());
        EXPECT_EQ(e->EditPartner->text(), QStringLiteral("S002"));
        EXPECT_EQ(e->EditPrice->text(), QStringLiteral("45"));
        EXPECT_EQ(e->EditRemarks->text(), QStringLiteral("新报价"));
        // The same partner with another goods is a free pair, so changing this one box is enough
        // for the save to go through with the price and remarks typed before.
        e->EditGoodsId->setText(QStringLiteral("B0002"));
        dialogs.clear();
        e->BtSaveAdd->click();
        EXPECT_EQ(dialogs.messages(), QStringList{});
        EXPECT_EQ(QueryRows(dm(), QStringLiteral("SELECT Price, Remarks FROM %1 WHERE GoodsId = "
                                                 "'B0002'")
                                      .arg(side.table)),
                  QStringList{QStringLiteral("45|新报价")});
        e->BtCancelExit->click();
    }
}

// A record save that meets another workstation's save holding its row (the
// edited goods; the member a gift takes points from) waits for it and
// completes, telling nothing.
TEST_P(MasterEditDialogTest, SavesWaitForASaveHoldingTheirRowAndComplete) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name, AddVal) VALUES ('M1', ?, 100)"),
                 {QStringLiteral("张三")});
    // Gives null when the field's control is not a line edit, and the callers use the result
    // unchecked, so it is meant for fields known to have one.
    const auto line = [](TFrmMasterEdit& e, const char* field) {
        return qobject_cast<QLineEdit*>(e.control(QString::fromLatin1(field)));
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<TFrmMasterEdit>()> create;
        quint8 mode;
        const char* table;  // the row held: Id 'A0001' or 'M1'
        const char* key;
        std::function<void(TFrmMasterEdit&)> type;
        const char* check;
        QStringList stored;
    } cases[] = {
        {"a goods changed", [] { return std::make_unique<TFrmGoodsDataEdit>(); }, 2, "Goods",
         "A0001",
         [&](TFrmMasterEdit& e) { line(e, "Name")->setText(QStringLiteral("改名的电机")); },
         "SELECT Name FROM Goods WHERE Id = 'A0001'", QStringList{QStringLiteral("改名的电机")}},
        {"a gift", [] { return std::make_unique<TFrmMbPresentEdit>(); }, 1, "Mbdata", "M1",
         [&](TFrmMasterEdit& e) {
             line(e, "Id")->setText(QStringLiteral("M1"));
             // Called by hand once the code is in, because setText sends neither a key nor a focus
             // event. The gift and its points are filled in afterwards.
             static_cast<TFrmMbPresentEdit&>(e).EditCodeEnter();
             line(e, "Present")->setText(QStringLiteral("水杯"));
             // The member starts with 100 points, so a gift of 30 must leave 70. The query joins
             // the member with the gift record, so the expected row 70|水杯 appears only if both
             // parts of the save were written.
             line(e, "DecVal")->setText(QStringLiteral("30"));
         },
         "SELECT m.AddVal, p.Present FROM Mbdata m, MbPresent p WHERE m.Id = p.Id",
         QStringList{QStringLiteral("70|水杯")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TFrmMasterEdit> e = c.create();
        e->EditMode = c.mode;
        e->KeyColumn = QStringLiteral("Id");
        e->KeyValue = QString::fromLatin1(c.key);
        e->show();
        QApplication::processEvents();
        c.type(*e);
        dialogs.clear();
        // The second connection stands for the other workstation. It selects the row with the
        // engine's own for-update clause, which holds the row until that transaction ends. It is
        // set up after the dialog has loaded and been filled in, so the save is the step that
        // meets the held row.
        HeldSave held(
            [this] { return openAnother(); },
            [&](db::Connection& other) {
                other.select(
                    QStringLiteral("SELECT Id FROM %1 WHERE Id = ?").arg(QLatin1String(c.table)) +
                        other.dialect().forUpdate(),
                    {QString::fromLatin1(c.key)});
            },
            2000);
        e->BtSaveExit->click();
        EXPECT_TRUE(held.released());  // the save waited for the other one
        // The other side must have finished without an error of its own, otherwise the wait would
        // prove nothing about two saves passing one after the other.
        EXPECT_EQ(held.finish(), QString());
        EXPECT_EQ(dialogs.messages(), QStringList{});
        EXPECT_EQ(e->result(), int(QDialog::Accepted));
        EXPECT_EQ(QueryRows(dm(), QString::fromLatin1(c.check)), c.stored);
    }
}

// A partner code counts characters: thirty Chinese ones are saved, a
// thirty-first character is refused.
TEST_P(MasterEditDialogTest, APartnerCodeTakesThirtyCharactersOfAnyKind) {
    ScriptedDialogs dialogs;
    struct Case {
        QString code;
        const char* message;
    };
    // Thirty of these Chinese characters take 90 bytes in UTF-8 and are still accepted, while 31
    // letters take only 31 bytes and are refused. A limit counted in bytes could not give both
    // results.
    const Case cases[] = {{QString(30, QChar(0x5ba2)), ""},
                          {QString(31, QLatin1Char('K')), "客户编码不能超过30位！"}};
    for (const Case& c : cases) {
        TFrmClientDataEdit e;
        e.EditMode = 1;
        e.show();
        QApplication::processEvents();
        // QLineEdit silently cuts text set from code at its maximum length, so the box must have
        // room for a 31st character if the refusal is to be seen at all.
        e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(c.code);
        e.findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("长编码单位"));
        dialogs.clear();
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(dm().scalar(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Id = ?"), {c.code})
                      .toInt(),
                  *c.message ? 0 : 1);
        if (e.isVisible()) e.BtCancelExit->click();
    }
}

// A category name as long as its column (60 characters) is picked, shown and
// saved whole by the customer and the supplier dialogs.
TEST_P(MasterEditDialogTest, APartnerTakesTheWholeNameOfItsCategory) {
    ScriptedDialogs dialogs;
    // Fifty-nine equal characters and an X at the end make 60. Wherever the name is cut short the
    // X is lost, so a plain comparison reveals it.
    const QString name = QString(59, QChar(0x534e)) + QLatin1Char('X');  // 华…X
    const struct {
        std::function<std::unique_ptr<TFrmPartnerEdit>()> create;
        const char* sortTable;
        const char* table;
    } cases[] = {
        {[] { return std::make_unique<TFrmClientDataEdit>(); }, "ClientSort", "Client"},
        {[] { return std::make_unique<TFrmSupplierDataEdit>(); }, "SupplierSort", "Supplier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        dm().execute(QStringLiteral("INSERT INTO %1 (sKey, SortName, ParentKey) VALUES "
                                    "('0009', ?, '00')")
                         .arg(QLatin1String(c.sortTable)),
                     {name});
        std::unique_ptr<TFrmPartnerEdit> e = c.create();
        e->EditMode = 1;
        e->show();
        QApplication::processEvents();
        e->findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(QStringLiteral("P60"));
        e->findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("长类别单位"));
        // The answer has to be prepared before the button is clicked, since the category window is
        // modal and the click returns only after it has closed. The function picks the new
        // category by its key, presses OK and hands back the result the window ended with.
        dialogs.onDialog([](QDialog* picker) {
            auto& sorts = *static_cast<TFrmSortData*>(picker);
            sorts.Tvtemp->setCurrentItem(sorts.nodeOf(QStringLiteral("0009")));
            sorts.TbtOk->click();
            return picker->result();
        });
        e->SpeedButton2->click();
        EXPECT_EQ(e->EditSort->text(), name);
        dialogs.clear();
        e->BtSaveExit->click();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        // The name is read from the partner's own row, which keeps a copy of it, so that column
        // must hold all 60 characters as well.
        EXPECT_EQ(dm().scalar(QStringLiteral("SELECT SortName FROM %1 WHERE Id = 'P60'")
                                  .arg(QLatin1String(c.table)))
                      .toString(),
                  name);
    }
}

// Tests written with TEST_P have a body but no parameters until the suite is instantiated. This
// line supplies them, so each test above runs once on each of the two database engines.
ERP_ON_BOTH_ENGINES(MasterEditDialogTest);

}  // namespace
}  // namespace erp::test
