// The receipt and payment windows used as a new user would: the partner
// through its lookup, open documents through the picker, the amount spread
// automatically or typed, saved, reviewed, refused while reviewed, deleted;
// the refusals of the save with nothing written; two windows open at once,
// each with its own settlement rows; the read-only drill-down.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/core/SaveKeys.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "frame/uSetInterface.h"
#include "funds/FrmSelectBill.h"
#include "funds/FundForms.h"
#include "funds/FundItemsForm.h"
#include "funds/uFundGet.h"
#include "funds/uFundPay.h"
#include "funds/uOtherBank.h"
#include "funds/uQryAccountEdit.h"
#include "master/uFindData.h"
#include "platform/db/SqlQuery.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGrid.h"

namespace erp::funds_test {
namespace {

// Answers the column layout dialog "表格列" with its confirm button.
int ConfirmColumnLayout(QDialog* d) {
    auto* dlg = qobject_cast<TFrmSetInterface*>(d);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(QDialog::Rejected);
    dlg->show();
    dlg->BitBtn1->click();
    return d->result();
}

using funds::TFrmFundGet;
using funds::TFrmFundPay;
using funds::TFundGetPayForm;
using test::ExpectEscCloses;
using test::ShowWithKeyboard;

class FundFormTest : public FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        for (const char* cls :
             {forms::TFrmFindSupplier, forms::TFrmFindClient, forms::TFrmFindOperationer,
              forms::TFrmFindDepartment, forms::TFrmFindAccount})
            RegisterForm(QString::fromLatin1(cls), [] { return new TFrmFindCode; });
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        FundFixture::TearDown();
    }

    // The next lookup picks `id`.
    void pick(const QString& id) {
        dialogs_.onDialog([id](QDialog* d) {
            auto* lookup = dynamic_cast<TFrmFindCode*>(d);
            EXPECT_NE(lookup, nullptr);
            if (!lookup) return int(QDialog::Rejected);
            lookup->SelectedId = id;
            return int(QDialog::Accepted);
        });
    }
    // The next picker ticks these documents and confirms (or cancels). By
    // keys: Space on each (the main keyboard's "+" is no key of a grid); Enter
    // in the list moves in it and confirms nothing, "确定" does.
    void tick(const QStringList& billNos, bool confirm = true, bool byKeys = false) {
        dialogs_.onDialog([billNos, confirm, byKeys](QDialog* d) {
            auto* picker = dynamic_cast<funds::TFrmSelectFundBill*>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker) return int(QDialog::Rejected);
            db::DataSet& list = *picker->AdoqSelBill;
            for (const QString& no : billNos) {
                EXPECT_TRUE(list.locate(QStringLiteral("BillNo"), no)) << no.toStdString();
                if (byKeys) {
                    QTest::keyClick(picker->DBGrid1, Qt::Key_Space);
                    QApplication::processEvents();
                    EXPECT_TRUE(list.fieldByName(QStringLiteral("IsSettle")).asBoolean())
                        << "Space ticks " << no.toStdString();
                    continue;
                }
                list.edit();
                list.fieldByName(QStringLiteral("IsSettle")).setAsBoolean(true);
                list.post();
            }
            if (byKeys) {
                QTest::keyClick(picker->DBGrid1, Qt::Key_Return);
                EXPECT_TRUE(d->isVisible()) << "Enter in the list confirms nothing";
            }
            if (!confirm) {
                picker->BtCancel->click();
                return int(QDialog::Rejected);
            }
            picker->BtOk->click();
            return 1;
        });
    }
    // Types a cell of the settlement row of `billNo`.
    static void type(TFundGetPayForm& f, const QString& billNo, const char* field, double v) {
        db::DataSet& ds = *f.AdoqTempDlt;
        ASSERT_TRUE(ds.locate(QStringLiteral("BillNo"), billNo)) << billNo.toStdString();
        ds.edit();
        ds.fieldByName(QString::fromLatin1(field)).setValue(v);
        ds.post();
    }
    static double cell(TFundGetPayForm& f, const QString& billNo, const char* field) {
        db::DataSet& ds = *f.AdoqTempDlt;
        EXPECT_TRUE(ds.locate(QStringLiteral("BillNo"), billNo)) << billNo.toStdString();
        return ds.fieldByName(QString::fromLatin1(field)).asFloat();
    }
    static void selectColumn(TFundGetPayForm& f, const char* field) {
        for (int i = 0; i < f.LineGrid->Columns()->Count(); ++i)
            if (f.LineGrid->Columns()->GetColumn(i)->FieldName().compare(QLatin1String(field),
                                                                         Qt::CaseInsensitive) == 0)
                f.LineGrid->SetSelectedIndex(i);
    }

    test::ScriptedDialogs dialogs_;
};

