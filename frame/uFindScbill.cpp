/*
 * Adapts the common document search to production documents. The constructor sets what all kinds
 * share, the labels, the department filter and Clerk as partner; setUpKind then adjusts the goods
 * filter and the columns to BillClass. It also sets productKind_, which listSql passes to the
 * query builder, so it has to run first.
 */
#include "frame/uFindScbill.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/core/BillOperator.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindScBill::TFrmFindScBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindScBill"));
    LbBillNo->setText(QStringLiteral("单据编号："));
    LbObj->setText(QStringLiteral("负责人："));
    LbGoods->setText(QStringLiteral("成  品："));
    LbDept->show();
    EditDept->show();
    SpeedButton2->show();
    PartnerColumn = QStringLiteral("Clerk");
}

void TFrmFindScBill::setUpKind() {
    // True for tasks and checks only. For GoodsProdFare it is false and the goods filter goes too;
    // any other kind keeps the filter but does not show the product column.
    productKind_ = BillClass.compare(QStringLiteral("GoodsProdTask"), Qt::CaseInsensitive) == 0 ||
                   BillClass.compare(QStringLiteral("GoodsProdCheck"), Qt::CaseInsensitive) == 0;
    if (BillClass.compare(QStringLiteral("GoodsProdFare"), Qt::CaseInsensitive) == 0) {
        Ed_Goods->hide();
        SpeedButton1->hide();
        LbGoods->hide();
    }
    DBGrid1->AddColumn(QStringLiteral("BillNo"), QStringLiteral("单号"), 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80);
    TZdColumn* goods =
        DBGrid1->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("成品名称"), 140);
    // The column is added for every kind and merely hidden where the master row has no product, so
    // the column order stays the same.
    goods->SetVisible(productKind_);
    DBGrid1->AddColumn(QStringLiteral("Department"), QStringLiteral("部门"), 90);
    DBGrid1->AddColumn(QStringLiteral("ClerkName"), QStringLiteral("负责人"), 80);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("自编号"), 90);
    DBGrid1->AddColumn(QStringLiteral("CheckStr"), QStringLiteral("审核否"), 60);
}

QString TFrmFindScBill::listSql(bool first, QVariantMap& params) {
    // When typedFilter sets no restriction to the user's own documents, none is added below; only
    // an existing one has its value replaced.
    BillFindFilter filter = typedFilter(first);
    // Production documents keep the user's code in Operator.
    if (filter.ownOperator) filter.ownOperator = OwnOperator(BillClass, Rt().UseCode, Rt().UseName);
    return ProdBillFindSql(DMData().ADOConnection1().dialect(), BillClass, DetailTable,
                           productKind_, filter, params);
}

}  // namespace erp
