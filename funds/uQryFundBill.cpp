#include "funds/uQryFundBill.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ColumnLayout.h"
#include "frame/FrmBaseCond.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FundBillStore.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "funds/FundBank.h"
#include "funds/FundCondDlg.h"
#include "funds/FundGetPay.h"
#include "funds/FundItems.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdPrintGrid.h"

namespace erp::funds {

namespace {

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

const FundListKind kKinds[] = {
    {"销售收款单", "单据查询--销售收款单", "GoodsGet", "DetailGet", "GoodsGet", "DetailGet1",
     "frmFundGet", "TFrmGetCondDlt1", "Client", "ClientName"},
    {"进货付款单", "单据查询--进货付款单", "GoodsPay", "DetailPay", "GoodsPay", "DetailPay1",
     "frmFundPay", "TFrmPayCondDlt1", "Supplier", "SupplierName"},
    {"费用单", "单据查询--费用单", "GoodsFare", "DetailFare", "GoodsFare", "DetailFare",
     "frmOtherFare", "TFrmFareCondDlt1", "Client", "ClientName"},
    {"其他收入", "单据查询--其他收入单", "GoodsIncome", "DetailIncome", "GoodsIncome",
     "DetailIncome", "frmOtherIncome", "TFrmInComeCondDlt1", "Client", "ClientName"},
    {"其他支出", "单据查询--其他支出单", "GoodsOutcome", "DetailOutcome", "GoodsOutcome",
     "DetailOutcome", "frmOtherOutcome", "TFrmInComeCondDlt1", "Client", "ClientName"},
    {"银行存取款", "单据查询--银行存取款", "GoodsBank", nullptr, "QryOtherBankDlt", nullptr,
     "FrmOtherBank", "TFrmBankCond", nullptr, nullptr},
};

QString latin(const char* text) {
    return text ? QString::fromLatin1(text) : QString();
}

QToolButton* listButton(QWidget* parent, QBoxLayout* layout, int index, const char* name,
                        const char* text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->insertWidget(index, b);
    return b;
}

}  // namespace

TFrmQryFundBill::TFrmQryFundBill(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmQryFundBill"));
    setWindowTitle(QStringLiteral("财务单据"));
    BtFind->setText(QStringLiteral("查询条件"));
    BtPrint->setText(QStringLiteral(" 打印(&P) "));
    BtInterface->setText(QStringLiteral(" 界面(&I) "));
    BtExit->setText(QStringLiteral(" 关闭(&E) "));
    BtHelp->setText(QStringLiteral(" 帮助(&H) "));
    // The kind and the review and reversal buttons above the lists.
    auto* top = static_cast<QHBoxLayout*>(Panel1->layout());
    auto* kindLabel = new QLabel(QStringLiteral("选择单据类型:"), Panel1);
    kindLabel->setObjectName(QStringLiteral("Label1"));
    top->insertWidget(0, kindLabel);
    CmbType = new QComboBox(Panel1);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    for (const FundListKind& k : kKinds) CmbType->addItem(QString::fromUtf8(k.item));
    top->insertWidget(1, CmbType);
    BtCheck = listButton(Panel1, top, 2, "BtCheck", "审核");
    BtReCheck = listButton(Panel1, top, 3, "BtReCheck", "反审核");
    BtAllCheck = listButton(Panel1, top, 4, "BtAllCheck", "全部审核");
    BtAllReCheck = listButton(Panel1, top, 5, "BtAllReCheck", "全部反审核");
    BtChong = listButton(Panel1, top, 6, "BtChong", "红冲");
    LbBillQty = new QLabel(QStringLiteral("共计单据数:"), Panel1);
    LbBillQty->setObjectName(QStringLiteral("LbBillQty"));
    top->insertSpacing(7, 16);
    top->insertWidget(8, LbBillQty);

    // The lines of the current voucher below the list.
    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->SetOptions((DBGridEh2->Options() | dgRowSelect | dgAlwaysShowSelection) &
                          ~(dgEditing | dgAlwaysShowEditor | dgAllowDelete | dgAllowAdd));
    DBGridEh2->SetReadOnly(true);
    DBGridEh2->SetColor(Qt::white);
    DBGridEh2->DefaultColumns = false;
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(outer->indexOf(DBGridEh1) + 1, DBGridEh2, 1);
    lines_ = std::make_unique<db::SqlQuery>();
    lines_->name = QStringLiteral("AdoqBillDlt");
    AdoqBillDlt = lines_.get();
    AdoqBillDlt->setReadOnly(true);
    if (HasDMData()) AdoqBillDlt->setConnection(&DMData().ADOConnection1());
    linesSource_ = std::make_unique<db::DataSource>(AdoqBillDlt);
    DBGridEh2->SetDataSource(linesSource_.get());
    ADOQueryBill->AfterOpen = [this](db::DataSet&) { readLines(); };
    ADOQueryBill->AfterScroll = [this](db::DataSet&) { readLines(); };
    ADOQueryBill->AfterClose = [this](db::DataSet&) { AdoqBillDlt->close(); };
    FooterFields = {QStringLiteral("PaySum"), QStringLiteral("FareSum")};

    // "导入Excel"; "界面保存", "上表格控制", "下表格控制".
    if (auto* n7 = PopupMenu2->findChild<QAction*>(QStringLiteral("N7")))
        n7->setText(QStringLiteral("导入Excel"));
    if (auto* n3 = PopupMenu1->findChild<QAction*>(QStringLiteral("N3"))) n3->setVisible(false);
    N5 = PopupMenu1->addAction(QStringLiteral("上表格控制"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = PopupMenu1->addAction(QStringLiteral("下表格控制"));
    N6->setObjectName(QStringLiteral("N6"));

    connect(CmbType, &QComboBox::activated, this,
            [this](int) { runAction([this] { CmbTypeClick(); }); });
    connect(BtCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtCheckClick(); }); });
    connect(BtReCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtReCheckClick(); }); });
    connect(BtAllCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtAllCheckClick(); }); });
    connect(BtAllReCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtAllReCheckClick(); }); });
    connect(BtChong, &QToolButton::clicked, this,
            [this] { runAction([this] { BtChongClick(); }); });
    connect(N5, &QAction::triggered, this, [this] { runAction([this] { UpperLayoutClick(); }); });
    connect(N6, &QAction::triggered, this, [this] { runAction([this] { LowerLayoutClick(); }); });
    resize(860, 560);
}