TEST_P(FundFormTest, ReceiptPickedAllocatedSavedReviewedAndDeleted) {
    const QString before = books();
    TFrmFundGet f;
    f.resize(1100, 600);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("销售收款"));
    EXPECT_EQ(f.MasterTable, QStringLiteral("GoodsGet"));
    EXPECT_EQ(f.DetailTable, QStringLiteral("DetailGet"));

    f.BtAdd->click();
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    // Documents need the customer first.
    f.BtSelectBill->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择客户!"));
    pick(QStringLiteral("C01"));
    f.SpeedButton1->click();
    EXPECT_EQ(f.EditClient->Hint(), QStringLiteral("C01"));
    EXPECT_EQ(f.Label16->text(), QStringLiteral("预收款:50.00"));

    // Ticked by keyboard.
    tick({QStringLiteral("XS261201001"), QStringLiteral("XS261202001")}, true, true);
    f.BtSelectBill->click();
    ASSERT_EQ(f.AdoqTempDlt->recordCount(), 2);
    EXPECT_DOUBLE_EQ(cell(f, QStringLiteral("XS261202001"), "NotPay"), 450);
    // Picking the same documents again adds nothing.
    tick({QStringLiteral("XS261201001")});
    f.BtSelectBill->click();
    EXPECT_EQ(f.AdoqTempDlt->recordCount(), 2);
    // The settlement grid's cell editor stays open on the amount to type.
    selectColumn(f, "ThisPay");
    EXPECT_TRUE(f.LineGrid->EditorMode());

    // Without an amount the allocation pays everything open.
    f.BtPay->click();
    EXPECT_EQ(f.EditPay->text(), QStringLiteral("1450.00"));
    EXPECT_EQ(f.EditThisPay->text(), QStringLiteral("1450.00"));
    // A smaller amount fills from the first row; Enter caps a typed sum.
    f.EditPay->setText(QStringLiteral("1200"));
    f.BtPay->click();
    EXPECT_DOUBLE_EQ(cell(f, QStringLiteral("XS261201001"), "ThisPay"), 1000);
    EXPECT_DOUBLE_EQ(cell(f, QStringLiteral("XS261202001"), "ThisPay"), 200);
    type(f, QStringLiteral("XS261202001"), "ThisDecSum", 10);
    type(f, QStringLiteral("XS261202001"), "ThisPay", 9999);
    selectColumn(f, "ThisPay");
    int key = Qt::Key_Return;
    f.DBGrid1KeyDown(key, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(cell(f, QStringLiteral("XS261202001"), "ThisPay"), 440);
    // The amount and the rows now disagree: refused, nothing written.
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("收款总金额和对单本次收款金额累计不相等,请重新分配!"));
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(books(), before);
    type(f, QStringLiteral("XS261202001"), "ThisPay", 200);
    // A double click takes the amount less the footer's sum as shown (two decimals):
    // 1200 less 999.996 + 200 shown as 1200.00 leaves 0, not 0.004.
    type(f, QStringLiteral("XS261201001"), "ThisPay", 999.996);
    ASSERT_TRUE(f.AdoqTempDlt->locate(QStringLiteral("BillNo"), QStringLiteral("XS261202001")));
    selectColumn(f, "ThisPay");
    f.DBGrid1DblClick();
    EXPECT_DOUBLE_EQ(cell(f, QStringLiteral("XS261202001"), "ThisPay"), 0);
    type(f, QStringLiteral("XS261201001"), "ThisPay", 1000);
    type(f, QStringLiteral("XS261202001"), "ThisPay", 200);

    pick(QStringLiteral("A1"));
    f.SpeedButton3->click();
    pick(QStringLiteral("001"));
    f.SpeedButton4->click();
    // The ticket number and the remarks are written as typed.
    f.EditOriginal->setText(QStringLiteral(" R-1 "));
    f.EditRemarks->setText(QStringLiteral("十二月货款 "));
    dialogs_.clear();
    f.BtSave->click();
    ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    const QString no = QStringLiteral("SK261214001");
    ASSERT_EQ(f.EditNo->text(), no);
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_TRUE(f.BtPrint->isEnabled());
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), 2200);
    EXPECT_DOUBLE_EQ(decSum("GoodsOut", QStringLiteral("XS261202001")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGet WHERE FundBillNo = ?"), {no}),
              2);
    EXPECT_EQ(
        value(QStringLiteral("SELECT Clerk FROM GoodsGet WHERE FundBillNo = ?"), {no}).toString(),
        QStringLiteral("001"));
    EXPECT_EQ(rows(QStringLiteral("SELECT OriginalNo, Remarks FROM GoodsGet WHERE "
                                  "FundBillNo = '%1'")
                       .arg(no)),
              QStringList{QStringLiteral(" R-1 |十二月货款 ")});
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT GetSum FROM FundGetPayDlt WHERE FundBillNo = ?"), {no}),
        1200);
    EXPECT_EQ(f.ReportClass, QStringLiteral("GoodsGet1"));

    // Reviewed: neither changed nor deleted.
    f.BtCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("审核成功!"));
    EXPECT_EQ(f.Lbcheck->text(), QStringLiteral("已审核"));
    f.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经审核,不能修改!"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    f.BtReCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("反审核成功!"));

    // The drill-down shows the voucher read-only in another window.
    {
        TFrmFundGet shown;
        shown.show();
        ASSERT_TRUE(shown.ShowOneBill(no));
        EXPECT_EQ(shown.EditClient->Hint(), QStringLiteral("C01"));
        EXPECT_EQ(shown.EditRemarks->text(), QStringLiteral("十二月货款 "));
        EXPECT_EQ(shown.AdoqTempDlt->recordCount(), 2);
        EXPECT_DOUBLE_EQ(cell(shown, QStringLiteral("XS261202001"), "ThisDecSum"), 10);
        EXPECT_EQ(shown.EditThisPay->text(), QStringLiteral("1200.00"));
        EXPECT_FALSE(shown.BtAdd->isEnabled());
        EXPECT_FALSE(shown.BtEdit->isEnabled());
        EXPECT_FALSE(shown.BtDelete->isEnabled());
        EXPECT_TRUE(shown.BtPrint->isEnabled());
        // F3 (after its question) and "删除明细(F3)" take a row off the screen
        // in browse state too; nothing stored changes.
        dialogs_.answer(true);
        int f3 = Qt::Key_F3;
        shown.DBGrid1KeyDown(f3, Qt::NoModifier);
        EXPECT_EQ(dialogs_.shown().last().text, QStringLiteral("是否确定删除此记录？"));
        EXPECT_EQ(shown.AdoqTempDlt->recordCount(), 1);
        shown.N2Click();
        EXPECT_EQ(shown.AdoqTempDlt->recordCount(), 0);
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM DetailGet WHERE FundBillNo = ?"), {no}), 2);
    }

    // Changed: the new rows alone count.
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    EXPECT_FALSE(f.EditClient->isEnabled());
    type(f, QStringLiteral("XS261202001"), "ThisDecSum", 0);
    f.BtSave->click();
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_DOUBLE_EQ(decSum("GoodsOut", QStringLiteral("XS261202001")), 0);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), 2200);

    // Deleted: every figure as before.
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(f.EditNo->text(), QString());
    EXPECT_EQ(books(), before);

    // "表格列" asks no right; the rebuilt settlement columns keep which of them
    // take input (the source document's figures never do).
    conn().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = 'Admin' AND "
                                  "ModuleId = ?"),
                   {f.ModuleCode});
    conn().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, Rface) "
                                  "VALUES ('Admin', ?, 'ㄨ')"),
                   {f.ModuleCode});
    dialogs_.clear();
    dialogs_.onDialog(ConfirmColumnLayout);
    f.BtInterface->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    for (const char* field : {"BillNo", "TotalSum", "NotPay", "ThisPay", "ThisDecSum"}) {
        TZdColumn* c = f.LineGrid->ColumnByFieldName(QString::fromLatin1(field));
        ASSERT_NE(c, nullptr) << field;
        const bool entered = QByteArray(field).startsWith("This");
        EXPECT_EQ(c->GetReadOnly(), !entered) << field;
    }
}

