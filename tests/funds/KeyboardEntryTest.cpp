// The money vouchers with item lines (expense, other income, other expense)
// entered by keyboard alone, with the lookups the master-data part installs:
// the header typed with Enter, item codes typed into the lines with Enter
// through the summary and the amount to a new line, a lookup closed with Esc
// and one picked by Enter to its list and Enter there, the sequence that once crashed the
// goods documents (a cancelled lookup, the lookup's confirm, a known code
// typed over), save and browse back. Both engines; the books agree.

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>

#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uMDIBaseOther.h"
#include "funds/FixMatDocs.h"
#include "funds/FixMatZjForm.h"
#include "funds/FundForms.h"
#include "master/MasterForms.h"
#include "platform/db/SqlQuery.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/KeyboardClerk.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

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
        exec(
            "INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('R02', '收入'), "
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

// The current line: "<lines> <item> @<cell>", the item in the column `key`.
std::string lineAt(TFrmBaseOther& f, const char* key = "FareId") {
    db::DataSet& l = *f.ADOqBillDlt;
    const QString item = l.isEmpty() && l.state() != db::DataSetState::Insert
                             ? QString()
                             : l.fieldByName(QString::fromLatin1(key)).asString().trimmed();
    return QStringLiteral("%1 %2 @%3")
        .arg(TMDIBase::LineCountOf(l))
        .arg(item, KeyboardClerk::currentField(f.LineGrid))
        .toStdString();
}

// The sequence that once crashed the goods documents, on the visible line
// `row` of the lines: a text no item has typed into the cell `key` with
// Enter, its lookup closed with Esc; a double click on the cell and the
// lookup's confirm with nothing ticked; a click, `code` typed with Enter.
void typeAfterCancelledLookups(TFrmBaseOther& f, const KeyboardClerk& clerk,
                               test::ScriptedDialogs& dialogs, const char* key, int row,
                               const QString& code) {
    test::AnswerLookupByKey(dialogs, Qt::Key_Escape);
    clerk.typeEnter(QStringLiteral("QQ"));
    clerk.activate();
    test::AnswerLookupByConfirm(dialogs);
    KeyboardClerk::clickCell(f.LineGrid, QString::fromLatin1(key), row, true);
    clerk.activate();
    KeyboardClerk::clickCell(f.LineGrid, QString::fromLatin1(key), row);
    clerk.typeEnter(code);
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
    for (const VoucherByKeys& doc :
         {VoucherByKeys{forms::TFrmOtherFare, "DetailFare", "F"},
          VoucherByKeys{forms::TFrmOtherInCome, "DetailIncome", "R"},
          VoucherByKeys{forms::TFrmOtherOutCome, "DetailOutcome", "Z"}}) {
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

        typeAfterCancelledLookups(*f, clerk, dialogs_, "FareId", 2, b);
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

// The asset finder answered by keys: Enter on its list takes the first
// document listed.
void answerFinderByEnter(test::ScriptedDialogs& dialogs) {
    dialogs.onDialog([](QDialog* d) {
        auto* finder = dynamic_cast<TFrmFindBillBase*>(d);
        EXPECT_NE(finder, nullptr) << d->metaObject()->className();
        if (!finder) return int(QDialog::Rejected);
        finder->DBGrid1->setFocus();
        QTest::keyClick(finder->DBGrid1, Qt::Key_Return);
        return d->result();
    });
}

struct AssetDocByKeys {
    const char* form;
    double balance;  // of the account A1 (1000 before the purchase) once saved
};

// The asset purchase and disposal by keyboard: a code no asset has is
// dropped, a known one brings its name; Enter goes on through the amount to
// the account, whose lookup (F5) picks by Enter, Enter; a clerk no one has opens
// his lookup, Esc leaves it, and his code typed again resolves to his name;
// the remaining fields end with Enter, Alt+S saves, the finder (Alt+F) shows
// the document again.
TEST_P(FundKeyboardTest, AssetPurchaseAndDisposalByKeyboard) {
    exec("INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床')");
    exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)");
    for (const AssetDocByKeys& doc : {AssetDocByKeys{forms::TFrmOtherMatIn, 700},
                                      AssetDocByKeys{forms::TFrmOtherMatOut, 1000}}) {
        SCOPED_TRACE(doc.form);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(doc.form)));
        auto* f = dynamic_cast<funds::TFixMatDocForm*>(form.get());
        ASSERT_NE(f, nullptr);
        f->show();
        KeyboardClerk clerk(f);
        clerk.activate();
        dialogs_.clear();
        clerk.press(Qt::Key_A, Qt::AltModifier);  // "新增(&A)"
        ASSERT_EQ(f->DocState, 1);
        ASSERT_EQ(clerk.focus(), f->Editcode);
        clerk.typeEnter(QStringLiteral("ZZ"));
        EXPECT_TRUE(f->Editcode->text().isEmpty()) << "a code no asset has is dropped";
        KeyboardClerk::click(f->Editcode);
        clerk.typeEnter(QStringLiteral("GD001"));
        EXPECT_EQ(f->EditName->text(), QStringLiteral("数控车床"));
        EXPECT_EQ(clerk.focus(), f->EditName);
        clerk.press(Qt::Key_Return);
        EXPECT_EQ(clerk.focus(), f->EditSum);
        clerk.typeEnter(QStringLiteral("300"));
        EXPECT_EQ(clerk.focus(), f->EditAccount);
        test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("A1"));
        clerk.press(Qt::Key_F5);
        clerk.activate();
        EXPECT_EQ(f->EditAccount->text(), QStringLiteral("A1"));
        clerk.press(Qt::Key_Return);
        EXPECT_EQ(clerk.focus(), static_cast<QWidget*>(f->EditClerk));
        test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
        clerk.typeEnter(QStringLiteral("ZZ"));
        clerk.activate();
        test::TypeHeaderByKeyboard(f, clerk,
                                   {{"EditClerk", "001", "李四"},
                                    {"EditOriginal", "P-7", "P-7"},
                                    {"EditRemarks", "note", "note"}});
        EXPECT_TRUE(dialogs_.allAnswersUsed());

        clerk.press(Qt::Key_S, Qt::AltModifier);
        ASSERT_EQ(f->DocState, 2) << dialogs_.lastMessage().toStdString();
        const QString no = f->EditNo->text();
        EXPECT_EQ(test::QueryRows(conn(),
                                  QStringLiteral("SELECT Code, Name, AccountNo, Clerk, "
                                                 "OriginalNo, Remarks FROM FixMat WHERE "
                                                 "FundBillNo = ?"),
                                  {no}),
                  (QStringList{QStringLiteral("GD001|数控车床|A1|001|P-7|note")}));
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT %1 FROM FixMat WHERE FundBillNo = ?")
                                    .arg(f->kind().amountColumn),
                                {no}),
                         300);
        EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), doc.balance);

        clerk.press(Qt::Key_A, Qt::AltModifier);  // a new one empties the window
        EXPECT_TRUE(f->Editcode->text().isEmpty());
        f->DocState = 2;  // left unsaved without the question
        answerFinderByEnter(dialogs_);
        clerk.press(Qt::Key_F, Qt::AltModifier);  // "查找(&F)"
        EXPECT_EQ(f->EditNo->text(), no);
        EXPECT_EQ(f->Editcode->text(), QStringLiteral("GD001"));
        EXPECT_EQ(f->EditSum->text(), QStringLiteral("300.00"));
        EXPECT_EQ(f->EditClerk->text(), QStringLiteral("李四"));
        f->hide();
    }
}

