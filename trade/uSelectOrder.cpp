#include "trade/uSelectOrder.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "trade/TradeQueries.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

TFrmSelectOrderBase::TFrmSelectOrderBase(Kind kind, QWidget* parent)
    : TFrmBaseD(parent), kind_(std::move(kind)) {
    setWindowTitle(kind_.caption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 6, 8, 6);
    auto dateEdit = [this](const char* name) {
        auto* d = new ui::TDatePicker(Panel1);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
        d->installEventFilter(this);
        return d;
    };
    auto* l1 = new QLabel(QStringLiteral("开始日期:"), Panel1);
    l1->setObjectName(QStringLiteral("Label1"));
    Date1 = dateEdit("Date1");
    auto* l2 = new QLabel(QStringLiteral("结束日期:"), Panel1);
    l2->setObjectName(QStringLiteral("Label2"));
    Date2 = dateEdit("Date2");
    bar->addWidget(l1);
    bar->addWidget(Date1);
    bar->addWidget(l2);
    bar->addWidget(Date2);
    bt_find = NamedButton(QStringLiteral("bt_find"), QStringLiteral("查询"), Panel1);
    bar->addWidget(bt_find);
    bar->addStretch();
    BtAll = NamedButton(QStringLiteral("BtAll"), QStringLiteral("全选"), Panel1);
    bt_ok = NamedButton(QStringLiteral("bt_ok"), QStringLiteral("确定"), Panel1);
    bt_cancel = NamedButton(QStringLiteral("bt_cancel"), QStringLiteral("取消"), Panel1);
    bar->addWidget(BtAll);
    bar->addWidget(bt_ok);
    bar->addWidget(bt_cancel);
    outer->addWidget(Panel1);

    db::Connection* conn = HasDMData() ? &DMData().ADOConnection1() : nullptr;
    orders_ = std::make_unique<db::SqlQuery>(conn);
    orders_->name = QStringLiteral("ADOqFind");
    orders_->setReadOnly(true);
    ADOqFind = orders_.get();
    ordersSource_ = std::make_unique<db::DataSource>(ADOqFind);

    // The open lines of the order the list stands on, read again for each
    // order; edits stay in this copy.
    lines_ = std::make_unique<db::SqlQuery>(conn);
    lines_->name = QStringLiteral("AdoqFindDlt");
    AdoqFindDlt = lines_.get();
    const TradeStatement linesSql = OpenOrderLinesStatement(kind_.kind, QString());
    AdoqFindDlt->setSql(linesSql.sql);
    AdoqFindDlt->declareFieldType(QStringLiteral("IsSelect"), db::FieldType::Boolean);
    AdoqFindDlt->declareFieldType(QStringLiteral("NotQty"), db::FieldType::Float);
    AdoqFindDlt->setMasterSource(ordersSource_.get());
    AdoqFindDlt->setMasterFields(linesSql.params.value(0).first);
    linesSource_ = std::make_unique<db::DataSource>(AdoqFindDlt);

    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(ordersSource_.get());
    DBGrid1->AddColumn(QStringLiteral("Billno"), kind_.billNoTitle, 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("订货日期"), 90);
    DBGrid1->AddColumn(QStringLiteral("Sums"), QStringLiteral("总金额"), 100);
    DBGrid1->AddColumn(QStringLiteral("GiveDate"), QStringLiteral("交货日期"), 90);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("票号"), 100);
    outer->addWidget(DBGrid1, 2);

    DBGrid2 = new TDBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(linesSource_.get());
    DBGrid2->AddColumn(QStringLiteral("IsSelect"), QStringLiteral("选定"), 40);
    DBGrid2->AddColumn(QStringLiteral("GoodsId"), QStringLiteral("商品编码"), 90, true);
    DBGrid2->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130, true);
    DBGrid2->AddColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 45, true);
    DBGrid2->AddColumn(QStringLiteral("Model"), QStringLiteral("型号"), 70, true);
    DBGrid2->AddColumn(QStringLiteral("Standard"), QStringLiteral("规格"), 70, true);
    DBGrid2->AddColumn(QStringLiteral("Quantity"), QStringLiteral("订货数量"), 70, true);
    DBGrid2->AddColumn(QStringLiteral("NotQty"), kind_.notQtyTitle, 70);
    DBGrid2->AddColumn(QStringLiteral("Price"), QStringLiteral("单价"), 70, true);
    DBGrid2->AddColumn(QStringLiteral("Sums"), QStringLiteral("金额"), 80, true);
    outer->addWidget(DBGrid2, 3);

    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { bt_okClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runAction([this] { bt_okClick(); });
        } else if (key == Qt::Key_Escape) {
            key = 0;
            closeForm();
        }
    };
    connect(bt_find, &QPushButton::clicked, this,
            [this] { runAction([this] { bt_findClick(); }); });
    connect(bt_ok, &QPushButton::clicked, this, [this] { runAction([this] { bt_okClick(); }); });
    connect(bt_cancel, &QPushButton::clicked, this,
            [this] { runAction([this] { bt_cancelClick(); }); });
    connect(BtAll, &QPushButton::clicked, this, [this] { runAction([this] { BtAllClick(); }); });
    resize(800, 500);
}

