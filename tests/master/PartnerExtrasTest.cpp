// Partner extras: the detail pop-ups of a document's customer or supplier with
// their remarks dialogs, the partner dialog's category, copy and role rules,
// the partner list's category tree, and the supplier categories.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "master/MasterForms.h"
#include "master/uClientData.h"
#include "master/uPartnerDetail.h"
#include "master/uSupplierSort.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/EscKeys.h"

using namespace erp::master;

namespace erp::test {
namespace {

class PartnerExtrasTest : public MasterTest {};

// Double-clicks a memo and answers the remarks dialog that opens: the new
// text with OK, or Cancel when `text` is null.
void editRemarksThroughMemo(ScriptedDialogs& dialogs, QPlainTextEdit* remarks,
                            const QString& expectedCaption, const QString& text) {
    dialogs.onDialog([=](QDialog* d) {
        auto* memo = dynamic_cast<TFrmPartnerMemo*>(d);
        EXPECT_NE(memo, nullptr);
        if (!memo) return int(QDialog::Rejected);
        EXPECT_EQ(d->windowTitle(), expectedCaption);
        EXPECT_EQ(memo->Memo1->toPlainText(), remarks->toPlainText());
        if (text.isNull()) {
            memo->BtCancel->click();
        } else {
            memo->Memo1->setPlainText(text);
            memo->BtOk->click();
        }
        return d->result();
    });
    QTest::mouseDClick(remarks->viewport(), Qt::LeftButton);
}

TEST_P(PartnerExtrasTest, DetailPopUpsShowThePartnerAndSaveOnlyTheirRemarks) {
    struct Case {
        const char* formClass;
        const char* caption;
        const char* memoCaption;
        const char* partner;
        const char* name;
    };
    const Case cases[] = {
        {forms::TFrmClientDetail, "客户资料", "客户备注", "C001", "华东电器商行"},
        {forms::TFrmSupplierDetail, "供应商资料", "供应商备注", "S001", "北方钢材厂"},
    };
    ClearMenuRegistrations();
    RegisterMasterForms();
    dm().execute(QStringLiteral("UPDATE Client SET Bank = ?, BankNo = ?, TaxNo = ?, Fax = ?, "
                                "Remarks = ?"),
                 {QStringLiteral("工商银行"), QStringLiteral(" 6222-01"), QStringLiteral("TX-9 "),
                  QStringLiteral("010-1"), QStringLiteral("老客户")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formClass);
        ScriptedDialogs dialogs;
        const QString id = QString::fromLatin1(c.partner);
        // Opened by class name, as the documents open it.
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.formClass)));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        bool found = false;
        ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), "LoadPartner", Q_RETURN_ARG(bool, found),
                                              Q_ARG(QString, id)));
        EXPECT_TRUE(found);
        EXPECT_EQ(form->property("PartnerId").toString(), id);
        auto edit = [&](const char* name) {
            return form->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        };
        EXPECT_EQ(edit("EditName"), QString::fromUtf8(c.name));
        // The fields show the row as stored, blanks and all.
        EXPECT_EQ(edit("EditBankNo"), QStringLiteral(" 6222-01"));
        EXPECT_EQ(edit("EditTaxNo"), QStringLiteral("TX-9 "));
        EXPECT_EQ(edit("EditFax"), QStringLiteral("010-1"));
        EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("EditTel"))->isReadOnly());
        auto* remarks = form->findChild<QPlainTextEdit*>(QStringLiteral("EditRemarks"));
        auto* save = form->findChild<QPushButton*>(QStringLiteral("SpeedButton1"));
        auto* exit = form->findChild<QPushButton*>(QStringLiteral("BtExit"));
        const QString memoCaption = QString::fromUtf8(c.memoCaption);

        dialogs.onDialog([&](QDialog* d) {
            // Cancel in the remarks dialog keeps the remarks; OK takes the text.
            editRemarksThroughMemo(dialogs, remarks, memoCaption, QString());
            EXPECT_EQ(remarks->toPlainText(), QStringLiteral("老客户"));
            editRemarksThroughMemo(dialogs, remarks, memoCaption, QStringLiteral("月结30天"));
            EXPECT_EQ(remarks->toPlainText(), QStringLiteral("月结30天"));
            save->click();
            // Changes after the save are lost with "退出(&E)".
            remarks->setPlainText(QStringLiteral("作废"));
            exit->click();
            return int(QDialog::Rejected);
        });
        ui::ExecModal(form.get());
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(dialogs.messages().isEmpty()) << "the save shows no message";
        EXPECT_EQ(
            dm().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = ?"), {id}).toString(),
            QStringLiteral("月结30天"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Remarks = ?"),
                        {QStringLiteral("月结30天")}),
                  1)
            << "only the pop-up's partner";

        // Reopened, it shows the saved remarks.
        std::unique_ptr<TFrmBaseD> again(CreateForm(QString::fromLatin1(c.formClass)));
        QMetaObject::invokeMethod(again.get(), "LoadPartner", Q_RETURN_ARG(bool, found),
                                  Q_ARG(QString, id));
        auto* againRemarks = again->findChild<QPlainTextEdit*>(QStringLiteral("EditRemarks"));
        EXPECT_EQ(againRemarks->toPlainText(), QStringLiteral("月结30天"));
        // Enter in the remarks starts a new line; in a read-only edit it presses "退出(&E)".
        again->show();
        QApplication::processEvents();
        againRemarks->setFocus();
        againRemarks->moveCursor(QTextCursor::End);
        QTest::keyClick(againRemarks, Qt::Key_Return);
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(againRemarks->toPlainText(), QStringLiteral("月结30天\n"));
        auto* tel = again->findChild<QLineEdit*>(QStringLiteral("EditTel"));
        tel->setFocus();
        QTest::keyClick(tel, Qt::Key_Return);
        EXPECT_FALSE(again->isVisible());
        dm().execute(QStringLiteral("UPDATE Client SET Remarks = ?"), {QStringLiteral("老客户")});
    }

    // A code that no row has: empty fields, and "保存" changes no row.
    TFrmSupplierDetail missing;
    EXPECT_FALSE(missing.LoadPartner(QStringLiteral("NONE")));
    EXPECT_TRUE(missing.EditName->text().isEmpty());
    EXPECT_TRUE(missing.EditRemarks->toPlainText().isEmpty());
    missing.EditRemarks->setPlainText(QStringLiteral("无"));
    missing.SpeedButton1Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Remarks = ?"),
                    {QStringLiteral("老客户")}),
              4);
    ClearMenuRegistrations();
}

