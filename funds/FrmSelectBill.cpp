/*
 * Lists a partner's open purchase or sales documents and gives back the ticked ones as settlement
 * rows. InitForm copies the documents from the main connection into a work table, and the grid
 * edits that table, so ticks and corrected amounts live only there. PartnerId and, where one is
 * used, WorkConnection must be set before InitForm runs. OK leaves the list open, which Picked
 * needs; Cancel closes it, after which Picked returns nothing.
 */
#include "funds/FrmSelectBill.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "funds/core/FundStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/DBGrid.h"

namespace erp::funds {

// The side chooses the captions and the place of the discount column: before the paid amount for
// purchases, after it for sales.
TFrmSelectFundBill::TFrmSelectFundBill(FundSide side, QWidget* parent)
    : TFrmBaseD(parent), side_(side) {
    const bool pay = side == FundSide::Pay;
    setWindowTitle(pay ? QStringLiteral("选择未付进货单") : QStringLiteral("选择未收销售单"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    list_ = std::make_unique<db::SqlQuery>();
    list_->name = QStringLiteral("AdoqSelBill");
    list_->setSql(OpenDocumentListSql());
    // SQLite does not bind a column to one type, so the query is told which fields are amounts
    // and, below, that the tick is a Boolean.
    for (const char* money : {"TotalSum", "BackSum", "DecSum", "BePay", "NotPay"})
        list_->declareFieldType(QString::fromLatin1(money), db::FieldType::Float);
    list_->declareFieldType(QStringLiteral("IsSettle"), db::FieldType::Boolean);
    AdoqSelBill = list_.get();
    source_ = std::make_unique<db::DataSource>(AdoqSelBill);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(source_.get());
    // The columns added without a closing true are the ones the user changes: the tick, BackSum
    // and DecSum.
    DBGrid1->AddColumn(QStringLiteral("IsSettle"), QStringLiteral("选定"), 40);
    DBGrid1->AddColumn(QStringLiteral("BillNo"),
                       pay ? QStringLiteral("进货单号") : QStringLiteral("销售单号"), 110, true);
    DBGrid1->AddColumn(QStringLiteral("Dates"),
                       pay ? QStringLiteral("日  期") : QStringLiteral("日期"), 90, true);
    DBGrid1->AddColumn(QStringLiteral("TotalSum"), QStringLiteral("总金额"), 90, true);
    DBGrid1->AddColumn(QStringLiteral("BackSum"), QStringLiteral("退货金额"), 80);
    const auto discount = [this] {
        DBGrid1->AddColumn(QStringLiteral("DecSum"), QStringLiteral("优惠金额"), 80);
    };
    if (pay) discount();
    DBGrid1->AddColumn(QStringLiteral("BePay"),
                       pay ? QStringLiteral("已付金额") : QStringLiteral("已收金额"), 90, true);
    if (!pay) discount();
    DBGrid1->AddColumn(QStringLiteral("NotPay"),
                       pay ? QStringLiteral("未付金额") : QStringLiteral("未收金额"), 90, true);
    outer->addWidget(DBGrid1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定"), Panel1);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消"), Panel1);
    bar->addWidget(BtOk);
    bar->addWidget(BtCancel);
    outer->addWidget(Panel1);

    // Space on a row ticks or unticks it (a click on the tick does so in the grid).
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Space) {
            // A zero key marks the space as used, so it is not also typed into the cell.
            key = 0;
            runAction([this] { toggleTick(); });
        }
    };
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { BtOkClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { BtCancelClick(); });
    resize(780, 420);
}

TFrmSelectFundBill::~TFrmSelectFundBill() {
    // Closes the query while its connection still exists; ownWork_ is destroyed only after this
    // body has run.
    list_->close();
}

