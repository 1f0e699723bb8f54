// The lookup dialogs: partner searches in every mode with the stored mode and
// the category tree, the one-column lookups, the goods lookups with stock in
// one storage and ticked goods, the add buttons under the add right, the
// lookups installed for the document lines and the goods dialog's supplier.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "master/MasterForms.h"
#include "master/uFindData.h"
#include "master/uFindGoods.h"
#include "master/uGoodsData.h"
#include "master/uMasterEdit.h"
#include "master/uSortData.h"
#include "platform/db/SqlQuery.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/EscKeys.h"
#include "zdlib/DBGridEh.h"

using namespace erp::master;

namespace erp::test {
namespace {

// The Id of every listed row, in list order.
QStringList listedIds(TFrmFindCode& lookup) {
    QStringList ids;
    db::SqlQuery& q = *lookup.ADOQuery1;
    if (!q.active()) return ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName(QStringLiteral("Id")).asString().trimmed();
    q.first();
    return ids;
}

QStringList sortedIds(TFrmFindCode& lookup) {
    QStringList ids = listedIds(lookup);
    ids.sort();
    return ids;
}

QTreeWidgetItem* treeNode(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void clickNode(QTreeWidget* tree, const QString& text) {
    QTreeWidgetItem* node = treeNode(tree, text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
}

// Shows a lookup and lets it run its set-up and first search.
void showLookup(QWidget& lookup) {
    lookup.show();
    QApplication::processEvents();
}

void chooseMenuMode(TFrmFindCode& lookup, int mode) {
    lookup.PopupMenu1->actions().at(mode)->trigger();
}

class LookupTest : public MasterTest {
  protected:
    void SetUp() override {
        MasterTest::SetUp();
        if (IsSkipped()) return;
        // Partner categories and partners beside the sample ones.
        for (const auto& [key, name, parent] :
             {std::tuple{"0001", "钢材", "00"}, std::tuple{"000101", "板材", "0001"},
              std::tuple{"0002", "包装", "00"}})
            dm().execute(
                QStringLiteral(
                    "INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES (?, ?, ?)"),
                {QString::fromUtf8(key), QString::fromUtf8(name), QString::fromUtf8(parent)});
        dm().execute(
            QStringLiteral("UPDATE Client SET SortCode = '000101', SortName = ? WHERE Id = 'S001'"),
            {QStringLiteral("板材")});
        dm().execute(
            QStringLiteral("UPDATE Client SET SortCode = '0002', SortName = ? WHERE Id = 'S002'"),
            {QStringLiteral("包装")});
        dm().execute(
            QStringLiteral("INSERT INTO Client (Id, Name, Contact, Tel, SortCode, SortName, "
                           "IsClient, IsSupplier, IsStop) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("S003"), QStringLiteral("北方钢材二厂"), QString(),
             QStringLiteral("010-1"), QStringLiteral("0001"), QStringLiteral("钢材"), 0, 1, 1});
        dm().execute(
            QStringLiteral("INSERT INTO Client (Id, Name, Contact, Tel, SortCode, SortName, "
                           "IsClient, IsSupplier, IsStop) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("S004"), QStringLiteral("特价%材料行"), QStringLiteral("周经理"),
             QStringLiteral("13800000000"), QStringLiteral("0001"), QStringLiteral("钢材"), 0, 1,
             0});

        // Goods categories, short codes, a stopped item and stock in two storages.
        for (const auto& [key, name, parent] :
             {std::tuple{"0001", "成品", "00"}, std::tuple{"000101", "电机", "0001"}})
            dm().execute(
                QStringLiteral(
                    "INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES (?, ?, ?)"),
                {QString::fromUtf8(key), QString::fromUtf8(name), QString::fromUtf8(parent)});
        dm().execute(QStringLiteral("UPDATE Goods SET SortCode = '000101', SortName = ?, Factory = "
                                    "? WHERE Id = 'A0001'"),
                     {QStringLiteral("电机"), QStringLiteral("上海")});
        dm().execute(
            QStringLiteral("UPDATE Goods SET SortCode = '0001', SortName = ? WHERE Id = 'A0002'"),
            {QStringLiteral("成品")});
        for (const auto& [id, name, id1, stop] :
             {std::tuple{"C0001", "电机端盖", "AB12", 0}, std::tuple{"C0002", "电机轴", "XAB12", 0},
              std::tuple{"Z0001", "旧电动机", "AB99", 1}})
            dm().execute(
                QStringLiteral("INSERT INTO Goods (Id, Name, Id1, IsStop) VALUES (?, ?, ?, ?)"),
                {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(id1), stop});
        for (const auto& [goods, storage, qty] :
             {std::tuple{"A0001", "01", 5.0}, std::tuple{"A0001", "02", 7.0},
              std::tuple{"A0002", "02", 3.0}})
            dm().execute(
                QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice) "
                               "VALUES (?, ?, ?, 0)"),
                {QString::fromLatin1(goods), QString::fromLatin1(storage), qty});
    }
};

// Every search mode of the supplier lookup, with the stopped supplier never
// listed and typed wildcards matching literally.
TEST_P(LookupTest, SupplierLookupSearchesEachModeAndStoresTheMode) {
    ScriptedDialogs dialogs;
    struct Case {
        int mode;
        const char* text;
        QStringList expected;
    };
    const QList<Case> cases = {
        {0, "", {"S001", "S002", "S004"}},
        {0, "s00", {"S001", "S002", "S004"}},  // code prefix, any letter case
        {0, "00", {}},                         // the code only matches at its beginning
        {0, "钢材", {"S001"}},                 // name; the stopped S003 is not listed
        {0, "ydbz", {"S002"}},                 // mnemonic code
        {0, "%", {"S004"}},                    // a wildcard typed is a plain character
        {0, " s00", {}},                       // so is a blank
        {1, "板", {"S001"}},                   // category name
        {2, "厂长", {"S001"}},                 // contact, anywhere in it
        {3, "010", {"S001"}},                  // telephone, from its beginning
        {3, "5555", {}},
        {3, "010 ", {}},  // blanks typed are part of the text
    };
    for (const Case& c : cases) {
        TFrmFindSupplier lookup;
        showLookup(lookup);
        chooseMenuMode(lookup, c.mode);
        lookup.Edit1->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(sortedIds(lookup), c.expected) << "mode " << c.mode << " text " << c.text;
        EXPECT_EQ(lookup.SearchMode, c.mode);
    }
    // The mode is kept for the next showing (mode 3 from the last case).
    TFrmFindSupplier again;
    showLookup(again);
    EXPECT_EQ(again.SearchMode, 3);
    EXPECT_EQ(again.TbCaption->text(), QStringLiteral("按电话查找"));
    EXPECT_EQ(again.windowTitle(), QStringLiteral("选择供应商"));
}

TEST_P(LookupTest, PreFillChoiceAndCancel) {
    ScriptedDialogs dialogs;
    {
        TFrmFindSupplier lookup;
        lookup.SelectedId = QStringLiteral("S");
        showLookup(lookup);
        EXPECT_EQ(lookup.Edit1->text(), QStringLiteral("S"));
        EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S002", "S004"}));
        ASSERT_TRUE(lookup.ADOQuery1->locate(QStringLiteral("Id"), QStringLiteral("S002")));
        QTest::keyClick(lookup.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(lookup.SelectedId, QStringLiteral("S002"));
        EXPECT_EQ(lookup.SelectedName, QStringLiteral("远大包装材料公司"));
        EXPECT_EQ(lookup.result(), QDialog::Accepted);
    }
    {
        TFrmFindSupplier lookup;
        lookup.SelectedId = QStringLiteral("S001");
        showLookup(lookup);
        lookup.BtCancel->click();
        EXPECT_TRUE(lookup.SelectedId.isEmpty());
        EXPECT_TRUE(lookup.SelectedName.isEmpty());
    }
    {
        // An empty list cannot be confirmed.
        TFrmFindSupplier lookup;
        lookup.SelectedId = QStringLiteral("nobody");
        showLookup(lookup);
        EXPECT_TRUE(listedIds(lookup).isEmpty());
        lookup.BtConfirm->click();
        EXPECT_TRUE(lookup.isVisible());
        lookup.BtCancel->click();
        EXPECT_TRUE(lookup.SelectedId.isEmpty());
    }
}

// The customer and the counterparty lookup share their stored mode; the
// counterparty lookup lists both roles.
TEST_P(LookupTest, CustomerModeIsSharedWithTheCounterpartyLookup) {
    ScriptedDialogs dialogs;
    {
        TFrmFindClient lookup;
        showLookup(lookup);
        EXPECT_EQ(sortedIds(lookup), (QStringList{"C001", "C002", "S002"}));
        chooseMenuMode(lookup, 1);
        lookup.closeForm();
    }
    TFrmFindCliSup both;
    showLookup(both);
    EXPECT_EQ(both.SearchMode, 1);
    EXPECT_EQ(both.TbCaption->text(), QStringLiteral("按类别查找"));
    EXPECT_EQ(sortedIds(both), (QStringList{"C001", "C002", "S001", "S002", "S004"}));
    EXPECT_FALSE(both.Sbtinterface->isVisible()) << "designed columns, no layout button";
    // F6 in the search box chooses the current mode's item again.
    QTest::keyClick(both.Edit1, Qt::Key_F6);
    EXPECT_EQ(both.SearchMode, 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT OrderNo FROM ModuleTable WHERE ModuleCode = 'FrmFindClient'")),
        1);
}

// A tree click lists the category with its sub-categories; a typed search then
// covers every category, unless the supplier lookup's category filter is on.
TEST_P(LookupTest, CategoryTreeAndCategoryFilter) {
    ScriptedDialogs dialogs;
    TFrmFindSupplier lookup;
    showLookup(lookup);
    EXPECT_TRUE(treeNode(lookup.Tvtemp, QStringLiteral("全部"))->isExpanded());
    clickNode(lookup.Tvtemp, QStringLiteral("钢材"));
    EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S004"}));
    clickNode(lookup.Tvtemp, QStringLiteral("全部"));
    EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S002", "S004"}));
    clickNode(lookup.Tvtemp, QStringLiteral("板材"));
    lookup.Edit1->setText(QStringLiteral("S"));
    EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S002", "S004"}))
        << "typing leaves the tree's category";

    // "选择类别": the picked category applies to typed searches until it is cancelled.
    lookup.Edit1->clear();
    dialogs.onDialog([](QDialog* d) {
        auto* picker = static_cast<TFrmSortData*>(d);
        picker->Tvtemp->setCurrentItem(picker->nodeOf(QStringLiteral("0001")));
        picker->TbtOkClick();
        return int(QDialog::Accepted);
    });
    lookup.SpeedButton1->click();
    EXPECT_EQ(lookup.SpeedButton1->text(), QStringLiteral("取消类别(&S)"));
    EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S004"}));
    lookup.Edit1->setText(QStringLiteral("S"));
    EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S004"}));
    lookup.SpeedButton1->click();
    EXPECT_EQ(lookup.SpeedButton1->text(), QStringLiteral("选择类别(&S)"));
    lookup.Edit1->setText(QStringLiteral("S0"));
    EXPECT_EQ(sortedIds(lookup), (QStringList{"S001", "S002", "S004"}));
    EXPECT_FALSE(TFrmFindClient()
                     .findChild<QPushButton*>(QStringLiteral("SpeedButton1"))
                     ->isVisibleTo(nullptr));
}

// The add button needs the add right of the module whose dialog it opens; a
// partner added there is listed once it has the lookup's role.
TEST_P(LookupTest, AddButtonChecksTheAddRight) {
    ScriptedDialogs dialogs;
    deny(QStringLiteral("frmClientData"), QStringLiteral("RAdd"));
    {
        TFrmFindSupplier lookup;
        showLookup(lookup);
        lookup.BtAdd->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
    dm().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = ?"), {Rt().UseCode});
    TFrmFindSupplier lookup;
    showLookup(lookup);
    for (bool supplier : {false, true}) {
        dialogs.onDialog([supplier](QDialog* d) {
            auto& e = *static_cast<TFrmMasterEdit*>(d);
            EXPECT_EQ(e.EditMode, 1);
            e.findChild<QLineEdit*>(QStringLiteral("EditCode"))
                ->setText(supplier ? QStringLiteral("S009") : QStringLiteral("K009"));
            e.findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("新单位"));
            e.findChild<QCheckBox*>(QStringLiteral("IsSupplier"))->setChecked(supplier);
            e.BtSaveExit->click();
            return int(QDialog::Accepted);
        });
        lookup.BtAdd->click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Id IN ('K009', 'S009')")), 2);
    EXPECT_TRUE(listedIds(lookup).contains(QStringLiteral("S009")));
    EXPECT_FALSE(listedIds(lookup).contains(QStringLiteral("K009")));

    // The table lookups check their list's add right as well: refused, no
    // dialog opens and nothing is added.
    struct Table {
        const char* module;
        std::function<std::unique_ptr<TFrmFindCode>()> make;
    };
    const Table tables[] = {
        {"frmDepartmentData", [] { return std::make_unique<TFrmFindDepartment>(); }},
        {"frmAccountData", [] { return std::make_unique<TFrmFindAccount>(); }},
        {"frmFareData", [] { return std::make_unique<TFrmFindFare>(); }},
        {"frmBriefSetData", [] { return std::make_unique<TFrmFindBrief>(); }},
        {"frmOtherTypeData", [] { return std::make_unique<TFrmFindOtherType>(); }},
    };
    for (const Table& t : tables) {
        deny(QString::fromLatin1(t.module), QStringLiteral("RAdd"));
        dialogs.clear();
        const std::unique_ptr<TFrmFindCode> table = t.make();
        showLookup(*table);
        table->BtAdd->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("对不起,你没有新增权限!")})
            << t.module;
        EXPECT_TRUE(dialogs.allAnswersUsed()) << t.module;
    }
    TFrmFindDepartment dept;
    showLookup(dept);
    dialogs.clear();
    chooseMenuMode(dept, 1);  // "按名称查找" opens the add dialog
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("对不起,你没有新增权限!")});
}