// The depreciation voucher by keyboard: the header typed with Enter into the
// lines; an asset code typed with Enter goes to its depreciation, Enter there
// starts a new line; a code no asset has opens the lookup, Esc empties the
// cell and keeps the cursor; a code the lookup lists several assets for picks
// by Enter, Enter; the sequence that once crashed the goods documents (a
// cancelled lookup, the lookup's confirm by a double click, a known code
// typed over); Alt+S saves and the finder shows the voucher again.
TEST_P(FundKeyboardTest, AssetDepreciationByKeyboard) {
    exec(
        "INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床'), ('GD002', '货车'), "
        "('GD009', '空调')");
    exec(
        "INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000), "
        "('GD002', '货车', 8000), ('GD009', '空调', 3000)");
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmOtherMatZj));
    auto* f = dynamic_cast<funds::TFrmOtherMatZj*>(form.get());
    ASSERT_NE(f, nullptr);
    f->resize(1000, 600);
    f->show();
    KeyboardClerk clerk(f);
    clerk.activate();
    clerk.press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    EXPECT_EQ(clerk.focus(), static_cast<QWidget*>(f->EditClerk));
    test::TypeHeaderByKeyboard(f, clerk, {{"EditClerk", "001", "李四"}});
    clerk.typeEnter(QStringLiteral("三月折旧"));
    EXPECT_EQ(clerk.focus(), static_cast<QWidget*>(f->LineGrid));

    const auto lineAt = [&] { return funds_test::lineAt(*f, "Code"); };
    const auto through = [&](const char* amount, int line) {
        EXPECT_EQ(KeyboardClerk::currentField(f->LineGrid), QStringLiteral("ZjSum"));
        clerk.typeEnter(QString::fromLatin1(amount));
        EXPECT_EQ(lineAt(), QStringLiteral("%1  @Code").arg(line + 1).toStdString());
    };
    EXPECT_EQ(lineAt(), "1  @Code");
    clerk.typeEnter(QStringLiteral("GD002"));
    EXPECT_EQ(lineAt(), "1 GD002 @ZjSum");
    through("100", 1);

    QString opened;
    test::AnswerLookupByKey(dialogs_, Qt::Key_Escape, {}, &opened);
    clerk.typeEnter(QStringLiteral("ZZ"));
    EXPECT_EQ(opened, QStringLiteral("ZZ"));
    clerk.activate();
    EXPECT_EQ(lineAt(), "2  @Code") << "the cell empties and keeps the cursor";
    test::AnswerLookupByKey(dialogs_, Qt::Key_Return);
    clerk.typeEnter(QStringLiteral("GD00"));  // GD001 first of three
    clerk.activate();
    EXPECT_EQ(lineAt(), "2 GD001 @ZjSum");
    through("50", 2);

    typeAfterCancelledLookups(*f, clerk, dialogs_, "Code", 2, QStringLiteral("GD009"));
    EXPECT_EQ(lineAt(), "3 GD009 @ZjSum");
    through("25.5", 3);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(f->Edit2->text(), QStringLiteral("175.50"));

    clerk.press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    const QString no = f->EditNo->text();
    EXPECT_EQ(test::QueryRows(conn(),
                              QStringLiteral("SELECT Code, Name, Clerk, Remarks FROM FixMat "
                                             "WHERE FundBillNo = ? ORDER BY ID"),
                              {no}),
              (QStringList{QStringLiteral("GD002|货车|001|三月折旧"),
                           QStringLiteral("GD001|数控车床|001|三月折旧"),
                           QStringLiteral("GD009|空调|001|三月折旧")}));
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT SUM(ZjSum) FROM FixMat WHERE FundBillNo = ?"), {no}), 175.5);
    clerk.press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(f->EditNo->text().isEmpty());
    answerFinderByEnter(dialogs_);
    clerk.press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(f->EditNo->text(), no);
    EXPECT_EQ(f->LineCount(), 3);
    EXPECT_EQ(f->EditClerk->text(), QStringLiteral("李四"));
    EXPECT_EQ(f->EditRemarks->text(), QStringLiteral("三月折旧"));
}

ERP_ON_BOTH_ENGINES(FundKeyboardTest);

}  // namespace
}  // namespace erp::funds_test
