#include "frame/uMainAlert.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/DBGridEh.h"

namespace erp {

const QList<AlertList>& AlertLists() {
    static const QList<AlertList> lists = {
        {"SbtStock1", "库存上限", "QryStkAlert1", "库存上限报警"},
        {"SbtStock2", "库存下限", "QryStkAlert2", "库存下限报警"},
        {"SbtNotGet", "超期应收款", "QryGetLimitNot", "超期应收款"},
        {"SbtInOrder", "超期进货订单", "QryOrderInLimit", "超期进货订单"},
        {"SbtOutOrder", "超期销售订单", "QryOrderOutLimit", "超期销售订单"},
    };
    return lists;
}

QuerySelect AlertSelect(const QString& code, const QDate& today) {
    const QStringList stockColumns = {QStringLiteral("GoodsId"),  QStringLiteral("GoodsName"),
                                      QStringLiteral("Unit"),     QStringLiteral("Model"),
                                      QStringLiteral("Standard"), QStringLiteral("StorageName")};
    const QString quantity = QStringLiteral("Quantity"), ordIn = QStringLiteral("OrdInQty"),
                  ordOut = QStringLiteral("OrdOutQty");
    if (code == QLatin1String("QryStkAlert1") || code == QLatin1String("QryStkAlert2")) {
        const bool above = code == QLatin1String("QryStkAlert1");
        const QString limit = above ? QStringLiteral("MaxQuantity") : QStringLiteral("MinQuantity");
        QuerySelect s(QStringLiteral("QueryStock"));
        s.columns(stockColumns + QStringList{limit})
            .computed(QStringLiteral("{Quantity}"), QStringLiteral("StockQty"))
            .computed(QStringLiteral("COALESCE({OrdInQty}, 0)"), QStringLiteral("OrdInqty"))
            .computed(QStringLiteral("COALESCE({OrdOutQty}, 0)"), QStringLiteral("OrdOutqty"));
        if (above) {
            s.computed(QStringLiteral("{Quantity} - COALESCE({MaxQuantity}, 0) + "
                                      "COALESCE({OrdInQty}, 0) - COALESCE({OrdOutQty}, 0)"),
                       QStringLiteral("OverQty"))
                // A goods whose upper limit is 0 has none set: nothing is above it.
                .where(QueryCondition::above(limit, 0) &&
                       QueryCondition::balanceAbove({quantity, ordIn}, {limit, ordOut}, 0));
        } else {
            s.computed(QStringLiteral("COALESCE({MinQuantity}, 0) - {Quantity} - "
                                      "COALESCE({OrdInQty}, 0) + COALESCE({OrdOutQty}, 0)"),
                       QStringLiteral("OverQty"))
                .where(QueryCondition::balanceAbove({limit, ordOut}, {quantity, ordIn}, 0));
        }
        return s.orderBy({QStringLiteral("GoodsId"), QStringLiteral("StorageName")});
    }
    if (code == QLatin1String("QryGetLimitNot")) {
        // Sold before today and not paid in full (a discount counts as paid
        // in the open amount, not here).
        QuerySelect s(QStringLiteral("QueryGetNot"));
        s.columns({QStringLiteral("BillNo"), QStringLiteral("Dates"), QStringLiteral("Name")})
            .computed(QStringLiteral("COALESCE({TotalSum}, 0) - COALESCE({BackSum}, 0)"),
                      QStringLiteral("TotalSum"))
            .computed(QStringLiteral("COALESCE({PaySum}, 0)"), QStringLiteral("PaySum"))
            .computed(QStringLiteral("COALESCE({TotalSum}, 0) - COALESCE({BackSum}, 0) - "
                                     "COALESCE({PaySum}, 0)"),
                      QStringLiteral("NotPaySum"))
            .where(QueryCondition::balanceAbove(
                       {QStringLiteral("TotalSum")},
                       {QStringLiteral("BackSum"), QStringLiteral("PaySum")}, 0) &&
                   QueryCondition::dateRange(QStringLiteral("Dates"), QDate(), today.addDays(-1)))
            .orderBy({QStringLiteral("Dates"), QStringLiteral("BillNo")});
        return s;
    }
    const bool in = code == QLatin1String("QryOrderInLimit");
    QuerySelect s(in ? QStringLiteral("QueryInOrder") : QStringLiteral("QueryOutOrder"));
    const QString partner = in ? QStringLiteral("Supplier") : QStringLiteral("Client");
    const QString partnerName = in ? QStringLiteral("SupplierName") : QStringLiteral("ClientName");
    s.columns({QStringLiteral("Dates"), QStringLiteral("BillNo")})
        .computed(QStringLiteral("MIN({%1})").arg(partner), QStringLiteral("Client"))
        .computed(QStringLiteral("MIN({%1})").arg(partnerName), QStringLiteral("ClientName"))
        .computed(QStringLiteral("MIN({GiveDate})"), QStringLiteral("GiveDate"))
        .computed(QStringLiteral("MIN({GivePlace})"), QStringLiteral("GivePlace"))
        .computed(QStringLiteral("MIN({OriginalNo})"), QStringLiteral("OriginalNo"))
        .sum(QStringLiteral("Sums"))
        .where(
            QueryCondition::dateRange(QStringLiteral("GiveDate"), QDate(), today.addDays(-1)) &&
            QueryCondition::columnAbove(QStringLiteral("Quantity"), QStringLiteral("BeQuantity")))
        .groupBy({QStringLiteral("Dates"), QStringLiteral("BillNo")})
        .orderBy({QStringLiteral("Dates"), QStringLiteral("BillNo")});
    return s;
}

TFrmMainAlert::TFrmMainAlert(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmMainAlert"));
    setWindowTitle(QStringLiteral("启动报警"));
    BtFind->hide();
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtFind) a->setVisible(false);
    BtInterface->setText(QStringLiteral("界面(&I)"));
    btLook = new QToolButton(ToolBar1);
    btLook->setObjectName(QStringLiteral("btLook"));
    btLook->setText(QStringLiteral("查看单据"));
    btLook->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(btLook);
    ConnectAction(this, btLook, &QToolButton::clicked, [this] { btLookClick(); });

