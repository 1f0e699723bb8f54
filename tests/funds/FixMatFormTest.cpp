// The fixed-asset windows as a user works them: the register with its code
// proposal, rename and delete of an asset in use; the opening values and their delete
// rule; the lookup's code prefix; a purchase entered and deleted; a
// depreciation voucher entered, modified, reviewed and refused; the summary
// over a chosen and a typed asset; the amounts every asset window shows; the
// lists printed through their own templates.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/Paths.h"
#include "frame/core/FormIds.h"
#include "frame/core/QueryCondition.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "funds/FixMatDocs.h"
#include "funds/FixMatLists.h"
#include "funds/FixMatQueries.h"
#include "funds/FixMatZjForm.h"
#include "funds/FundForms.h"
#include "funds/core/FixMatPosting.h"
#include "master/core/MasterCodes.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportEngine.h"
#include "schema/Procedures.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::funds_test {
namespace {

using funds::TFrmFirstFixMat;
using funds::TFrmFixMatData;
using test::ExpectEscCloses;
using test::ShowWithKeyboard;

class FixMatFormTest : public FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        funds::RegisterFundForms();
        for (const char* cls : {forms::TFrmFindOperationer, forms::TFrmFindAccount})
            RegisterForm(QString::fromLatin1(cls), [] { return new TFrmFindCode; });
        exec("INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床'), ('GD009', '货车')");
        exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        FundFixture::TearDown();
    }
    // The asset lookup "选择固定资产" answers with the lathe GD001.
    void answerLookupWithLathe() {
        dialogs_.onDialog([](QDialog* d) {
            auto* lookup = dynamic_cast<funds::TFrmFindMat*>(d);
            EXPECT_NE(lookup, nullptr);
            if (!lookup) return int(QDialog::Rejected);
            lookup->SelectedId = QStringLiteral("GD001");
            lookup->SelectedName = QStringLiteral("数控车床");
            return int(QDialog::Accepted);
        });
    }
    static void setText(QWidget& w, const char* name, const QString& text) {
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        e->setText(text);
    }
    static QString text(QWidget& w, const char* name) {
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        return e ? e->text() : QStringLiteral("<none>");
    }
    test::ScriptedDialogs dialogs_;
};

TEST(FixMatCodes, NextCodeOfTheHighestCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"A0099", "A0100"},
        {"999", "1000"},
        {"K-7", "K-8"},
        {"GD009", "GD010"},
        {"ABC", ""},
        {"GD", ""},
        {"X2147483647", "X2147483648"},
        {"9223372036854775806", "9223372036854775807"},
        // Beyond a 64-bit number: no proposal.
        {"X9223372036854775807", ""},
        {"X99999999999999999999", ""},
    };
    for (const auto& [code, next] : cases)
        EXPECT_EQ(master::NextCode(QString::fromLatin1(code), true), QString::fromLatin1(next))
            << code;
}

