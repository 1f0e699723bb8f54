// The money vouchers with item lines (expense, other income, other expense)
// entered by keyboard alone, with the lookups the master-data part installs:
// the header typed with Enter, item codes typed into the lines with Enter
// through the summary and the amount to a new line, a lookup closed with Esc
// and one picked with a single Enter, the sequence that once crashed the
// goods documents (a cancelled lookup, the lookup's confirm, a known code
// typed over), save and browse back. Both engines; the books agree.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uMDIBaseOther.h"
#include "funds/FundForms.h"
#include "master/MasterForms.h"
#include "tests/funds/FundFixture.h"
#include "tests/support/KeyboardClerk.h"
#include "zdlib/DBGrid.h"

namespace erp::funds_test {
namespace {

using test::KeyboardClerk;

class FundKeyboardTest : public FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        Rt().BillLen = 100;
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        master::RegisterMasterForms();
        funds::RegisterFundForms();
        exec("INSERT INTO Fare (Id, Type) VALUES ('F01', '支出'), ('F02', '支出')");
        exec("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('R02', '收入'), "
             "('Z01', '支出'), ('Z02', '支出')");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        FundFixture::TearDown();
    }
    test::ScriptedDialogs dialogs_;
};

struct VoucherByKeys {
    const char* form;
    const char* detail;  // the line table
    QString prefix;      // of the two item codes <prefix>01 and <prefix>02
};

// The current line: "<lines> <item> @<cell>".
std::string lineAt(TFrmBaseOther& f) {
    db::DataSet& l = *f.ADOqBillDlt;
    const QString item = l.isEmpty() && l.state() != db::DataSetState::Insert
                             ? QString()
                             : l.fieldByName(QStringLiteral("FareId")).asString();
    return QStringLiteral("%1 %2 @%3")
        .arg(TMDIBase::LineCountOf(l))
        .arg(item, KeyboardClerk::currentField(f.LineGrid))
        .toStdString();
}

// From the item cell after its item: a summary, Enter, 12, Enter.
void throughLine(TFrmBaseOther& f, const KeyboardClerk& clerk, int line) {
    EXPECT_EQ(KeyboardClerk::currentField(f.LineGrid), QStringLiteral("Brief"));
    clerk.typeEnter(QStringLiteral("note"));
    clerk.typeEnter(QStringLiteral("12"));
    EXPECT_EQ(lineAt(f), QStringLiteral("%1  @FareId").arg(line + 1).toStdString());
}

TEST_P(FundKeyboardTest, EveryItemVoucherByKeyboard) {
    const QString before = books();
    for (const VoucherByKeys& doc : {VoucherByKeys{"TFrmOtherFare", "DetailFare", "F"},
                                     VoucherByKeys{"TFrmOtherInCome", "DetailIncome", "R"},
                                     VoucherByKeys{"TFrmOtherOutCome", "DetailOutcome", "Z"}}) {
        SCOPED_TRACE(doc.form);
        const QString a = doc.prefix + QStringLiteral("01"), b = doc.prefix + QStringLiteral("02");
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(doc.form)));
        auto* f = dynamic_cast<TFrmBaseOther*>(form.get());
        ASSERT_NE(f, nullptr);
        f->resize(1000, 600);
        f->show();
        KeyboardClerk clerk(f);
        clerk.activate();
        dialogs_.clear();
        clerk.press(Qt::Key_A, Qt::AltModifier);  // "新增(&A)"
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        test::TypeHeaderByKeyboard(f, clerk,
                                   {{"EditFareSum", "36", "36"}, {"EditClerk", "001", "李四"}});
        // The account edit knows no Enter: typed, then the lines clicked.
        auto* account = f->findChild<QLineEdit*>(QStringLiteral("EditAccount"));
        KeyboardClerk::click(account);
        clerk.type(QStringLiteral("A1"));

        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("FareId"), 0);
        clerk.typeEnter(b);
        EXPECT_EQ(lineAt(*f), "1 " + b.toStdString() + " @Brief");
        throughLine(*f, clerk, 1);

        QString opened;
        test::AnswerLookupByKey(dialogs_, Qt::Key_Escape, {}, &opened);
        clerk.typeEnter(QStringLiteral("ZZ"));
        EXPECT_EQ(opened, QStringLiteral("ZZ"));
        clerk.activate();
        EXPECT_EQ(lineAt(*f), "2  @FareId") << "the cell empties and keeps the cursor";
        test::AnswerLookupByKey(dialogs_, Qt::Key_Return, doc.prefix);
        clerk.typeEnter(doc.prefix);
        clerk.activate();
        EXPECT_EQ(lineAt(*f), "2 " + a.toStdString() + " @Brief");
        throughLine(*f, clerk, 2);

        test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
        clerk.typeEnter(QStringLiteral("QQ"));
        clerk.activate();
        test::AnswerLookupByConfirm(dialogs_);
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("FareId"), 2, true);
        clerk.activate();
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("FareId"), 2);
        clerk.typeEnter(b);
        EXPECT_EQ(lineAt(*f), "3 " + b.toStdString() + " @Brief");
        throughLine(*f, clerk, 3);
        // F5 on the new line's item: the lookup lists this voucher's kind of items only.
        QStringList listed;
        dialogs_.onDialog([&listed](QDialog* d) {
            db::DataSet& rows = *dynamic_cast<TFrmFindCode*>(d)->ADOQuery1;
            for (rows.first(); !rows.eof(); rows.next())
                listed << rows.fieldByName(QStringLiteral("Id")).asString().trimmed();
            return int(QDialog::Rejected);
        });
        clerk.press(Qt::Key_F5);
        clerk.activate();
        EXPECT_EQ(listed, (QStringList{a, b}));
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        EXPECT_EQ(f->Edit2->text(), QStringLiteral("36.00"));

        clerk.press(Qt::Key_S, Qt::AltModifier);
        ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
        const QString no = f->EditNo->text();
        clerk.press(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(f->EditNo->text().isEmpty());
        QTest::mouseClick(f->BtPrior, Qt::LeftButton);
        EXPECT_EQ(f->EditNo->text(), no);
        EXPECT_EQ(f->LineCount(), 3);
        QStringList stored;
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT FareId, ItemSum FROM %1 WHERE FundBillNo = ? ORDER BY Id")
                .arg(QString::fromLatin1(doc.detail)),
            {no});
        while (q.next()) stored << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        EXPECT_EQ(stored, (QStringList{b + " 12", a + " 12", b + " 12"}));
        f->hide();
    }
    EXPECT_NE(books(), before);
}

ERP_ON_BOTH_ENGINES(FundKeyboardTest);

}  // namespace
}  // namespace erp::funds_test