// The one-column and filtering lookups: no pre-fill for departments and
// accounts, the code in SelectedId and no name, stopped storages and staff
// left out, the income and expense types limited to one kind.
TEST_P(LookupTest, SmallLookups) {
    ScriptedDialogs dialogs;
    {
        TFrmFindDepartment dept;
        dept.SelectedId = QStringLiteral("销");
        showLookup(dept);
        EXPECT_TRUE(dept.Edit1->text().isEmpty());
        EXPECT_EQ(listedIds(dept).size(), 4);
        EXPECT_EQ(dept.TbCaption->text(), QStringLiteral("按部门查找"));
        // The loaded rows are filtered by the text as typed, blanks too.
        dept.Edit1->setText(QStringLiteral("采 "));
        EXPECT_TRUE(listedIds(dept).isEmpty());
        dept.Edit1->setText(QStringLiteral("采"));
        EXPECT_EQ(listedIds(dept), QStringList{QStringLiteral("采购部")});
        dept.BtConfirm->click();
        EXPECT_EQ(dept.SelectedId, QStringLiteral("采购部"));
        EXPECT_TRUE(dept.SelectedName.isEmpty());
    }
    {
        TFrmFindAccount acct;
        showLookup(acct);
        // An account is known by its name.
        EXPECT_EQ(listedIds(acct),
                  (QStringList{QStringLiteral("工商银行"), QStringLiteral("现金")}));
        acct.Edit1->setText(QStringLiteral("现"));
        acct.BtConfirm->click();
        EXPECT_EQ(acct.SelectedId, QStringLiteral("现金"));
        EXPECT_TRUE(acct.SelectedName.isEmpty());
    }
    dm().execute(QStringLiteral("UPDATE Storage SET IsStop = 1 WHERE Id = '03'"));
    dm().execute(QStringLiteral("UPDATE Operationer SET IsStop = 1 WHERE Id = '003'"));
    {
        TFrmFindStorage storage;
        storage.SelectedId = QStringLiteral("原料");
        showLookup(storage);
        EXPECT_EQ(listedIds(storage), QStringList{QStringLiteral("02")});
        storage.Edit1->clear();
        EXPECT_EQ(listedIds(storage), (QStringList{"01", "02"}));
        storage.BtConfirm->click();
        EXPECT_EQ(storage.SelectedId, QStringLiteral("01"));
        EXPECT_EQ(storage.SelectedName, QStringLiteral("成品仓"));
    }
    {
        TFrmFindOperationer staff;
        showLookup(staff);
        EXPECT_EQ(listedIds(staff), (QStringList{"001", "002"}));
        chooseMenuMode(staff, 1);
        staff.Edit1->setText(QStringLiteral("四"));
        EXPECT_EQ(listedIds(staff), QStringList{QStringLiteral("002")});
    }
    dm().execute(QStringLiteral("DELETE FROM OtherType"));
    dm().execute(QStringLiteral("INSERT INTO OtherType (Id, Type) VALUES (?, ?), (?, ?)"),
                 {QStringLiteral("利息收入"), QStringLiteral("收入"), QStringLiteral("罚款支出"),
                  QStringLiteral("支出")});
    {
        TFrmFindOtherType types;
        types.OtherTypeKind = QStringLiteral("支出");
        showLookup(types);
        EXPECT_EQ(listedIds(types), QStringList{QStringLiteral("罚款支出")});
    }
}