// A connection handed over takes precedence. Otherwise an in-memory database is opened on first
// use and kept in ownWork_, because its tables vanish when the connection closes.
db::Connection& TFrmSelectFundBill::work() {
    if (WorkConnection) return *WorkConnection;
    if (!ownWork_) {
        db::ConnectionSettings s;
        s.engine = db::Engine::SQLite;
        s.database = QStringLiteral(":memory:");
        ownWork_ = db::Connection::open(s);
    }
    return *ownWork_;
}

void TFrmSelectFundBill::InitForm() {
    TFrmBaseD::InitForm();
    db::Connection& w = work();
    // The list is closed before its table is refilled and opened again afterwards; the formats
    // come last because they are set on the fields of the open query.
    list_->close();
    list_->setConnection(&w);
    // The partner's documents still open (the view's rows whose total less
    // returns and discounts differs from what was paid), in the view's order.
    FillOpenDocumentList(w, OpenDocuments(DMData().ADOConnection1(), side_, PartnerId.trimmed()));
    list_->open();
    const QString money = ZeroFormatStr(Rt().SumDeci);
    for (const char* f : {"TotalSum", "BackSum", "DecSum", "BePay", "NotPay"})
        list_->fieldByName(QString::fromLatin1(f)).setDisplayFormat(money);
    DBGrid1->setFocus();
}

// Reading moves the list's own cursor, so the place is remembered and restored, with the controls
// disabled meanwhile. A list with no ticks gives an empty result.
QList<SettleRow> TFrmSelectFundBill::Picked() const {
    QList<SettleRow> rows;
    if (!list_->active()) return rows;
    db::DataSet& ds = *list_;
    const db::Bookmark at = ds.bookmark();
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        if (!ds.fieldByName(QStringLiteral("IsSettle")).asBoolean()) continue;
        SettleRow r;
        r.BillNo = ds.fieldByName(QStringLiteral("BillNo")).asString();
        // Only the date part is parsed: "2024-03-05 00:00:00" gives 5 March 2024. Text in another
        // form gives an invalid QDate.
        r.Dates = QDate::fromString(ds.fieldByName(QStringLiteral("Dates")).asString().left(10),
                                    Qt::ISODate);
        r.TotalSum = ds.fieldByName(QStringLiteral("TotalSum")).asFloat();
        r.BackSum = ds.fieldByName(QStringLiteral("BackSum")).asFloat();
        r.DecSum = ds.fieldByName(QStringLiteral("DecSum")).asFloat();
        r.BePay = ds.fieldByName(QStringLiteral("BePay")).asFloat();
        r.NotPay = ds.fieldByName(QStringLiteral("NotPay")).asFloat();
        rows << r;
    }
    if (ds.bookmarkValid(at)) ds.gotoBookmark(at);
    ds.enableControls();
    return rows;
}

void TFrmSelectFundBill::toggleTick() {
    db::DataSet& ds = *list_;
    if (!ds.active() || ds.isEmpty()) return;
    // An edit already under way is continued, so the post below stores a corrected amount together
    // with the tick.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    db::Field& tick = ds.fieldByName(QStringLiteral("IsSettle"));
    tick.setAsBoolean(!tick.asBoolean());
    ds.post();
}

void TFrmSelectFundBill::BtOkClick() {
    // Settles a correction still being edited before the window closes, so that Picked reads it
    // from the row.
    if (list_->active()) list_->checkBrowseMode();
    done(1);
}

void TFrmSelectFundBill::BtCancelClick() {
    // Closing the list first makes Picked return an empty list, even if the opener does not look
    // at the result.
    list_->close();
    reject();
}

TFrmSelectSupplierBill::TFrmSelectSupplierBill(QWidget* parent)
    : TFrmSelectFundBill(FundSide::Pay, parent) {
    setObjectName(QStringLiteral("FrmSelectSupplierBill"));
}

TFrmSelectClientBill::TFrmSelectClientBill(QWidget* parent)
    : TFrmSelectFundBill(FundSide::Get, parent) {
    setObjectName(QStringLiteral("FrmSelectClientBill"));
}

}  // namespace erp::funds