TEST_P(FixMatFormTest, RegisterProposesRenamesAndDeletesAssetsInUse) {
    TFrmFixMatData list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("固定资产资料"));
    list.ChkAdd->setChecked(true);
    dialogs_.onDialog([&](QDialog* d) {
        QWidget& e = *d;
        auto& edit = *static_cast<master::TFrmMasterEdit*>(d);
        // The highest code is GD009.
        EXPECT_EQ(text(e, "EditCode"), QStringLiteral("GD010"));
        edit.BtSaveExit->click();
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("编码和名称必须填写！"));
        setText(e, "EditName", QStringLiteral("空调"));
        setText(e, "EditCode", QStringLiteral("GD0123456789ABCD"));  // 16 characters
        edit.BtSaveExit->click();
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("编码不能超过15位！"));
        setText(e, "EditCode", QStringLiteral("GD009"));
        edit.BtSaveExit->click();
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("该编号已有重码！请重新录入"));
        setText(e, "EditCode", QStringLiteral("GD010"));
        edit.BtSaveAdd->click();  // saved; the next row proposes GD011
        EXPECT_EQ(text(e, "EditCode"), QStringLiteral("GD011"));
        // Saved below the highest code: the proposal still follows the highest.
        setText(e, "EditCode", QStringLiteral("GD0050"));
        setText(e, "EditName", QStringLiteral("复印机"));
        edit.BtSaveAdd->click();
        EXPECT_EQ(text(e, "EditCode"), QStringLiteral("GD011"));
        // Fifteen characters are accepted whatever their bytes; the highest
        // code is then this one, which ends in no digit: no proposal.
        setText(e, "EditCode", QStringLiteral("固定资产一号车间数控车床甲型号"));
        setText(e, "EditName", QStringLiteral("车床"));
        edit.BtSaveAdd->click();
        EXPECT_EQ(text(e, "EditCode"), QString());
        setText(e, "EditCode", QStringLiteral("GD0123456789ABC"));  // 15: accepted
        setText(e, "EditName", QStringLiteral("电脑"));
        edit.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMatData WHERE Id = 'GD0123456789ABC'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMatData WHERE Id IN ('GD0050', "
                    "'固定资产一号车间数控车床甲型号')"),
              2);

    // Renaming GD001, which the opening value and a movement hold.
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, ZjSum) VALUES "
        "('ZJ261201001', '2026-12-01', 'GD001', '数控车床', 100), "
        "('ZJ261202001', '2026-12-02', 'GD001', '数控车床', 100)");
    ASSERT_TRUE(list.LocateId(QStringLiteral("GD001")));
    dialogs_.onDialog([&](QDialog* d) {
        setText(*d, "EditCode", QStringLiteral("GD100"));
        static_cast<master::TFrmMasterEdit*>(d)->BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat WHERE Code = 'GD100'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FirstFixMat WHERE Id = 'GD100'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat WHERE Code = 'GD001'"), 0);

    // Deleted after the question though its opening value and movements hold
    // it; they keep the code, and the summary still lists the asset.
    ASSERT_TRUE(list.LocateId(QStringLiteral("GD100")));
    dialogs_.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMatData WHERE Id = 'GD100'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat WHERE Code = 'GD100'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FirstFixMat WHERE Id = 'GD100'"), 1);
    auto summary = schema::StkFixMatTotal(conn(), QDate(2026, 12, 1), QDate(2026, 12, 31),
                                          QStringLiteral("GD100"));
    ASSERT_EQ(summary->recordCount(), 1);
    EXPECT_DOUBLE_EQ(summary->fieldByName(QStringLiteral("ZjSum")).asFloat(), 200);
    // Cancelled: the asset stays.
    ASSERT_TRUE(list.LocateId(QStringLiteral("GD010")));
    dialogs_.answer(false);
    list.BtDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMatData WHERE Id = 'GD010'"), 1);
    list.closeForm();
}

TEST_P(FixMatFormTest, OpeningValuesOfAnyCodeAndTheirDeleteAfterAClosing) {
    TFrmFirstFixMat list;
    list.show();
    QApplication::processEvents();
    // The code is not checked against the register: an opening value of a code the
    // register lacks is kept like any other.
    dialogs_.onDialog([&](QDialog* d) {
        auto& e = *static_cast<master::TFrmMasterEdit*>(d);
        setText(e, "EditCode", QStringLiteral("ZZ1"));
        setText(e, "EditName", QStringLiteral("无此资产"));
        setText(e, "EditBalance", QStringLiteral("10"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_DOUBLE_EQ(number("SELECT FixSum FROM FirstFixMat WHERE Id = 'ZZ1'"), 10);
    exec("DELETE FROM FirstFixMat WHERE Id = 'ZZ1'");
    list.ADOqData->close();
    list.ADOqData->open();
    dialogs_.onDialog([&](QDialog* d) {
        auto& e = *static_cast<master::TFrmMasterEdit*>(d);
        setText(e, "EditCode", QStringLiteral("GD009"));
        setText(e, "EditName", QStringLiteral("货车"));
        setText(e, "EditBalance", QStringLiteral("6000.1234"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_DOUBLE_EQ(number("SELECT FixSum FROM FirstFixMat WHERE Id = 'GD009'"), 6000.1234);

    // The search: code equal or name containing, the text as typed (a box
    // of blanks finds the names holding them; an empty one lists all).
    const std::pair<const char*, const char*> searches[] = {
        {"车", "2"}, {"", "2"}, {"   ", "0"}, {"GD009 ", "0"}, {"GD009", "1"}};
    for (const auto& [find, found] : searches) {
        list.EditFind->setText(QString::fromUtf8(find));
        list.SbtFind->click();
        EXPECT_EQ(list.Editreco->text(), QString::fromLatin1(found)) << "'" << find << "'";
    }
    // The dialog edits the list's own rows: those found, and what it saves
    // shows in the list at once.
    dialogs_.onDialog([&](QDialog* d) {
        auto& e = *static_cast<master::TFrmMasterEdit*>(d);
        EXPECT_EQ(e.EditDataSet(), list.ADOqData);
        EXPECT_EQ(e.EditDataSet()->recordCount(), 1);
        setText(e, "EditBalance", QStringLiteral("5800"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_DOUBLE_EQ(list.ADOqData->fieldByName(QStringLiteral("FixSum")).asFloat(), 5800);
    list.EditFind->clear();
    list.SbtFind->click();

    // GD001 has a movement: deleted while no month is closed, kept after one.
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, ZjSum) VALUES "
        "('ZJ261201001', '2026-12-01', 'GD001', 100)");
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    ASSERT_TRUE(list.LocateId(QStringLiteral("GD001")));
    list.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("已经有月结数据了,不能删除!"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FirstFixMat WHERE Id = 'GD001'"), 1);
    exec("DELETE FROM MonStat");
    dialogs_.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FirstFixMat WHERE Id = 'GD001'"), 0);
    list.closeForm();
}

TEST_P(FixMatFormTest, LookupFiltersByCodePrefix) {
    exec("INSERT INTO FixMatData (Id, Name) VALUES ('JX001', '叉车')");
    funds::TFrmFindMat lookup;
    lookup.SelectedId = QStringLiteral("GD");
    lookup.show();
    QApplication::processEvents();
    EXPECT_EQ(lookup.Edit1->text(), QStringLiteral("GD"));
    QStringList shown;
    db::DataSet& rows = *lookup.ADOQuery1;
    for (rows.first(); !rows.eof(); rows.next())
        shown << rows.fieldByName(QStringLiteral("Id")).asString();
    EXPECT_EQ(shown, (QStringList{"GD001", "GD009"}));
    EXPECT_FALSE(lookup.BtAdd->isVisible());
    lookup.close();
}

TEST_P(FixMatFormTest, PurchaseEnteredSavedFoundAndDeleted) {
    const QString before = books();
    funds::TFrmOtherMatIn f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("固定资产购入"));
    EXPECT_FALSE(f.Panel1->isEnabled());
    f.BtAdd->click();
    EXPECT_EQ(f.DocState, 1);
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    // An unknown code is emptied when the edit is left; a known one brings its name.
    f.Editcode->setText(QStringLiteral("XX"));
    emit f.Editcode->editingFinished();
    EXPECT_TRUE(f.Editcode->text().isEmpty());
    f.Editcode->setText(QStringLiteral("GD009"));
    emit f.Editcode->editingFinished();
    EXPECT_EQ(f.EditName->text(), QStringLiteral("货车"));
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请输入编号、名称及金额，否则不能保存!"));
    f.EditSum->setText(QStringLiteral("5000"));
    f.EditAccount->setText(QStringLiteral("A1"));
    // The ticket number and the summary are written as typed.
    f.EditOriginal->setText(QStringLiteral(" P-7 "));
    f.EditRemarks->setText(QStringLiteral("新购 "));
    f.DateTime->setDate(QDate(2026, 11, 30));
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("超出业务日期范围,不能保存!"));
    f.DateTime->setDate(Rt().SysDate);
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("GR261214001"));
    EXPECT_EQ(f.DocState, 2);
    EXPECT_DOUBLE_EQ(balance("A1"), -4000);
    // The purchase's columns; no review mark.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Code, Name, InSum, AccountNo, Operator, CheckStr, OriginalNo, "
                            "Remarks FROM FixMat")),
        QStringList{QStringLiteral("GD009|货车|5000|A1|系统管理员|<null>| P-7 |新购 ")});

    // Found again through the finder, by an operator who may see only his own
    // documents too: the finder lists every document of its kind. Then deleted.
    f.EditNo->clear();
    Rt().IsBrow = true;
    Rt().Duty = QStringLiteral("操作员");
    Rt().UseName = QStringLiteral("王五");
    dialogs_.onDialog([](QDialog* d) {
        auto* finder = dynamic_cast<funds::TFrmFindMatBill*>(d);
        EXPECT_NE(finder, nullptr);
        if (!finder) return int(QDialog::Rejected);
        EXPECT_EQ(finder->ADOqFind->recordCount(), 1);
        finder->bt_ok->click();
        return finder->result();
    });
    f.BtFind->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("GR261214001"));
    EXPECT_EQ(f.Editcode->text(), QStringLiteral("GD009"));
    EXPECT_EQ(f.EditOriginal->text(), QStringLiteral(" P-7 "));
    Rt().IsBrow = false;
    Rt().UseName = QStringLiteral("系统管理员");
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(books(), before);
    EXPECT_TRUE(f.EditNo->text().isEmpty());

    // The code's lookup is its button only (a lookup here would be
    // unscripted); Esc in the account closes the window, after the question
    // for the document being entered.
    f.BtAdd->click();
    QTest::keyClick(f.Editcode, Qt::Key_F5);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    dialogs_.answer(true);
    QTest::keyClick(f.EditAccount, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// A purchase the checks refuse: the cursor goes to what was refused, and
// "新增" drops a document dated outside the business month but stays on one
// that misses a field.
TEST_P(FixMatFormTest, RefusedPurchaseShowsItsCause) {
    struct Case {
        const char* what;
        QDate date;
        const char* amount;
        const char* message;
        bool focusOnDate;  // after "保存": the date, else the amount
        bool addDrops;     // "新增" starts a new document
    };
    const Case cases[] = {
        {"outside the business month", QDate(2026, 11, 30), "5000", "超出业务日期范围,不能保存!",
         true, true},
        {"no amount", Rt().SysDate, "", "请输入编号、名称及金额，否则不能保存!", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        funds::TFrmOtherMatIn f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.BtAdd->click();
        f.Editcode->setText(QStringLiteral("GD009"));
        emit f.Editcode->editingFinished();
        f.EditSum->setText(QString::fromUtf8(c.amount));
        f.DateTime->setDate(c.date);
        f.BtSave->click();
        EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message));
        QWidget* const cause = c.focusOnDate ? static_cast<QWidget*>(f.DateTime) : f.EditSum;
        EXPECT_EQ(QApplication::focusWidget(), cause);
        f.BtAdd->click();
        EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message));  // shown again
        EXPECT_EQ(f.DocState, 1);
        EXPECT_EQ(f.Editcode->text().isEmpty(), c.addDrops);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat"), 0);
        dialogs_.answer(true);  // leave the document being entered
        f.close();
    }
}

TEST_P(FixMatFormTest, RefusedDepreciationShowsItsCause) {
    struct Case {
        const char* what;
        QDate date;
        bool line;  // a line of the lathe entered
        const char* message;
        bool focusOnDate;  // after "保存": the date, else the lines
    };
    const Case cases[] = {
        {"before the start date", QDate(2025, 12, 31), true, "录单日期小于建帐日期,请重新输入!",
         true},
        {"no lines", Rt().SysDate, false, "请输入业务明细数据,否则不能保存!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        funds::TFrmOtherMatZj f;
        f.resize(900, 600);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.BtAdd->click();
        ASSERT_EQ(f.EditState, TMDIBase::Add);
        if (c.line) {
            db::DataSet& lines = *f.ADOqBillDlt;
            lines.append();
            lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
            lines.edit();
            lines.fieldByName(QStringLiteral("ZjSum")).setValue(100);
            lines.post();
        }
        f.DateTime->setDate(c.date);
        f.EditClerk->setFocus();
        f.BtSave->click();
        EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message));
        QWidget* const cause = c.focusOnDate ? static_cast<QWidget*>(f.DateTime) : f.LineGrid;
        EXPECT_EQ(QApplication::focusWidget(), cause);
        EXPECT_EQ(f.EditState, TMDIBase::Add);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat"), 0);
        dialogs_.answer(true);  // leave the voucher being entered
        f.closeForm();
    }
}

// Where Esc closes the asset windows: the purchase and the disposal from the
// account and the clerk only; the depreciation from its header edits, not its
// lines or buttons; the summary from its edits and its list, not a button; the
// opening values from the search box and the list, not the tick; the finder
// from wherever the keyboard is.
TEST_P(FixMatFormTest, AssetWindowsCloseByEscWhereTheyShould) {
    enum Window { Purchase, Disposal, Depreciation, Summary, Openings, Finder };
    struct Case {
        Window window;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {Purchase, "EditAccount", true},   {Purchase, "EditClerk", true},
        {Purchase, "Editcode", false},     {Purchase, "EditName", false},
        {Purchase, "EditSum", false},      {Purchase, "EditRemarks", false},
        {Purchase, "DateTime", false},     {Purchase, "BtSave", false},
        {Disposal, "EditClerk", true},     {Disposal, "EditOriginal", false},
        {Depreciation, "EditClerk", true}, {Depreciation, "EditRemarks", true},
        {Depreciation, "DateTime", true},  {Depreciation, "DBGrid1", false},
        {Depreciation, "BtSave", false},   {Summary, "EditFixMat", true},
        {Summary, "DateFrom", true},       {Summary, "DBGridEh1", true},
        {Summary, "BitBtn1", false},       {Openings, "EditFind", true},
        {Openings, "DBGrid1", true},       {Openings, "ChkAdd", false},
        {Finder, "ed_billno", true},       {Finder, "DBGrid1", true},
        {Finder, "bt_find", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " of window " + std::to_string(int(c.window)));
        std::unique_ptr<TFrmBaseD> f;
        switch (c.window) {
            case Purchase:
                f = std::make_unique<funds::TFrmOtherMatIn>();
                break;
            case Disposal:
                f = std::make_unique<funds::TFrmOtherMatOut>();
                break;
            case Depreciation:
                f = std::make_unique<funds::TFrmOtherMatZj>();
                break;
            case Summary:
                f = std::make_unique<funds::TFrmFixMat>();
                break;
            case Openings:
                f = std::make_unique<TFrmFirstFixMat>();
                break;
            case Finder:
                f = std::make_unique<funds::TFrmFindMatBill>();
                break;
        }
        f->resize(900, 600);
        ShowWithKeyboard(*f);
        // The documents are entered first: their panels take the keyboard then.
        const bool entering =
            c.window == Purchase || c.window == Disposal || c.window == Depreciation;
        if (entering) {
            auto* add = f->findChild<QAbstractButton*>(QStringLiteral("BtAdd"));
            ASSERT_NE(add, nullptr);
            add->click();
            if (c.closes) dialogs_.answer(true);  // leave the document being entered
        }
        ExpectEscCloses(*f, c.control, c.closes);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
}

// A depreciation being entered and deleted is asked about and then dropped:
// nothing was stored, nothing is refused.
TEST_P(FixMatFormTest, ADepreciationBeingEnteredIsDroppedByDelete) {
    const QString before = books();
    funds::TFrmOtherMatZj f;
    f.show();
    QApplication::processEvents();
    f.BtAdd->click();
    ASSERT_EQ(f.EditState, TMDIBase::Add);
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    dialogs_.answer(true);
    f.BtDeleteClick();
    ASSERT_FALSE(dialogs_.shown().empty());
    EXPECT_EQ(dialogs_.shown().last().text, QStringLiteral("是否确定删除此单据？"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_TRUE(f.EditNo->text().isEmpty());
    EXPECT_EQ(books(), before);
    f.closeForm();
}

// F3 in the lines asks and takes the current line out in browse state too,
// as in the other expense and income vouchers.
TEST_P(FixMatFormTest, F3TakesADepreciationLineOutInAnyState) {
    funds::TFrmOtherMatZj f;
    f.show();
    QApplication::processEvents();
    f.BtAdd->click();
    db::DataSet& lines = *f.ADOqBillDlt;
    for (int i = 0; i < 2; ++i) {
        lines.append();
        lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
        lines.edit();
        lines.fieldByName(QStringLiteral("ZjSum")).setValue(100);
        lines.post();
    }
    f.BtSave->click();
    ASSERT_EQ(f.EditState, TMDIBase::Browse);
    ASSERT_EQ(lines.recordCount(), 2);
    dialogs_.answer(true);
    f.LineGrid->setFocus();
    QTest::keyClick(f.LineGrid, Qt::Key_F3);
    ASSERT_FALSE(dialogs_.shown().empty());
    EXPECT_EQ(dialogs_.shown().last().text, QStringLiteral("是否确定删除此记录？"));
    EXPECT_EQ(lines.recordCount(), 1);
    f.closeForm();
}

TEST_P(FixMatFormTest, DepreciationVoucherEnteredModifiedReviewedAndDeleted) {
    const int entryRows = count("SELECT COUNT(*) FROM SystemLog WHERE Type = '进入'");
    funds::TFrmOtherMatZj f;
    f.resize(900, 600);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.MasterTable, QStringLiteral("FixMat"));
    EXPECT_EQ(f.KeyField, QStringLiteral("FundBillNo"));
    EXPECT_FALSE(f.BtPrior->isVisibleTo(&f));
    f.BtAdd->click();
    ASSERT_EQ(f.EditState, TMDIBase::Add);
    db::DataSet& lines = *f.ADOqBillDlt;
    // A typed code the register holds brings its name.
    lines.append();
    lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("数控车床"));
    lines.edit();
    lines.fieldByName(QStringLiteral("ZjSum")).setValue(1000);
    lines.post();
    // Typing the code again starts the line from 0.
    lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD009"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("货车"));
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("ZjSum")).asFloat(), 0);
    lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
    lines.edit();
    lines.fieldByName(QStringLiteral("ZjSum")).setValue(1000);
    lines.post();
    // An unknown one goes through the lookup.
    lines.append();
    answerLookupWithLathe();
    lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD9"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("GD001"));
    lines.edit();
    lines.fieldByName(QStringLiteral("ZjSum")).setValue(500);
    lines.post();
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("1500.00"));
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("ZJ261214001"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(ZjSum) FROM FixMat WHERE FundBillNo = 'ZJ261214001'"),
                     1500);
    // Each line writes the columns that hold a value; no review mark.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT Code, ZjSum, Clerk, Remarks, AccountNo, CheckStr FROM FixMat ORDER BY ID")),
        (QStringList{QStringLiteral("GD001|1000|<null>|<null>|<null>|<null>"),
                     QStringLiteral("GD001|500|<null>|<null>|<null>|<null>")}));
    // Both print statements: the line's asset, amount, clerk and summary.
    for (db::SqlQuery* print : {f.ADOqPrint.get(), f.ADOqPrintDlt.get()}) {
        print->open();
        EXPECT_EQ(
            print->fieldNames(),
            (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("折旧金额"),
                         QStringLiteral("经办人"), QStringLiteral("摘要")}));
        EXPECT_EQ(print->recordCount(), 2);
        print->close();
    }

    // Modify: the rows are replaced.
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    lines.first();
    lines.deleteRecord();
    f.BtSave->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat WHERE FundBillNo = 'ZJ261214001'"), 1);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(ZjSum) FROM FixMat WHERE FundBillNo = 'ZJ261214001'"), 500);

    // A name may be typed over the register's, and any amount: more than
    // the asset's value is saved as typed.
    f.BtAdd->click();
    for (int i = 0; i < f.LineGrid->Columns()->Count(); ++i) {
        TZdColumn* c = f.LineGrid->Columns()->GetColumn(i);
        if (c->FieldName().compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0) {
            EXPECT_FALSE(c->GetReadOnly());
        }
    }
    lines.append();
    lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
    lines.edit();
    lines.fieldByName(QStringLiteral("ZjSum")).setValue(11600);
    lines.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("旧车床"));
    lines.post();
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("ZJ261214002"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, ZjSum FROM FixMat WHERE FundBillNo = "
                                  "'ZJ261214002'")),
              QStringList{QStringLiteral("旧车床|11600")});
    funds::DeleteFixMatZj(conn(), QStringLiteral("ZJ261214002"), db::RowStamp::NotGuarded());

    // Reviewed: not modified, but deleted all the same.
    f.ShowOneBill(QStringLiteral("ZJ261214001"));
    f.BtAdd->setEnabled(true);
    f.BtCheck->setEnabled(true);
    f.BtCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("审核成功!"));
    f.BtEdit->setEnabled(true);
    f.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经审核,不能修改!"));
    EXPECT_NE(f.EditState, TMDIBase::Modify);
    f.BtDelete->setEnabled(true);
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat WHERE FundBillNo = 'ZJ261214001'"), 0);
    // The depreciation window writes no entry row in the system log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SystemLog WHERE Type = '进入'"), entryRows);
    f.closeForm();
}

