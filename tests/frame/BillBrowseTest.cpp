// Goods document browsing on a small receipt kind: "前单" / "后单" with the
// operator rule, the search dialog and its conditions, review and un-review,
// the line print data and printing, and the read-only drill-down.

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "frame/DrillDown.h"
#include "frame/core/DocumentKinds.h"
#include "frame/core/FormIds.h"
#include "frame/uFindCode.h"
#include "frame/uFindFundBill.h"
#include "frame/uFindScbill.h"
#include "frame/uFindbill.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "frame/uReport.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/support/EscKeys.h"
#include "zdlib/DBGridEh.h"

namespace erp::test {
namespace {

// Serves as the form's object name, as its code in ModuleTable and as the module of the rights, so
// these places must keep using the same string.
const QString kBrowseModule = QStringLiteral("FrmBrowseIn");

// A receipt form reduced to what browsing needs: the number in the header.
class TFrmBrowseIn : public TMDIBaseBill {
  public:
    TFrmBrowseIn() {
        setObjectName(kBrowseModule);
        // This order defines what first, last, prior and next mean. It goes by date before number,
        // so JH005 of February comes before JH001 of March.
        AdoqBillMast->setSql(QStringLiteral("SELECT * FROM GoodsIn ORDER BY Dates, BillNo"));
        // The lines are bound to the shown document through the BillNo parameter.
        AdoqBillDlt->setSql(
            QStringLiteral("SELECT * FROM GoodsInDlt WHERE BillNo = :BillNo ORDER BY ItemIndex"));
        ReportClass = QStringLiteral("GoodsIn");
        // A plain table made in SetUp takes the place of the print view.
        PrintView = QStringLiteral("QueryGoodsInTest");
    }
    // One entry for each ShowBill() call, which lets a test tell a document shown again from one
    // that merely stayed on screen.
    QStringList shown;
    // No steps are needed, as these tests never save a document.
    BillSteps SaveSteps(bool, const QString&) override { return {}; }
    void ShowBill() override {
        shown << AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString();
    }
    // The base builds both print queries first and only the header query is then replaced. The
    // line query stays as the base made it, and that is what the print test examines.
    void BuildPrintSql() override {
        TMDIBaseBill::BuildPrintSql();
        ADOqPrint->setSql(
            QStringLiteral("SELECT BillNo AS \"单号\" FROM GoodsIn WHERE BillNo = :BillNo"));
        ADOqPrint->setParam(QStringLiteral("BillNo"), CurrentBillNo);
    }
};

// Holds a small set of receipts, chosen so that date order, number order and operator give
// different answers. Tests use either the stand-alone form() or a main window in main_; TearDown
// takes care of both.
class BillBrowseTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one must stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("001");
        Rt().UseName = QStringLiteral("张三");
        // The search dialogs take their default range from this date: the first of its month up to
        // the date itself, here 1 to 15 March.
        Rt().SysDate = QDate(2024, 3, 15);
        // Two decimals everywhere, hence totals such as "25.00" in the expectations.
        Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
        db::Connection& c = dm();
        // Only the line table and the print table are created here; GoodsIn itself is already
        // there. The identity column is worded differently by each engine, so the dialect supplies
        // it.
        c.execute(
            QStringLiteral(
                "CREATE TABLE GoodsInDlt (ID %1, BillNo VARCHAR(20), ItemIndex INTEGER, "
                "GoodsId VARCHAR(30), GoodsName VARCHAR(60), StorageNo VARCHAR(30), Quantity REAL, "
                "Price REAL, Sums REAL, CostPrice REAL, Unit VARCHAR(10), BeQuantity REAL)")
                .arg(c.dialect().identityColumn()));
        c.execute(
            QStringLiteral("CREATE TABLE QueryGoodsInTest (BillNo VARCHAR(20), Itemindex INTEGER, "
                           "GoodsId VARCHAR(30), GoodsName VARCHAR(60), Quantity REAL, Sums REAL, "
                           "CostPrice REAL, StorageName VARCHAR(30), Barcode VARCHAR(30))"));
        // Ties the module to its header table and its line table, told apart by IsMaster.
        c.execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) VALUES "
                                 "(?, 'GoodsIn', 1), "
                                 "(?, 'GoodsInDlt', 0)"),
                  {kBrowseModule, kBrowseModule});
        c.execute(QStringLiteral(
            "INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, IsKey, "
            "IsVisible, IsShow) VALUES ('GoodsIn', 'BillNo', '单据编号', 0, 1, 1, 1)"));
        int order = 0;
        // CostPrice is the one column with IsShow 0, which the print test relies on to see it
        // withheld. The rows belong to user 001, the user set above, and the counter numbers them
        // 1 to 5 in the order listed.
        for (const auto& [code, name, show] :
             {std::tuple{"GoodsId", "商品编号", 1}, std::tuple{"GoodsName", "商品名称", 1},
              std::tuple{"Quantity", "数量", 1}, std::tuple{"CostPrice", "成本价", 0},
              std::tuple{"Sums", "金额", 1}})
            c.execute(
                QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                               "ColumnsNameb, "
                               "ColumnsLength, TableOrder, IsKey, IsVisible, IsShow, UseCode) "
                               "VALUES ('GoodsInDlt', ?, ?, ?, 80, ?, 0, 1, ?, '001')"),
                {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(name), ++order,
                 show});
        for (const auto& [id, name] : {std::pair{"C01", "宁波精工"}, std::pair{"C02", "杭州五金"}})
            c.execute(QStringLiteral("INSERT INTO Client (Id, Name) VALUES (?, ?)"),
                      {QString::fromUtf8(id), QString::fromUtf8(name)});
        struct Doc {
            const char* no;
            QDate date;
            const char* supplier;
            const char* op;
            const char* original;
        };
        // JH005 has the highest number but the earliest date. 张三 owns JH005 and JH001, 李四 the
        // other three, so the operator rule has documents to skip in a row.
        for (const Doc& d : {Doc{"JH005", QDate(2024, 2, 20), "C01", "张三", "FP5"},
                             Doc{"JH001", QDate(2024, 3, 1), "C01", "张三", "FP1"},
                             Doc{"JH002", QDate(2024, 3, 5), "C02", "李四", "FP2"},
                             Doc{"JH003", QDate(2024, 3, 10), "C01", "李四", "FP3"},
                             Doc{"JH004", QDate(2024, 3, 12), "C02", "李四", "FP4"}})
            c.execute(
                QStringLiteral(
                    "INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operator, OriginalNo, CheckStr) "
                    "VALUES (?, ?, ?, ?, ?, '未审核')"),
                {QString::fromUtf8(d.no), d.date, QString::fromUtf8(d.supplier),
                 QString::fromUtf8(d.op), QString::fromUtf8(d.original)});
        struct Line {
            const char* no;
            int item;
            const char* goods;
            double qty, sums;
        };
        // JH001 is the only document with two lines, 20 and 5, which makes its total 25 and lets a
        // goods condition pick just a part of it.
        for (const Line& l : {Line{"JH001", 1, "G01", 2, 20}, Line{"JH001", 2, "G02", 1, 5},
                              Line{"JH002", 1, "G02", 10, 50}, Line{"JH003", 1, "G01", 1, 10},
                              Line{"JH004", 1, "G03", 3, 30}, Line{"JH005", 1, "G01", 1, 10}}) {
            // The same lines go into both tables, since the form reads GoodsInDlt and printing
            // reads QueryGoodsInTest. GoodsName is left unset here, so the lines can be found by
            // goods code only.
            c.execute(QStringLiteral("INSERT INTO GoodsInDlt (BillNo, ItemIndex, GoodsId, "
                                     "Quantity, Sums, CostPrice) "
                                     "VALUES (?, ?, ?, ?, ?, 7)"),
                      {QString::fromUtf8(l.no), l.item, QString::fromUtf8(l.goods), l.qty, l.sums});
            c.execute(QStringLiteral("INSERT INTO QueryGoodsInTest (BillNo, Itemindex, GoodsId, "
                                     "GoodsName, Quantity, Sums, "
                                     "CostPrice, StorageName, Barcode) VALUES (?, ?, ?, '商品', ?, "
                                     "?, 7, '一号仓库', '69')"),
                      {QString::fromUtf8(l.no), l.item, QString::fromUtf8(l.goods), l.qty, l.sums});
        }
    }
    void TearDown() override {
        if (form_) {
            // A form in Modify state counts as having unsaved data, so it is put back to Browse
            // before it is destroyed.
            form_->SetState(TMDIBase::Browse);
            form_.reset();
        }
        if (main_) {
            // The child windows go before the main window. subWindowList() returns its own list,
            // so deleting the frames inside the loop does not disturb the iteration.
            for (QMdiSubWindow* frame : main_->MdiArea->subWindowList()) delete frame;
            main_.reset();
        }
        // The base comes last because the windows destroyed above work on the connection it
        // provides.
        MainWinTest::TearDown();
    }
    // Creates the form on first use and then returns the same one. A test can therefore set the
    // operator rule first, and the drill-down tests, which open their own windows, never create
    // it.
    TFrmBrowseIn& form() {
        if (!form_) {
            form_ = std::make_unique<TFrmBrowseIn>();
            form_->show();
        }
        return *form_;
    }
    // Reads the stored state straight from the table, so that it can be compared with what the
    // form's label says.
    QString checkStr(const QString& no) {
        return dm()
            .scalar(QStringLiteral("SELECT CheckStr FROM GoodsIn WHERE BillNo = ?"), {no})
            .toString();
    }
    std::unique_ptr<TFrmBrowseIn> form_;
};

