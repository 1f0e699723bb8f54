// TMDIBaseBill: moving through the documents of the master query, the search
// dialog, review and un-review, printing through the report template manager,
// the line print data and the read-only drill-down.

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <memory>

#include "frame/Abort.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/core/BillBaseData.h"
#include "frame/core/BillOperator.h"
#include "frame/core/BillRanges.h"
#include "frame/core/ReviewMark.h"
#include "frame/uDMData.h"
#include "frame/uFindScbill.h"
#include "frame/uFindbill.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "frame/uReport.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp {

namespace {

// Browsing picks a document number first and reads its row second: the browse order yields the
// number, loadShown rereads AdoqBillMast with that one document, and showCurrentBill refreshes
// number, lines, header, print data and totals from it. The move buttons step within the current
// range, while find and the drill-down may replace the range before positioning in it.
// CurrentBillNo links the parts: showCurrentBill sets it, the line print statement binds it and
// the reread after a review uses it. An operator limited to his own documents is held to them in
// the moves.
bool isOwnOnlyUser() {
    return Rt().IsBrow && Rt().Duty == QStringLiteral("操作员");
}

}  // namespace

// Call it after loadShown, because everything here follows the row AdoqBillMast then holds. The
// number has to be taken over before BuildPrintSql, which binds CurrentBillNo as its parameter.
void TMDIBaseBill::showCurrentBill() {
    if (AdoqBillMast->active() && !AdoqBillMast->isEmpty()) {
        CurrentBillNo = AdoqBillMast->fieldByName(KeyField).asString();
        EditNo->setText(CurrentBillNo);
        // A master table without a CheckStr column leaves the mark as it was.
        if (db::Field* f = AdoqBillMast->findField(QStringLiteral("CheckStr")))
            ShowReviewMark(f->asString() == ReviewedMark());
    }
    stockLabelKey_.clear();  // another document: its first line's stock read afresh
    openLines();
    ShowBill();
    BuildPrintSql();
    DBSumList1->SetActive(false);
    DBSumList1->SetActive(true);
    RefreshTotals();
}

void TMDIBaseBill::moveBill(Move how) {
    // An operator who sees only his own documents skips the others' ones.
    const std::optional<QString> own =
        isOwnOnlyUser()
            ? std::optional<QString>(OwnOperator(MasterTable, Rt().UseCode, Rt().UseName))
            : std::nullopt;
    // When no document lies that way the window stays untouched: nothing is reread and the current
    // lines remain.
    if (!MoveBrowse(*browse_, how, own)) return;
    loadShown(browse_->current());
    showCurrentBill();
}

void TMDIBaseBill::BtPriorClick() {
    moveBill(Move::Prior);
}
void TMDIBaseBill::BtNextClick() {
    moveBill(Move::Next);
}
void TMDIBaseBill::BtFirstClick() {
    moveBill(Move::First);
}
void TMDIBaseBill::BtLastClick() {
    moveBill(Move::Last);
}

void TMDIBaseBill::BtFindClick() {
    TMDIBase::BtFindClick();  // RBrow
    static const QStringList production = {
        QStringLiteral("GoodsProdTask"), QStringLiteral("GoodsProject"),
        QStringLiteral("GoodsProdFare"), QStringLiteral("GoodsProdCheck")};
    static const QStringList noPartner = {
        QStringLiteral("GoodsOtherIn"), QStringLiteral("GoodsOtherOut"),
        QStringLiteral("GoodsCheck"),   QStringLiteral("GoodsMove"),
        QStringLiteral("GoodsComb"),    QStringLiteral("GoodsProdIn"),
        QStringLiteral("GoodsMatIn"),   QStringLiteral("GoodsMatOut"),
        QStringLiteral("GoodsChgPrice")};
    // The table names are compared without regard to case. For example, "goodsmove" is not in the
    // production list, so it gets the ordinary dialog, and being in the second list it loses
    // LbObj, EditObj and SBtObj.
    std::unique_ptr<TFrmFindBillBase> dialog;
    if (production.contains(MasterTable, Qt::CaseInsensitive)) {
        dialog = std::make_unique<TFrmFindScBill>(this);
    } else {
        dialog = std::make_unique<TFrmFindBill>(this);
        if (noPartner.contains(MasterTable, Qt::CaseInsensitive)) {
            dialog->LbObj->hide();
            dialog->EditObj->hide();
            dialog->SBtObj->hide();
        }
    }
    dialog->BillClass = MasterTable;
    dialog->DetailTable = DetailTable;
    ui::ExecModal(dialog.get());
    BtPrint->setEnabled(true);
    // Without a chosen number the range and the document on screen stay as they were.
    if (dialog->FoundBillNo.isEmpty()) return;
    FoundBillNo = dialog->FoundBillNo;
    db::Connection& conn = DMData().ADOConnection1();
    // The new range covers the dates given in the dialog, not just the document found, so the move
    // buttons afterwards reach its neighbours. It must be set before ShowFoundBill, which looks
    // the number up in it.
    SetBrowseRange(BillDateRangeSql(conn.dialect(), MasterTable, KeyField),
                   {{QStringLiteral("DateFrom"), dialog->DateFrom},
                    {QStringLiteral("DateTo"), dialog->DateTo}});
    ShowFoundBill(FoundBillNo);
}