// The multi-select goods lookup: stock in the chosen storage, ticks handed back
// in list order, ticks gone after a new search, single choice without ticks.
TEST_P(LookupTest, GoodsLookupWithStockAndTicks) {
    ScriptedDialogs dialogs;
    struct StockCase {
        const char* storage;
        double a1, a2;
    };
    for (const StockCase& c :
         {StockCase{"01", 5, 0}, StockCase{"02", 7, 3}, StockCase{"", 12, 3}}) {
        TFrmFindGoodsA lookup;
        lookup.StockStorageNo = QString::fromLatin1(c.storage);
        showLookup(lookup);
        EXPECT_EQ(listedIds(lookup),
                  (QStringList{"A0001", "A0002", "B0001", "B0002", "B0003", "C0001", "C0002"}))
            << "the stopped Z0001 is never listed";
        db::SqlQuery& q = *lookup.ADOQuery1;
        ASSERT_TRUE(q.locate(QStringLiteral("Id"), QStringLiteral("A0001")));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Quantity")).asFloat(), c.a1) << c.storage;
        ASSERT_TRUE(q.locate(QStringLiteral("Id"), QStringLiteral("A0002")));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Quantity")).asFloat(), c.a2) << c.storage;
        lookup.BtCancel->click();
    }

    auto tick = [](TFrmFindGoodsA& lookup, const QString& id) {
        db::SqlQuery& q = *lookup.ADOQuery1;
        ASSERT_TRUE(q.locate(QStringLiteral("Id"), id));
        q.edit();
        q.fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
        q.post();
    };
    {
        TFrmFindGoodsA lookup;
        lookup.StockStorageNo = QStringLiteral("01");
        showLookup(lookup);
        EXPECT_TRUE(lookup.BtMulti->isVisible());
        tick(lookup, QStringLiteral("B0002"));
        lookup.Edit1->setText(QStringLiteral("0"));  // a new search drops the ticks
        EXPECT_TRUE(lookup.TickedIds().isEmpty());
        for (const char* id : {"C0001", "A0002", "B0001"}) tick(lookup, QString::fromLatin1(id));
        QTest::keyClick(lookup.DBGrid1, Qt::Key_F2);
        EXPECT_EQ(lookup.result(), QDialog::Accepted);
        EXPECT_EQ(lookup.SelectMode, 1);
        EXPECT_TRUE(lookup.SelectedId.isEmpty());
        EXPECT_EQ(lookup.TickedIds(), (QStringList{"A0002", "B0001", "C0001"}));
    }
    {
        // Nothing ticked: "多选加入(F2)" ends with OK and no ticked row.
        TFrmFindGoodsA none;
        showLookup(none);
        dialogs.clear();
        QTest::keyClick(none.DBGrid1, Qt::Key_F2);
        EXPECT_EQ(none.result(), QDialog::Accepted);
        EXPECT_EQ(none.SelectMode, 1);
        EXPECT_TRUE(none.TickedIds().isEmpty());
        EXPECT_TRUE(dialogs.shown().isEmpty());
    }
    {
        TFrmFindGoodsA lookup;
        showLookup(lookup);
        // One click on a check box ticks it, one more unticks it; a click
        // elsewhere in the row ticks nothing.
        TDBGridEh* g = lookup.DBGrid1;
        auto click = [g](int column, int record) {
            QTest::mouseClick(
                g->viewport(), Qt::LeftButton, {},
                g->CellRect(g->IndicatorOffset() + column, g->TitleOffset() + record).center());
        };
        click(1, 0);
        for (int record : {1, 3, 4, 4}) click(0, record);
        lookup.BtMulti->click();
        EXPECT_EQ(lookup.result(), QDialog::Accepted);
        EXPECT_EQ(lookup.SelectMode, 1);
        EXPECT_EQ(lookup.TickedIds(), (QStringList{"A0002", "B0002"}));
    }
    {
        TFrmFindGoodsA lookup;
        lookup.SelectMode = 2;
        lookup.SelectedId = QStringLiteral("泵");
        showLookup(lookup);
        EXPECT_FALSE(lookup.BtMulti->isVisible());
        EXPECT_FALSE(lookup.DBGrid1->Columns()->GetColumn(0)->Visible());
        EXPECT_EQ(lookup.DBGrid1->Columns()->GetColumn(0)->FieldName(), QStringLiteral("IsSelect"));
        QTest::keyClick(lookup.DBGrid1, Qt::Key_F2);
        EXPECT_TRUE(lookup.isVisible()) << "F2 does nothing in single choice";
        QTest::keyClick(lookup.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(lookup.SelectMode, 2);
        EXPECT_EQ(lookup.SelectedId, QStringLiteral("A0002"));
    }
}

// Short codes match from their beginning; the multi-select lookup keeps the
// tree's category for typed searches, the header lookup searches all.
TEST_P(LookupTest, GoodsModesAndCategories) {
    ScriptedDialogs dialogs;
    {
        TFrmFindGoodsA lookup;
        showLookup(lookup);
        chooseMenuMode(lookup, 3);
        lookup.Edit1->setText(QStringLiteral("ab"));
        EXPECT_EQ(listedIds(lookup), QStringList{QStringLiteral("C0001")});
        QTest::keyClick(lookup.Edit1, Qt::Key_F6);  // F6 in the short-code mode goes to mode 0
        EXPECT_EQ(lookup.SearchMode, 0);
        lookup.Edit1->clear();
        clickNode(lookup.Tvtemp, QStringLiteral("成品"));
        EXPECT_EQ(listedIds(lookup), (QStringList{"A0001", "A0002"}));
        lookup.Edit1->setText(QStringLiteral("电"));
        EXPECT_EQ(listedIds(lookup), QStringList{QStringLiteral("A0001")});
    }
    EXPECT_EQ(
        count(QStringLiteral("SELECT OrderNo FROM ModuleTable WHERE ModuleCode = 'FrmFindGoods'")),
        0);
    TFrmFindGoods header;
    showLookup(header);
    clickNode(header.Tvtemp, QStringLiteral("电机"));
    EXPECT_EQ(listedIds(header), QStringList{QStringLiteral("A0001")});
    header.Edit1->setText(QStringLiteral("电"));
    EXPECT_EQ(listedIds(header), (QStringList{"A0001", "C0001", "C0002"}));
    chooseMenuMode(header, 2);
    header.Edit1->setText(QStringLiteral("上海"));
    EXPECT_EQ(listedIds(header), QStringList{QStringLiteral("A0001")});
    // The stock window of the current goods, one row per storage: the right mouse
    // button opens it; the menu key opens the grid's menu, whose "查看仓库" opens it.
    const auto expectStock = [&] {
        dialogs.onDialog([](QDialog* d) {
            auto& stock = *static_cast<TFrmShowStock*>(d);
            EXPECT_EQ(stock.windowTitle(), QStringLiteral("查看库存"));
            EXPECT_EQ(stock.ADOQuery1->recordCount(), 2);
            return int(QDialog::Accepted);
        });
    };
    expectStock();
    QTest::mousePress(header.DBGrid1->viewport(), Qt::RightButton, {},
                      header.DBGrid1->CellRect(1, 1).center());
    QTest::mouseRelease(header.DBGrid1->viewport(), Qt::RightButton, {},
                        header.DBGrid1->CellRect(1, 1).center());
    EXPECT_TRUE(dialogs.allAnswersUsed());
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(5, 5),
                              header.DBGrid1->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(header.DBGrid1->viewport(), &byMouse);
    EXPECT_FALSE(header.PopupMenu2->isVisible());
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              header.DBGrid1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(header.DBGrid1, &menuKey);
    ASSERT_TRUE(header.PopupMenu2->isVisible());
    QAction* look = header.PopupMenu2->findChild<QAction*>(QStringLiteral("N1"));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->text(), QStringLiteral("查看仓库"));
    expectStock();
    QTest::keyClick(header.PopupMenu2, Qt::Key_Return);  // the item is the menu's first
    EXPECT_TRUE(dialogs.allAnswersUsed());
    header.BtConfirm->click();
    EXPECT_EQ(header.SelectedId, QStringLiteral("A0001"));
    EXPECT_EQ(header.SelectedName, QStringLiteral("电动机"));
}