// The depreciation's add asks its right before it saves the voucher being
// modified: refused, nothing is saved and the modification stays. A find
// after a read-only opening turns print on and nothing else.
TEST_P(FixMatFormTest, DepreciationAddRightFirstAndFindAfterAReadOnlyOpening) {
    funds::TFrmOtherMatZj f;
    f.resize(900, 600);
    f.show();
    QApplication::processEvents();
    f.BtAdd->click();
    db::DataSet& lines = *f.ADOqBillDlt;
    lines.append();
    lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
    lines.edit();
    lines.fieldByName(QStringLiteral("ZjSum")).setValue(100);
    lines.post();
    f.BtSave->click();
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("ZJ261214001"));
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    lines.first();
    lines.edit();
    lines.fieldByName(QStringLiteral("ZjSum")).setValue(300);
    lines.post();
    exec(
        "INSERT INTO UserModule (UseCode, ModuleId, RAdd) VALUES ('Admin', 'FrmOtherMatZj', "
        "'ㄨ')");
    f.BtAdd->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
    EXPECT_EQ(f.EditState, TMDIBase::Modify);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("ZjSum")).asFloat(), 300);
    EXPECT_DOUBLE_EQ(number("SELECT ZjSum FROM FixMat WHERE FundBillNo = 'ZJ261214001'"), 100);
    f.BtClose->click();  // the modification is dropped

    f.ShowOneBill(QStringLiteral("ZJ261214001"));
    dialogs_.onDialog([](QDialog* d) {
        auto* finder = dynamic_cast<funds::TFrmFindMatBill*>(d);
        EXPECT_NE(finder, nullptr);
        if (!finder) return int(QDialog::Rejected);
        finder->bt_ok->click();
        return finder->result();
    });
    f.BtFind->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("ZJ261214001"));
    EXPECT_TRUE(f.BtPrint->isEnabled());
    for (QPushButton* off : {f.BtAdd, f.BtEdit, f.BtDelete})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    f.closeForm();
}