void TMDIBaseBill::ShowFoundBill(const QString& number) {
    FoundBillNo = number;
    // After the fallback FoundBillNo still holds the number searched for, while CurrentBillNo
    // becomes that of the document really shown.
    if (!browse_->locate(FoundBillNo)) browse_->first();
    loadShown(browse_->current());
    showCurrentBill();
}

void TMDIBaseBill::ShowReviewMark(bool reviewed) {
    Lbcheck->setText(reviewed ? ReviewedMark() : NotReviewedMark());
    ApplyStyleSheet(Lbcheck,
                    reviewed ? QStringLiteral("color: red;") : QStringLiteral("color: navy;"));
}

void TMDIBaseBill::ShowStoredMarks(db::DataSet& master) {
    const db::Field* check = master.findField(QStringLiteral("CheckStr"));
    // A missing CheckStr column counts as not reviewed here.
    ShowReviewMark(check && check->asString().trimmed() == ReviewedMark());
    // The empty style for an isRed of 0 takes away the red a previous document left on the grid.
    // Without the column the grid's style is not touched.
    if (const db::Field* red = master.findField(QStringLiteral("isRed")))
        ApplyStyleSheet(LineGrid,
                        red->asInteger() != 0 ? QStringLiteral("color: red;") : QString());
}

DocRefusal TMDIBaseBill::CheckLines(const std::function<DocRefusal()>& check) {
    // Posting comes before the controls are disabled, so an exception from it cannot leave them
    // disabled.
    if (AdoqBillDlt->active() && AdoqBillDlt->state() != db::DataSetState::Browse)
        AdoqBillDlt->post();
    AdoqBillDlt->disableControls();
    DocRefusal r;
    try {
        r = check();
    } catch (...) {
        AdoqBillDlt->enableControls();
        throw;
    }
    AdoqBillDlt->enableControls();
    return r;
}

bool TMDIBaseBill::LinesPass(const std::function<DocRefusal()>& check) {
    const DocRefusal r = CheckLines(check);
    ShowRefusal(r);
    return !r;
}

void TMDIBaseBill::ShowRefusal(const DocRefusal& r) {
    switch (r.kind) {
        case RefusalKind::None:
        case RefusalKind::Silent:
            // Returning here also skips the focus step below, so a Silent refusal moves no cursor
            // even when it names a field.
            return;
        case RefusalKind::Info:
            ShowInfo(r.message, this);
            break;
        case RefusalKind::ErrorBox:
            ShowActionError(r.message, this);
            break;
        case RefusalKind::Plain:
            ui::ShowMessage(QString(), r.message, this);
            break;
    }
    if (!r.field.isEmpty()) FocusRefusedField(r.field);
}