TEST_P(BillBrowseTest, PriorAndNextMoveThroughTheMasterQuery) {
    ScriptedDialogs dialogs;
    TFrmBrowseIn& f = form();
    // The query's order is JH005, JH001, JH002, JH003, JH004, and the steps below follow it.
    f.BtFirstClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH005"));
    f.BtNext->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH001"));
    EXPECT_EQ(f.CurrentBillNo, QStringLiteral("JH001"));
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("25.00"));  // totals of the shown lines
    EXPECT_TRUE(f.BtPrint->isEnabled());
    // The first click goes back from JH001 to JH005; only the second runs into the start.
    f.BtPrior->click();
    f.BtPrior->click();  // on the first: "前单" goes off, the first stays shown
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH005"));
    EXPECT_FALSE(f.BtPrior->isEnabled());
    EXPECT_TRUE(f.BtNext->isEnabled());
    // Four steps from JH005 reach JH004 and the fifth finds no more, which is what switches the
    // button off. Reaching the last document by single steps does not do that yet.
    for (int i = 0; i < 5; ++i) f.BtNextClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH004"));
    EXPECT_FALSE(f.BtNext->isEnabled());
    EXPECT_TRUE(f.BtPrior->isEnabled());
    EXPECT_EQ(f.shown.last(), QStringLiteral("JH004"));
    // The first and last moves open the way back.
    f.BtFirstClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH005"));
    // Unlike the single steps, a jump to the first document switches "前单" off at once.
    EXPECT_FALSE(f.BtPrior->isEnabled());
    EXPECT_TRUE(f.BtNext->isEnabled());
    f.BtLastClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH004"));
    EXPECT_TRUE(f.BtPrior->isEnabled());
    EXPECT_FALSE(f.BtNext->isEnabled());
}

TEST_P(BillBrowseTest, AnOperatorWhoSeesOnlyHisOwnSkipsTheOthers) {
    ScriptedDialogs dialogs;
    // The restriction needs both the flag and the operator duty; further down the flag stays on
    // and the duty alone lifts it.
    Rt().IsBrow = true;
    Rt().Duty = QStringLiteral("操作员");
    TFrmBrowseIn& f = form();
    f.BtLastClick();  // JH004 is 李四's: backwards to 张三's JH001
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH001"));
    // Emptied so that the next move can be checked for showing nothing at all.
    f.shown.clear();
    // JH002, JH003 and JH004 all belong to 李四, so the search for a next document runs to the end
    // and has to come back.
    f.BtNextClick();  // none of 张三's follows: JH001 stays, nothing shown again
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH001"));
    // The query's own position is checked as well as the edit, because the move has passed over
    // three rows and must not leave the cursor on one of them.
    EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString(),
              QStringLiteral("JH001"));
    EXPECT_TRUE(f.shown.isEmpty());
    f.BtPriorClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH005"));
    // Anyone else sees every document.
    Rt().Duty = QStringLiteral("经理");
    // From JH005 two steps give JH001 and then JH002, which is 李四's. The same form is still in
    // use, so the duty is looked up at each move and not only at creation.
    f.BtNextClick();
    f.BtNextClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH002"));
}