TEST_P(FixMatFormTest, SummaryOfAChosenAndATypedAsset) {
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, ZjSum) VALUES "
        "('ZJ261201001', '2026-12-01', 'GD001', '数控车床', 100)");
    funds::TFrmFixMat f;
    f.show();
    QApplication::processEvents();
    f.RunMenuQuery();
    EXPECT_EQ(f.DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_EQ(f.DateTo->date(), QDate(2026, 12, 14));
    EXPECT_EQ(f.ADOQueryBill->recordCount(), 2);  // the register's assets
    // The asset edit has no keys of its own: F5 opens no lookup, Enter runs
    // no query.
    f.BtClearClick();
    const int before = int(dialogs_.shown().size());
    QTest::keyClick(f.EditFixMat, Qt::Key_F5);
    QTest::keyClick(f.EditFixMat, Qt::Key_Return);
    EXPECT_EQ(int(dialogs_.shown().size()), before);
    EXPECT_FALSE(f.ADOQueryBill->active());
    // Chosen: one row.
    answerLookupWithLathe();
    f.SpeedButton2->click();
    EXPECT_EQ(f.EditFixMat->text(), QStringLiteral("数控车床"));
    f.BitBtn1->click();
    ASSERT_EQ(f.ADOQueryBill->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f.ADOQueryBill->fieldByName(QStringLiteral("LastSum")).asFloat(), 11900);
    EXPECT_EQ(f.CondText, QStringLiteral("固定资产：数控车床  "));
    // Typed, not chosen (typing empties the hint): every asset is listed, while the
    // print header still names the typed text.
    for (const QString& typed : {QStringLiteral("GD001"), QStringLiteral("ZZ9")}) {
        f.EditFixMat->clear();
        QTest::keyClicks(f.EditFixMat, typed);
        EXPECT_TRUE(f.EditFixMat->toolTip().isEmpty());
        const int shown = int(dialogs_.shown().size());
        f.BitBtn1->click();
        EXPECT_EQ(int(dialogs_.shown().size()), shown);  // no message
        EXPECT_EQ(f.ADOQueryBill->recordCount(), 2);
        EXPECT_EQ(f.CondText, QStringLiteral("固定资产：") + typed + QStringLiteral("  "));
    }
    // The menu item run again on the window after another period was asked for: the
    // label and the printed period line name the month's dates it lists.
    f.DateFrom->setDate(QDate(2026, 11, 1));
    f.BitBtn1->click();
    EXPECT_EQ(f.DateCaption, QStringLiteral("日期: 从2026-11-01 到 2026-12-14"));
    f.RunMenuQuery();
    EXPECT_EQ(f.DateCaption, QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    EXPECT_EQ(f.LbCaption->text(), f.DateCaption);
    f.closeForm();
}

// The summary's drill-down inside the main window: the detail lists every
// movement of the asset, of all dates, under the summary's date caption and
// with no condition summary of its own.
TEST_P(FixMatFormTest, SummaryDrillDownListsEveryMovementOfTheAsset) {
    test::MainWindowFixture main;
    main.open(Rt().SysDate, dialogs_, [] { funds::RegisterFundForms(); });
    ASSERT_TRUE(dialogs_.allAnswersUsed());
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, ZjSum) VALUES "
        "('ZJ261102001', '2026-11-02', 'GD001', '数控车床', 100), "
        "('ZJ261201001', '2026-12-01', 'GD001', '数控车床', 100)");
    auto* summary = qobject_cast<funds::TFrmFixMat*>(main->ShowMDIChild(forms::TFrmFixMat));
    ASSERT_NE(summary, nullptr);
    answerLookupWithLathe();
    summary->SpeedButton2->click();
    summary->BitBtn1->click();
    ASSERT_EQ(summary->ADOQueryBill->recordCount(), 1);
    EXPECT_FALSE(summary->CondText.isEmpty());
    funds::TFrmFixMatdlt* detail = summary->BtLookClick();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->DateCaption, summary->DateCaption);
    EXPECT_EQ(detail->LbCaption->text(), summary->DateCaption);
    EXPECT_TRUE(detail->CondText.isEmpty());
    EXPECT_EQ(detail->ADOQueryBill->recordCount(), 2);
    main.close();
}