void TMDIBaseBill::setReviewMark(bool reviewed) {
    // The result is the number of rows marked. On 0 the method leaves before the label changes, so
    // the window never shows a mark that was not stored.
    if (WriteReviewMark(DMData().ADOConnection1(), MasterTable, QStringLiteral("BillNo"),
                        EditNo->text(), reviewed) == 0) {
        // Deleted on another workstation meanwhile: nothing was marked.
        ui::ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    ui::ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
    ShowReviewMark(reviewed);
    // Besides the mark, this renews the change stamp held with the master row; a later edit or
    // delete is compared with that stamp.
    loadShown(CurrentBillNo);  // the one document shown, read again
    openLines();
    RefreshTotals();
}

void TMDIBaseBill::BtCheckClick() {
    TMDIBase::BtCheckClick();  // RCheck
    if (EditNo->text().isEmpty()) {
        ui::ShowInfo(QStringLiteral("单号不能为空!"), this);
        return;
    }
    if (EditState == Add || EditState == Modify) {
        // The mark is written to the stored row, so pending edits are saved first. BtSaveClick
        // returns no result; the return to Browse state is the sign that it succeeded.
        BtSaveClick();
        if (EditState != Browse) return;  // the save failed: nothing is marked
    }
    setReviewMark(true);
}

void TMDIBaseBill::BtReCheckClick() {
    TMDIBase::BtReCheckClick();  // RReCheck
    // Unlike the review, which saves first, taking the mark back is refused while the document is
    // being edited.
    if (EditState == Add || EditState == Modify) {
        ui::ShowInfo(QStringLiteral("此状态不能反审核!"), this);
        return;
    }
    if (EditNo->text().isEmpty()) {
        ui::ShowInfo(QStringLiteral("单号不能为空!"), this);
        return;
    }
    setReviewMark(false);
}

void TMDIBaseBill::BtPrintClick() {
    TMDIBase::BtPrintClick();  // RPrint
    BuildPrintSql();           // the print statements of the document shown, built when printed
    TFrmReport report(this);
    report.ReportClass = ReportClass;
    report.MasterSql = ADOqPrint->sql();
    // The report gets the statement text and its parameter values separately, so each value is
    // copied under its name; BuildPrintSql must have run before this.
    for (const QString& p : ADOqPrint->paramNames())
        report.MasterParams.insert(p, ADOqPrint->param(p));
    report.DetailSql = ADOqPrintDlt->sql();
    for (const QString& p : ADOqPrintDlt->paramNames())
        report.DetailParams.insert(p, ADOqPrintDlt->param(p));
    // Called last, so a window's own step finds the report already filled and can add to it or
    // change it.
    AddPrintData(report);
    ui::ExecModal(&report);
}

void TMDIBaseBill::BuildPrintSql() {
    // Without a print view or detail table ADOqPrintDlt keeps whatever statement it has.
    if (PrintView.isEmpty() || DetailTable.isEmpty()) return;
    ADOqPrintDlt->close();
    ADOqPrintDlt->setSql(
        LinePrintSql(DMData().ADOConnection1(), DetailTable, Rt().UseCode, PrintView));
    // The value is bound after setSql because the parameter belongs to the new statement.
    ADOqPrintDlt->setParam(QStringLiteral("BillNo"), CurrentBillNo);
}

bool TMDIBaseBill::ShowOneBill(const QString& billNo, bool locate) {
    BtCloseClick();  // "取消(&C)": any edit in progress ends without saving
    QString shown = billNo;
    // On success the window's own range stays in place and the move buttons keep working through
    // it. Otherwise the range shrinks to the one document. If "ab01" is asked for and "AB01" is
    // stored, loadShown gets "AB01".
    if (locate && browse_->locateAmongOwn(billNo)) {
        shown = browse_->current();  // the number as stored
    } else {
        db::Connection& conn = DMData().ADOConnection1();
        SetBrowseRange(BillRowSql(conn.dialect(), MasterTable, KeyField, QStringLiteral("BillNo")),
                       {{QStringLiteral("BillNo"), billNo}});
        browse_->locate(billNo);
    }
    loadShown(shown);
    const bool found = !AdoqBillMast->isEmpty();
    showCurrentBill();
    for (QPushButton* b : {BtAdd, BtEdit, BtDelete, BtClose}) b->setEnabled(false);
    BtPrint->setEnabled(true);
    return found;
}

TMDIBaseBill* ShowBillDrillDown(const QString& formClass, const QString& moduleCode,
                                const QString& number, bool locate) {
    const DrillResult r = OpenReadOnly(formClass, moduleCode, number, false, locate);
    // NotFound still hands back the window, since it was opened even though it lacks the document.
    // The cast gives nullptr when the window of that class is not a document window.
    if (r != DrillResult::Opened && r != DrillResult::NotFound) return nullptr;
    return dynamic_cast<TMDIBaseBill*>(FrmMain()->FindMDIChild(formClass));
}

}  // namespace erp