// The picker lists the documents of the partner the edit holds: a code
// typed and not yet resolved (the edit not left) names none, and nothing is
// looked up for it; Enter resolves it.
TEST_P(FundFormTest, PickerTakesThePartnerTheEditHolds) {
    TFrmFundGet f;
    f.resize(1100, 600);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    ASSERT_EQ(QApplication::focusWidget(), f.EditClient);
    QTest::keyClicks(f.EditClient, QStringLiteral("C01"));
    // The list the picker opens with, for the partner `partner`.
    auto picked = [this, &f](const QString& partner) {
        int listed = -1;
        dialogs_.onDialog([&listed, partner](QDialog* d) {
            auto* picker = dynamic_cast<funds::TFrmSelectFundBill*>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker) return int(QDialog::Rejected);
            EXPECT_EQ(picker->PartnerId, partner);
            listed = picker->AdoqSelBill->recordCount();
            picker->BtCancel->click();
            return int(QDialog::Rejected);
        });
        f.BtSelectBill->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        return listed;
    };
    EXPECT_EQ(picked(QString()), 0);
    EXPECT_EQ(f.EditClient->text(), QStringLiteral("C01"));
    EXPECT_TRUE(f.EditClient->Hint().isEmpty());
    QTest::keyClick(f.EditClient, Qt::Key_Return);
    EXPECT_EQ(f.EditClient->Hint(), QStringLiteral("C01"));
    EXPECT_EQ(picked(QStringLiteral("C01")), 3);  // two deliveries and the opening row
}

// On the payment Esc closes the window from the partner, type, account,
// clerk and remarks only; in the amount, reference, department and date it
// does nothing.
TEST_P(FundFormTest, PaymentClosesByEscOnlyFromItsLookupEditsTypeAndRemarks) {
    struct Case {
        const char* control;
        bool closes;
    };
    for (const Case& c :
         {Case{"EditPay", false}, Case{"EditOriginal", false}, Case{"EditDept", false},
          Case{"DateTime", false}, Case{"DBGrid1", false}, Case{"EditRemarks", true},
          Case{"EditAccount", true}, Case{"EditSupplier", true}, Case{"ComboBoxType", true},
          Case{"EditClerk", true}}) {
        SCOPED_TRACE(c.control);
        funds::TFrmFundPay f;
        f.resize(1100, 600);
        ShowWithKeyboard(f);
        f.BtAdd->click();
        dialogs_.answer(true);  // leave the voucher being entered
        EXPECT_EQ(test::EscClosesFrom(f, c.control), c.closes);
        dialogs_.clear();
    }
}

// On the receipt Esc closes the window from every header edit; in the
// settlement grid and on a button it does nothing.
TEST_P(FundFormTest, ReceiptClosesByEscFromEveryHeaderEdit) {
    struct Case {
        const char* control;
        bool closes;
    };
    for (const Case& c : {Case{"EditClient", true}, Case{"ComboBoxType", true},
                          Case{"EditPay", true}, Case{"DateTime", true}, Case{"EditOriginal", true},
                          Case{"EditDept", true}, Case{"DBGrid1", false}, Case{"BtSave", false}}) {
        SCOPED_TRACE(c.control);
        TFrmFundGet f;
        f.resize(1100, 600);
        ShowWithKeyboard(f);
        f.BtAdd->click();
        if (c.closes) dialogs_.answer(true);  // leave the voucher being entered
        ExpectEscCloses(f, c.control, c.closes);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
}

struct Refused {
    const char* name;
    int type;
    const char* amount;
    bool withPartner;
    bool withRows;
    const char* message;  // empty: none shown
    const char* focus;    // the control with the cursor after the refusal
    int laterDate = -1;   // dated after the business date: the answer (1 Yes, 0 No)
};

class FundFormRefusalTest : public FundFormTest {};

TEST_P(FundFormRefusalTest, SaveRefusedWithNothingWritten) {
    const Refused cases[] = {
        {"no partner", 0, "100", false, false, "请输入供应商和付款金额,否则不能保存!",
         "EditSupplier"},
        {"no amount", 0, "", true, false, "请输入供应商和付款金额,否则不能保存!", "EditPay"},
        {"no documents", 0, "100", true, false,
         "请点击选择'选择未付款进货单'对单付款,否则不能保存!", "Panel1"},
        {"sum differs", 0, "100", true, true, "总金额和对单本次付款金额累计不相等,请重新分配!",
         "Panel1"},
        {"prepayment without account", 1, "100", true, false, "请先选择付款帐号,否则不能保存!",
         "EditAccount"},
        {"more than prepaid", 2, "100", true, true, "预付款余额不足,不能转应付!", "EditPay"},
        // The question of a later date comes before the other checks.
        {"later date declined", 0, "", true, false, "", "Panel1", 0},
        {"later date accepted, no amount", 0, "", true, false,
         "请输入供应商和付款金额,否则不能保存!", "EditPay", 1},
    };
    const QString before = books();
    TFrmFundPay f;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.BtAdd->click();
        ASSERT_EQ(f.EditState, TMDIBase::Add);
        if (c.laterDate >= 0) {
            f.DateTime->setDate(QDate(2026, 12, 20));
            dialogs_.answer(c.laterDate == 1);
        }
        if (c.withPartner) {
            pick(QStringLiteral("S01"));
            f.SpeedButton1->click();
        }
        f.ComboBoxType->setCurrentIndex(c.type);
        f.ComboBoxTypeChange();
        if (c.withRows) {
            tick({QStringLiteral("JH261201001")});
            f.BtSelectBill->click();
            if (c.type == 2) type(f, QStringLiteral("JH261201001"), "ThisPay", 100);
        }
        f.EditPay->setText(QString::fromLatin1(c.amount));
        dialogs_.clear();
        f.BtSave->click();
        EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message));
        if (c.laterDate >= 0) {
            ASSERT_FALSE(dialogs_.shown().isEmpty());
            EXPECT_EQ(dialogs_.shown().first().text,
                      QStringLiteral("录单日期:2026-12-20大于业务日期:2026-12-14,是否保存？"));
        }
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(f.EditState, TMDIBase::Add);
        EXPECT_EQ(books(), before);
        f.BtClose->click();
    }
}

