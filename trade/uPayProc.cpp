/*
 * Shows how far one document is settled: its number, partner and amounts in read-only edits, and
 * the single payments in a grid below. The base class builds the window and reads the data, while
 * the two derived windows supply just a trade kind and their captions. BillNo has to be set before
 * InitForm runs, because it selects both the figures and the grid's rows. InitForm also needs the
 * data module, which the constructor can do without.
 */
#include "trade/uPayProc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ActionGuard.h"
#include "trade/core/TradeQueries.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

namespace {
// Rounds first and then prints the same number of decimals, so RoundDigits decides the last digit
// and the text is padded with zeros: with SumDeci at 2, 12.5 is shown as "12.50".
QString payProcAmountText(double value) {
    const int decimals = Rt().SumDeci;
    return QString::number(RoundDigits(decimals, value), 'f', decimals);
}
}  // namespace

TFrmPayProcBase::TFrmPayProcBase(const Kind& kind, QWidget* parent)
    : TFrmBaseD(parent), kind_(kind) {
    setWindowTitle(kind_.caption);
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Each field takes two grid columns, the label at col * 2 and the edit right after it: col 2
    // puts the label in column 4 and the edit in column 5.
    auto field = [&](int row, int col, const QString& caption, const char* name) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        label->setBuddy(edit);
        grid->addWidget(label, row, col * 2);
        grid->addWidget(edit, row, col * 2 + 1);
        return edit;
    };
    EditNo = field(0, 0, kind_.labels[0], "EditNo");
    EditClient = field(0, 1, kind_.labels[1], "EditClient");
    EditTotal = field(1, 0, kind_.labels[2], "EditTotal");
    EditBePay = field(1, 1, kind_.labels[3], "EditBePay");
    EditNotPay = field(1, 2, kind_.labels[4], "EditNotPay");
    for (QLineEdit* e : {EditTotal, EditBePay, EditNotPay}) e->setAlignment(Qt::AlignRight);
    outer->addLayout(grid);

    // Without a data module the query gets no connection, so the window can still be built;
    // nothing is opened before InitForm.
    pay_ = std::make_unique<db::SqlQuery>(HasDMData() ? &DMData().ADOConnection1() : nullptr);
    pay_->name = QStringLiteral("AdoqPay");
    pay_->setReadOnly(true);
    // A plain pointer for users of the form; pay_ owns the query. source_ is declared after pay_
    // in the class and is therefore destroyed before the query it refers to.
    AdoqPay = pay_.get();
    source_ = std::make_unique<db::DataSource>(AdoqPay);
    DBgrid = new TDBGridEh(this);
    DBgrid->setObjectName(QStringLiteral("DBgrid"));
    DBgrid->SetOptions((DBgrid->Options() | dgRowSelect) & ~(dgEditing | dgAlwaysShowEditor));
    DBgrid->SetReadOnly(true);
    DBgrid->SetDataSource(source_.get());
    DBgrid->AddColumn(QStringLiteral("Dates"), kind_.columns[0], 90);
    DBgrid->AddColumn(QStringLiteral("FundBillNo"), kind_.columns[1], 110);
    DBgrid->AddColumn(QStringLiteral("AccountNo"), kind_.columns[2], 100);
    DBgrid->AddColumn(QStringLiteral("ThisPay"), kind_.columns[3], 100);
    outer->addWidget(DBgrid, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("退出"), this);
    bar->addWidget(BtCancel);
    outer->addLayout(bar);
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { closeForm(); });
    // Esc closes the window from its figures (not from the list or "退出").
    WireFormKeysOfEdits();
    resize(620, 360);
}

// Defined here because the header only forward-declares SqlQuery and DataSource, and unique_ptr
// needs the complete types to delete them.
TFrmPayProcBase::~TFrmPayProcBase() = default;

void TFrmPayProcBase::InitForm() {
    TFrmBaseD::InitForm();
    DBgrid->SetFixedColor(QColor(220, 232, 251));
    // The amounts come from this one read and are not summed from the grid, so the grid's
    // statement can change without moving them.
    const PaymentHistory h = ReadPaymentHistory(DMData().ADOConnection1(), kind_.kind, BillNo);
    EditNo->setText(BillNo);
    EditClient->setText(h.partnerName);
    EditTotal->setText(payProcAmountText(h.due));
    EditBePay->setText(payProcAmountText(h.paid));
    EditNotPay->setText(payProcAmountText(h.unpaid()));

    const TradeStatement st = PaymentHistoryStatement(kind_.kind, BillNo);
    // The query is closed before its SQL is replaced, and its parameters are in place before it
    // opens. The display format follows open() because the field is looked up in the opened
    // result.
    AdoqPay->close();
    AdoqPay->setSql(st.sql);
    for (const auto& [name, value] : st.params) AdoqPay->setParam(name, value);
    AdoqPay->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    AdoqPay->declareFieldType(QStringLiteral("ThisPay"), db::FieldType::Float);
    AdoqPay->open();
    AdoqPay->fieldByName(QStringLiteral("ThisPay")).setDisplayFormat(ZeroFormatStr(Rt().SumDeci));
    BtCancel->setFocus();
}

// The lists are matched by position: labels run number, partner, due, paid, unpaid, and columns
// run date, number, account, amount. Swapped strings would still compile and put a wrong caption
// on a figure.
TFrmPayProc::TFrmPayProc(QWidget* parent)
    : TFrmPayProcBase(
          {TradeKind::Receipt,
           QStringLiteral("付款过程"),
           {QStringLiteral("进货单号:"), QStringLiteral("供应商名称:"), QStringLiteral("本单应付:"),
            QStringLiteral("本单已付:"), QStringLiteral("本单未付:")},
           {QStringLiteral("付款日期"), QStringLiteral("付款单号"), QStringLiteral("付款帐户"),
            QStringLiteral("付款金额")}},
          parent) {
    setObjectName(QStringLiteral("FrmPayProc"));
}

// The kind, not the captions, decides which data is read: it goes to both the history read and the
// grid's statement.
TFrmGetProc::TFrmGetProc(QWidget* parent)
    : TFrmPayProcBase(
          {TradeKind::Issue,
           QStringLiteral("收款过程"),
           {QStringLiteral("销售单号:"), QStringLiteral("客户名称:"), QStringLiteral("本单应收:"),
            QStringLiteral("本单已收:"), QStringLiteral("本单未收:")},
           {QStringLiteral("收款日期"), QStringLiteral("收款单号"), QStringLiteral("收款帐户"),
            QStringLiteral("收款金额")}},
          parent) {
    setObjectName(QStringLiteral("FrmGetProc"));
}

}  // namespace erp::trade
