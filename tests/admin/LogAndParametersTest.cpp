// The operation log viewer by whole days and module text, its clearing after
// the question; the parameter dialog's checks, save and reload into the
// run-time settings; the mnemonic codes; the account opening flag.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "admin/core/Parameters.h"
#include "admin/uLog.h"
#include "admin/uParameter.h"
#include "admin/uStartAcct.h"
#include "frame/core/OperationLog.h"
#include "platform/db/SqlQuery.h"
#include "tests/admin/AdminFixture.h"

namespace erp::admin_test {
namespace {

using namespace erp::admin;

// Drives the forms as a clerk would, by setting widgets and clicking buttons, then compares three
// places that must agree: what the form lists or shows, the rows in the database, and the run-time
// settings held by Rt(). Message boxes go through the fixture's dialogs object, so a test reads
// the last message instead of waiting for a person. Tests that depend on the settings first load
// them from AcctInfo or set them by hand, because the forms read and change that shared state.
class LogAndParametersTest : public AdminTest {
  protected:
    // Goes through WriteSystemLog rather than a plain INSERT, so the rows have the shape the
    // viewer meets in use. Only time and module vary; the user and the action text are fixed
    // because no test here looks at them.
    void log(const QString& time, const QString& module) {
        WriteSystemLog(dm(), QStringLiteral("张三"), module, time, QStringLiteral("进入"));
    }
    // Reads the form's own dataset, not the table, so it tells what the last query listed and in
    // which order. It leaves the cursor at the end.
    static QStringList modules(TFrmLog& f) {
        QStringList out;
        for (f.ADOQueryLog->first(); !f.ADOQueryLog->eof(); f.ADOQueryLog->next())
            out << f.ADOQueryLog->fieldByName(QStringLiteral("ModuleCode")).asString();
        return out;
    }
};

// The four rows sit on the edges of the ranges used below: the first second of May 2020, its last
// second, the first second of June, and today.
TEST_P(LogAndParametersTest, LogByWholeDaysModuleTextAndClearing) {
    const QDate today = QDate::currentDate();
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    log(day + QStringLiteral(" 08:00:00"), QStringLiteral("采购入仓单"));
    log(QStringLiteral("2020-05-31 23:59:59"), QStringLiteral("销售出仓单"));
    log(QStringLiteral("2020-06-01 00:00:00"), QStringLiteral("100%折扣"));
    log(QStringLiteral("2020-05-01 00:00:00"), QStringLiteral("系统"));
    TFrmLog f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("操作日志"));
    // The default range runs from the first of the current month to today, so the three rows of
    // 2020 stay out and showing the form already lists today's row without a click.
    EXPECT_EQ(f.Date1->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(modules(f), QStringList{QStringLiteral("采购入仓单")});  // logged today

    f.Date1->setDate(QDate(2020, 5, 1));
    f.Date2->setDate(QDate(2020, 5, 31));
    struct Case {
        const char* text;
        QStringList expected;
    };
    // May 31 at 23:59:59 must be found although the last day is given without a time, and June 1
    // at 00:00:00 must not. The expected order is by time: "系统" was logged last but comes first.
    // "%" has to match as a plain character; taken as a wildcard it would list both May rows
    // instead of none.
    for (const Case& c :
         {Case{"", {QStringLiteral("系统"), QStringLiteral("销售出仓单")}},
          Case{"出仓", {QStringLiteral("销售出仓单")}}, Case{"%", {}}, Case{"没有", {}}}) {
        f.Edit1->setText(QString::fromUtf8(c.text));
        f.BitBtn2->click();
        EXPECT_EQ(modules(f), c.expected) << c.text << dialogs.lastMessage().toStdString();
    }
    // The counterpart of the empty "%" case: with June included three rows are in range, and only
    // the one whose module really contains a percent sign may appear.
    f.Date2->setDate(QDate(2020, 6, 30));
    f.Edit1->setText(QStringLiteral("%"));
    f.BitBtn2->click();
    EXPECT_EQ(modules(f), QStringList{QStringLiteral("100%折扣")});

    // The first day after the last lists nothing and clears nothing.
    f.Date1->setDate(QDate(2020, 6, 2));
    f.Date2->setDate(QDate(2020, 5, 1));
    f.Edit1->clear();
    f.BitBtn2->click();
    EXPECT_TRUE(modules(f).isEmpty());
    f.BitBtn3->click();
    // All four rows are still there, so the reversed range was not swapped into a valid one before
    // clearing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog")), 4);

    // Clearing May: at once, no question (an unscripted one fails the test),
    // the whole days of May.
    f.Date1->setDate(QDate(2020, 5, 1));
    f.Date2->setDate(QDate(2020, 5, 31));
    f.Edit1->setText(QStringLiteral("折扣"));  // clears whatever the module text
    f.BitBtn3->click();
    // Two of the four rows go, the first and the last second of May. The June 1 row survives
    // although its module matches the text in the box, which shows that the text has no part in
    // the clearing.
    EXPECT_EQ(rows(QStringLiteral("SELECT ModuleCode FROM SystemLog ORDER BY IntoTime")),
              (QStringList{QStringLiteral("100%折扣"), QStringLiteral("采购入仓单")}));
    // Back to the default range, listed without the module text.
    EXPECT_EQ(f.Date2->date(), today);
    // "采购入仓单" does not contain "折扣", so its being listed proves the refreshed list ignores the
    // text that is still in the box.
    EXPECT_EQ(modules(f), QStringList{QStringLiteral("采购入仓单")});
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("折扣"));
}

TEST_P(LogAndParametersTest, ParametersCheckedSavedAndTakingEffectAtOnce) {
    LoadAcctInfoIntoSettings(dm());
    TFrmParameter p;
    p.show();
    EXPECT_EQ(p.windowTitle(), QStringLiteral("系统设置"));
    // A dialog border: the size is fixed.
    EXPECT_EQ(p.minimumSize(), p.maximumSize());
    EXPECT_EQ(p.size(), p.minimumSize());
    EXPECT_TRUE(p.Lbdate->text().startsWith(QStringLiteral("建帐日期:")));
    // The whole row joined into one string, so a refused save that touched any column would show
    // up in the comparison after the loop.
    const QString before = rows(QStringLiteral("SELECT * FROM AcctInfo")).join(QLatin1Char('\n'));

    // Refusals: nothing written, the settings as they were.
    struct Case {
        QComboBox* box;
        QLineEdit* edit;
        const char* value;
        const char* message;
    };
    // Each case fills exactly one of box and edit and leaves the other null, which selects the
    // widget to change. The values lie just outside the limits (7 for 0 to 6, 5 for 0 to 4, -1, 0)
    // or are no number at all.
    for (const Case& c : {Case{p.DBComboBox1, nullptr, "7", "数量小数位数只能是0到6位!"},
                          Case{p.DBComboBox2, nullptr, "x", "单价小数位数只能是0到6位!"},
                          Case{p.DBComboBox3, nullptr, "5", "金额小数位数只能是0到4位!"},
                          Case{nullptr, p.DBNumberEditEh1, "-1", "税率不能为负数!"},
                          Case{nullptr, p.DBNumberEditEh2, "0", "单据长度至少为1行!"}}) {
        SCOPED_TRACE(c.message);
        // The old text is put back at the end of each round; otherwise the next save could be
        // refused for the previous field and report the wrong message.
        const QString old = c.box ? c.box->currentText() : c.edit->text();
        if (c.box)
            c.box->setEditText(QString::fromUtf8(c.value));
        else
            c.edit->setText(QString::fromUtf8(c.value));
        p.BtSave->click();
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.message));
        // A refusal keeps the dialog open with the input in place for correction.
        EXPECT_TRUE(p.isVisible());
        if (c.box)
            c.box->setEditText(old);
        else
            c.edit->setText(old);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM AcctInfo")).join(QLatin1Char('\n')), before);

