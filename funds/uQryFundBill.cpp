/*
 * Lists the vouchers of one kind at a time with their lines, and reviews or reverses them. The
 * table kKinds describes each kind; setKind copies its row into the window's fields, and the
 * query, the line reading, the right checks and the review work from those. BtFindClick gets a
 * condition from the kind's dialog and RunQuery turns it into the list. Reviews and reversals
 * write to the database and then correct the affected rows in place, without reading the list
 * again.
 */
#include "funds/uQryFundBill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ColumnLayout.h"
#include "frame/FrmBaseCond.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/ReviewMark.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "funds/FundCondDlg.h"
#include "funds/core/FundBank.h"
#include "funds/core/FundGetPay.h"
#include "funds/core/FundItems.h"
#include "funds/core/FundRuntime.h"
#include "funds/core/FundStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::funds {

namespace {

// One row per voucher kind. item and title are UTF-8 text for the user, the others plain Latin
// names; a null pointer means the kind has no such thing.
struct FundListKind {
    const char* item;         // CmbType
    const char* title;        // the window's and the list's title
    const char* master;       // master table
    const char* detail;       // line table (none for transfers)
    const char* upper;        // upper layout
    const char* lower;        // lower layout (none: unchanged)
    const char* module;       // rights module
    const char* dialog;       // condition dialog class
    const char* partyColumn;  // the master's party column
    const char* partyName;    // the list's column of the party's name
};

// The order is fixed: setKind uses a Kind value as the index, and kindItems fills the combo box
// from the same rows. A new kind has to take the same position in both the enum and this table.
const FundListKind kKinds[] = {
    {"销售收款单", "单据查询--销售收款单", "GoodsGet", "DetailGet", "GoodsGet", "DetailGet1",
     "frmFundGet", forms::TFrmGetCondDlt1, "Client", "ClientName"},
    {"进货付款单", "单据查询--进货付款单", "GoodsPay", "DetailPay", "GoodsPay", "DetailPay1",
     "frmFundPay", forms::TFrmPayCondDlt1, "Supplier", "SupplierName"},
    {"费用单", "单据查询--费用单", "GoodsFare", "DetailFare", "GoodsFare", "DetailFare",
     "frmOtherFare", forms::TFrmFareCondDlt1, "Client", "ClientName"},
    {"其他收入", "单据查询--其他收入单", "GoodsIncome", "DetailIncome", "GoodsIncome",
     "DetailIncome", "frmOtherIncome", forms::TFrmInComeCondDlt1, "Client", "ClientName"},
    {"其他支出", "单据查询--其他支出单", "GoodsOutcome", "DetailOutcome", "GoodsOutcome",
     "DetailOutcome", "frmOtherOutcome", forms::TFrmInComeCondDlt1, "Client", "ClientName"},
    {"银行存取款", "单据查询--银行存取款", "GoodsBank", nullptr, "QryOtherBankDlt", nullptr,
     "FrmOtherBank", forms::TFrmBankCond, nullptr, nullptr},
};

// Turns the null entries of kKinds into empty strings, which readLinesOf relies on when it tests
// DetailTable.
QString latin(const char* text) {
    return text ? QString::fromLatin1(text) : QString();
}

QStringList kindItems() {
    QStringList items;
    for (const FundListKind& k : kKinds) items << QString::fromUtf8(k.item);
    return items;
}

}  // namespace

TFrmQryFundBill::TFrmQryFundBill(QWidget* parent)
    : TMDIBaseBillList(parent,
                       {"FundBillNo", CountPlace::Above, 1, "N5", "N6", /*upperFooters=*/false},
                       kindItems()) {
    setObjectName(QStringLiteral("FrmQryFundBill"));
    setWindowTitle(QStringLiteral("财务单据"));
    resize(860, 560);
}

TFrmQryFundBill::~TFrmQryFundBill() = default;

// ---------------------------------------------------------------- set-up and kinds

void TFrmQryFundBill::InitForm() {
    TMDIBaseBillList::InitForm();
    // Setting an index that is already current emits no signal, so setKind is called explicitly to
    // load the first kind.
    CmbType->setCurrentIndex(Receipt);
    setKind(Receipt);
}