TFrmQryFundBill::~TFrmQryFundBill() {
    ADOQueryBill->AfterOpen = nullptr;
    ADOQueryBill->AfterScroll = nullptr;
    ADOQueryBill->AfterClose = nullptr;
    DBGridEh2->SetDataSource(nullptr);
}

// ---------------------------------------------------------------- set-up and kinds

void TFrmQryFundBill::InitForm() {
    TMDIBaseQuery::InitForm();
    DBGridEh2->SetFixedColor(QColor(242, 228, 185));
    db::Connection& conn = DMData().ADOConnection1();
    AdoqBillDlt->setConnection(&conn);
    stock_ = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
    CmbType->setCurrentIndex(Receipt);
    setKind(Receipt);
}

void TFrmQryFundBill::CmbTypeClick() {
    setKind(static_cast<Kind>(qBound(0, CmbType->currentIndex(), int(Bank))));
}

void TFrmQryFundBill::setKind(Kind kind) {
    kind_ = kind;
    ADOQueryBill->close();
    AdoqBillDlt->close();
    const FundListKind& k = kKinds[kind];
    KindModule = latin(k.module);
    MasterLayout = latin(k.upper);
    MasterTable = latin(k.master);
    DetailTable = latin(k.detail);
    if (k.lower) DetailLayout = latin(k.lower);
    CondDialogClass = latin(k.dialog);
    ListTitle = QString::fromUtf8(k.title);
    setWindowTitle(ListTitle);
    TableCode = MasterLayout;
    BuildGridColumns();
    buildLowerColumns();
    LbBillQty->setText(QStringLiteral("共计单据数:"));
}