    auto* top = static_cast<QHBoxLayout*>(Panel1->layout());
    QToolButton** tabs[] = {&SbtStock1, &SbtStock2, &SbtNotGet, &SbtInOrder, &SbtOutOrder};
    int i = 0;
    for (const AlertList& l : AlertLists()) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(l.button));
        b->setText(QString::fromUtf8(l.text));
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        top->insertWidget(i, b);
        *tabs[i++] = b;
        const QString code = QLatin1String(l.code);
        ConnectAction(this, b, &QToolButton::clicked, [this, code] { TabClick(code); });
    }
    LbCap = new QLabel(Panel1);
    LbCap->setObjectName(QStringLiteral("LbCap"));
    QFont bold = LbCap->font();
    bold.setBold(true);
    LbCap->setFont(bold);
    top->insertWidget(i + 1, LbCap);
    LbCaption->hide();
    FooterFields = {QStringLiteral("Sums"), QStringLiteral("TotalSum"), QStringLiteral("PaySum"),
                    QStringLiteral("NotPaySum"), QStringLiteral("OverQty")};
}

void TFrmMainAlert::InitForm() {
    TMDIBaseQuery::InitForm();
    moduleTitle_ = ModuleTitle;
}

void TFrmMainAlert::showEvent(QShowEvent* event) {
    TMDIBaseQuery::showEvent(event);
    if (event->spontaneous()) return;
    LbCap->clear();
    // The window always opens on the first list.
    runAction([this] { SbtStock1->click(); });
}

void TFrmMainAlert::TabClick(const QString& code) {
    TableCode = code;
    ADOQueryBill->close();
    DBGridEh1->setEnabled(false);
    BuildGridColumns();
    DBGridEh1->setEnabled(true);
    for (const AlertList& l : AlertLists())
        if (code == QLatin1String(l.code)) {
            LbCap->setText(QString::fromUtf8(l.caption));
            ModuleTitle = QString::fromUtf8(l.caption);  // the print heading
            if (auto* b = findChild<QToolButton*>(QLatin1String(l.button))) b->setChecked(true);
        }
    RunQuery();
}

void TFrmMainAlert::RunQuery() {
    if (TableCode.isEmpty()) return;
    OpenQuery(AlertSelect(TableCode, Rt().SysDate));
}

void TFrmMainAlert::btLookClick() {
    QString formClass, module;
    if (TableCode == QLatin1String("QryOrderInLimit")) {
        formClass = forms::TFrmOrderIn;
        module = QStringLiteral("FrmOrderIn");
    } else if (TableCode == QLatin1String("QryOrderOutLimit")) {
        formClass = forms::TFrmOrderOut;
        module = QStringLiteral("FrmOrderOut");
    } else if (TableCode == QLatin1String("QryGetLimitNot")) {
        formClass = forms::TFrmBillOut;
        module = QStringLiteral("FrmBillOut");
    } else {
        return;  // the stock lists have no document
    }
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    ShowBillDrillDown(formClass, module,
                      ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString());
}

void TFrmMainAlert::N3Click() {
    if (!EditColumnLayout(TableCode, Rt().UseCode, this)) return;
    BuildGridColumns(/*withFooters=*/false);
}

QString TFrmMainAlert::PrintTime() const {
    return DateTimeText(QDateTime(Rt().SysDate, QTime(0, 0)));
}

bool TFrmMainAlert::FormClose() {
    if (!moduleTitle_.isEmpty()) ModuleTitle = moduleTitle_;  // the log names the window
    return TMDIBaseQuery::FormClose();
}

}  // namespace erp