void TFrmQryFundBill::CmbTypeClick() {
    // With nothing selected the index is -1, which is bounded to 0, so kKinds is not read outside
    // its range.
    setKind(static_cast<Kind>(qBound(0, CmbType->currentIndex(), int(Bank))));
}

// Switches the window to another kind. Both queries are closed first, since their rows belong to
// the previous kind's tables, and the columns are built last, from the names set in between. No
// list is loaded here; that waits for BtFindClick.
void TFrmQryFundBill::setKind(Kind kind) {
    kind_ = kind;
    ADOQueryBill->close();
    AdoqBillDlt->close();
    const FundListKind& k = kKinds[kind];
    KindModule = latin(k.module);
    MasterLayout = latin(k.upper);
    MasterTable = latin(k.master);
    DetailTable = latin(k.detail);
    // Transfers have no lines, so the previous lower layout stays in place and the lower grid just
    // remains empty.
    if (k.lower) DetailLayout = latin(k.lower);
    CondDialogClass = latin(k.dialog);
    ListTitle = QString::fromUtf8(k.title);
    setWindowTitle(ListTitle);
    TableCode = MasterLayout;
    BuildGridColumns(/*withFooters=*/false);
    buildLowerColumns();
}

// ---------------------------------------------------------------- the lists

void TFrmQryFundBill::BtFindClick() {
    // A dialog class that is not registered gives no form, and apart from the transfers the method
    // then ends without a query.
    std::unique_ptr<TFrmBaseD> form(IsFormRegistered(CondDialogClass) ? CreateForm(CondDialogClass)
                                                                      : nullptr);
    // The bank transfers fall back to the dates when no dialog of theirs is
    // installed.
    if (!form && kind_ == Bank) form = std::make_unique<TFundBankDatesCond>();
    auto* dialog = qobject_cast<TFrmBaseCond*>(form.get());
    if (!dialog) return;
    // Changing the parent alone would reset the window flags and embed the dialog in this window;
    // passing them with Qt::Dialog keeps it a separate one. The unique_ptr still owns it and
    // deletes it before the parent could.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted) return;
    // The condition is copied into the window before the dialog is released below.
    TakeCondition(*dialog, CondTake::WithSummary);
    form.reset();
    RunQuery();
}

// Runs the list for the current kind and the last condition taken. The prefix "w" is given both to
// the rendered condition and to bind, so the parameter names in the statement match the values
// bound to them.
void TFrmQryFundBill::RunQuery() {
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    const FundListKind& k = kKinds[kind_];
    const QString sql =
        FundVoucherListSql(d, kind_ == Bank, MasterTable, latin(k.partyName), latin(k.partyColumn),
                           WhereText.isEmpty() ? QString() : WhereText.sql(d, QStringLiteral("w")));
    ADOQueryBill->close();
    // A sort left from another kind could name a column this list lacks, such as SupplierName
    // outside the payments.
    ADOQueryBill->setSort(QString());
    ADOQueryBill->setSql(sql);
    WhereText.bind(*ADOQueryBill, QStringLiteral("w"));
    ADOQueryBill->open();
    showCount();
}

// Reads the lines of one voucher into the lower query. Transfers have an empty DetailTable and
// return at once, leaving the query closed as setKind left it.
void TFrmQryFundBill::readLinesOf(const QString& number) {
    if (DetailTable.isEmpty()) return;
    const db::Dialect& d = DMData().ADOConnection1().dialect();
    AdoqBillDlt->setSql(FundVoucherLinesSql(d, DetailTable));
    AdoqBillDlt->setParam(QStringLiteral("No"), number);
    AdoqBillDlt->open();
}

// ---------------------------------------------------------------- review