void TFrmQryFundBill::buildLowerColumns() {
    ApplyColumnLayout(DBGridEh2, DMData().ADOConnection1(), DetailLayout, Rt().UseCode);
}

// ---------------------------------------------------------------- the lists

void TFrmQryFundBill::BtFindClick() {
    std::unique_ptr<TFrmBaseD> form(IsFormRegistered(CondDialogClass) ? CreateForm(CondDialogClass)
                                                                      : nullptr);
    // The bank transfers fall back to the dates when no dialog of theirs is
    // installed.
    if (!form && kind_ == Bank) form = std::make_unique<TFundBankDatesCond>();
    auto* dialog = qobject_cast<TFrmBaseCond*>(form.get());
    if (!dialog) return;
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted) return;
    TakeCondition(*dialog, CondTake::WithSummary);
    form.reset();
    RunQuery();
}

void TFrmQryFundBill::RunQuery() {
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    const FundListKind& k = kKinds[kind_];
    QString from;
    if (kind_ == Bank) {
        from = d.identifier(QStringLiteral("QueryBank"));
    } else {
        from = QStringLiteral(
                   "(SELECT m.*, p.Name AS %1, o.Name AS ClerkName FROM %2 m "
                   "LEFT JOIN Client p ON p.Id = m.%3 "
                   "LEFT JOIN Operationer o ON o.Id = m.Clerk) q")
                   .arg(d.identifier(latin(k.partyName)), d.identifier(MasterTable),
                        d.identifier(latin(k.partyColumn)));
    }
    QString sql = QStringLiteral("SELECT * FROM ") + from;
    if (!WhereText.isEmpty())
        sql += QStringLiteral(" WHERE ") + WhereText.sql(d, QStringLiteral("w"));
    sql += QStringLiteral(" ORDER BY Dates, FundBillNo");
    ADOQueryBill->close();
    ADOQueryBill->setSort(QString());
    ADOQueryBill->setSql(sql);
    WhereText.bind(*ADOQueryBill, QStringLiteral("w"));
    ADOQueryBill->open();
    showCount();
}

void TFrmQryFundBill::showCount() {
    if (ADOQueryBill->active())
        LbBillQty->setText(QStringLiteral("单据数量:") +
                           QString::number(ADOQueryBill->recordCount()));
}