    p.DBEdit1->setText(QStringLiteral("东方机械有限公司"));
    p.DBEdit2->setText(QStringLiteral(" 李雷 "));  // stored as typed
    p.DBEdit5->setText(QStringLiteral("91310000X"));
    p.DBNumberEditEh1->setText(QStringLiteral("117"));  // no upper bound
    p.BtSave->click();
    EXPECT_EQ(p.result(), QDialog::Accepted);
    // The dialog and the table hold a percentage, the run-time setting a fraction: 117 becomes
    // 1.17, and 17 below becomes 0.17.
    EXPECT_DOUBLE_EQ(Rt().TaxRate, 1.17);
    p.show();
    p.DBNumberEditEh1->setText(QStringLiteral("17"));
    p.DBComboBox3->setEditText(QStringLiteral("4"));
    p.DBEdit10->setText(QStringLiteral("东方机械"));
    p.DBCheckBox7->setChecked(true);
    // Taken before the second save, since that save stores a new title which must not reach the
    // running session.
    const QString sessionTitle = Rt().ReportTitle;
    p.BtSave->click();
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Rt().TaxRate, 0.17);
    EXPECT_EQ(Rt().SumDeci, 4);
    EXPECT_EQ(Rt().CorpName, QStringLiteral("东方机械有限公司"));
    // The report title is stored; the session's changes at the next login.
    EXPECT_EQ(Rt().ReportTitle, sessionTitle);
    EXPECT_EQ(text(QStringLiteral("SELECT ReportTitle FROM AcctInfo")), QStringLiteral("东方机械"));
    EXPECT_TRUE(Rt().IsOtherUnit);
    // The tax rate is stored as 17, not 0.17. CorpName, LawMan and TaxNo come from the first save
    // and must survive the second, and AcctName keeps its value.
    EXPECT_EQ(rows(QStringLiteral("SELECT CorpName, LawMan, TaxNo, TaxRate, SumDeci, IsOtherUnit, "
                                  "AcctName FROM AcctInfo")),
              QStringList{QStringLiteral("东方机械有限公司| 李雷 |91310000X|17|4|1|测试帐套")});

    // "退出" after edits writes nothing.
    TFrmParameter q;
    q.show();
    // A newly built dialog reads the stored row, so the blanks around the name have survived both
    // the save and the load.
    EXPECT_EQ(q.DBEdit2->text(), QStringLiteral(" 李雷 "));
    q.DBEdit1->setText(QStringLiteral("不存"));
    q.BtClose->click();
    EXPECT_EQ(text(QStringLiteral("SELECT CorpName FROM AcctInfo")),
              QStringLiteral("东方机械有限公司"));
}

