/*
 * Shows the accounts of customers and of suppliers as document lists, each with its own condition
 * dialog. A dialog's BuildCondition turns the edits into WhereText and a readable summary, the
 * window takes both over, and RunQuery opens the view sorted by date. The customer window switches
 * between a view of documents and one of goods lines. For that it keeps a second condition without
 * the warehouse, because only the lines have that column. A double click on a row goes through the
 * look button to the document behind it.
 */
#include "finqueries/ClientAcct.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/QuerySelect.h"
#include "frame/uDMData.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::finq {

// ---------------------------------------------------------------- dialogs

TFrmClientAcctCond::TFrmClientAcctCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmClientAcctCond"));
    WholeDays = true;
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindClient);
    AddDates();
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("经办人："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("Sbtn4"), forms::TFrmFindStorage);
    // The label is found by its caption, so this text must match the one given to AddLookupEdit
    // above, down to the two spaces.
    for (QLabel* l : Panel1->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("仓  库：")) Label7 = l;
    if (Label7) Label7->setObjectName(QStringLiteral("Label7"));
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    // The warehouse starts hidden, and the window shows it when the goods lines are selected.
    ShowStorage(false);
}

// Hiding also empties the text and the code. Otherwise a warehouse chosen earlier would go on
// filtering without being seen.
void TFrmClientAcctCond::ShowStorage(bool show) {
    if (Label7) Label7->setVisible(show);
    EditStorage->parentWidget()->setVisible(show);
    if (!show) {
        EditStorage->clear();
        SetEditCode(EditStorage, QString());
    }
}

// The steps build on each other: DocumentsWhere is taken after date, number, customer and handler
// but before the warehouse. The two conditions thus differ by the StorageNo part alone.
void TFrmClientAcctCond::BuildCondition() {
    // The number as typed (the supplier's dialog trims its own).
    const QString number = EditBillNo->text();
    WhereText = DateFilter();
    // Matches a part of the number, unlike the supplier's dialog, which asks for the whole one. An
    // empty edit adds no condition.
    if (!number.isEmpty()) WhereText &= QueryCondition::contains(QStringLiteral("BillNo"), number);
    WhereText &= CodeFilter(EditClient, QStringLiteral("Client"));
    WhereText &= CodeFilter(EditOperationer, QStringLiteral("Operationer"));
    DocumentsWhere = WhereText;
    if (!EditStorage->isHidden()) WhereText &= CodeFilter(EditStorage, QStringLiteral("StorageNo"));
    AddCondText(QStringLiteral("单号:"), number);
    AddCondText(QStringLiteral("客户:"), EditClient->text());
    AddCondText(QStringLiteral("业务员:"), EditOperationer->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text(), false);
}

TFrmInBillCondDlt::TFrmInBillCondDlt(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmInBillCondDlt"));
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("供应商："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindSupplier);
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
}

// The number is trimmed and compared as a whole, so blanks typed around it do not matter but a
// part of a number finds nothing.
void TFrmInBillCondDlt::BuildCondition() {
    const QString number = EditBillNo->text().trimmed();
    // The `&&` joins two query conditions into one and is no truth test.
    WhereText = DateFilter() && CodeFilter(EditClient, QStringLiteral("Supplier"),
                                           {QStringLiteral("SupplierName")});
    if (!number.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("BillNo"), number);
    AddCondText(QStringLiteral("单号:"), number);
    AddCondText(QStringLiteral("供应商:"), EditClient->text(), false);
}

// ---------------------------------------------------------------- windows

TFrmClientAcct::TFrmClientAcct(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmClientAcct"));
    // BtFindClick creates its dialog from this name and casts it to TFrmClientAcctCond, so a
    // different dialog here has to derive from that class.
    CondDialogClass = forms::TFrmClientAcctCond;
    Rb1 = new QRadioButton(QStringLiteral("按单据"), Panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("按商品明细"), Panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    // Checked before the handler is connected below, so no query runs while the window is being
    // built.
    Rb1->setChecked(true);
    // Puts the two choices at the front of the panel's row, ahead of what the base class has
    // placed there.
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout())) {
        row->insertWidget(0, Rb1);
        row->insertWidget(1, Rb2);
    }
    BtLook = NamedToolButton(ToolBar1, "BtLook", QStringLiteral("查看单据(&L)"),
                             QStringLiteral("双击查看单据"));
    // Goes in before the third action of the toolbar. With fewer than three, value(2) is null and
    // the button is appended at the end.
    ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] {
        DrillDownRow(
            *ADOQueryBill,
            DrillRequest({forms::TFrmFundGet, forms::TFrmBillOut, forms::TFrmBillOutT,
                          forms::TFrmFundPay, forms::TFrmBillIn, forms::TFrmBillInT,
                          forms::TFrmOtherFare, forms::TFrmOtherInCome, forms::TFrmOtherOutCome}));
    });
    // Goes through the button rather than its handler, so a disabled button also stops the double
    // click.
    DBGridEh1->OnDblClick = [this](QObject*) { BtLook->click(); };
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    // The two radio buttons exclude each other, so Rb1 toggles on every switch in either
    // direction. Connecting Rb2 as well would run each query twice.
    ConnectAction(this, Rb1, &QRadioButton::toggled, [this] { Rb1Click(); });
}