TEST_P(FundFormTest, TwoWindowsKeepTheirOwnRows) {
    funds::RegisterFundForms();
    for (const char* cls : {forms::TFrmFundPay, forms::TFrmFundGet, forms::TFrmSelectSupplierBill,
                            forms::TFrmSelectClientBill})
        EXPECT_TRUE(IsFormRegistered(QString::fromLatin1(cls))) << cls;
    TFrmFundPay pay;
    TFrmFundGet get;
    pay.show();
    get.show();
    pay.BtAdd->click();
    get.BtAdd->click();
    pick(QStringLiteral("S01"));
    pay.SpeedButton1->click();
    tick({QStringLiteral("期初欠付"), QStringLiteral("JH261203001")});
    pay.BtSelectBill->click();
    pick(QStringLiteral("C01"));
    get.SpeedButton1->click();
    tick({QStringLiteral("XS261201001")});
    get.BtSelectBill->click();
    // The receipt is dropped; the payment keeps and saves its two rows.
    get.BtClose->click();
    EXPECT_EQ(get.EditState, TMDIBase::Browse);
    ASSERT_EQ(pay.AdoqTempDlt->recordCount(), 2);
    pay.BtPay->click();
    EXPECT_EQ(pay.EditPay->text(), QStringLiteral("450.00"));
    pay.EditAccount->setText(QStringLiteral("A2"));
    pay.BtSave->click();
    ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(pay.EditNo->text(), QStringLiteral("FK261214001"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailPay")), 2);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A2")), 4550);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsGet")), 0);
    // A prepayment changes the type: the rows go, the account is needed.
    pay.BtAdd->click();
    pick(QStringLiteral("S01"));
    pay.SpeedButton1->click();
    pay.ComboBoxType->setCurrentIndex(1);
    pay.ComboBoxTypeChange();
    EXPECT_FALSE(pay.BtSelectBill->isEnabled());
    pay.EditPay->setText(QStringLiteral("300.125"));
    pay.EditAccount->setText(QStringLiteral("A2"));
    pay.BtSave->click();
    ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(pay.EditNo->text(), QStringLiteral("FK261214002"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SBalance FROM Client WHERE Id = 'S01'")),
                     380.125);
    EXPECT_EQ(pay.ReportClass, QStringLiteral("GoodsPay2"));
    // The save leaves "前单" and "后单" off as adding had them; after "取消(&C)"
    // "前单" goes back from the saved payment to the first one and shows its rows.
    EXPECT_FALSE(pay.BtPrior->isEnabled());
    EXPECT_FALSE(pay.BtNext->isEnabled());
    EXPECT_TRUE(pay.BtFind->isEnabled());
    pay.BtClose->click();
    EXPECT_EQ(pay.EditNo->text(), QString());
    pay.BtPrior->click();
    EXPECT_EQ(pay.EditNo->text(), QStringLiteral("FK261214001"));
    EXPECT_EQ(pay.AdoqTempDlt->recordCount(), 2);
    EXPECT_EQ(pay.ComboBoxType->currentIndex(), 0);
    EXPECT_EQ(pay.EditPay->text(), QStringLiteral("450.00"));
    // A stored amount with more decimals than the amounts show is shown whole.
    pay.BtNext->click();
    EXPECT_EQ(pay.EditNo->text(), QStringLiteral("FK261214002"));
    EXPECT_EQ(pay.EditPay->text(), QStringLiteral("300.1250"));
    // A return voucher after it is skipped: "后单" on the last payment shows
    // it and turns off.
    conn().execute(QStringLiteral(
        "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, Operator, CheckStr) "
        "VALUES ('FK261214003', '2026-12-14', 'S01', '退货', '系统管理员', '未审核')"));
    pay.BtNext->click();
    EXPECT_EQ(pay.EditNo->text(), QStringLiteral("FK261214002"));
    EXPECT_FALSE(pay.BtNext->isEnabled());
    EXPECT_TRUE(pay.BtPrior->isEnabled());

    // Down in the settlement grid moves nowhere, while entering too: rows
    // come only from the source documents, and Enter moves on.
    pay.BtPrior->click();
    pay.BtEdit->click();
    ASSERT_EQ(pay.EditState, TMDIBase::Modify);
    pay.LineGrid->setFocus();
    pay.AdoqTempDlt->first();
    QTest::keyClick(pay.LineGrid, Qt::Key_Down);
    EXPECT_EQ(pay.AdoqTempDlt->recNo(), 1);
    QTest::keyClick(pay.LineGrid, Qt::Key_Return);  // to ThisPay
    QTest::keyClick(pay.LineGrid, Qt::Key_Return);  // on to the next row
    EXPECT_EQ(pay.AdoqTempDlt->recNo(), 2);
    QTest::keyClick(pay.LineGrid, Qt::Key_Down);
    EXPECT_EQ(pay.AdoqTempDlt->recordCount(), 2);
    EXPECT_EQ(pay.AdoqTempDlt->recNo(), 2);
    pay.BtClose->click();
}

// The purchase receipt window as the payment's document view meets it.
class TFrmShownIn : public TMDIBaseBill {
  public:
    TFrmShownIn() {
        setObjectName(QStringLiteral("FrmBillIn"));
        AdoqBillMast->setSql(QStringLiteral("SELECT * FROM GoodsIn ORDER BY Dates, BillNo"));
        AdoqBillDlt->setSql(
            QStringLiteral("SELECT * FROM DetailGsIn WHERE BillNo = :BillNo ORDER BY ItemIndex"));
    }
    BillSteps SaveSteps(bool, const QString&) override { return {}; }
    void ShowBill() override {
        EditNo->setText(AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString());
    }
};