TEST_P(LogAndParametersTest, ParametersLeaveWhatAnotherWorkstationChangedMeanwhile) {
    LoadAcctInfoIntoSettings(dm());
    // The three session values are noted before the other connection writes, as they are needed
    // both to build differing values and to check the session afterwards.
    const bool sessionStart = Rt().IsStart;
    const QDate sessionDate = Rt().StartDate;
    const int sessionPriceType = Rt().StkPriceType;
    TFrmParameter p;
    p.show();
    // Another workstation opens the accounts, changes the price basis and the
    // set's other columns while the dialog is open.
    {
        auto other = openAnother();
        // Every value is chosen to differ from what the dialog loaded: the flag is inverted and
        // the price type raised by 3. A save that wrote the whole loaded row back would therefore
        // undo at least one of them visibly.
        other->execute(
            QStringLiteral("UPDATE AcctInfo SET IsStart = ?, StartDate = ?, StkPriceType = ?, "
                           "AcctName = ?, DBName = ?, PubData = ?"),
            {!sessionStart, QStringLiteral("2025-07-01"), sessionPriceType + 3,
             QStringLiteral("别的帐套"), QStringLiteral("otherdb"), QStringLiteral("公共")});
    }
    p.DBEdit1->setText(QStringLiteral("西方贸易"));
    p.BtSave->click();
    ASSERT_EQ(p.result(), QDialog::Accepted) << dialogs.lastMessage().toStdString();
    // Only CorpName comes from the dialog; the other six columns are the other workstation's. The
    // flag is expected inverted, so a session that started with false finds 1 here.
    EXPECT_EQ(rows(QStringLiteral("SELECT CorpName, IsStart, StartDate, StkPriceType, AcctName, "
                                  "DBName, PubData FROM AcctInfo")),
              QStringList{QStringLiteral("西方贸易|%1|2025-07-01|%2|别的帐套|otherdb|公共")
                              .arg(sessionStart ? 0 : 1)
                              .arg(sessionPriceType + 3)});
    // The session keeps its own opening flag, date and price basis.
    EXPECT_EQ(Rt().CorpName, QStringLiteral("西方贸易"));
    EXPECT_EQ(Rt().IsStart, sessionStart);
    EXPECT_EQ(Rt().StartDate, sessionDate);
    EXPECT_EQ(Rt().StkPriceType, sessionPriceType);
}