TFrmSelectOrderBase::~TFrmSelectOrderBase() {
    DBGrid2->SetDataSource(nullptr);
    DBGrid1->SetDataSource(nullptr);
    AdoqFindDlt->close();
    AdoqFindDlt->setMasterSource(nullptr);
}

void TFrmSelectOrderBase::InitForm() {
    TFrmBaseD::InitForm();
    // By object name: a type selector would have to spell the namespace.
    setStyleSheet(QStringLiteral("#%1, QFrame#Panel1 { background-color: rgb(220, 232, 251); }")
                      .arg(objectName()));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    DBGrid2->SetFixedColor(QColor(242, 228, 185));
    setWindowTitle(kind_.caption.trimmed());
    OrderNo.clear();
    const QDate today = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    Date1->setDate(QDate(today.year(), today.month(), 1));
    Date2->setDate(today);
    openOrders();
    DBGrid1->setFocus();
}

void TFrmSelectOrderBase::openOrders() {
    // The orders that are not red-reversed and still have open lines in the
    // date range, of exactly this partner's code; each with the amount of its
    // open lines.
    const TradeStatement st =
        OpenOrdersStatement(kind_.kind, PartnerId.trimmed(), Date1->date(), Date2->date());
    AdoqFindDlt->close();
    ADOqFind->close();
    ADOqFind->setSql(st.sql);
    ADOqFind->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    ADOqFind->declareFieldType(QStringLiteral("GiveDate"), db::FieldType::Date);
    ADOqFind->declareFieldType(QStringLiteral("Sums"), db::FieldType::Float);
    for (const auto& [name, value] : st.params) ADOqFind->setParam(name, value);
    ADOqFind->open();
    AdoqFindDlt->open();
}

void TFrmSelectOrderBase::bt_findClick() {
    openOrders();
}

void TFrmSelectOrderBase::bt_okClick() {
    // A quantity still being typed belongs to the answer.
    if (AdoqFindDlt->active()) AdoqFindDlt->checkBrowseMode();
    OrderNo = ADOqFind->active() && !ADOqFind->isEmpty()
                  ? ADOqFind->fieldByName(QStringLiteral("Billno")).asString().trimmed()
                  : QString();
    accept();
}

void TFrmSelectOrderBase::bt_cancelClick() {
    OrderNo.clear();
    AdoqFindDlt->close();
    ADOqFind->close();
    reject();
}

void TFrmSelectOrderBase::BtAllClick() {
    if (!AdoqFindDlt->active() || AdoqFindDlt->isEmpty()) return;
    AdoqFindDlt->checkBrowseMode();
    const db::Bookmark here = AdoqFindDlt->bookmark();
    AdoqFindDlt->disableControls();
    try {
        for (AdoqFindDlt->first(); !AdoqFindDlt->eof(); AdoqFindDlt->next()) {
            AdoqFindDlt->edit();
            AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
            AdoqFindDlt->post();
        }
        AdoqFindDlt->gotoBookmark(here);
    } catch (...) {
        AdoqFindDlt->enableControls();
        throw;
    }
    AdoqFindDlt->enableControls();
}

bool TFrmSelectOrderBase::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Date1 || watched == Date2) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeForm();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

TFrmSelectInOrder::TFrmSelectInOrder(QWidget* parent)
    : TFrmSelectOrderBase({TradeKind::Receipt, QStringLiteral(" 选择进货订单"),
                           QStringLiteral("单 号"), QStringLiteral("未进数量")},
                          parent) {
    setObjectName(QStringLiteral("FrmSelectInOrder"));
}

TFrmSelectOutOrder::TFrmSelectOutOrder(QWidget* parent)
    : TFrmSelectOrderBase({TradeKind::Issue, QStringLiteral(" 选择销售订单"),
                           QStringLiteral("单号"), QStringLiteral("未销数量")},
                          parent) {
    setObjectName(QStringLiteral("FrmSelectOutOrder"));
}

}  // namespace erp::trade