// The search dialog of the receipt kind, driven the way a user does it.
TEST_P(BillBrowseTest, SearchByDateNumberPartnerGoodsAndOperator) {
    ScriptedDialogs dialogs;
    TFrmFindBill find;
    // The kind and its line table have to be set before show(), because showing already runs the
    // first query with the default dates.
    find.BillClass = QStringLiteral("GoodsIn");
    find.DetailTable = QStringLiteral("GoodsInDlt");
    find.show();
    EXPECT_EQ(find.windowTitle(), QStringLiteral("单据查询"));
    EXPECT_EQ(find.Date1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(find.Date2->date(), QDate(2024, 3, 15));
    EXPECT_EQ(find.LbObj->text(), QStringLiteral("供应商："));
    // Walks the result from the first row and leaves the cursor at the end. The sum is that of the
    // lines the query matched, not necessarily of the whole document.
    auto list = [&] {
        QStringList rows;
        db::SqlQuery& q = *find.ADOqFind;
        for (q.first(); !q.eof(); q.next())
            rows << q.fieldByName(QStringLiteral("BillNo")).asString() + QLatin1Char(' ') +
                        q.fieldByName(QStringLiteral("Name")).asString() + QLatin1Char(' ') +
                        QString::number(q.fieldByName(QStringLiteral("Sums")).asFloat());
        return rows.join(QStringLiteral(", "));
    };
    // Newest first, without JH005, whose date lies before the default range.
    EXPECT_EQ(list(),
              QStringLiteral(
                  "JH004 杭州五金 30, JH003 宁波精工 10, JH002 杭州五金 50, JH001 宁波精工 25"));
    struct Case {
        const char* number;
        const char* partner;
        const char* goods;
        bool ownOnly;
        const char* expected;
    };
    // The number matches part of the document number or of the original number: "002" finds JH002,
    // "FP3" finds JH003. With goods G01 the sum of JH001 falls from 25 to 20. A percent sign is an
    // ordinary character, so it finds nothing instead of everything.
    for (const Case& c :
         {Case{"002", "", "", false, "JH002 杭州五金 50"},
          Case{"FP3", "", "", false, "JH003 宁波精工 10"},
          Case{"", "C02", "", false, "JH004 杭州五金 30, JH002 杭州五金 50"},
          Case{"", "", "G01", false,
               "JH003 宁波精工 10, JH001 宁波精工 20"},  // matching lines only
          Case{"", "", "", true, "JH001 宁波精工 25"}, Case{"%", "", "", false, ""}}) {
        // The duty is the same for all cases; the flag alone decides whether 李四's documents are
        // left out.
        Rt().IsBrow = c.ownOnly;
        Rt().Duty = QStringLiteral("操作员");
        find.ed_billno->setText(QString::fromUtf8(c.number));
        find.EditObj->setText(QString::fromUtf8(c.partner));
        find.Ed_Goods->setText(QString::fromUtf8(c.goods));
        find.bt_find->click();
        EXPECT_EQ(list(), QString::fromUtf8(c.expected)) << c.number << c.partner << c.goods;
    }
    // Lifted again, or the searches below would miss 李四's documents.
    Rt().IsBrow = false;
    // A picked partner keeps its code until the user types in the edit.
    find.EditObj->setText(QStringLiteral("杭州五金"));
    // Imitates a pick by hand: the name is the text and the code is kept in the tool tip. Setting
    // the text from code does not count as typing in Qt, while the key clicks below do.
    find.EditObj->setToolTip(QStringLiteral("C02"));
    find.Ed_Goods->clear();
    find.ed_billno->clear();
    find.bt_find->click();
    EXPECT_EQ(list(), QStringLiteral("JH004 杭州五金 30, JH002 杭州五金 50"));
    find.EditObj->setFocus();
    // Puts the caret at the end so that the typed letter is added to the name.
    QTest::keyClick(find.EditObj, Qt::Key_End);
    QTest::keyClicks(find.EditObj, QStringLiteral("X"));
    EXPECT_TRUE(TFrmFindBillBase::keptCode(find.EditObj).isEmpty());
    // The goods picker is the goods lookup "选择商品", opened empty whatever
    // the edit holds: the name shown, the code kept; a typed partner leaves it.
    RegisterForm(forms::TFrmFindGoods, [] { return new TFrmFindCode; });
    find.Ed_Goods->setText(QStringLiteral("螺"));
    // Queued before the button is clicked, because the lookup runs and ends inside that click.
    dialogs.onDialog([](QDialog* d) {
        auto* lookup = dynamic_cast<TFrmFindCode*>(d);
        EXPECT_NE(lookup, nullptr);
        // Ends the lookup when its type is not the expected one, so the test fails here instead of
        // using a null pointer. The casts give all return statements of the lambda the same type.
        if (!lookup) return int(QDialog::Rejected);
        EXPECT_EQ(lookup->SelectedId, QString());
        lookup->SelectedId = QStringLiteral("G01");
        lookup->SelectedName = QStringLiteral("螺丝");
        return int(QDialog::Accepted);
    });
    find.SpeedButton1->click();
    EXPECT_EQ(find.Ed_Goods->text(), QStringLiteral("螺丝"));
    EXPECT_EQ(TFrmFindBillBase::keptCode(find.Ed_Goods), QStringLiteral("G01"));
    // Typing into the partner edit must drop only the partner's code; the goods code has to
    // survive, which is checked next.
    find.EditObj->clear();
    QTest::keyClicks(find.EditObj, QStringLiteral("C0"));
    EXPECT_EQ(TFrmFindBillBase::keptCode(find.Ed_Goods), QStringLiteral("G01"));
    find.bt_find->click();
    // The partner "C0" is typed in part and covers C01 and C02, while the goods condition uses the
    // kept code G01. The receipt lines have no goods name, so the shown text 螺丝 could not have
    // found them.
    EXPECT_EQ(list(), QStringLiteral("JH003 宁波精工 10, JH001 宁波精工 20"));
    find.Ed_Goods->clear();
    // Another month.
    find.EditObj->clear();
    // February 2024 has 29 days, so the range covers the whole month, and JH005 of the 20th is the
    // only receipt in it.
    find.Date1->setDate(QDate(2024, 2, 1));
    find.Date2->setDate(QDate(2024, 2, 29));
    find.bt_find->click();
    EXPECT_EQ(list(), QStringLiteral("JH005 宁波精工 10"));
    find.bt_ok->click();
    EXPECT_EQ(find.FoundBillNo, QStringLiteral("JH005"));
    // The range goes back to the caller along with the number; the form uses it for its next
    // moves.
    EXPECT_EQ(find.DateFrom, QDate(2024, 2, 1));
}

TEST_P(BillBrowseTest, AFoundDocumentIsShownWithItsDateRange) {
    ScriptedDialogs dialogs;
    TFrmBrowseIn& f = form();
    // Queues a handler that operates the dialog by keyboard alone. The number is captured by value
    // because the handler runs later, when the button is clicked and this call is long over.
    const auto findByKeys = [&dialogs](const QString& number) {
        dialogs.onDialog([number](QDialog* d) {
            auto* find = qobject_cast<TFrmFindBill*>(d);
            EXPECT_NE(find, nullptr);
            if (!find) return int(QDialog::Rejected);
            // The dialog is shown by hand, as focus and Tab order need a visible window.
            find->show();
            EXPECT_FALSE(find->EditObj->isHidden());
            // By keys: the number typed, Tab over the other conditions (the
            // pickers are no stops) to "查询", Enter; the focus stays there,
            // Tab goes on to "确定", Enter.
            find->ed_billno->setFocus();
            QTest::keyClicks(find->ed_billno, number);
            for (int i = 0; i < 3; ++i) QTest::keyClick(find->focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(find->focusWidget(), find->bt_find);
            QTest::keyClick(find->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(find->focusWidget(), find->bt_find);
            QTest::keyClick(find->focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(find->focusWidget(), find->bt_ok);
            QTest::keyClick(find->focusWidget(), Qt::Key_Return);
            // The last Enter has already closed the dialog through "确定", so its own result is
            // passed on.
            return find->result();
        });
    };
    findByKeys(QStringLiteral("JH002"));
    f.BtFind->click();
    EXPECT_EQ(f.FoundBillNo, QStringLiteral("JH002"));
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH002"));
    // The selection holds just the found document at this point. The moves below bring in its
    // neighbours, limited to the dates of the search.
    EXPECT_EQ(f.AdoqBillMast->recordCount(), 1);  // the one document shown
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("50.00"));
    // The first step goes from JH002 to JH001, the second finds nothing earlier in March and
    // switches "前单" off.
    f.BtPriorClick();
    f.BtPriorClick();  // March only: February's JH005 is not in the range
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH001"));
    EXPECT_FALSE(f.BtPrior->isEnabled());
    // Closed without a choice: nothing changes, printing is offered.
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    // The queue holds one handler for each dialog, so this click gets the refusal and the next
    // search its own keys.
    f.BtFind->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH001"));
    EXPECT_TRUE(f.BtPrint->isEnabled());
    // A document found leaves "前单" and "后单" as they were.
    findByKeys(QStringLiteral("JH003"));
    f.BtFind->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH003"));
    // "前单" was switched off by the steps above and is still off, although JH003 does have
    // documents before it.
    EXPECT_FALSE(f.BtPrior->isEnabled());
    EXPECT_TRUE(f.BtNext->isEnabled());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_P(BillBrowseTest, ReviewAndUnReviewTellOnlyWhatHappened) {
    ScriptedDialogs dialogs;
    TFrmBrowseIn& f = form();
    // No document has been shown yet, so the review is refused for want of a number.
    f.BtCheckClick();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("单号不能为空!"));
    f.BtFirstClick();
    f.BtNextClick();  // JH001
    f.BtCheck->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("审核成功!"));
    // The state is checked in the table and on the label, as the two are written separately and
    // could drift apart.
    EXPECT_EQ(checkStr(QStringLiteral("JH001")), QStringLiteral("已审核"));
    EXPECT_EQ(f.Lbcheck->text(), QStringLiteral("已审核"));
    // Reviewing must leave the query on the same document and not on the first of the selection.
    EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString(),
              QStringLiteral("JH001"));
    f.BtReCheck->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("反审核成功!"));
    EXPECT_EQ(checkStr(QStringLiteral("JH001")), QStringLiteral("未审核"));
    EXPECT_EQ(f.Lbcheck->text(), QStringLiteral("未审核"));

    // Deleted on another workstation meanwhile: no success is claimed.
    dm().execute(QStringLiteral("DELETE FROM GoodsIn WHERE BillNo = 'JH001'"));
    // Forgets the earlier messages, so that the next check can demand exactly one and thereby rule
    // out an additional success message.
    dialogs.clear();
    f.BtCheckClick();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("单据不存在!")});
    f.BtReCheckClick();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("单据不存在!"));

    // JH001 is still gone, yet the message is about the state: the edit state is tested before the
    // document is looked up.
    f.SetState(TMDIBase::Modify);
    f.BtReCheckClick();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("此状态不能反审核!"));
    f.SetState(TMDIBase::Browse);
}