// Text typed exactly as stored is found, also in letters the database does
// not capitalise (full-width Latin letters of the Chinese input methods).
TEST_P(LookupTest, TypedTextAsStoredIsFound) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES (?, ?)"),
                 {QStringLiteral("D0001"), QStringLiteral("ｐｖｃ管")});
    dm().execute(QStringLiteral("UPDATE Client SET Contact = ? WHERE Id = 'S002'"),
                 {QStringLiteral("ａｂｃ")});
    {
        TFrmFindGoods lookup;
        showLookup(lookup);
        for (const char* text : {"ｐｖｃ", "ｐｖｃ管", "D000"}) {
            lookup.Edit1->setText(QString::fromUtf8(text));
            EXPECT_EQ(listedIds(lookup), QStringList{QStringLiteral("D0001")}) << text;
        }
    }
    TFrmFindSupplier supplier;
    showLookup(supplier);
    chooseMenuMode(supplier, 2);
    supplier.Edit1->setText(QStringLiteral("ａｂ"));
    EXPECT_EQ(listedIds(supplier), QStringList{QStringLiteral("S002")});
}

// The goods lookups list the first 1000 goods of their order; the others are
// reached by narrowing the search.
TEST_P(LookupTest, GoodsListStopsAtAThousandRows) {
    ScriptedDialogs dialogs;
    dm().transact([&] {
        for (int i = 0; i < 1000; ++i)
            dm().execute(
                QStringLiteral("INSERT INTO Goods (Id, Name) VALUES (?, ?)"),
                {QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("螺丝")});
    });
    TFrmFindGoodsA lookup;
    showLookup(lookup);
    const QStringList all = listedIds(lookup);
    EXPECT_EQ(all.size(), 1000);
    EXPECT_EQ(all.first(), QStringLiteral("A0001"));
    EXPECT_FALSE(all.contains(QStringLiteral("X0999")));
    lookup.Edit1->setText(QStringLiteral("X0999"));
    EXPECT_EQ(listedIds(lookup), QStringList{QStringLiteral("X0999")});
}