// "查看进货单" on any settlement row, the opening row too, opens the purchase
// receipt window read-only: on the row's receipt, or on none for the opening
// row. The settled receipts belong to the voucher: a user without the right
// to browse the receipt window still sees them.
TEST_P(FundFormTest, DocumentViewOpensTheReceiptWindowOnEveryRow) {
    test::MainWindowFixture main;
    main.open(Rt().SysDate, dialogs_, [] {
        funds::RegisterFundForms();
        for (const char* cls :
             {forms::TFrmFindSupplier, forms::TFrmFindClient, forms::TFrmFindOperationer,
              forms::TFrmFindDepartment, forms::TFrmFindAccount})
            RegisterForm(QString::fromLatin1(cls), [] { return new TFrmFindCode; });
        RegisterForm(forms::TFrmBillIn, [] { return new TFrmShownIn; });
    });
    ASSERT_TRUE(dialogs_.allAnswersUsed());
    auto* pay = dynamic_cast<TFrmFundPay*>(main->ShowMDIChild(forms::TFrmFundPay));
    ASSERT_NE(pay, nullptr);
    pay->BtAdd->click();
    pick(QStringLiteral("S01"));
    pay->SpeedButton1->click();
    tick({QStringLiteral("期初欠付"), QStringLiteral("JH261203001")});
    pay->BtSelectBill->click();
    ASSERT_EQ(pay->AdoqTempDlt->recordCount(), 2);
    for (const auto& [row, shown] :
         {std::pair{"JH261203001", "JH261203001"}, std::pair{"期初欠付", ""}}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(pay->AdoqTempDlt->locate(QStringLiteral("BillNo"), QString::fromUtf8(row)));
        pay->BtLook->click();
        auto* in = dynamic_cast<TFrmShownIn*>(main->FindMDIChild(forms::TFrmBillIn));
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->EditNo->text(), QString::fromUtf8(shown));
        EXPECT_FALSE(in->BtEdit->isEnabled());
        EXPECT_TRUE(in->BtPrint->isEnabled());
        in->closeForm();
    }
    conn().execute(
        QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RBrow) VALUES "
                       "('Admin', 'FrmBillIn', 'ㄨ')"));
    dialogs_.clear();
    ASSERT_TRUE(pay->AdoqTempDlt->locate(QStringLiteral("BillNo"), QStringLiteral("JH261203001")));
    pay->BtLook->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    auto* in = dynamic_cast<TFrmShownIn*>(main->FindMDIChild(forms::TFrmBillIn));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->EditNo->text(), QStringLiteral("JH261203001"));
    in->closeForm();
    pay->BtClose->click();
    main.close();
}