TEST_P(BillBrowseTest, LinePrintDataLeavesOutWithheldColumnsAndPrintsThroughTheManager) {
    ScriptedDialogs dialogs;
    TFrmBrowseIn& f = form();
    f.BtFirstClick();
    f.BtNextClick();  // JH001
    // Opened by hand, since moving to a document prepares the query but the test wants to see its
    // columns.
    f.ADOqPrintDlt->open();
    // Four of the five configured columns appear under their titles, with the cost price withheld.
    // Store name and barcode have no row in the column settings of SetUp, so the print query adds
    // them itself.
    EXPECT_EQ(f.ADOqPrintDlt->fieldNames(),
              (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                           QStringLiteral("数量"), QStringLiteral("金额"),
                           QStringLiteral("仓库名称"), QStringLiteral("条形码")}));
    EXPECT_EQ(f.ADOqPrintDlt->recordCount(), 2);
    // Closed before the next change, because the statement is about to be rebuilt.
    f.ADOqPrintDlt->close();
    // A title that tries to end the quoted name is only a name.
    dm().execute(
        QStringLiteral(
            "UPDATE TableStructure SET ColumnsNameb = ? WHERE TableCode = 'GoodsInDlt' AND "
            "ColumnsCode = 'GoodsId'"),
        {QStringLiteral("编号\" FROM GoodsIn; --")});
    // Titles are read when the statement is built, so a changed title shows only after building
    // again.
    f.BuildPrintSql();
    f.ADOqPrintDlt->open();
    // Still six columns and two rows: the quote inside the title did not end the column name and
    // the rest of the statement was read as intended.
    EXPECT_EQ(f.ADOqPrintDlt->fieldNames().size(), 6);
    EXPECT_TRUE(f.ADOqPrintDlt->fieldNames().first().contains(QStringLiteral("FROM GoodsIn; --")));
    EXPECT_EQ(f.ADOqPrintDlt->recordCount(), 2);
    f.ADOqPrintDlt->close();
    // A title with a tab and a line break prints as it was typed.
    dm().execute(
        QStringLiteral(
            "UPDATE TableStructure SET ColumnsNameb = ? WHERE TableCode = 'GoodsInDlt' AND "
            "ColumnsCode = 'GoodsId'"),
        {QStringLiteral("商品\t编号\n(内部)")});
    // Built once more for the new title; this time the name must come back exactly, control
    // characters included.
    f.BuildPrintSql();
    f.ADOqPrintDlt->open();
    EXPECT_EQ(f.ADOqPrintDlt->fieldNames().first(), QStringLiteral("商品\t编号\n(内部)"));
    EXPECT_EQ(f.ADOqPrintDlt->recordCount(), 2);
    f.ADOqPrintDlt->close();

    QString reportClass, detail;
    QVariantMap detailParams;
    // Copies what the print manager was given and then rejects it, so nothing is printed. The
    // locals are captured by reference, which works because the dialog runs within the click
    // below.
    dialogs.onDialog([&](QDialog* d) {
        auto* r = qobject_cast<TFrmReport*>(d);
        EXPECT_NE(r, nullptr);
        if (!r) return int(QDialog::Rejected);
        reportClass = r->ReportClass;
        detail = r->DetailSql;
        detailParams = r->DetailParams;
        return int(QDialog::Rejected);
    });
    f.BtPrint->click();
    EXPECT_EQ(reportClass, QStringLiteral("GoodsIn"));
    // The line query keeps its placeholder and the number travels separately as a parameter, never
    // as part of the text.
    EXPECT_TRUE(detail.contains(QStringLiteral(":BillNo")));
    // Asserted because first() on an empty map is not allowed.
    ASSERT_EQ(detailParams.size(), 1);
    EXPECT_EQ(detailParams.first().toString(), QStringLiteral("JH001"));
}

