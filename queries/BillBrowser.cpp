#include "queries/BillBrowser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FrmBaseCond.h"
#include "frame/MainMenu.h"
#include "frame/core/ExportStock.h"
#include "frame/uBaseD.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "queries/BillCondDialogs.h"
#include "queries/core/BillReversal.h"
#include "zdlib/DBGridEh.h"

namespace erp::queries {

namespace {

QStringList kindItems() {
    QStringList items;
    for (const BillKind& k : BillKinds()) items << k.item;
    return items;
}

}  // namespace

TFrmQryBill::TFrmQryBill(QWidget* parent)
    : TMDIBaseBillList(parent, {"BillNo", CountPlace::Below, 2, "N3", "N5", /*upperFooters=*/false},
                       kindItems()) {
    setObjectName(QStringLiteral("frmQryBill"));
    setWindowTitle(QStringLiteral("业务单据"));
    AdoqBillMast = ADOQueryBill;
    // "帮助" opens the help at its start page.
    disconnect(BtHelp, &QToolButton::clicked, this, nullptr);
    ConnectAction(this, BtHelp, &QToolButton::clicked, [this] { OpenHelpContents(this); });
    kind_ = BillKindAt(0);
    resize(900, 600);
}

TFrmQryBill::~TFrmQryBill() = default;

// ---------------------------------------------------------------- set-up and kinds

void TFrmQryBill::InitForm() {
    TMDIBaseBillList::InitForm();
    // The panels above and below the lists in blue.
    for (const char* name : {"Panel2", "Panel3"})
        if (auto* p = findChild<QFrame*>(QString::fromLatin1(name))) {
            QPalette pal = p->palette();
            pal.setColor(QPalette::Window, QColor(220, 232, 251));
            p->setPalette(pal);
            p->setAutoFillBackground(true);
        }
    db::Connection& conn = DMData().ADOConnection1();
    AdoqBillMast->setConnection(&conn);
    stock_->setSettingsSource([] { return PostingSettingsFromRuntime(); });
    // A kind whose documents this system does not keep yet cannot be chosen.
    if (auto* model = qobject_cast<QStandardItemModel*>(CmbType->model()))
        for (const BillKind& k : BillKinds())
            if (QStandardItem* item = model->item(k.index))
                item->setEnabled(BillKindAvailable(conn, k));
    CmbType->setCurrentIndex(0);
    SetKind(0);
    DateCaption.clear();
    LbCaption->clear();
    // Esc closes the browser from the kind box and from either list.
    WireFormKeys({CmbType, DBGridEh2});
}

void TFrmQryBill::CmbTypeClick() {
    SetKind(CmbType->currentIndex());
}

void TFrmQryBill::SetKind(int index) {
    const BillKind* kind = BillKindAt(index);
    if (!kind) return;
    kind_ = kind;
    if (CmbType->currentIndex() != index) CmbType->setCurrentIndex(index);
    AdoqBillMast->close();
    AdoqBillDlt->close();
    MasterTable = kind->masterTable;
    DetailTable = kind->detailTable;
    ModuleId = kind->moduleId;
    KindCaption = kind->caption;
    CondDialogClass = kind->condDialog;
    setWindowTitle(KindCaption);
    TableCode = MasterTable;
    BuildGridColumns(/*withFooters=*/false);
    buildLowerColumns();
    LbBillQty->setText(QStringLiteral("共计单据数:"));
}

// ---------------------------------------------------------------- the lists

void TFrmQryBill::BtFindClick() {
    // The last query's condition is given up before the dialog.
    WhereText = QueryCondition();
    std::unique_ptr<TFrmBaseD> form(CreateForm(CondDialogClass));
    auto* dialog = qobject_cast<TFrmBillCond*>(form.get());
    if (!dialog) return;
    dialog->DetailTable = DetailTable;
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    // A cancelled dialog leaves the lists and the date caption as they are.
    if (ui::ExecModal(dialog) != QDialog::Accepted) return;
    TakeCondition(*dialog, CondTake::WithoutSummary);
    LbCaption->setText(DateCaption);
    form.reset();
    RunQuery();
}

void TFrmQryBill::RunQuery() {
    if (!kind_) return;
    db::Connection& conn = DMData().ADOConnection1();
    if (!BillKindAvailable(conn, *kind_)) return;
    // Every document of the kind that meets the conditions, whoever entered it.
    AdoqBillMast->close();
    AdoqBillMast->setSort(QString());
    AdoqBillMast->setSql(BillListSql(conn, *kind_, WhereText));
    WhereText.bind(*AdoqBillMast, QStringLiteral("w"));
    AdoqBillMast->open();
    showCount();
}

void TFrmQryBill::readLinesOf(const QString& number) {
    if (!kind_) return;
    AdoqBillDlt->setSql(BillLinesSql(DMData().ADOConnection1(), *kind_));
    AdoqBillDlt->setParam(QStringLiteral("BillNo"), number);
    AdoqBillDlt->open();
}

// ---------------------------------------------------------------- review

void TFrmQryBill::review(bool reviewed, bool all) {
    if (!CheckRight(ModuleId, reviewed ? QStringLiteral("RCheck") : QStringLiteral("RReCheck"),
                    true))
        return;
    // The actions are meant for listed documents.
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    const QStringList numbers = all ? listedNumbers() : QStringList{currentNumber()};
    const QString mark = reviewed ? QStringLiteral("已审核") : QStringLiteral("未审核");
    int done = 0;
    try {
        SetBillsReviewed(DMData().ADOConnection1(), MasterTable, numbers, reviewed, &done);
    } catch (...) {
        // The documents marked before the error keep their mark, in the list too;
        // the error goes on to the standard error box.
        updateRows(numbers.mid(0, done), QStringLiteral("CheckStr"), mark);
        throw;
    }
    updateRows(numbers, QStringLiteral("CheckStr"), mark);
    if (all) AdoqBillMast->last();  // the list stands on its last row
    ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
}

// ---------------------------------------------------------------- red reversal

namespace {

// How the browser tells a reversal whose commit lost its answer, and a look-up
// of it the server could not answer.
const QString kReversalAgain = QStringLiteral(
    "请在服务器恢复后再按一次“红冲”：已经完成的红冲只会告诉红冲单号，不会重复红冲。");

QString reversalUnknownText() {
    return QStringLiteral("提交时与数据库服务器的连接断开，无法确认红冲是否已经完成。") +
           kReversalAgain;
}

}  // namespace

KeyedWindow TFrmQryBill::keyed() {
    return {this, &key_,
            [this](const QString& key) {
                return StoredUnderSaveKey(DMData().ADOConnection1(), key, key_.Kind());
            },
            [this](const QString& number) {
                NewBillNo = number;
                updateRows({keySource_}, QStringLiteral("ChongNo"), number);
            },
            [](const QString& number) {
                return QStringLiteral("连接断开前提交的红冲已经完成，红冲单号为 %1。").arg(number);
            }};
}

void TFrmQryBill::BtChongClick() {
    if (!CheckRight(ModuleId, QStringLiteral("RDelete"), true)) return;
    // A reversal whose commit lost its answer is looked up first: one that
    // was stored is told with its copy's number and shown in the list; it is
    // never done twice.
    QString lookUpError;
    switch (SettleSaveKey(keyed(), &lookUpError)) {
        case KeySettled::Stored:
            return;
        case KeySettled::NoAnswer:
            ShowInfo(
                QStringLiteral("仍无法确认上次提交的红冲是否已经完成。\n%1\n").arg(lookUpError) +
                    kReversalAgain,
                this);
            return;
        case KeySettled::NotStored:
            break;
    }
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    db::Connection& conn = DMData().ADOConnection1();
    key_.Start(ReversalKind(*kind_));
    keySource_ = number;
    bool storedBefore = false;
    // The check and the reversal share the reversal's error handling: a
    // refusal is told as such, a database failure as a failed save with its
    // reason, a commit whose answer was lost as not known.
    try {
        if (const QString refusal = ReversalRefusal(conn, *kind_, number); !refusal.isEmpty())
            throw Refusal(refusal);
        NewBillNo = ReverseBill(conn, *stock_, *kind_, number, key_.Key(), &storedBefore);
    } catch (const Refusal& r) {
        ui::ShowMessage(QString(), r.message(), this);
        return;
    } catch (const db::DbError& e) {
        if (e.kind() == db::DbError::Kind::CommitUnknown)
            ReportKeyedSaveFailure(keyed(), db::DbError(db::DbError::Kind::CommitUnknown,
                                                        reversalUnknownText(), {}, e.sql()));
        else
            ReportKeyedSaveFailure(keyed(), e);
        return;
    } catch (const std::exception& e) {
        ReportKeyedSaveFailure(keyed(), e);
        return;
    }
    key_.Stored();
    updateRows({number}, QStringLiteral("ChongNo"), NewBillNo);
    ShowInfo(storedBefore ? keyed().storedText(NewBillNo) : QStringLiteral("红冲成功!"), this);
}

}  // namespace erp::queries
