/*
 * Shows one of five start-up alert lists at a time on the query grid inherited from TMDIBaseQuery.
 * The table behind AlertLists drives the tab buttons and the captions, and its code becomes
 * TableCode, which picks the column layout, the query text and the document a row can open. A tab
 * click goes to TabClick, which switches layout and captions and then calls RunQuery. ModuleTitle
 * carries the current list's heading while the window is in use, so InitForm saves the original
 * and FormClose puts it back.
 */
#include "frame/uMainAlert.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/core/FormIds.h"
#include "frame/core/StartAlerts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/DBGridEh.h"

namespace erp {

// Row order matters: the constructor pairs row n with the nth entry of its tabs array, so a new or
// moved row needs the same change there.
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

TFrmMainAlert::TFrmMainAlert(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmMainAlert"));
    setWindowTitle(QStringLiteral("启动报警"));
    BtFind->hide();
    // A widget on a QToolBar is shown and hidden through the action that wraps it, so the action
    // is hidden as well as the button.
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
    // After the loop i is 5, so index 6 leaves one of the panel's earlier items between the last
    // tab and this label.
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
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; returning here keeps the list the user was on.
    if (event->spontaneous()) return;
    LbCap->clear();
    // The window always opens on the first list.
    runAction([this] { SbtStock1->click(); });
}

void TFrmMainAlert::TabClick(const QString& code) {
    TableCode = code;
    ADOQueryBill->close();
    DBGridEh1->setEnabled(false);
    // A list's columns are all the user chose, as after "界面控制".
    LayoutRowsRead = LayoutRows::Visible;
    BuildGridColumns();
    DBGridEh1->setEnabled(true);
    for (const AlertList& l : AlertLists())
        if (code == QLatin1String(l.code)) {
            LbCap->setText(QString::fromUtf8(l.caption));
            ModuleTitle = QString::fromUtf8(l.caption);  // the print heading
            // Moves the pressed tab even if the call did not come from a click. setChecked emits
            // no clicked signal, so TabClick is not entered again.
            if (auto* b = findChild<QToolButton*>(QLatin1String(l.button))) b->setChecked(true);
        }
    RunQuery();
}

void TFrmMainAlert::RunQuery() {
    // TableCode stays empty until the first tab is chosen, and without it there is no list to
    // query.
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
    // The row's BillNo is read below, so an open query with a current row is needed.
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    // Located among the window's own documents: its neighbours stay to browse.
    ShowBillDrillDown(formClass, module,
                      ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString(),
                      /*locate=*/true);
}

void TFrmMainAlert::N3Click() {
    if (!EditColumnLayout(TableCode, Rt().UseCode, this)) return;
    BuildGridColumns(/*withFooters=*/false);
}

QString TFrmMainAlert::PrintTime() const {
    return DateTimeText(QDateTime(Rt().SysDate, QTime(0, 0)));
}

bool TFrmMainAlert::FormClose() {
    // An empty value means there is no saved title, and the current one is left alone.
    if (!moduleTitle_.isEmpty()) ModuleTitle = moduleTitle_;  // the log names the window
    return TMDIBaseQuery::FormClose();
}

}  // namespace erp