TEST_P(BillBrowseTest, DrillDownShowsOneDocumentReadOnly) {
    ScriptedDialogs dialogs;
    // The login below needs this user, and the duty 经理 keeps the operator rule out of the way.
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString(), QStringLiteral("经理"));
    RegisterForm(QStringLiteral("TFrmBrowseIn"), [] { return new TFrmBrowseIn; });
    main_ = std::make_unique<TFrmMain>();
    main_->resize(1000, 700);
    // The answers for the login are queued before show(), because the login dialog runs while the
    // main window appears.
    scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
    main_->show();
    // Proves that the login took place; without it the drill-down below would have no user to work
    // for.
    ASSERT_TRUE(dialogs.allAnswersUsed());

    // A number that matches nothing still opens the window, only without a document. The letters
    // must agree in case here, unlike in the locating variant tested at the end.
    TMDIBaseBill* w =
        ShowBillDrillDown(QStringLiteral("TFrmBrowseIn"), kBrowseModule, QStringLiteral("jh003"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->AdoqBillMast->recordCount(), 0);  // the number is matched as stored
    w = ShowBillDrillDown(QStringLiteral("TFrmBrowseIn"), kBrowseModule, QStringLiteral("JH003"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->AdoqBillMast->recordCount(), 1);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH003"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("10.00"));
    // A window opened this way is for reading, so the buttons that change or cancel are off while
    // printing stays available.
    for (QPushButton* b : {w->BtAdd, w->BtEdit, w->BtDelete, w->BtClose})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w->BtPrint->isEnabled());
    // The print query has to follow the new document, or printing would give the lines of the one
    // before.
    EXPECT_EQ(w->ADOqPrintDlt->param(QStringLiteral("BillNo")).toString(), QStringLiteral("JH003"));

    // Unsaved edits in the window: the user is asked before it is reused.
    w->SetState(TMDIBase::Modify);
    // Answers the coming question with "No". The call then returns null and the window keeps
    // JH003.
    dialogs.answer(false);
    EXPECT_EQ(
        ShowBillDrillDown(QStringLiteral("TFrmBrowseIn"), kBrowseModule, QStringLiteral("JH004")),
        nullptr);
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("数据未存盘，是否退出？"));
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH003"));
    // Answering "Yes" gives up the edits: the same window is returned, now with JH004 and back in
    // Browse state.
    dialogs.answer(true);
    EXPECT_EQ(
        ShowBillDrillDown(QStringLiteral("TFrmBrowseIn"), kBrowseModule, QStringLiteral("JH004")),
        w);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH004"));
    EXPECT_EQ(w->EditState, TMDIBase::Browse);

    // No right to browse: nothing opens.
    setRight(QStringLiteral("001"), kBrowseModule, QStringLiteral("RBrow"), QStringLiteral("ㄨ"));
    dialogs.clear();
    EXPECT_EQ(
        ShowBillDrillDown(QStringLiteral("TFrmBrowseIn"), kBrowseModule, QStringLiteral("JH002")),
        nullptr);
    EXPECT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH004"));
}