TEST_P(LogAndParametersTest, MnemonicCodesOnlyWhereThereAreNone) {
    dm().execute(QStringLiteral("DELETE FROM Goods"));
    dm().execute(QStringLiteral("DELETE FROM Client"));
    // G1 lacks PY but has an old WB, G2 has all its codes, G3 has an empty name, and G4 has blanks
    // around its name.
    dm().execute(
        QStringLiteral("INSERT INTO Goods (Id, Name, PY, WBH, WB) VALUES "
                       "('G1', '电动机', NULL, NULL, 'OLD'), ('G2', '水泵', 'SB', 'X', 'Y'), "
                       "('G3', '', NULL, NULL, NULL), ('G4', ' 阀 ', NULL, NULL, NULL)"));
    dm().execute(
        QStringLiteral("INSERT INTO Client (Id, Name, IsClient, IsSupplier) VALUES "
                       "('C1', '客户甲', 1, 0), ('S1', '供应乙', 0, 1)"));
    const auto codes = [](const QString& name) {
        return ImeCodes{QStringLiteral("py-") + name, QStringLiteral("wbh-") + name,
                        QStringLiteral("wb-") + name};
    };
    QList<QPair<int, int>> progress;
    // The result counts rows written: G1 and G4. G2 already has a PY and G3 has no name to code.
    // An empty PY alone decides, and then all three columns are written, which is why G1 loses its
    // 'OLD'.
    EXPECT_EQ(FillMnemonicCodes(dm(), MnemonicTable::Goods, codes,
                                [&](int pos, int n) { progress << qMakePair(pos, n); }),
              2);
    // A name is taken as stored, blanks around it included.
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, PY, WBH, WB FROM Goods ORDER BY Id")),
              (QStringList{QStringLiteral("G1|py-电动机|wbh-电动机|wb-电动机"),
                           QStringLiteral("G2|SB|X|Y"), QStringLiteral("G3|||"),
                           QStringLiteral("G4|py- 阀 |wbh- 阀 |wb- 阀 ")}));
    // One call with -1 announces the total before the work; then the position advances for every
    // row read, skipped ones included, so it reaches 4 of 4 although only two were written.
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{-1, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // Each row is written as it is done: a failure at a later row keeps the
    // codes of the rows before it.
    dm().execute(QStringLiteral("UPDATE Goods SET PY = NULL WHERE Id IN ('G1', 'G2')"));
    // G1 is coded first, then the coder throws at G2 and the exception must reach the caller. G4
    // still has its code from the first run.
    EXPECT_THROW(FillMnemonicCodes(dm(), MnemonicTable::Goods,
                                   [&](const QString& name) {
                                       if (name == QStringLiteral("水泵"))
                                           throw std::runtime_error("no codes");
                                       return codes(name);
                                   }),
                 std::runtime_error);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, PY FROM Goods ORDER BY Id")),
              (QStringList{QStringLiteral("G1|py-电动机"), QStringLiteral("G2|"),
                           QStringLiteral("G3|"), QStringLiteral("G4|py- 阀 ")}));
    // "供应商资料" is the supplier list; "客户资料" every row of Client, a
    // partner flagged as a supplier only too.
    dm().execute(QStringLiteral("DELETE FROM Supplier"));
    dm().execute(
        QStringLiteral("INSERT INTO Supplier (Id, Name, PY) VALUES ('P1', '供应丙', NULL), "
                       "('P2', '供应丁', 'GYD')"));
    EXPECT_EQ(FillMnemonicCodes(dm(), MnemonicTable::Suppliers, codes), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, PY FROM Supplier ORDER BY Id")),
              (QStringList{QStringLiteral("P1|py-供应丙"), QStringLiteral("P2|GYD")}));
    // The supplier run must leave Client alone, even S1 with its supplier flag.
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, PY FROM Client ORDER BY Id")),
              (QStringList{QStringLiteral("C1|"), QStringLiteral("S1|")}));
    EXPECT_EQ(FillMnemonicCodes(dm(), MnemonicTable::Customers, codes), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, PY FROM Client ORDER BY Id")),
              (QStringList{QStringLiteral("C1|py-客户甲"), QStringLiteral("S1|py-供应乙")}));

    // The dialog's button: "生成成功!" also with no box ticked.
    TFrmParameter p;
    p.show();
    // Nothing is ticked, so this checks only that the button reports success when there is no
    // table to fill.
    p.Button1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("生成成功!"));
}