// The detail's own search: the dialog matches a typed clerk's name or an asset's
// code within its dates; a cancelled dialog keeps the rows; only a depreciation
// row drills down.
TEST_P(FixMatFormTest, DetailConditionMatchesTypedTexts) {
    exec("INSERT INTO Operationer (Id, Name) VALUES ('Y01', '李四'), ('Y02', '王五')");
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, Clerk, InSum, ZjSum, OutSum) VALUES "
        "('GR261201001', '2026-12-01', 'GD009', '货车', 'Y01', 6000, 0, 0), "
        "('ZJ261202001', '2026-12-02', 'GD001', '数控车床', 'Y02', 0, 100, 0), "
        "('GC261103001', '2026-11-03', 'GD009', '货车', 'Y01', 0, 0, 50)");
    funds::TFrmFixMatdlt detail;
    detail.show();
    QApplication::processEvents();
    struct Case {
        const char* asset;
        const char* clerk;
        QStringList numbers;
        const char* condText;
    };
    const Case cases[] = {
        {"", "李四", {QStringLiteral("GR261201001")}, "经办人：李四"},
        {"GD009", "", {QStringLiteral("GR261201001")}, "固定资产：GD009  "},
        {"数控车床", "Y02", {QStringLiteral("ZJ261202001")}, "固定资产：数控车床  经办人：Y02"},
        // compared and shown as typed: a blank more names no asset and no clerk
        {"数控车床 ", "", {}, "固定资产：数控车床   "},
        {"", " Y02", {}, "经办人： Y02"},
        {"", "", {QStringLiteral("GR261201001"), QStringLiteral("ZJ261202001")}, ""},
    };
    for (const Case& c : cases) {
        dialogs_.onDialog([&](QDialog* d) {
            auto* cond = dynamic_cast<funds::TFrmFixConddlt*>(d);
            EXPECT_NE(cond, nullptr);
            if (!cond) return int(QDialog::Rejected);
            EXPECT_EQ(cond->DateFrom->date(), QDate(2026, 12, 1));
            EXPECT_EQ(cond->DateTo->date(), QDate(2026, 12, 14));
            cond->EditCode->setText(QString::fromUtf8(c.asset));
            cond->EditClerk->setText(QString::fromUtf8(c.clerk));
            cond->BtConfirm->click();
            return cond->result();
        });
        detail.BtFindClick();
        QStringList numbers;
        for (detail.ADOQueryBill->first(); !detail.ADOQueryBill->eof(); detail.ADOQueryBill->next())
            numbers << detail.ADOQueryBill->fieldByName(QStringLiteral("FundBillNo")).asString();
        EXPECT_EQ(numbers, c.numbers) << c.asset << "/" << c.clerk;
        EXPECT_EQ(detail.CondText, QString::fromUtf8(c.condText));
        EXPECT_EQ(detail.LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    }
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    detail.BtFindClick();
    EXPECT_EQ(detail.ADOQueryBill->recordCount(), 2);
    // The purchase row opens nothing.
    ASSERT_TRUE(
        detail.ADOQueryBill->locate(QStringLiteral("FundBillNo"), QStringLiteral("GR261201001")));
    EXPECT_FALSE(detail.BtLookClick());
    detail.closeForm();
}