TEST_P(BillBrowseTest, MoneyVoucherSearchLeavesOutReturns) {
    ScriptedDialogs dialogs;
    // Two of the four vouchers are of a type that begins with 退货, and both must be missing from
    // the list.
    for (const auto& [no, type] : {std::pair{"SK001", "收款"}, std::pair{"SK002", "退货"},
                                   std::pair{"SK003", "退货冲应收"}, std::pair{"SK004", "预收"}})
        dm().execute(
            QStringLiteral(
                "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, OriginalNo, CheckStr, "
                "Remarks, PayType, Operator) VALUES (?, ?, 'C01', 100, '', '未审核', '', ?, "
                "'张三')"),
            {QString::fromUtf8(no), QDate(2024, 3, 2), QString::fromUtf8(type)});
    TFrmFindFundBill find;
    find.BillClass = QStringLiteral("GoodsGet");
    find.show();
    QStringList rows;
    for (find.ADOqFind->first(); !find.ADOqFind->eof(); find.ADOqFind->next())
        rows << find.ADOqFind->fieldByName(QStringLiteral("FundBillNo")).asString() +
                    QLatin1Char(' ') +
                    find.ADOqFind->fieldByName(QStringLiteral("Name")).asString();
    // All vouchers have the same date, so the descending number decides and SK004 comes first.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("SK004 宁波精工"), QStringLiteral("SK001 宁波精工")}));
    EXPECT_EQ(find.LbObj->text(), QStringLiteral("客户："));
    QTest::keyClick(find.ed_billno, Qt::Key_Escape);
    EXPECT_TRUE(find.FoundBillNo.isEmpty());
    // Enter in the list takes its current row.
    find.show();
    // The loop above ran to the end of the list, so the cursor is set back to make SK004 the
    // current row.
    find.ADOqFind->first();
    find.DBGrid1->setFocus();
    QTest::keyClick(find.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(find.FoundBillNo, QStringLiteral("SK004"));
    EXPECT_EQ(find.result(), int(QDialog::Accepted));
}

// A search closes by Esc, with nothing chosen, from its edits, its date
// pickers, its buttons and its list alike.
TEST_P(BillBrowseTest, SearchClosesByEscFromEveryControl) {
    ScriptedDialogs dialogs;
    for (const char* control : {"ed_billno", "EditObj", "Date1", "bt_find", "bt_ok", "DBGrid1"}) {
        SCOPED_TRACE(control);
        // A fresh dialog for each control, because the key closes the one it is tried on.
        TFrmFindFundBill find;
        find.BillClass = QStringLiteral("GoodsGet");
        EXPECT_TRUE(EscClosesFrom(find, control));
        EXPECT_TRUE(find.FoundBillNo.isEmpty());
    }
}

TEST_P(BillBrowseTest, ProductionSearchByDepartmentClerkAndProduct) {
    ScriptedDialogs dialogs;
    db::Connection& c = dm();
    // The tasks store only codes; the names come from these tables and are what the list shows.
    c.execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('P1', '机箱'), ('P2', '面板')"));
    c.execute(
        QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('E1', '王五'), ('E2', '赵六')"));
    for (const auto& [no, goods, dept, clerk] :
         {std::tuple{"SC001", "P1", "一车间", "E1"}, std::tuple{"SC002", "P2", "二车间", "E2"},
          std::tuple{"SC003", "P1", "二车间", "E1"}})
        c.execute(QStringLiteral(
                      "INSERT INTO GoodsProdTask (BillNo, Dates, ProcGoodsId, ProdQty, Department, "
                      "Clerk, OriginalNo, CheckStr, Operator) "
                      "VALUES (?, ?, ?, 5, ?, ?, '', '未审核', '张三')"),
                  {QString::fromUtf8(no), QDate(2024, 3, 3), QString::fromUtf8(goods),
                   QString::fromUtf8(dept), QString::fromUtf8(clerk)});
    TFrmFindScBill find;
    find.BillClass = QStringLiteral("GoodsProdTask");
    find.show();
    auto list = [&] {
        QStringList rows;
        for (find.ADOqFind->first(); !find.ADOqFind->eof(); find.ADOqFind->next())
            rows << find.ADOqFind->fieldByName(QStringLiteral("BillNo")).asString() +
                        QLatin1Char(' ') +
                        find.ADOqFind->fieldByName(QStringLiteral("GoodsName")).asString() +
                        QLatin1Char(' ') +
                        find.ADOqFind->fieldByName(QStringLiteral("ClerkName")).asString();
        return rows.join(QStringLiteral(", "));
    };
    EXPECT_EQ(list(), QStringLiteral("SC003 机箱 王五, SC002 面板 赵六, SC001 机箱 王五"));
    // 二车间 has SC002 and SC003, 王五 has SC001 and SC003. Only SC003 meets both conditions, and the
    // clerk is found by name although the task stores E1.
    find.EditDept->setText(QStringLiteral("二车间"));
    find.EditObj->setText(QStringLiteral("王五"));
    find.bt_find->click();
    EXPECT_EQ(list(), QStringLiteral("SC003 机箱 王五"));
    // Emptied first, as conditions add up: P2 together with 王五 would find nothing.
    find.EditDept->clear();
    find.EditObj->clear();
    find.Ed_Goods->setText(QStringLiteral("P2"));
    find.bt_find->click();
    EXPECT_EQ(list(), QStringLiteral("SC002 面板 赵六"));
}

// The kinds of the drill-down: the number's prefix (or the BillType row of the
// kind's table) chooses among the kinds a query opens.
TEST_P(BillBrowseTest, DrillDownKindsByPrefixAndBillType) {
    db::Connection& c = dm();
    // Gives purchase invoices the prefix JP, which the table of cases below then relies on.
    c.execute(
        QStringLiteral("INSERT INTO BillType (BillCode, BillType, BillName) VALUES ('GoodsInP', "
                       "'JP', '进货发票')"));
    // An empty list of kinds means no restriction, and an empty class name means that no kind is
    // expected.
    struct Case {
        const char* number;
        QStringList kinds;
        const char* expected;  // window class, "" for none
    };
    // A list of kinds narrows the choice but never adds to it: XP leads to the sales invoice on
    // its own and to nothing when only the purchase kinds are allowed. An unknown prefix such as
    // ZZ, or a number as short as "X", gives no kind.
    const QList<Case> cases = {
        {"XS240301001", {}, forms::TFrmBillOut},
        {"jh240301001", {}, forms::TFrmBillIn},  // letters without regard to case
        {"SK240301001", {}, forms::TFrmFundGet},
        {"YH240301001", {}, forms::TFrmOtherBank},
        {"QZ240301001", {}, forms::TFrmOtherOutCome},
        {"XD240301001", {}, ""},  // orders open by kind only
        {"XP240301001", {}, forms::TFrmBillOutpiao},
        {"JP240301001", {forms::TFrmBillInpiao, forms::TFrmBillIn}, forms::TFrmBillInpiao},
        {"XP240301001", {forms::TFrmBillInpiao, forms::TFrmBillIn}, ""},
        {"XS240301001", {forms::TFrmBillIn}, ""},
        {"ZZ240301001", {}, ""},
        {"X", {}, ""},
    };
    for (const Case& k : cases) {
        const DocumentKind* kind = KindOfNumber(c, QString::fromLatin1(k.number), k.kinds);
        // A missing kind becomes an empty string, which equals the empty class name of the case.
        EXPECT_EQ(kind ? kind->formClass : QString(), QString::fromLatin1(k.expected)) << k.number;
    }
    const DocumentKind* fund = FindDocumentKind(forms::TFrmFundPay);
    ASSERT_NE(fund, nullptr);
    // Money vouchers are identified by another column than goods documents, so code that works on
    // all kinds must take the key from the kind.
    EXPECT_EQ(fund->keyField, QStringLiteral("FundBillNo"));
    EXPECT_EQ(fund->moduleId, QStringLiteral("frmFundPay"));
}

// The drill-down service on a receipt window: by prefix and by kind, the
// statement variant, skipped rows, the right, unsaved work, openers of
// other windows and named openers.
TEST_P(BillBrowseTest, DrillDownServiceOpensReadOnly) {
    ScriptedDialogs dialogs;
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString(), QStringLiteral("经理"));
    // Registers the small test form under the class name of the real receipt window, so the
    // service finds it by the prefix JH.
    RegisterForm(forms::TFrmBillIn, [] { return new TFrmBrowseIn; });
    main_ = std::make_unique<TFrmMain>();
    main_->resize(1000, 700);
    scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
    main_->show();
    ASSERT_TRUE(dialogs.allAnswersUsed());
    // Looked up anew at each call, which gives null as long as no receipt window has been opened.
    auto window = [&] {
        return dynamic_cast<TFrmBrowseIn*>(main_->FindMDIChild(forms::TFrmBillIn));
    };

    // An empty result opens nothing.
    db::SqlQuery rows(&dm());
    rows.setSql(
        QStringLiteral("SELECT BillNo, Remarks AS Brief FROM GoodsIn WHERE BillNo = 'none'"));
    rows.open();
    EXPECT_EQ(DrillDownRow(rows), DrillResult::NoDocument);
    EXPECT_EQ(window(), nullptr);

    // A document of an earlier month, from a row; re-selected on its own.
    rows.close();
    // Sorted by number, so the last row is JH005, the only document of February.
    rows.setSql(QStringLiteral("SELECT BillNo, Remarks AS Brief FROM GoodsIn ORDER BY BillNo"));
    rows.open();
    rows.last();
    ASSERT_EQ(rows.fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("JH005"));
    EXPECT_EQ(DrillDownRow(rows), DrillResult::Opened);
    TFrmBrowseIn* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH005"));
    EXPECT_EQ(w->AdoqBillMast->recordCount(), 1);
    for (QPushButton* b : {w->BtAdd, w->BtEdit, w->BtDelete, w->BtClose})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w->BtPrint->isEnabled());

    // Prefixes the query does not open, kinds not in this program, skipped rows.
    EXPECT_EQ(DrillDown(QStringLiteral("JH003"), DrillRequest({forms::TFrmBillOut})),
              DrillResult::NotHandled);
    // The prefix is known, but no window is registered for sales here. That gives Unavailable, as
    // opposed to NotHandled for a kind the request excludes.
    EXPECT_EQ(DrillDown(QStringLiteral("XS240301001")), DrillResult::Unavailable);
    EXPECT_EQ(
        DrillDown(QStringLiteral("期初欠付"), DrillRequest().Skip({QStringLiteral("期初欠付")})),
        DrillResult::NoDocument);
    // The third argument is the row's description. The same number is skipped with one that names
    // a return refund and followed with an ordinary payment.
    EXPECT_EQ(DrillDown(QStringLiteral("FK240301001"), DrillRequest().SkipReturnRefunds(),
                        QStringLiteral("进货退货退款")),
              DrillResult::NoDocument);
    EXPECT_EQ(DrillDown(QStringLiteral("FK240301001"), DrillRequest().SkipReturnRefunds(),
                        QStringLiteral("付款")),
              DrillResult::Unavailable);  // not skipped: the payment window is not in this test
    // None of the refusals above has touched the window that was already open.
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH005"));

    // The statement variant turns navigation and printing off and leaves the
    // cancel button as it was (enabled in browse state, disabled after a
    // drill-down); a plain drill-down gives them back. By kind, the number's
    // prefix is not asked.
    w->BtCloseClick();
    // The starting point for the next check: the cancel button must be enabled beforehand to show
    // that the statement variant leaves it alone.
    ASSERT_TRUE(w->BtClose->isEnabled());
    EXPECT_EQ(DrillDown(QStringLiteral("JH002"), DrillRequest().Statement()), DrillResult::Opened);
    EXPECT_FALSE(w->Panel5->isEnabled());
    EXPECT_FALSE(w->BtPrint->isEnabled());
    EXPECT_TRUE(w->BtClose->isEnabled());
    for (QPushButton* b : {w->BtAdd, w->BtEdit, w->BtDelete}) EXPECT_FALSE(b->isEnabled());
    // The kind is given and the second argument turns the prefix check off. Besides showing JH003,
    // this call must enable again what the statement variant had switched off.
    EXPECT_EQ(DrillDown(QStringLiteral("JH003"), DrillRequest({forms::TFrmBillIn}, false)),
              DrillResult::Opened);
    EXPECT_TRUE(w->Panel5->isEnabled());
    EXPECT_TRUE(w->BtPrint->isEnabled());
    EXPECT_FALSE(w->BtClose->isEnabled());
    // The same request once more, now starting with the cancel button disabled, which must also
    // stay as it is.
    EXPECT_EQ(DrillDown(QStringLiteral("JH002"), DrillRequest().Statement()), DrillResult::Opened);
    EXPECT_FALSE(w->BtClose->isEnabled());
    EXPECT_EQ(DrillDown(QStringLiteral("JH003"), DrillRequest({forms::TFrmBillIn}, false)),
              DrillResult::Opened);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH003"));

    // Unsaved work: "No" keeps it.
    w->SetState(TMDIBase::Modify);
    // Refusing keeps everything: the result says Kept, the form stays in Modify and the old number
    // remains.
    dialogs.answer(false);
    EXPECT_EQ(DrillDown(QStringLiteral("JH004")), DrillResult::Kept);
    EXPECT_EQ(w->EditState, TMDIBase::Modify);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH003"));
    dialogs.answer(true);
    EXPECT_EQ(DrillDown(QStringLiteral("JH004")), DrillResult::Opened);
    EXPECT_EQ(w->EditState, TMDIBase::Browse);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH004"));

    // A window outside the document bases, through its registered opener.
    ClearDrillOpeners();
    RegisterForm(forms::TFrmOtherBank, [] { return new TFrmTestList; });
    // Stands for unsaved work in the other window. It stays true throughout, so the window always
    // claims to have something to lose.
    bool entering = true;
    QString shownNumber;
    // The first function tells whether the window has work in progress, the second shows the
    // number. Both capture locals by reference, so they must be unregistered before the test ends.
    RegisterReadOnlyOpener(forms::TFrmOtherBank, {[&](TFrmBaseD&) { return entering; },
                                                  [&](TFrmBaseD&, const QString& no) {
                                                      shownNumber = no;
                                                      return true;
                                                  }});
    EXPECT_EQ(DrillDown(QStringLiteral("YH240301001")),
              DrillResult::Opened);  // not open yet: nothing asked
    EXPECT_EQ(shownNumber, QStringLiteral("YH240301001"));
    // The window exists now and its first function reports work, so the user is asked; after "No"
    // the second function is not called and the number stays.
    dialogs.answer(false);
    EXPECT_EQ(DrillDown(QStringLiteral("YH240301002")), DrillResult::Kept);
    EXPECT_EQ(shownNumber, QStringLiteral("YH240301001"));

    // Named openers.
    QVariantMap got;
    // A named opener gets its arguments as a map and returns the window it opened. Here it borrows
    // the bank window, as only the hand-over matters.
    RegisterOpener(forms::TFrmStockTotal, [&](const QVariantMap& args) -> TFrmBaseD* {
        got = args;
        return main_->ShowMDIChild(forms::TFrmOtherBank);
    });
    EXPECT_TRUE(IsOpenerRegistered(forms::TFrmStockTotal));
    EXPECT_NE(RunOpener(forms::TFrmStockTotal, {{QStringLiteral("DateFrom"), QDate(2024, 3, 1)}}),
              nullptr);
    EXPECT_EQ(got.value(QStringLiteral("DateFrom")).toDate(), QDate(2024, 3, 1));
    // A name that nobody registered gives null, not an error.
    EXPECT_EQ(RunOpener(QStringLiteral("TFrmNone")), nullptr);
    // Removes the functions that refer to locals of this test, so that none of them can be called
    // after it has ended.
    ClearDrillOpeners();

    // No right to browse the kind: its refusal, nothing opened.
    setRight(QStringLiteral("001"), QStringLiteral("FrmBillIn"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    dialogs.clear();
    EXPECT_EQ(DrillDown(QStringLiteral("JH002")), DrillResult::Refused);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("对不起,你没有查询权限!"));
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH004"));
}

// The two ways a drill-down positions a goods document window whose own
// selection is the business month: locating keeps its documents (letters
// without regard to case, neighbours reachable, its own documents back after
// a re-selection narrowed it); re-selecting holds the one document; a number
// the month lacks is re-selected so that it is still shown.
TEST_P(BillBrowseTest, DrillDownLocatesOrReselects) {
    ScriptedDialogs dialogs;
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString(), QStringLiteral("经理"));
    // Replaces the unlimited query of the test form with one that starts on 1 March, so JH005 lies
    // outside the window's own selection.
    RegisterForm(forms::TFrmBillIn, [] {
        auto* f = new TFrmBrowseIn;
        f->AdoqBillMast->setSql(QStringLiteral(
            "SELECT * FROM GoodsIn WHERE Dates >= :DateFrom ORDER BY Dates, BillNo"));
        f->AdoqBillMast->setParam(QStringLiteral("DateFrom"), QDate(2024, 3, 1));
        return f;
    });
    main_ = std::make_unique<TFrmMain>();
    main_->resize(1000, 700);
    scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
    main_->show();
    ASSERT_TRUE(dialogs.allAnswersUsed());

    // The prior and next columns are measured from the shown document. A value equal to the shown
    // number means that there is no neighbour in that direction.
    struct Case {
        const char* number;
        bool locate;
        DrillResult result;
        const char* shown;  // after the drill-down
        const char* prior;  // "前单" from there
        const char* next;   // "后单" from there (back from the prior first)
    };
    // The rows share one window and their order matters. JH002 narrows the selection to itself, so
    // both moves stay there; the next row then shows that locating JH001 brings the month back,
    // with JH002 after it and nothing before. JH005 is outside the month and is held alone, and
    // JH004 must recover from that again.
    const Case cases[] = {
        {"jh003", true, DrillResult::Opened, "JH003", "JH002", "JH004"},
        {"JH002", false, DrillResult::Opened, "JH002", "JH002", "JH002"},  // the one document
        {"JH001", true, DrillResult::Opened, "JH001", "JH001", "JH002"},   // the month again
        {"JH005", true, DrillResult::Opened, "JH005", "JH005", "JH005"},   // February: re-selected
        {"JH004", true, DrillResult::Opened, "JH004", "JH003", "JH004"},
        {"jh009", true, DrillResult::NotFound, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        DrillRequest request({forms::TFrmBillIn}, false);
        // Without this call the request re-selects, which is the default.
        if (c.locate) request.Locate();
        EXPECT_EQ(DrillDown(QString::fromLatin1(c.number), request), c.result);
        auto* w = dynamic_cast<TFrmBrowseIn*>(main_->FindMDIChild(forms::TFrmBillIn));
        ASSERT_NE(w, nullptr);
        // Nothing matched even after re-selecting: the window is open but empty, and there is no
        // document to move from.
        if (c.result != DrillResult::Opened) {
            EXPECT_EQ(w->AdoqBillMast->recordCount(), 0);
            continue;
        }
        EXPECT_EQ(w->EditNo->text(), QString::fromLatin1(c.shown));
        // The count is 1 for a located document too; its neighbours are fetched only when a move
        // asks for them.
        EXPECT_EQ(w->AdoqBillMast->recordCount(), 1);
        for (QPushButton* b : {w->BtAdd, w->BtEdit, w->BtDelete, w->BtClose})
            EXPECT_FALSE(b->isEnabled());
        w->BtPriorClick();
        EXPECT_EQ(w->EditNo->text(), QString::fromLatin1(c.prior));
        // Returns to the starting document if the move back went anywhere. For JH003 that is
        // JH002, then JH003 again, and the step below gives JH004. If the move back stayed put,
        // this step is left out, as it would go one too far.
        if (w->EditNo->text() != QString::fromLatin1(c.shown)) w->BtNextClick();
        w->BtNextClick();
        EXPECT_EQ(w->EditNo->text(), QString::fromLatin1(c.next));
    }
}

}  // namespace

// Runs all tests of this fixture on the engines; it stands inside the namespace because the
// fixture's name is looked up there.
ERP_ON_BOTH_ENGINES(BillBrowseTest);

}  // namespace erp::test