TEST_P(FundFormTest, ExpenseVoucherLinesSavedCopiedAndDeleted) {
    exec("INSERT INTO Fare (Id, Type) VALUES ('运输费', '支出'), ('招待费', '支出')");
    Rt().BillLen = 2;
    const QString before = books();
    funds::TFrmOtherFare f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    ASSERT_EQ(f.EditState, TMDIBase::Add);
    db::DataSet& lines = *f.ADOqBillDlt;
    auto line = [&](const char* fare, double sum, const char* brief) {
        if (lines.state() == db::DataSetState::Browse) lines.append();
        lines.fieldByName(QStringLiteral("FareId")).setText(QString::fromUtf8(fare));
        lines.fieldByName(QStringLiteral("ItemSum")).setValue(sum);
        lines.fieldByName(QStringLiteral("Brief")).setValue(QString::fromUtf8(brief));
        lines.post();
    };
    line("运输费", 120, "送货运费");
    line("招待费", 80, "客户午餐");
    // The line limit holds through F4.
    int key = Qt::Key_F4;
    f.DBGrid1KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(f.LineCount(), 2);
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("200.00"));
    f.EditFareSum->setText(QStringLiteral("150"));
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("总金额和明细累计金额不等!"));
    EXPECT_EQ(QApplication::focusWidget(), f.EditFareSum);
    EXPECT_EQ(books(), before);
    f.EditFareSum->setText(QStringLiteral("200"));
    f.EditAccount->setText(QStringLiteral("A1"));
    f.EditOriginal->setText(QStringLiteral(" P-1"));
    // A line text longer than its column is refused naming the column as the
    // grid titles it (here a title of the user's own).
    f.LineGrid->ColumnByFieldName(QStringLiteral("Brief"))
        ->Title()
        ->SetCaption(QStringLiteral("费用说明"));
    lines.edit();
    lines.fieldByName(QStringLiteral("Brief")).setValue(QString(201, QChar(0x5907)));
    lines.post();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("“费用说明”最多只能输入 200 个字,现在是 201 个字,请删减后再存盘!"));
    EXPECT_EQ(books(), before);
    lines.edit();
    lines.fieldByName(QStringLiteral("Brief")).setValue(QStringLiteral("客户午餐"));
    lines.post();
    dialogs_.clear();
    const bool prior = f.BtPrior->isEnabled(), next = f.BtNext->isEnabled();
    f.BtSave->click();
    ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    const QString no = QStringLiteral("FY261214001");
    ASSERT_EQ(f.EditNo->text(), no);
    // The save leaves "前单" and "后单" as the entry had them.
    EXPECT_EQ(f.BtPrior->isEnabled(), prior);
    EXPECT_EQ(f.BtNext->isEnabled(), next);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), 800);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = ?"), {no}), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT OriginalNo FROM GoodsFare WHERE FundBillNo = ?"), {no})
                  .toString(),
              QStringLiteral(" P-1"));
    EXPECT_EQ(f.ReportClass, QStringLiteral("GoodsFare"));

    // A copy saved is a new voucher with the same lines. The connection goes
    // as the server commits it: the user is told that it cannot be said
    // whether it was stored, the copy stays as typed, and saved again it is
    // found stored, not stored twice.
    f.BtCopy->click();
    ASSERT_EQ(f.EditState, TMDIBase::Add);
    bool dropped = false;
    DMData().ADOConnection1().setCommitHook([&](db::Connection::CommitStage at) {
        if (at != db::Connection::CommitStage::AfterCommit || dropped) return;
        dropped = true;
        throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    });
    f.BtSave->click();
    DMData().ADOConnection1().setCommitHook({});
    EXPECT_EQ(dialogs_.lastMessage(), SaveOutcomeUnknownText());
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailFare")), 4);
    // Saved again at once, the server still away (the key cannot be looked
    // up): told that it is still unknown, not that the save failed.
    DMData().ADOConnection1().execute(
        QStringLiteral("ALTER TABLE SaveKeys RENAME TO SaveKeysAway"));
    dialogs_.clear();
    f.BtSave->click();
    DMData().ADOConnection1().execute(
        QStringLiteral("ALTER TABLE SaveKeysAway RENAME TO SaveKeys"));
    ASSERT_EQ(dialogs_.messages().size(), 1);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(QStringLiteral("仍无法确认")))
        << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    // The server back: found stored, shown as stored and said so.
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.messages(), QStringList{StoredBeforeText(QStringLiteral("FY261214002"))});
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("FY261214002"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailFare")), 4);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), 600);

    // Browsing the two: the button of the way moved goes off on the voucher
    // reached at that end, not one click later.
    f.BtPriorClick();
    EXPECT_EQ(f.EditNo->text(), no);
    EXPECT_FALSE(f.BtPrior->isEnabled());
    EXPECT_TRUE(f.BtNext->isEnabled());
    f.BtNextClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("FY261214002"));
    EXPECT_FALSE(f.BtNext->isEnabled());
    EXPECT_TRUE(f.BtPrior->isEnabled());
    // Under the operator rule the moves pass over another operator's voucher:
    // from the user's own first one "后单" finds none of his and stays there.
    exec("UPDATE GoodsFare SET Operator = '李四' WHERE FundBillNo = 'FY261214002'");
    Rt().IsBrow = true;
    Rt().Duty = QStringLiteral("操作员");
    ASSERT_TRUE(f.ShowOneBill(no, true));  // the browse order read afresh
    f.BtNextClick();
    EXPECT_EQ(f.EditNo->text(), no);
    f.BtPriorClick();
    EXPECT_EQ(f.EditNo->text(), no);
    EXPECT_FALSE(f.BtPrior->isEnabled());
    EXPECT_TRUE(f.BtNext->isEnabled());
    Rt().IsBrow = false;
    Rt().Duty.clear();
    f.BtNextClick();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("FY261214002"));
    // The line commands act in browse state too, on the screen only: F3 asks
    // and takes a line off, "新增明细(F4)" appends after a line with an item.
    ASSERT_EQ(f.LineCount(), 2);
    dialogs_.answer(true);  // "是否确定删除此记录？"
    int f3 = Qt::Key_F3;
    f.DBGrid1KeyDown(f3, Qt::NoModifier);
    EXPECT_EQ(f.LineCount(), 1);
    f.N2Click();
    EXPECT_EQ(f.LineCount(), 0);
    f.N1Click();  // no line with an item to follow
    EXPECT_EQ(f.LineCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailFare")), 4);

    for (const QString& n : {QStringLiteral("FY261214002"), no}) {
        f.ShowOneBill(n);
        f.BtAdd->setEnabled(true);
        f.BtDelete->setEnabled(true);
        dialogs_.answer(true);
        f.BtDelete->click();
    }
    EXPECT_EQ(books(), before);

    // "表格列" asks no right and rebuilds the lines from the user's layout
    // without the lookup buttons.
    exec("DELETE FROM UserModule WHERE UseCode = 'Admin' AND ModuleId = 'frmOtherFare'");
    exec(
        "INSERT INTO UserModule (UseCode, ModuleId, Rface) VALUES ('Admin', 'frmOtherFare', "
        "'ㄨ')");
    dialogs_.clear();
    TZdColumn* fare = f.LineGrid->ColumnByFieldName(QStringLiteral("FareId"));
    ASSERT_NE(fare, nullptr);
    EXPECT_EQ(fare->ButtonStyle(), cbsEllipsis);
    dialogs_.onDialog(ConfirmColumnLayout);
    f.BtInterface->setEnabled(true);
    f.BtInterface->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    for (const char* field : {"FareId", "Brief"}) {
        TZdColumn* c = f.LineGrid->ColumnByFieldName(QString::fromLatin1(field));
        ASSERT_NE(c, nullptr) << field;
        EXPECT_NE(c->ButtonStyle(), cbsEllipsis) << field;
    }
}

// The header keys of the item vouchers: Enter moves on from the partner
// except on the other expense; "+" (of either keyboard) and F5 open the
// account's and the clerk's lookups, not the partner's or the department's;
// elsewhere the main keyboard's "+" is typed.
TEST_P(FundFormTest, ItemVoucherHeaderKeys) {
    RegisterForm(forms::TFrmFindCliSup, [] { return new TFrmFindCode; });
    RegisterForm(forms::TFrmFindOperationer, [] { return new TFrmFindCode; });
    struct Case {
        bool outcome;
        const char* edit;
        Qt::Key key;
        const char* focusAfter;
        int lookups;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    const Case cases[] = {
        {false, "EditClient", Qt::Key_Return, "EditFareSum", 0},
        {true, "EditClient", Qt::Key_Return, "EditClient", 0},
        {false, "EditFareSum", Qt::Key_Up, "EditClient", 0},
        {false, "EditClient", Qt::Key_F5, "EditClient", 0},
        {false, "EditDept", Qt::Key_F5, "EditDept", 0},
        {true, "EditAccount", Qt::Key_F5, "", 1},
        {false, "EditAccount", Qt::Key_Plus, "", 1},
        {true, "EditAccount", Qt::Key_Plus, "", 1, Qt::KeypadModifier},
        {false, "EditClerk", Qt::Key_Plus, "", 1},
        {true, "EditClerk", Qt::Key_F5, "", 1},
        {false, "EditRemarks", Qt::Key_Plus, "EditRemarks", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + (c.outcome ? " outcome" : " expense"));
        std::unique_ptr<TFrmBaseOther> f;
        if (c.outcome)
            f = std::make_unique<funds::TFrmOtherOutCome>();
        else
            f = std::make_unique<funds::TFrmOtherFare>();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->BtAdd->click();
        // A lookup not scripted here fails the test.
        int lookups = 0;
        if (c.lookups)
            dialogs_.onDialog([&lookups](QDialog*) {
                ++lookups;
                return int(QDialog::Rejected);
            });
        auto* edit = f->findChild<QWidget*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, c.key, c.mods);
        QApplication::processEvents();
        EXPECT_EQ(lookups, c.lookups);
        if (auto* box = qobject_cast<QLineEdit*>(edit); box && c.key == Qt::Key_Plus) {
            EXPECT_EQ(box->text(), c.lookups ? QString() : QStringLiteral("+"));
        }
        if (*c.focusAfter) {  // (a scripted lookup leaves no focus behind)
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focusAfter));
        }
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        f->BtClose->click();
    }
}