// Every amount the asset windows show, in the grids, their footers and the
// document's edit, carries the account set's two decimals.
TEST_P(FixMatFormTest, AmountsShowTwoDecimals) {
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, InSum, ZjSum, OutSum) VALUES "
        "('GR261201001', '2026-12-01', 'GD009', '货车', 6000, 0, 0), "
        "('ZJ261202001', '2026-12-02', 'GD001', '数控车床', 0, 1000.5, 0), "
        "('GC261203001', '2026-12-03', 'GD009', '货车', 0, 0, 100.25)");
    auto shows = [](db::DataSet& ds, const char* field) {
        return ds.fieldByName(QString::fromLatin1(field)).displayText();
    };
    auto footer = [](TMDIBaseQuery& w, const char* field) {
        return w.DBGridEh1->FooterText(w.DBGridEh1->ColumnByFieldName(QString::fromLatin1(field)));
    };

    funds::TFrmFixMat summary;
    summary.show();
    QApplication::processEvents();
    summary.RunMenuQuery();
    db::DataSet& rows = *summary.ADOQueryBill;
    ASSERT_TRUE(rows.locate(QStringLiteral("Code"), QStringLiteral("GD001")));
    const std::pair<const char*, const char*> gd001[] = {
        {"FirstSum", "12000.00"}, {"InSum", "0.00"},       {"ZjSum", "1000.50"},
        {"OutSum", "0.00"},       {"LastSum", "10999.50"},
    };
    for (const auto& [field, text] : gd001) EXPECT_EQ(shows(rows, field), text) << field;
    const std::pair<const char*, const char*> totals[] = {
        {"FirstSum", "12000.00"}, {"InSum", "6000.00"},    {"ZjSum", "1000.50"},
        {"OutSum", "100.25"},     {"LastSum", "16899.25"},
    };
    for (const auto& [field, text] : totals) EXPECT_EQ(footer(summary, field), text) << field;

    funds::TFrmFixMatdlt* detail = summary.BtLookClick();
    if (detail) {  // opened inside the main window only
        for (const auto& [field, text] : {std::pair{"ZjSum", "1000.50"}, {"InSum", "0.00"}})
            EXPECT_EQ(shows(*detail->ADOQueryBill, field), text) << field;
        EXPECT_EQ(footer(*detail, "ZjSum"), QStringLiteral("1000.50"));
    }
    funds::TFrmFixMatdlt own;
    own.show();
    QApplication::processEvents();
    own.WhereText = QueryCondition::equals(QStringLiteral("Code"), QStringLiteral("GD009"));
    own.RunQuery();
    ASSERT_EQ(own.ADOQueryBill->recordCount(), 2);
    EXPECT_EQ(shows(*own.ADOQueryBill, "InSum"), QStringLiteral("6000.00"));
    EXPECT_EQ(shows(*own.ADOQueryBill, "OutSum"), QStringLiteral("0.00"));
    for (const auto& [field, text] :
         {std::pair{"InSum", "6000.00"}, {"OutSum", "100.25"}, {"ZjSum", "0.00"}})
        EXPECT_EQ(footer(own, field), QString::fromLatin1(text)) << field;
    own.closeForm();
    summary.closeForm();

    // The opening values' list.
    TFrmFirstFixMat opening;
    opening.show();
    QApplication::processEvents();
    EXPECT_EQ(shows(*opening.ADOqData, "FixSum"), QStringLiteral("12000.00"));
    opening.closeForm();

    // A purchase typed without decimals shows them once saved; the finder's amounts.
    funds::TFrmOtherMatIn purchase;
    purchase.show();
    QApplication::processEvents();
    purchase.BtAdd->click();
    purchase.Editcode->setText(QStringLiteral("GD009"));
    emit purchase.Editcode->editingFinished();
    purchase.EditSum->setText(QStringLiteral("5000"));
    purchase.EditAccount->setText(QStringLiteral("A1"));
    purchase.DateTime->setDate(Rt().SysDate);
    purchase.BtSave->click();
    ASSERT_EQ(purchase.DocState, 2) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(purchase.EditSum->text(), QStringLiteral("5000.00"));
    dialogs_.onDialog([&](QDialog* d) {
        auto* finder = dynamic_cast<funds::TFrmFindMatBill*>(d);
        EXPECT_NE(finder, nullptr);
        if (!finder) return int(QDialog::Rejected);
        EXPECT_EQ(shows(*finder->ADOqFind, "Sums"), QStringLiteral("5000.00"));
        finder->bt_ok->click();
        return finder->result();
    });
    purchase.EditSum->clear();
    purchase.BtFind->click();
    EXPECT_EQ(purchase.EditSum->text(), QStringLiteral("5000.00"));
    purchase.closeForm();
}