// Start-up installs the lookups: the document lines get ticked goods and a
// storage through them, and the search dialogs create lookups by class name.
TEST_P(LookupTest, LookupsInstalledAtStartUp) {
    ScriptedDialogs dialogs;
    ClearMenuRegistrations();
    SetGoodsLookup(nullptr);
    SetStorageLookup(nullptr);
    RegisterMasterForms();
    for (const char* name :
         {forms::TFrmFindSupplier, forms::TFrmFindClient, forms::TFrmFindCliSup,
          forms::TFrmFindStorage, forms::TFrmFindOperationer, forms::TFrmFindDepartment,
          forms::TFrmFindAccount, forms::TFrmFindFare, forms::TFrmFindBrief,
          forms::TFrmFindOtherType, forms::TFrmFindGoods, forms::TFrmFindGoodsA}) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(name)));
        EXPECT_NE(dynamic_cast<TFrmFindCode*>(form.get()), nullptr) << name;
        if (form) {
            EXPECT_STREQ(form->metaObject()->className(),
                         (std::string("erp::master::") + name).c_str());
        }
    }

    dialogs.onDialog([](QDialog* d) {
        auto& lookup = *static_cast<TFrmFindGoodsA*>(d);
        EXPECT_EQ(lookup.Edit1->text(), QStringLiteral("A"));
        for (const char* id : {"A0002", "A0001"}) {
            lookup.ADOQuery1->locate(QStringLiteral("Id"), QString::fromLatin1(id));
            lookup.ADOQuery1->edit();
            lookup.ADOQuery1->fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
            lookup.ADOQuery1->post();
        }
        lookup.BtMulti->click();
        return d->result();
    });
    GoodsLookupRequest request;
    request.SelectedId = QStringLiteral("A");
    request.StockStorageNo = QStringLiteral("01");
    const GoodsLookupResult goods = RunGoodsLookup(nullptr, request);
    EXPECT_TRUE(goods.ok);
    EXPECT_EQ(goods.ticked, (QStringList{"A0001", "A0002"}));

    dialogs.onDialog([](QDialog* d) {
        auto& lookup = *static_cast<TFrmFindCode*>(d);
        lookup.BtConfirm->click();
        return d->result();
    });
    const StorageLookupResult storage = RunStorageLookup(nullptr, QStringLiteral("02"));
    EXPECT_EQ(storage.SelectedId, QStringLiteral("02"));
    EXPECT_EQ(storage.SelectedName, QStringLiteral("原料仓"));
    ClearMenuRegistrations();
    SetGoodsLookup(nullptr);
    SetStorageLookup(nullptr);
}