// The item vouchers close by Esc from the date, the partner (not on the other
// expense), the total and the ticket number; the account, clerk, remarks and
// department, the lines, the tick and the buttons keep the window open.
TEST_P(FundFormTest, ItemVouchersCloseByEscFromTheirMovingEditsOnly) {
    struct Case {
        funds::FundItemKind kind;
        const char* control;
        bool closes;
    };
    using K = funds::FundItemKind;
    const Case cases[] = {
        {K::Fare, "DateTime", true},       {K::Fare, "EditClient", true},
        {K::Fare, "EditFareSum", true},    {K::Fare, "EditOriginal", true},
        {K::Fare, "EditAccount", false},   {K::Fare, "EditClerk", false},
        {K::Fare, "EditRemarks", false},   {K::Fare, "EditDept", false},
        {K::Fare, "DBGrid1", false},       {K::Fare, "BtSave", false},
        {K::Outcome, "EditClient", false}, {K::Outcome, "EditOriginal", true},
        {K::Income, "EditClient", true},   {K::Income, "ChkCalcu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " of kind " + std::to_string(int(c.kind)));
        std::unique_ptr<funds::TFundItemForm> f;
        if (c.kind == K::Fare)
            f = std::make_unique<funds::TFrmOtherFare>();
        else if (c.kind == K::Income)
            f = std::make_unique<funds::TFrmOtherInCome>();
        else
            f = std::make_unique<funds::TFrmOtherOutCome>();
        ShowWithKeyboard(*f);
        f->BtAdd->click();
        if (c.closes) dialogs_.answer(true);  // leave the voucher being entered
        ExpectEscCloses(*f, c.control, c.closes);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
}

// An item code typed into a line and Enter, as the keyboard sends them: a
// known code goes in with no lookup; a code no item has opens the item lookup
// once, where a choice goes into the line and Esc leaves the line without an
// item and the code in the cell for correction, with no second lookup; Esc in
// the cell then empties it. Nothing is saved and the window stays in its
// edit state.
TEST_P(FundFormTest, ItemCodeTypedIntoALine) {
    exec("INSERT INTO Fare (Id, Type) VALUES ('F01', '支出'), ('F02', '支出')");
    RegisterForm(forms::TFrmFindFare, [] { return new master::TFrmFindFare; });
    const QString before = books();
    struct Case {
        const char* typed;
        const char* chosen;  // in the lookup; nullptr: Esc there
        int lookups;
        const char* fareId;  // on the line afterwards
    };
    for (const Case& c : {Case{"F02", nullptr, 0, "F02"}, Case{"zz", "F01", 1, "F01"},
                          Case{"zz", nullptr, 1, ""}}) {
        SCOPED_TRACE(std::string(c.typed) + " / " + (c.chosen ? c.chosen : "Esc"));
        funds::TFrmOtherFare f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.BtAdd->click();
        ASSERT_EQ(f.EditState, TMDIBase::Add);
        int lookups = 0;
        if (c.lookups > 0)
            dialogs_.onDialog([&lookups, &c](QDialog* d) {
                ++lookups;
                auto* lookup = dynamic_cast<TFrmFindCode*>(d);
                EXPECT_NE(lookup, nullptr);
                if (!lookup) return int(QDialog::Rejected);
                EXPECT_EQ(lookup->Edit1->text(), QString::fromLatin1(c.typed));
                if (!c.chosen) {
                    QTest::keyClick(lookup->Edit1, Qt::Key_Escape);
                    return d->result();
                }
                lookup->Edit1->clear();
                EXPECT_TRUE(
                    lookup->ADOQuery1->locate(QStringLiteral("Id"), QString::fromLatin1(c.chosen)));
                lookup->BtConfirm->click();
                return d->result();
            });
        const auto press = [&f](Qt::Key key) {
            QTest::keyClick(f.windowHandle(), key);
            QApplication::processEvents();
        };
        f.LineGrid->setFocus();
        for (int i = 0; i < f.LineGrid->Columns()->Count(); ++i)
            if (f.LineGrid->Columns()->GetColumn(i)->FieldName() == QStringLiteral("FareId"))
                f.LineGrid->SetSelectedIndex(i);
        press(Qt::Key_F2);
        for (const char* ch = c.typed; *ch; ++ch) QTest::keyClick(f.windowHandle(), *ch);
        press(Qt::Key_Return);
        EXPECT_EQ(lookups, c.lookups);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        db::DataSet& lines = *f.ADOqBillDlt;
        EXPECT_EQ(
            lines.isEmpty() ? QString() : lines.fieldByName(QStringLiteral("FareId")).asString(),
            QString::fromLatin1(c.fareId));
        EXPECT_EQ(f.EditState, TMDIBase::Add);
        TZdInplaceEdit* cell = f.LineGrid->InplaceEditor();
        if (*c.fareId) {
            EXPECT_EQ(f.LineGrid->Columns()->GetColumn(f.LineGrid->GetSelectedIndex())->FieldName(),
                      QStringLiteral("Brief"));
        } else {
            // Cancelled: the code's cell is emptied and keeps the cursor.
            EXPECT_EQ(f.LineGrid->Columns()->GetColumn(f.LineGrid->GetSelectedIndex())->FieldName(),
                      QStringLiteral("FareId"));
            EXPECT_TRUE(!cell || !cell->isVisible() || cell->text().isEmpty());
            press(Qt::Key_Escape);
            EXPECT_TRUE(lines.isEmpty() ||
                        lines.fieldByName(QStringLiteral("FareId")).asString().isEmpty());
            EXPECT_EQ(lookups, 1) << "no second lookup";
        }
        dialogs_.clear();
        f.BtSave->click();  // refused: no account, no total
        EXPECT_EQ(books(), before);
    }
}

// The transfer closes by Esc from its two accounts and its clerk only, the
// balance adjustment from its edits; neither closes from a button, and the
// document picker closes by its buttons only.
TEST_P(FundFormTest, TransferAdjustmentAndPickerCloseByEscFromTheirEditsOnly) {
    enum Window { Transfer, Adjustment, Picker };
    struct Case {
        Window window;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {Transfer, "EditAccount1", true},  {Transfer, "EditAccount2", true},
        {Transfer, "EditClerk", true},     {Transfer, "EditSum", false},
        {Transfer, "EditOriginal", false}, {Transfer, "EditRemarks", false},
        {Transfer, "DateTime", false},     {Transfer, "BtSave", false},
        {Adjustment, "EditNewSum", true},  {Adjustment, "EditSum", true},
        {Adjustment, "BtSave", false},     {Adjustment, "BtCancel", false},
        {Picker, "DBGrid1", false},        {Picker, "BtOk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " of window " + std::to_string(int(c.window)));
        std::unique_ptr<TFrmBaseD> f;
        if (c.window == Transfer)
            f = std::make_unique<funds::TFrmOtherBank>();
        else if (c.window == Adjustment)
            f = std::make_unique<funds::TFrmQryAccountEdit>();
        else
            f = std::make_unique<funds::TFrmSelectClientBill>();
        ShowWithKeyboard(*f);
        if (auto* bank = dynamic_cast<funds::TFrmOtherBank*>(f.get())) {
            bank->BtAdd->click();
            if (c.closes) dialogs_.answer(true);  // leave the transfer being entered
        }
        ExpectEscCloses(*f, c.control, c.closes);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
}

TEST_P(FundFormTest, TransferAndBalanceAdjustment) {
    const QString before = books();
    funds::TFrmOtherBank f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    ASSERT_EQ(f.EntryState, 1);
    f.EditSum->setText(QStringLiteral("300"));
    f.EditAccount1->setText(QStringLiteral("A1"));
    f.EditAccount2->setText(QStringLiteral("A2"));
    f.DateTime->setDate(QDate(2026, 11, 30));
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("超出业务日期范围,不能保存!"));
    EXPECT_EQ(QApplication::focusWidget(), f.DateTime);
    EXPECT_EQ(books(), before);
    f.DateTime->setDate(QDate(2026, 12, 14));
    f.EditOriginal->setText(QStringLiteral("T-1 "));
    f.EditRemarks->setText(QStringLiteral(" 存现"));
    // Reviewing a transfer being entered saves it first.
    dialogs_.clear();
    f.BtCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("审核成功!"));
    const QString no = QStringLiteral("YH261214001");
    ASSERT_EQ(f.EditNo->text(), no);
    EXPECT_EQ(f.EntryState, 2);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), 700);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A2")), 5300);
    // The ticket number and the summary as typed.
    EXPECT_EQ(rows(QStringLiteral("SELECT OriginalNo, Remarks FROM GoodsBank")),
              QStringList{QStringLiteral("T-1 | 存现")});
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经审核,不能删除!"));
    f.BtReCheck->click();
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(f.EditNo->text(), QString());
    EXPECT_TRUE(f.EditSum->text().isEmpty());
    // The header is emptied; the review mark stands as it was.
    EXPECT_EQ(f.Lbcheck->text(), QStringLiteral("未审核"));
    EXPECT_EQ(books(), before);
    // Saved and deleted at once: the window holds the stamp of what it wrote.
    f.BtAdd->click();
    f.EditSum->setText(QStringLiteral("300"));
    f.EditAccount1->setText(QStringLiteral("A1"));
    f.EditAccount2->setText(QStringLiteral("A2"));
    f.BtSave->click();
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("YH261214001"));
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(f.EditNo->text(), QString());
    EXPECT_EQ(books(), before);

    funds::TFrmQryAccountEdit adjust;
    adjust.EditAccount->setText(QStringLiteral("A2"));
    adjust.EditSum->setText(QStringLiteral("5000"));
    adjust.EditNewSum->setText(QStringLiteral("5000"));
    adjust.show();
    adjust.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("帐户余额和调整后的余额不能相等!"));
    adjust.EditNewSum->setText(QStringLiteral("4880.5"));
    adjust.BtSave->click();
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A2")), 4880.5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Sums FROM DltAccount WHERE AccountId = 'A2'")),
                     -119.5);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT GetSum FROM FundGetPayDlt WHERE OpType = '余额调整'")),
        -119.5);

    // The balance moved after the dialog showed it: the difference recorded is
    // what the account really moves by. An account without a row writes nothing.
    f.BtAdd->click();
    f.EditSum->setText(QStringLiteral("119.5"));
    f.EditAccount1->setText(QStringLiteral("A1"));
    f.EditAccount2->setText(QStringLiteral("A2"));
    f.BtSave->click();
    ASSERT_DOUBLE_EQ(balance(QStringLiteral("A2")), 5000);
    funds::TFrmQryAccountEdit late;
    late.EditAccount->setText(QStringLiteral("A2"));
    late.EditSum->setText(QStringLiteral("4880.5"));
    late.EditNewSum->setText(QStringLiteral("4900"));
    late.show();
    late.BtSave->click();
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A2")), 4900);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT MIN(Sums) FROM DltAccount WHERE AccountId = 'A2'")), -119.5);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT MAX(Sums) FROM DltAccount WHERE AccountId = 'A2'")), -100);
    const QString adjusted = books();
    funds::TFrmQryAccountEdit missing;
    missing.EditAccount->setText(QStringLiteral("NOPE"));
    missing.EditSum->setText(QStringLiteral("0"));
    missing.EditNewSum->setText(QStringLiteral("10"));
    missing.show();
    missing.BtSave->click();
    EXPECT_TRUE(missing.isVisible());
    EXPECT_EQ(books(), adjusted);

    // A transfer deleted elsewhere is not reported as reviewed.
    f.BtAdd->click();
    f.EditSum->setText(QStringLiteral("50"));
    f.EditAccount1->setText(QStringLiteral("A1"));
    f.EditAccount2->setText(QStringLiteral("A2"));
    f.BtSave->click();
    exec("DELETE FROM GoodsBank");
    dialogs_.clear();
    f.BtCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据不存在!"));
}

ERP_ON_BOTH_ENGINES(FundFormTest);
ERP_ON_BOTH_ENGINES(FundFormRefusalTest);

}  // namespace
}  // namespace erp::funds_test