// The window opens on the documents' view, matching the button checked in the constructor. Later
// Rb1Click alone changes the view.
void TFrmClientAcct::InitForm() {
    TMDIBaseQuery::InitForm();
    ViewName = QStringLiteral("QueryClientAcct");
    HelpPage = QStringLiteral("xshz.htm");
}

// Replaces the base's search because the dialog must know before it opens whether goods lines are
// shown, and because the condition without the warehouse has to be fetched from it. Without the
// browse right nothing happens.
void TFrmClientAcct::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    std::unique_ptr<TFrmBaseD> form(CreateForm(CondDialogClass));
    auto* dialog = qobject_cast<TFrmClientAcctCond*>(form.get());
    if (!dialog) return;
    // setParent with a parent alone would reset the window flags and embed the dialog in the
    // window, so the flags are passed along.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->ShowStorage(Rb2->isChecked());
    // As the query base: condition and summary given up before the dialog.
    WhereText = QueryCondition();
    CondText.clear();
    if (ui::ExecModal(dialog) != QDialog::Accepted) return;  // the rows shown stay
    TakeCondition(*dialog, CondTake::WithSummary);
    // Has to be read before the reset below, which destroys the form that `dialog` points to.
    documentsWhere_ = dialog->DocumentsWhere;
    form.reset();
    RunQuery();
}

// Checking Rb1 fires its toggled signal, and Rb1Click then runs the query. The direct call is
// therefore needed only if the documents are already shown, and making both would query twice.
void TFrmClientAcct::RunMenuQuery() {
    documentsWhere_ = WhereText;  // the menu's dialog has no warehouse
    if (Rb2->isChecked())
        Rb1->setChecked(true);  // back to the documents' view and layout, and their list
    else
        RunQuery();
}

// View and table code change together and before the columns are built, since both the layout and
// the query depend on them. The query then runs with the condition already held, without asking
// again.
void TFrmClientAcct::Rb1Click() {
    const bool lines = Rb2->isChecked();
    TableCode = lines ? QStringLiteral("QryClientAcctDlt") : QStringLiteral("QryClientAcct");
    ViewName = lines ? QStringLiteral("QueryClientAcctdlt") : QStringLiteral("QueryClientAcct");
    // The warehouse belongs to the lines only: the documents' view has none,
    // so the documents keep the rest of the condition.
    if (!lines && WhereText.columns().contains(QStringLiteral("StorageNo"), Qt::CaseInsensitive))
        WhereText = documentsWhere_;
    BuildGridColumns(false);  // the rebuilt columns carry no footer sums
    RunQuery();
}

// ViewName decides between documents and lines, while condition and order are the same for both.
// The bill number as second key keeps the documents of one day in a fixed order.
void TFrmClientAcct::RunQuery() {
    QuerySelect s(ViewName);
    s.where(WhereText);
    s.orderBy({QStringLiteral("Dates"), QStringLiteral("BillNo")});
    OpenQuery(s);
}

TFrmSupplierAcct::TFrmSupplierAcct(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmSupplierAcct"));
    CondDialogClass = forms::TFrmInBillCondDlt;
    BtLook = NamedToolButton(ToolBar1, "BtLook", QStringLiteral("查看明细(&L)"),
                             QStringLiteral("双击查看单据"));
    // Placed before the third toolbar action, as in the customer window, and at the end if there
    // are fewer.
    ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
    // Payments, receipts and purchase returns open read-only, print enabled.
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] {
        DrillDownRow(
            *ADOQueryBill,
            DrillRequest({forms::TFrmFundPay, forms::TFrmBillIn, forms::TFrmBillInT}).Locate());
    });
    DBGridEh1->OnDblClick = [this](QObject*) { BtLook->click(); };
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    // Names the column to be summed in the grid's footer. The customer window sets none.
    FooterFields = {QStringLiteral("Sums")};
}

void TFrmSupplierAcct::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("xshz.htm");
}

// The view is fixed, as this window has no second layout. Within one day the rows are sorted by
// Optype descending and only then by bill number, so documents of the same type stay together.
void TFrmSupplierAcct::RunQuery() {
    QuerySelect s(QStringLiteral("QuerySupplierAcct"));
    s.where(WhereText);
    s.orderBy({QStringLiteral("Dates"), QStringLiteral("Optype DESC"), QStringLiteral("BillNo")});
    OpenQuery(s);
}

}  // namespace erp::finq