// The goods dialog picks its usual supplier through the supplier lookup and
// saves code and name; its category edit takes typed text as the name.
TEST_P(LookupTest, GoodsDialogPicksItsSupplier) {
    ScriptedDialogs dialogs;
    TFrmGoodsDataEdit dlg;
    dlg.EditMode = 2;
    dlg.KeyColumn = QStringLiteral("Id");
    dlg.KeyValue = QStringLiteral("B0001");
    showLookup(dlg);
    dlg.EditSort->setFocus();
    dlg.EditSort->selectAll();
    QTest::keyClicks(dlg.EditSort, QStringLiteral("Parts"));
    EXPECT_EQ(dlg.EditSort->text(), QStringLiteral("Parts"));
    dialogs.onDialog([](QDialog* d) {
        auto& lookup = *static_cast<TFrmFindCode*>(d);
        EXPECT_EQ(lookup.windowTitle(), QStringLiteral("选择供应商"));
        lookup.Edit1->setText(QStringLiteral("bfgc"));
        lookup.BtConfirm->click();
        return d->result();
    });
    QTest::keyClick(dlg.EditSupplier, Qt::Key_F5);  // as the button beside it
    EXPECT_EQ(dlg.EditSupplier->text(), QStringLiteral("北方钢材厂"));
    EXPECT_EQ(dlg.EditSupplier->toolTip(), QStringLiteral("S001"));
    dlg.BtSaveExit->click();
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'B0001' AND Supplier = 'S001' "
                             "AND SupplierName = ? AND SortName = ?"),
              {QStringLiteral("北方钢材厂"), QStringLiteral("Parts")}),
        1);
}

