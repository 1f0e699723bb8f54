// The voucher vocabularies (expense items, summary phrases, income and
// expense types) and the separate supplier list, on the sample account set.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "master/uFareData.h"
#include "master/uSortData.h"
#include "master/uSupplierData.h"
#include "platform/db/DataSet.h"
#include "tests/master/MasterFixture.h"

using namespace erp::master;

namespace erp::test {
namespace {

class VocabularySupplierTest : public MasterTest {};

QLineEdit* lineEdit(QWidget& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// One scripted run of an edit dialog: each step types the code (and picks a
// type), presses "保存退出" and expects a message, or none when it was saved.
struct VocabStep {
    const char* code;
    int typeIndex;        // -1: leave the choice as it is
    const char* message;  // nullptr: saved and closed
};

struct VocabCase {
    const char* name;
    std::function<TFrmMasterList*()> make;
    const char* table;
    const char* caption;
    const char* existing;  // a row that is there before
    std::vector<VocabStep> addSteps;
    const char* duplicate;
};

template <typename F>
VocabCase vocab(const char* name, F make, const char* table, const char* caption,
                const char* existing, std::vector<VocabStep> steps, const char* duplicate) {
    return {name,     [make] { return static_cast<TFrmMasterList*>(make()); },
            table,    caption,
            existing, std::move(steps),
            duplicate};
}

TEST_P(VocabularySupplierTest, VocabulariesRefuseDuplicateTextsOnAddOnlyAndRequireWhatEachSays) {
    ScriptedDialogs dialogs;
    for (const char* table : {"Fare", "BriefSet", "OtherType"})  // the sample's own rows
        dm().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    dm().execute(QStringLiteral("INSERT INTO Fare (Id, Type) VALUES (?, ?)"),
                 {QStringLiteral("运费"), QStringLiteral("支出")});
    dm().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES (?)"),
                 {QStringLiteral("付货款")});
    dm().execute(QStringLiteral("INSERT INTO OtherType (Id, Type) VALUES (?, ?)"),
                 {QStringLiteral("利息"), QStringLiteral("收入")});
    // A voucher line that uses the expense item's text.
    dm().execute(QStringLiteral("INSERT INTO DetailFare (FundBillNo, FareId) VALUES ('FY0001', ?)"),
                 {QStringLiteral("运费")});

    const std::vector<VocabCase> cases = {
        vocab(
            "expense items", [] { return new TFrmFareData; }, "Fare", "费用设置", "运费",
            {{"运费", 1, "该费用已重复！请重新录入"}, {"装卸费", 1, nullptr}},
            "该费用已重复！请重新录入"),
        vocab(
            "summary phrases", [] { return new TFrmBriefSetData; }, "BriefSet", "摘要设置",
            "付货款",
            {{"", -1, "摘要名称必须填写！"},
             {"付货款", -1, "该摘要名称已重复！请重新录入"},
             {"收货款", -1, nullptr}},
            "该摘要名称已重复！请重新录入"),
        vocab(
            "income and expense types", [] { return new TFrmOtherTypeData; }, "OtherType",
            "其他收支设置", "利息",
            {{"罚款", -1, "支付方式和类型必须填写！"},  // a new row has no choice
             {"利息", 1, "该支付方式已重复！请重新录入"},
             {"罚款", 1, nullptr}},
            "该支付方式已重复！请重新录入"),
    };
    for (const VocabCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        std::unique_ptr<TFrmMasterList> list(c.make());
        list->show();
        QApplication::processEvents();
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_FALSE(list->ChkAdd->isVisible());

        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmMasterEdit*>(d);
            for (const VocabStep& step : c.addSteps) {
                dialogs.clear();
                lineEdit(e, "EditCode")->setText(QString::fromUtf8(step.code));
                if (step.typeIndex >= 0)
                    e.findChild<QComboBox*>(QStringLiteral("CbxType"))
                        ->setCurrentIndex(step.typeIndex);
                e.BtSaveExit->click();
                if (step.message)
                    EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(step.message)) << step.code;
                else
                    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.lastMessage().toStdString();
            }
            return d->result();
        });
        list->BtAdd->click();
        const QString added = QString::fromUtf8(c.addSteps.back().code);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?").arg(table), {added}),
                  1);
        if (table != QStringLiteral("BriefSet")) {
            EXPECT_EQ(
                dm().scalar(QStringLiteral("SELECT Type FROM %1 WHERE Id = ?").arg(table), {added})
                    .toString(),
                QStringLiteral("支出"));
        }

        // A change is not tested against the other rows: one to another row's text fails
        // on the table's key; a change to a new text renames only the row itself.
        ASSERT_TRUE(list->LocateId(QString::fromUtf8(c.existing)));
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmMasterEdit*>(d);
            dialogs.clear();
            lineEdit(e, "EditCode")->setText(added);
            e.BtSaveExit->click();
            EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("存盘失败！")))
                << dialogs.lastMessage().toStdString();
            EXPECT_NE(dialogs.lastMessage(), QString::fromUtf8(c.duplicate));
            lineEdit(e, "EditCode")->setText(QStringLiteral("改名"));
            e.BtSaveExit->click();
            return d->result();
        });
        list->BtEdit->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?").arg(table),
                        {QString::fromUtf8(c.existing)}),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?").arg(table),
                        {QStringLiteral("改名")}),
                  1);
        // Every row may be deleted.
        ASSERT_TRUE(list->LocateId(QStringLiteral("改名")));
        dialogs.answer(true);
        list->BtDelete->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        list->closeForm();
    }
    // An expense item with an empty text passes the dialog; the table takes it.
    {
        TFrmMasterEdit e(FareEditConfig());
        e.EditMode = 1;
        e.show();
        QApplication::processEvents();
        dialogs.clear();
        // A new item starts without a type, as an income type does; the
        // choice is "收入" or "支出", nothing else.
        auto* type = e.findChild<QComboBox*>(QStringLiteral("CbxType"));
        EXPECT_TRUE(type->currentText().isEmpty());
        EXPECT_EQ(type->count(), 2);
        EXPECT_EQ(type->itemText(0), QStringLiteral("收入"));
        EXPECT_EQ(type->itemText(1), QStringLiteral("支出"));
        type->setCurrentIndex(1);
        e.BtSaveExit->click();
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fare WHERE Id = ''")), 1);
    }
    // The voucher keeps the text it was saved with.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailFare WHERE FareId = ?"),
                    {QStringLiteral("运费")}),
              1);
    // The expense and type lists log entry and exit under their module names; the
    // summary-phrase list sets itself up and logs only an exit that names no module.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = ?"),
                    {QStringLiteral("费用设置")}),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = ?"),
                    {QStringLiteral("摘要设置")}),
              0);
}