// A scratch program folder holding the lists' installed templates.
struct FixMatReportFolder {
    QTemporaryDir base;
    FixMatReportFolder() {
        Paths::setBaseDirOverride(base.path());
        QDir().mkpath(Paths::reportDir());
        for (const char* name : {"FixMatData.rmf", "FirstFixMat.rmf"})
            QFile::copy(QStringLiteral(ERP_SOURCE_DIR "/report/") + QLatin1String(name),
                        Paths::reportDir() + QLatin1Char('/') + QLatin1String(name));
    }
    ~FixMatReportFolder() { Paths::setBaseDirOverride({}); }
};

QStringList printedTexts(const report::PreparedReport& r) {
    QStringList out;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PreparedItem& i : p.items) out << i.text;
    return out;
}

// Both lists print through their own templates: the spaced title, a numbered
// line per asset, and the opening values' total.
TEST_P(FixMatFormTest, ListsPrintThroughTheirOwnTemplates) {
    FixMatReportFolder folder;
    exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD009', '货车', 6000.125)");
    {
        TFrmFixMatData list;
        list.show();
        QApplication::processEvents();
        EXPECT_TRUE(list.ReportTemplatePath().endsWith(QStringLiteral("/FixMatData.rmf")));
        const QStringList texts = printedTexts(list.PrepareReport());
        for (const char* expected : {"固 定 资 产 资 料", "序号", "固定资产编码", "1", "GD001",
                                     "数控车床", "2", "GD009", "货车"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        list.closeForm();
    }
    TFrmFirstFixMat list;
    list.show();
    QApplication::processEvents();
    const QStringList texts = printedTexts(list.PrepareReport());
    for (const char* expected : {"期 初 固 定 资 产", "期初余额", "GD001", "12,000.00", "GD009",
                                 "6,000.13", "合    计", "18,000.13"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    list.closeForm();
}

}  // namespace

ERP_ON_BOTH_ENGINES(FixMatFormTest);

}  // namespace erp::funds_test