// Esc cancels a lookup wherever the keyboard is: its 取消 is the cancel
// button, the goods lookups' too.
TEST_P(LookupTest, EscCancelsFromWhereEachLookupSays) {
    ScriptedDialogs dialogs;
    using Make = std::function<std::unique_ptr<TFrmFindCode>()>;
    const Make supplier = [] { return std::make_unique<TFrmFindSupplier>(); };
    const Make storage = [] { return std::make_unique<TFrmFindStorage>(); };
    const Make goodsA = [] { return std::make_unique<TFrmFindGoodsA>(); };
    const Make goods = [] { return std::make_unique<TFrmFindGoods>(); };
    struct Case {
        const char* name;
        const Make& make;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {"supplier", supplier, "Edit1", true},  {"supplier", supplier, "DBGrid1", true},
        {"supplier", supplier, "Tvtemp", true}, {"supplier", supplier, "BtConfirm", true},
        {"storage", storage, "BtAdd", true},    {"goods A", goodsA, "Edit1", true},
        {"goods A", goodsA, "DBGrid1", true},   {"goods A", goodsA, "Tvtemp", true},
        {"goods A", goodsA, "BtStock", true},   {"goods", goods, "Tvtemp", true},
        {"goods", goods, "BtConfirm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.control);
        std::unique_ptr<TFrmFindCode> lookup = c.make();
        EXPECT_EQ(EscClosesFrom(*lookup, c.control), c.closes);
        if (c.closes) EXPECT_TRUE(lookup->SelectedId.isEmpty());
    }
}

ERP_ON_BOTH_ENGINES(LookupTest);

}  // namespace
}  // namespace erp::test