TEST_P(VocabularySupplierTest, SupplierListMessagesSearchRenameAndDeleteGuard) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO SupplierSort (sKey, SortName, ParentKey) VALUES "
                                "('01', ?, ''), ('0101', ?, '01'), ('02', ?, '')"),
                 {QStringLiteral("原料"), QStringLiteral("钢材"), QStringLiteral("包装")});
    dm().execute(QStringLiteral("INSERT INTO Supplier (Id, Name, SortCode, SortName) VALUES "
                                "('S01', ?, '0101', ?), ('S02', ?, '02', ?)"),
                 {QStringLiteral("宏达钢铁"), QStringLiteral("钢材"), QStringLiteral("纸箱厂"),
                  QStringLiteral("包装")});
    // A purchase of the partner whose code the supplier shares.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier) VALUES "
                       "('JH0001', '2024-01-05', 'S01')"));
    TFrmSupplierData list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("供应商资料"));
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));

    // Search: text in code or name, or the picked category and those below it.
    list.EditFind->setText(QStringLiteral("纸"));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    list.EditFind->setText(QStringLiteral("纸 "));  // a blank typed is part of the text
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    list.EditFind->setText(QStringLiteral("原料"));
    list.EditFind->setToolTip(QStringLiteral("01"));
    list.SbtFind->click();
    EXPECT_EQ(list.CurrentId(), QStringLiteral("S01"));
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    list.EditFind->clear();
    list.SbtFind->click();
    // The category button with nothing picked empties the search and lists every supplier.
    list.EditFind->setText(QStringLiteral("纸"));
    list.EditFind->setToolTip(QStringLiteral("02"));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    list.SbtSort->click();
    EXPECT_EQ(list.EditFind->text(), QString());
    EXPECT_EQ(list.EditFind->toolTip(), QString());
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));

    struct Refusal {
        const char* code;
        const char* name;
        const char* message;
    };
    const Refusal refusals[] = {
        {"S03", "", "供应商编码和名称必须填写！"},
        {"S0000000000000000000000000000000", "新供应商", "供应商编码不能超过30位！"},
        {"S02", "新供应商", "该供应商已有重码！请重新录入"},
    };
    Rt().SysDate = QDate(2024, 3, 1);
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmSupplierDataEdit*>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("供应商"));
        // The category edit takes twenty characters typed; a picked name shows whole.
        QTest::keyClicks(e.EditSort, QString(25, QLatin1Char('x')));
        EXPECT_EQ(e.EditSort->text(), QString(20, QLatin1Char('x')));
        const QString longName(25, QChar(0x6750));
        dialogs.onDialog([&](QDialog* picker) {
            auto* sorts = dynamic_cast<TFrmSortData*>(picker);
            EXPECT_NE(sorts, nullptr);
            if (sorts) {
                sorts->SelectedCode = QStringLiteral("02");
                sorts->SelectedName = longName;
            }
            return int(QDialog::Accepted);
        });
        e.SpeedButton2->click();
        EXPECT_EQ(e.EditSort->text(), longName);
        EXPECT_EQ(e.EditSort->toolTip(), QStringLiteral("02"));
        for (const Refusal& r : refusals) {
            lineEdit(e, "EditCode")->setText(QString::fromUtf8(r.code));
            lineEdit(e, "EditName")->setText(QString::fromUtf8(r.name));
            e.BtSaveExit->click();
            EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(r.message)) << r.code;
        }
        // Thirty Chinese characters are a code the column holds.
        lineEdit(e, "EditCode")->setText(QStringLiteral("A") + QString(30, QChar(0x4F9B)));
        lineEdit(e, "EditName")->setText(QStringLiteral("新供应商"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("供应商编码不能超过30位！"));
        dialogs.clear();
        lineEdit(e, "EditCode")->setText(QStringLiteral("A") + QString(29, QChar(0x4F9B)));
        lineEdit(e, "EditName")->setText(QStringLiteral("长编码"));
        e.BtSaveAdd->click();
        EXPECT_TRUE(dialogs.messages().isEmpty());
        // The next proposal follows the highest code, not the one just saved.
        EXPECT_EQ(lineEdit(e, "EditCode")->text(), QStringLiteral("S03"));
        lineEdit(e, "EditName")->setText(QStringLiteral("新供应商"));
        lineEdit(e, "EditFirstOwe")->clear();
        e.EditSort->setText(QStringLiteral("包装"));
        e.EditSort->setToolTip(QStringLiteral("02"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.ChkAdd->setChecked(true);
    list.BtAdd->click();
    list.ChkAdd->setChecked(false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE Id = ?"),
                    {QStringLiteral("A") + QString(29, QChar(0x4F9B))}),
              1);
    QSqlQuery row =
        dm().select(QStringLiteral("SELECT SortCode, FirstDate, FirstOwe, PY FROM "
                                   "Supplier WHERE Id = 'S03'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("02"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("2024-03-01"));
    EXPECT_DOUBLE_EQ(row.value(2).toDouble(), 0.0);

    // A rename changes the supplier's own row and no partner document.
    ASSERT_TRUE(list.LocateId(QStringLiteral("S01")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmSupplierDataEdit*>(d);
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("钢材"));
        lineEdit(e, "EditCode")->setText(QStringLiteral("S11"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE Id = 'S11'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Supplier = 'S01'")), 1);

    // Delete: refused while a receipt names the code, allowed otherwise.
    dm().execute(QStringLiteral("UPDATE GoodsIn SET Supplier = 'S11'"));
    ASSERT_TRUE(list.LocateId(QStringLiteral("S11")));
    dialogs.clear();
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该供应商还有业务数据,不能删除!"));
    ASSERT_TRUE(list.LocateId(QStringLiteral("S02")));
    dialogs.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier")), 3);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    list.closeForm();
}

// A supplier's code and texts are stored as typed, blanks included, shown
// as stored and saved again unchanged; the delete guard asks the receipts for
// the code as stored.
TEST_P(VocabularySupplierTest, ASupplierIsStoredShownAndSavedAgainAsTyped) {
    ScriptedDialogs dialogs;
    // A receipt of the partner whose code is the supplier's without its blanks.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier) VALUES "
                       "('JH0001', '2024-01-05', 'S05')"));
    const struct {
        const char* edit;
        const char* column;
        const char* typed;
    } texts[] = {{"EditCode", "Id", " S05 "},       {"EditName", "Name", " 新供应商 "},
                 {"EditContact", "Contact", "王 "}, {"EditTel", "Tel", " 8801"},
                 {"EditBank", "Bank", "工行  "},    {"EditSort", "SortName", " 钢材 "}};
    // The stored texts as they are, blanks included.
    const auto stored = [&] {
        QStringList columns;
        for (const auto& t : texts) columns << QString::fromLatin1(t.column);
        QSqlQuery q =
            dm().select(QStringLiteral("SELECT %1, Remarks FROM Supplier WHERE Name LIKE ?")
                            .arg(columns.join(QStringLiteral(", "))),
                        {QStringLiteral("%新供应商%")});
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i <= int(columns.size()); ++i) cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    QStringList typed;
    for (const auto& t : texts) typed << QString::fromUtf8(t.typed);
    typed << QStringLiteral(" 备注 \n");
    TFrmSupplierData list;
    list.show();
    QApplication::processEvents();
    dialogs.onDialog([&](QDialog* d) {
        for (const auto& t : texts) lineEdit(*d, t.edit)->setText(QString::fromUtf8(t.typed));
        d->findChild<QPlainTextEdit*>(QStringLiteral("EditRemarks"))
            ->setPlainText(QStringLiteral(" 备注 \n"));
        static_cast<TFrmSupplierDataEdit*>(d)->BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_EQ(stored(), QStringList{typed.join(QLatin1Char('|'))});

    EXPECT_FALSE(list.LocateId(QStringLiteral("S05")));
    ASSERT_TRUE(list.LocateId(QStringLiteral(" S05 ")));
    dialogs.onDialog([&](QDialog* d) {
        for (const auto& t : texts)
            EXPECT_EQ(lineEdit(*d, t.edit)->text(), QString::fromUtf8(t.typed)) << t.edit;
        static_cast<TFrmSupplierDataEdit*>(d)->BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_EQ(stored(), QStringList{typed.join(QLatin1Char('|'))});

    ASSERT_TRUE(list.LocateId(QStringLiteral(" S05 ")));
    dialogs.answer(true);  // "是否删除此记录？"
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE Name LIKE ?"),
                    {QStringLiteral("%新供应商%")}),
              0);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    list.closeForm();
}

}  // namespace

ERP_ON_BOTH_ENGINES(VocabularySupplierTest);

}  // namespace erp::test
