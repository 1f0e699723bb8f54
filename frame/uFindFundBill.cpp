/*
 * Adapts the common document search to money vouchers. setUpKind looks up BillClass in a table and
 * stores the partner column, partner table, amount column, excluded values and lookup dialog of
 * that kind. listSql and partnerLookup only read these members, so setUpKind has to run before
 * either of them.
 */
#include "frame/uFindFundBill.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindFundBill::TFrmFindFundBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindFundBill"));
    // Vouchers are not searched by goods, so the label, the box and the button of the goods filter
    // are hidden for every kind.
    LbGoods->hide();
    Ed_Goods->hide();
    SpeedButton1->hide();
    LbBillNo->setText(QStringLiteral("单号/票号："));
}

// BillClass must be set before this runs; its letter case does not matter. For example "goodsfare"
// finds the GoodsFare row: the partner is Clerk with its name from Operationer, the amount is
// FareSum and the label reads 经办人.
void TFrmFindFundBill::setUpKind() {
    struct Kind {
        const char* cls;
        const char* column;
        const char* title;
        const char* table;
        const char* amount;
        QStringList excluded;
        const char* lookup;
    };
    // The values of a row follow the order of the struct's fields. Partner column and table are
    // separate because they can differ: GoodsPay keeps its partner in Supplier but takes the name
    // from Client.
    static const Kind kinds[] = {
        {"GoodsGet",
         "Client",
         "客户",
         "Client",
         "PaySum",
         {QStringLiteral("退货"), QStringLiteral("退货冲应收")},
         forms::TFrmFindClient},
        {"GoodsPay",
         "Supplier",
         "供应商",
         "Client",
         "PaySum",
         {QStringLiteral("退货"), QStringLiteral("退货冲应付")},
         forms::TFrmFindSupplier},
        {"GoodsFare", "Clerk", "经办人", "Operationer", "FareSum", {}, forms::TFrmFindOperationer},
        {"GoodsIncome", "Client", "往来单位", "Client", "FareSum", {}, forms::TFrmFindCliSup},
        {"GoodsOutcome", "Client", "往来单位", "Client", "FareSum", {}, forms::TFrmFindCliSup},
        {"GoodsBank", "Clerk", "经办人", "Operationer", "Sums", {}, forms::TFrmFindOperationer},
    };
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (BillClass.compare(QString::fromLatin1(k.cls), Qt::CaseInsensitive) == 0) kind = &k;
    // Stops before any grid column is added, so no search is ever built from empty column and
    // table names.
    if (!kind) throw std::runtime_error("unknown money voucher kind");
    PartnerColumn = QString::fromLatin1(kind->column);
    partnerTable_ = QString::fromLatin1(kind->table);
    amount_ = QString::fromLatin1(kind->amount);
    excluded_ = kind->excluded;
    lookup_ = QString::fromLatin1(kind->lookup);
    // The title is Chinese text and needs UTF-8; the other strings of the row are plain ASCII
    // names, for which Latin-1 is enough.
    const QString title = QString::fromUtf8(kind->title);
    LbObj->setText(title + QStringLiteral("："));
    // The field names are the same for all kinds, so the query has to deliver PaySum, FareSum or
    // Sums under the one name Amount.
    DBGrid1->AddColumn(QStringLiteral("FundBillNo"), QStringLiteral("单号"), 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80);
    DBGrid1->AddColumn(QStringLiteral("Name"), title, 140);
    DBGrid1->AddColumn(QStringLiteral("Amount"), QStringLiteral("金额"), 80);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("票号"), 90);
    DBGrid1->AddColumn(QStringLiteral("CheckStr"), QStringLiteral("审核否"), 60);
    DBGrid1->AddColumn(QStringLiteral("Remarks"), QStringLiteral("备注"), 140);
}

QString TFrmFindFundBill::listSql(bool first, QVariantMap& params) {
    return FundBillFindSql(DMData().ADOConnection1().dialect(), BillClass, PartnerColumn,
                           partnerTable_, amount_, excluded_, typedFilter(first), params);
}

}  // namespace erp