// The partner list's tree filters by category with its sub-categories; the
// search matches code, name and the mnemonic codes and follows the role box.
// The dialog takes the tree's category for a new partner, picks another,
// copies the record saved last, and starts records after "保存增加" as
// customers; a refused save keeps what was typed; after a month closing the
// opening balances of an existing partner stay locked.
TEST_P(PartnerExtrasTest, PartnerCategoriesCopyRolesAndLockedOpeningBalances) {
    ScriptedDialogs dialogs;
    Rt().StartDate = QDate(2026, 1, 1);
    Rt().HasClosedMonth = true;
    dm().execute(
        QStringLiteral("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES "
                       "('0001', '华东区', '00'), ('000101', '上海', '0001'), "
                       "('0002', '华南区', '00')"));
    dm().execute(
        QStringLiteral("UPDATE Client SET SortCode = '000101', SortName = '上海' "
                       "WHERE Id = 'C001'"));
    TFrmClientData list;
    list.show();
    QApplication::processEvents();
    QTreeWidgetItem* root = list.Tvtemp->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* east = root->child(0);
    ASSERT_EQ(east->childCount(), 1);
    EXPECT_EQ(east->child(0)->text(0), QStringLiteral("上海"));

    list.Tvtemp->setCurrentItem(east);
    list.TvtempClick();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1")) << "the sub-category's partner counts";
    list.CbxType->setCurrentIndex(2);  // suppliers: the search runs at once
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    list.CbxType->setCurrentIndex(0);
    list.Tvtemp->setCurrentItem(root);
    list.EditFind->setText(QStringLiteral("FYGQ"));  // C002's WB
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    list.EditFind->clear();
    list.Tvtemp->setCurrentItem(east);
    list.SbtFind->click();

    list.ChkAdd->setChecked(true);
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmClientDataEdit*>(d);
        auto text = [&](const char* name) -> QLineEdit* {
            return e.findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        auto* isClient = e.findChild<QCheckBox*>(QStringLiteral("IsClient"));
        EXPECT_EQ(text("EditCode")->text(), QStringLiteral("S003"));
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("华东区"));
        EXPECT_EQ(e.EditSort->toolTip(), QStringLiteral("0001"));
        EXPECT_FALSE(isClient->isChecked()) << "the first new record has no role";
        EXPECT_TRUE(text("EditFirstOwe")->isEnabled()) << "a new partner takes opening balances";

        // A refused save keeps the typed code.
        text("EditName")->clear();
        e.BtSaveAdd->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("客户编码和名称必须填写！"));
        EXPECT_EQ(text("EditCode")->text(), QStringLiteral("S003"));

        text("EditName")->setText(QStringLiteral("浦东机电"));
        text("EditTel")->setText(QStringLiteral("021-1"));
        text("EditSFirstOwe")->clear();
        text("EditBeliveSum")->setText(QStringLiteral("5000"));
        dialogs.onDialog([](QDialog* picker) {
            auto& sorts = *static_cast<TFrmSortData*>(picker);
            EXPECT_EQ(sorts.windowTitle(), QStringLiteral("往来单位分类"));
            sorts.Tvtemp->setCurrentItem(sorts.nodeOf(QStringLiteral("000101")));
            sorts.TbtOk->click();
            return picker->result();
        });
        e.SpeedButton2->click();
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("上海"));
        auto* remarks = e.findChild<QPlainTextEdit*>(QStringLiteral("EditRemarks"));
        editRemarksThroughMemo(dialogs, remarks, QStringLiteral("客户备注"),
                               QStringLiteral("新开户"));
        EXPECT_EQ(remarks->toPlainText(), QStringLiteral("新开户"));
        e.ChkCopy->setChecked(true);
        e.BtSaveAdd->click();

        // The copy of the record saved last, under the next code.
        EXPECT_EQ(text("EditCode")->text(), QStringLiteral("S004"));
        EXPECT_EQ(text("EditName")->text(), QStringLiteral("浦东机电"));
        EXPECT_EQ(text("EditTel")->text(), QStringLiteral("021-1"));
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("上海"));
        EXPECT_EQ(e.EditSort->toolTip(), QStringLiteral("000101"));
        EXPECT_EQ(remarks->toPlainText(), QStringLiteral("新开户"));
        EXPECT_FALSE(isClient->isChecked()) << "copied";
        text("EditName")->setText(QStringLiteral("浦西机电"));
        e.ChkCopy->setChecked(false);
        e.BtSaveAdd->click();

        // Without the copy: the tree's category and the customer role.
        EXPECT_EQ(text("EditCode")->text(), QStringLiteral("S005"));
        EXPECT_TRUE(text("EditName")->text().isEmpty());
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("华东区"));
        EXPECT_TRUE(isClient->isChecked());
        e.BtCancelExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());

    QSqlQuery row =
        dm().select(QStringLiteral("SELECT SortCode, SortName, SFirstOwe, BeliveSum, "
                                   "FirstDate, PY, IsClient, Remarks FROM Client "
                                   "WHERE Id = 'S003'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("000101"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("上海"));
    EXPECT_FALSE(row.value(2).isNull()) << "an empty opening payable is stored as 0";
    EXPECT_DOUBLE_EQ(row.value(2).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(row.value(3).toDouble(), 5000.0);
    EXPECT_EQ(row.value(4).toString().left(10), QStringLiteral("2026-01-01"));
    EXPECT_EQ(row.value(5).toString(), GetImeCodes(QStringLiteral("浦东机电")).PY);
    EXPECT_EQ(row.value(6).toInt(), 0);
    EXPECT_EQ(row.value(7).toString(), QStringLiteral("新开户"));
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = 'S004'")).toString(),
              QStringLiteral("浦西机电"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Id = 'S005'")), 0);

    // Modify: the row's category shows; the opening balances are locked.
    ASSERT_TRUE(list.LocateId(QStringLiteral("C001")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmClientDataEdit*>(d);
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("上海"));
        EXPECT_FALSE(e.findChild<QLineEdit*>(QStringLiteral("EditFirstOwe"))->isEnabled());
        EXPECT_FALSE(e.findChild<QLineEdit*>(QStringLiteral("EditSFirstOwe"))->isEnabled());
        e.BtCancelExit->click();
        return d->result();
    });
    list.BtEdit->click();
    list.closeForm();
}

// A move refused for a taken code keeps the row's old code as the one to
// rename from: the new code chosen afterwards still reaches the books.
TEST_P(PartnerExtrasTest, RefusedMoveKeepsTheRenameOfTheRow) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("INSERT INTO GsInOutDlt (GoodsId, StorageNo, Client) VALUES "
                       "('A0001', '01', 'C001')"));
    TFrmClientData list;
    list.show();
    QApplication::processEvents();
    ASSERT_TRUE(list.LocateId(QStringLiteral("C001")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmClientDataEdit*>(d);
        auto* code = e.findChild<QLineEdit*>(QStringLiteral("EditCode"));
        code->setText(QStringLiteral("C002"));
        e.NavNext->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该客户已有重码！请重新录入"));
        EXPECT_EQ(e.OldCode, QStringLiteral("C001"));
        code->setText(QStringLiteral("K009"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Id = 'K009'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE Client = 'K009'")), 1);
    list.closeForm();
}

// Supplier categories: codes as in every category tree; a delete is refused
// while a row of a separate supplier table is in the category, and a rename
// leaves the suppliers' copies of the name.
TEST_P(PartnerExtrasTest, SupplierCategoriesGuardTheSupplierTable) {
    ScriptedDialogs dialogs;
    TFrmSupplierSort form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("供应商分类"));
    for (const char* name : {"钢材", "包材"}) {
        form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("00")));
        dialogs.onDialog([name](QDialog* d) {
            auto* e = static_cast<TFrmSortSetEdit*>(d);
            e->EditName->setText(QString::fromUtf8(name));
            e->BtOk->click();
            return d->result();
        });
        form.TbtAdd->click();
    }
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM SupplierSort WHERE sKey IN ('0001', '0002')")),
        2);

    dm().execute(
        QStringLiteral("INSERT INTO Supplier (Id, Name, SortCode, SortName) "
                       "VALUES ('G01', '宏达', '0001', '钢材')"));
    form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("0001")));
    dialogs.onDialog([](QDialog* d) {
        auto* e = static_cast<TFrmSortSetEdit*>(d);
        e->EditName->setText(QStringLiteral("钢铁"));
        e->BtOk->click();
        return d->result();
    });
    form.TbtEdit->click();
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT SortName FROM SupplierSort WHERE sKey = '0001'"))
                  .toString(),
              QStringLiteral("钢铁"));
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT SortName FROM Supplier")).toString(),
              QStringLiteral("钢材"));
    form.TbtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该类别还有供应商数据,不能删除!"));
    EXPECT_NE(form.nodeOf(QStringLiteral("0001")), nullptr);

    form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("0002")));
    dialogs.answer(true);
    form.TbtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierSort")), 1);
    EXPECT_EQ(form.nodeOf(QStringLiteral("0002")), nullptr);
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // As a picker, Enter on the tree chooses the node and closes.
    TFrmSupplierSort picker;
    picker.PickMode = 1;
    dialogs.onDialog([](QDialog* d) {
        auto& p = *static_cast<TFrmSortData*>(d);
        p.Tvtemp->setCurrentItem(p.nodeOf(QStringLiteral("0001")));
        p.Tvtemp->setFocus();
        QTest::keyClick(p.Tvtemp, Qt::Key_Return);
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&picker), int(QDialog::Accepted));
    EXPECT_EQ(picker.SelectedCode, QStringLiteral("0001"));
    EXPECT_EQ(picker.SelectedName, QStringLiteral("钢铁"));
}

// The detail pop-up closes by Esc from its read-only edits, not from the
// remarks or its buttons; the remarks dialog from its memo, not its buttons.
TEST_P(PartnerExtrasTest, EscClosesPopUpsFromTheirFieldsOnly) {
    ScriptedDialogs dialogs;
    struct Case {
        bool memo;
        const char* control;
        bool closes;
    };
    for (const Case& c : {Case{false, "EditTel", true}, Case{false, "EditName", true},
                          Case{false, "EditRemarks", false}, Case{false, "SpeedButton1", false},
                          Case{true, "Memo1", true}, Case{true, "BtOk", false}}) {
        SCOPED_TRACE(c.control);
        std::unique_ptr<TFrmBaseD> form;
        if (c.memo)
            form = std::make_unique<TFrmClientMemo>();
        else
            form = std::make_unique<TFrmClientDetail>();
        EXPECT_EQ(EscClosesFrom(*form, c.control), c.closes);
    }
}

ERP_ON_BOTH_ENGINES(PartnerExtrasTest);

}  // namespace
}  // namespace erp::test