void TFrmQryFundBill::readLines() {
    if (walking_) return;
    AdoqBillDlt->close();
    if (DetailTable.isEmpty() || !ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    const db::Dialect& d = DMData().ADOConnection1().dialect();
    AdoqBillDlt->setSql(QStringLiteral("SELECT * FROM %1 WHERE FundBillNo = :No ORDER BY Id")
                            .arg(d.identifier(DetailTable)));
    AdoqBillDlt->setParam(QStringLiteral("No"), currentNumber());
    AdoqBillDlt->open();
}

QString TFrmQryFundBill::currentNumber() const {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return {};
    return ADOQueryBill->fieldByName(QStringLiteral("FundBillNo")).asString().trimmed();
}

void TFrmQryFundBill::reread(const QString& number) {
    if (!ADOQueryBill->active()) return;
    RunQuery();
    if (!number.isEmpty()) ADOQueryBill->locate(QStringLiteral("FundBillNo"), number);
}

// ---------------------------------------------------------------- review

void TFrmQryFundBill::BtCheckClick() {
    review(true, false);
}

void TFrmQryFundBill::BtReCheckClick() {
    review(false, false);
}

void TFrmQryFundBill::BtAllCheckClick() {
    review(true, true);
}

void TFrmQryFundBill::BtAllReCheckClick() {
    review(false, true);
}

void TFrmQryFundBill::review(bool reviewed, bool all) {
    if (!CheckRight(KindModule, reviewed ? QStringLiteral("RCheck") : QStringLiteral("RReCheck"),
                    true))
        return;
    const QString current = currentNumber();
    QStringList numbers;
    if (all && ADOQueryBill->active()) {
        // Every voucher the list holds, read from the start.
        walking_ = true;
        ADOQueryBill->first();
        while (!ADOQueryBill->eof()) {
            numbers << ADOQueryBill->fieldByName(QStringLiteral("FundBillNo")).asString().trimmed();
            ADOQueryBill->next();
        }
        if (!current.isEmpty()) ADOQueryBill->locate(QStringLiteral("FundBillNo"), current);
        walking_ = false;
    } else if (!all && !current.isEmpty()) {
        numbers << current;
    }
    db::Connection& conn = DMData().ADOConnection1();
    FundBillStore store(conn, BillTables{MasterTable, DetailTable, QStringLiteral("FundBillNo")});
    if (store.SetReviewed(numbers, reviewed) == 0) {
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
    reread(current);
}

// ---------------------------------------------------------------- red reversal

void TFrmQryFundBill::BtChongClick() {
    if (!CheckRight(KindModule, QStringLiteral("RDelete"), true)) return;
    const QString number = currentNumber();
    if (number.isEmpty()) {
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    db::Connection& conn = DMData().ADOConnection1();
    if (kind_ == Receipt || kind_ == Payment) {
        FundGetPayPosting posting(conn, *stock_, kind_ == Receipt ? FundSide::Get : FundSide::Pay,
                                  FundSettings::FromRuntime());
        const int type = posting.TypeOf(
            ADOQueryBill->fieldByName(QStringLiteral("PayType")).asString().trimmed());
        if (type != 0 && type != 1) {
            ui::ShowMessage(QString(), QStringLiteral("此种单不能红冲!"), this);
            return;
        }
    }
    if (!ADOQueryBill->fieldByName(QStringLiteral("ChongNo")).asString().trimmed().isEmpty()) {
        ui::ShowMessage(QString(), QStringLiteral("此单已经红冲过了,不能再冲!"), this);
        return;
    }
    try {
        RedBillNo = reverse(number);
    } catch (...) {
        ShowFundTransactionError(std::current_exception(), QStringLiteral("存盘失败！"), this);
        return;
    }
    ShowInfo(QStringLiteral("红冲成功!"), this);
    reread(number);
}

QString TFrmQryFundBill::reverse(const QString& number) {
    db::Connection& conn = DMData().ADOConnection1();
    const FundSettings settings = FundSettings::FromRuntime();
    switch (kind_) {
        case Receipt:
        case Payment:
            return FundGetPayPosting(conn, *stock_,
                                     kind_ == Receipt ? FundSide::Get : FundSide::Pay, settings)
                .Reverse(number);
        case Expense:
        case Income:
        case Outcome: {
            const FundItemKind item = kind_ == Expense  ? FundItemKind::Fare
                                      : kind_ == Income ? FundItemKind::Income
                                                        : FundItemKind::Outcome;
            return FundItemPosting(conn, *stock_, item, settings).Reverse(number);
        }
        case Bank:
            return BankPosting(conn, *stock_, settings).Reverse(number);
    }
    return {};
}

// ---------------------------------------------------------------- print and layouts

void TFrmQryFundBill::N1Click() {
    std::unique_ptr<TZdPrintGrid> report = GridReport();
    report->Title = ListTitle;
    report->PageHeader[1].Text = ListTitle;
    report->Print(this);
}

void TFrmQryFundBill::N4Click() {
    std::unique_ptr<TZdPrintGrid> report = GridReport();
    report->Title = ListTitle;
    report->PageHeader[1].Text = ListTitle;
    report->Preview(this);
}

void TFrmQryFundBill::N2Click() {
    SaveGridLayout(DBGridEh1, MasterLayout);
    if (!DetailTable.isEmpty()) SaveGridLayout(DBGridEh2, DetailLayout);
}

void TFrmQryFundBill::UpperLayoutClick() {
    if (!EditColumnLayout(MasterLayout, Rt().UseCode, this)) return;
    BuildGridColumns();
}

void TFrmQryFundBill::LowerLayoutClick() {
    if (!EditColumnLayout(DetailLayout, Rt().UseCode, this)) return;
    buildLowerColumns();
}

bool TFrmQryFundBill::FormClose() {
    AdoqBillDlt->close();
    stock_.reset();
    return TMDIBaseQuery::FormClose();
}

}  // namespace erp::funds