TEST_P(LogAndParametersTest, AccountOpeningAndItsUndoWhileNoDocumentExists) {
    LoadAcctInfoIntoSettings(dm());
    // Forces the unopened state whatever the loaded row says, because the form decides by this
    // setting whether "开帐" is enabled.
    Rt().IsStart = false;
    TFrmStartAcct f;
    f.show();
    EXPECT_TRUE(f.BitBtn1->isEnabled());
    f.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("开帐成功!"));
    EXPECT_TRUE(Rt().IsStart);
    // Opening writes the flag and the start date to the table as well as switching the run-time
    // setting.
    EXPECT_EQ(rows(QStringLiteral("SELECT IsStart, StartDate FROM AcctInfo")),
              QStringList{QStringLiteral("1|2026-03-20")});
    f.BitBtn2->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("反开帐成功!"));
    EXPECT_FALSE(Rt().IsStart);
    // One purchase receipt is business data.
    f.BitBtn1->click();
    // Inserted directly, without stock or money postings: the bare row in GoodsIn is enough to
    // block the undo.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates) VALUES ('JH260320001', '2026-03-20')"));
    f.BitBtn2->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("已经有业务数据,不能反开帐"));
    // After the refusal the setting and the stored flag must both still say opened; changing just
    // one would set the session against the database.
    EXPECT_TRUE(Rt().IsStart);
    EXPECT_EQ(text(QStringLiteral("SELECT IsStart FROM AcctInfo")), QStringLiteral("1"));
    // Shown on an opened account set, "开帐" is off and stays off after
    // "反开帐"; "反开帐" is always on.
    dm().execute(QStringLiteral("DELETE FROM GoodsIn"));
    // A second form, built while the setting says opened and after the blocking receipt is gone,
    // so its undo can succeed.
    TFrmStartAcct opened;
    opened.show();
    EXPECT_FALSE(opened.BitBtn1->isEnabled());
    ASSERT_TRUE(opened.BitBtn2->isEnabled());
    opened.BitBtn2->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("反开帐成功!"));
    EXPECT_FALSE(opened.BitBtn1->isEnabled());
}

// Instantiates the parameterised tests for each database engine; without it the TEST_P bodies
// would have no parameters to run with.
ERP_ON_BOTH_ENGINES(LogAndParametersTest);

}  // namespace
}  // namespace erp::admin_test