void TFrmQryFundBill::review(bool reviewed, bool all) {
    if (!CheckRight(KindModule, reviewed ? QStringLiteral("RCheck") : QStringLiteral("RReCheck"),
                    true))
        return;
    // Stays empty when a single review is asked for with no current row, which ends in the message
    // that the voucher does not exist.
    QStringList numbers;
    if (all)
        numbers = listedNumbers();  // every voucher the list holds, from the first
    else if (const QString current = currentNumber(); !current.isEmpty())
        numbers << current;
    const QString mark = reviewed ? ReviewedMark() : NotReviewedMark();
    // Each voucher is marked on its own: an error stops the walk, the vouchers
    // before it keep their mark (in the list too) and the error is told.
    db::Connection& conn = DMData().ADOConnection1();
    // Holds only the numbers for which a row was really written, so the list does not show a mark
    // the database lacks. If the second of three fails, the first is marked in the list and the
    // exception goes on to the caller.
    QStringList marked;
    try {
        for (const QString& no : numbers)
            if (WriteReviewMark(conn, MasterTable, QStringLiteral("FundBillNo"), no, reviewed) > 0)
                marked << no;
    } catch (...) {
        updateRows(marked, QStringLiteral("CheckStr"), mark);
        throw;
    }
    updateRows(marked, QStringLiteral("CheckStr"), mark);
    // Reviewing all of an empty list changes nothing and succeeds; a voucher
    // that is gone meanwhile is told, not reported as reviewed.
    if (!(all && numbers.isEmpty()) && marked.isEmpty()) {
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
}

// ---------------------------------------------------------------- red reversal

void TFrmQryFundBill::BtChongClick() {
    // Reversal needs the delete right of the current kind. The tests that follow use the listed
    // row, and only then is the database written.
    if (!CheckRight(KindModule, QStringLiteral("RDelete"), true)) return;
    const QString number = currentNumber();
    if (number.isEmpty()) {
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    db::Connection& conn = DMData().ADOConnection1();
    // Only receipts and payments have a PayType. The posting is built here just to turn its text
    // into a number; types other than 0 and 1 are refused.
    if (kind_ == Receipt || kind_ == Payment) {
        FundGetPayPosting posting(conn, *stock_, kind_ == Receipt ? FundSide::Get : FundSide::Pay,
                                  FundSettingsFromRuntime());
        const int type = posting.TypeOf(
            ADOQueryBill->fieldByName(QStringLiteral("PayType")).asString().trimmed());
        if (type != 0 && type != 1) {
            ui::ShowMessage(QString(), QStringLiteral("此种单不能红冲!"), this);
            return;
        }
    }
    // A filled ChongNo means the voucher has its reversing copy. The row is given that number
    // after a success, so a second click is stopped here even without a new query.
    if (!ADOQueryBill->fieldByName(QStringLiteral("ChongNo")).asString().trimmed().isEmpty()) {
        ui::ShowMessage(QString(), QStringLiteral("此单已经红冲过了,不能再冲!"), this);
        return;
    }
    try {
        // Assigned only when the reversal returns; after an exception RedBillNo keeps its earlier
        // value.
        RedBillNo = reverse(number);
    } catch (...) {
        ShowFundTransactionError(std::current_exception(), QStringLiteral("存盘失败！"), this);
        return;
    }
    // The list is not read again (the copy shows at the next query); the
    // reversed voucher's row names its copy.
    updateRows({number}, QStringLiteral("ChongNo"), RedBillNo);
    ShowInfo(QStringLiteral("红冲成功!"), this);
}

// Hands the voucher to the posting class of its kind and returns the number of the copy. Each
// posting is a temporary that lives for this one call, using the window's shared stock_ and
// freshly read settings.
QString TFrmQryFundBill::reverse(const QString& number) {
    db::Connection& conn = DMData().ADOConnection1();
    const FundSettings settings = FundSettingsFromRuntime();
    switch (kind_) {
        case Receipt:
        case Payment:
            return FundGetPayPosting(conn, *stock_,
                                     kind_ == Receipt ? FundSide::Get : FundSide::Pay, settings)
                .Reverse(number);
        case Expense:
        case Income:
        case Outcome: {
            // Three kinds share one posting class and differ in this value. The braces around the
            // case are needed, because a jump to the Bank case may not pass an initialised local.
            const FundItemKind item = kind_ == Expense  ? FundItemKind::Fare
                                      : kind_ == Income ? FundItemKind::Income
                                                        : FundItemKind::Outcome;
            return FundItemPosting(conn, *stock_, item, settings).Reverse(number);
        }
        case Bank:
            return BankPosting(conn, *stock_, settings).Reverse(number);
    }
    // Reached only by a value outside the cases above; the result is then an empty number.
    return {};
}

}  // namespace erp::funds
