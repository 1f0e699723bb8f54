/*
 * Builds and runs a two-list picker in which the lower list follows the current row of the upper
 * one. A derived picker supplies the documents' statement and keeps the answer; this base owns
 * both queries, the date range and the buttons. Each load asks ListStatement for the SQL, opens
 * the documents and then opens their lines. OK leaves both lists open so that the opener can walk
 * the ticked lines, while the cancel button empties the answer and closes them.
 */
#include "trade/uPickLines.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

TFrmPickLinesBase::TFrmPickLinesBase(const QString& caption, const TradeStatement& linesSql,
                                     QWidget* parent)
    : TFrmBaseD(parent), caption_(caption) {
    setWindowTitle(caption_);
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
        // Needed for eventFilter to see Enter and Esc typed in the date edits.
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
    // Stays empty here. A derived picker fills it through ConditionBar(), and its controls then
    // appear between the dates and the search button.
    conditions_ = new QHBoxLayout;
    bar->addLayout(conditions_);
    bt_find = NamedButton(QStringLiteral("bt_find"), QStringLiteral("查询"), Panel1);
    bar->addWidget(bt_find);
    bar->addStretch();
    outer->addWidget(Panel1);

    // With no data module the queries are built unconnected; they are opened only from InitForm
    // on.
    db::Connection* conn = HasDMData() ? &DMData().ADOConnection1() : nullptr;
    list_ = std::make_unique<db::SqlQuery>(conn);
    list_->name = QStringLiteral("ADOqFind");
    list_->setReadOnly(true);
    ADOqFind = list_.get();
    listSource_ = std::make_unique<db::DataSource>(ADOqFind);

    // The lines of the document the list stands on, read again for each
    // document; edits stay in this copy.
    lines_ = std::make_unique<db::SqlQuery>(conn);
    lines_->name = QStringLiteral("AdoqFindDlt");
    AdoqFindDlt = lines_.get();
    AdoqFindDlt->setSql(linesSql.sql);
    AdoqFindDlt->declareFieldType(QStringLiteral("IsSelect"), db::FieldType::Boolean);
    AdoqFindDlt->declareFieldType(QStringLiteral("NotQty"), db::FieldType::Float);
    AdoqFindDlt->setMasterSource(listSource_.get());
    // The name of the statement's first parameter doubles as the master field, so the document
    // list must have a field of exactly that name. The parameter's value in linesSql plays no part
    // here.
    AdoqFindDlt->setMasterFields(linesSql.params.value(0).first);
    linesSource_ = std::make_unique<db::DataSource>(AdoqFindDlt);

    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(listSource_.get());
    outer->addWidget(DBGrid1, 2);

    // Tab and Shift+Tab leave the lines for the buttons below and the document list above,
    // as in the other controls; Enter and the arrows move through the cells.
    DBGrid2 = new TDBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetOptions(DBGrid2->Options() & ~dgTabs);
    DBGrid2->SetDataSource(linesSource_.get());
    outer->addWidget(DBGrid2, 3);

    // The buttons below the lists.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch();
    // The buttons take Alt keys, so that lines ticked by keyboard are taken without the mouse.
    BtAll = NamedButton(QStringLiteral("BtAll"), QStringLiteral("全选(&A)"), Panel2);
    bt_ok = NamedButton(QStringLiteral("bt_ok"), QStringLiteral("确定(&O)"), Panel2);
    bt_cancel = NamedButton(QStringLiteral("bt_cancel"), QStringLiteral("取消(&C)"), Panel2);
    buttons->addWidget(BtAll);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);
    outer->addWidget(Panel2);

    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { bt_okClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Key 0 is the VCL sign for a key already handled, so that the grid does not act on
            // Enter as well.
            key = 0;
            runAction([this] { bt_okClick(); });
        }
    };
    // Esc in the document list goes to the form's key handling (closes).
    WireFormKeys({DBGrid1});
    ConnectAction(this, bt_find, &QPushButton::clicked, [this] { bt_findClick(); });
    ConnectAction(this, bt_ok, &QPushButton::clicked, [this] { bt_okClick(); });
    ConnectAction(this, bt_cancel, &QPushButton::clicked, [this] { bt_cancelClick(); });
    ConnectAction(this, BtAll, &QPushButton::clicked, [this] { BtAllClick(); });
    resize(800, 500);
}

TFrmPickLinesBase::~TFrmPickLinesBase() {
    // Members are destroyed in reverse order of declaration, so listSource_ goes before lines_.
    // Closing and detaching the lines first keeps them from holding a pointer to a master source
    // that no longer exists.
    AdoqFindDlt->close();
    AdoqFindDlt->setMasterSource(nullptr);
}

void TFrmPickLinesBase::InitForm() {
    TFrmBaseD::InitForm();
    // By object name: a type selector would have to spell the namespace.
    setStyleSheet(QStringLiteral("#%1, QFrame#Panel1 { background-color: rgb(220, 232, 251); }")
                      .arg(objectName()));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    DBGrid2->SetFixedColor(QColor(242, 228, 185));
    setWindowTitle(caption_.trimmed());
    // The order matters from here: the answer is emptied and the dates are set before OpenList,
    // because ListStatement may read the dates for its range.
    ClearAnswer();
    // Falls back to the computer's date when the program's own date is not valid. The range runs
    // from the first of that month to the day itself: on the 17th it covers the 1st to the 17th.
    const QDate today = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    Date1->setDate(QDate(today.year(), today.month(), 1));
    Date2->setDate(today);
    OpenList();
    DBGrid1->setFocus();
}

void TFrmPickLinesBase::OpenList() {
    const TradeStatement st = ListStatement();
    // The lines depend on the documents, so they close first and open last; they need a current
    // document row to take their parameter from.
    AdoqFindDlt->close();
    ADOqFind->close();
    // The statement is set anew on each load, as its text and parameters may differ with the
    // conditions; the types and parameters follow it and precede open().
    ADOqFind->setSql(st.sql);
    ADOqFind->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    ADOqFind->declareFieldType(QStringLiteral("GiveDate"), db::FieldType::Date);
    ADOqFind->declareFieldType(QStringLiteral("Sums"), db::FieldType::Float);
    ADOqFind->declareFieldType(QStringLiteral("TotalSum"), db::FieldType::Float);
    for (const auto& [name, value] : st.params) ADOqFind->setParam(name, value);
    ADOqFind->open();
    AdoqFindDlt->open();
}

void TFrmPickLinesBase::bt_findClick() {
    // ListStatement can read this through Searching() while OpenList runs, so the flag has to be
    // set before the call.
    searching_ = true;
    OpenList();
    searching_ = false;
}

void TFrmPickLinesBase::bt_okClick() {
    // A quantity still being typed belongs to the answer.
    if (AdoqFindDlt->active()) AdoqFindDlt->checkBrowseMode();
    // An empty list passes nullptr and the dialog still closes with OK. The opener must therefore
    // look at the picker's answer and not only at the dialog's result.
    Chosen(ADOqFind->active() && !ADOqFind->isEmpty() ? ADOqFind : nullptr);
    accept();
}

void TFrmPickLinesBase::bt_cancelClick() {
    // Unlike OK, this also closes both lists, so no ticked rows are left for the opener to read.
    ClearAnswer();
    AdoqFindDlt->close();
    ADOqFind->close();
    reject();
}

void TFrmPickLinesBase::BtAllClick() {
    if (!AdoqFindDlt->active() || AdoqFindDlt->isEmpty()) return;
    // Settles a value still pending on the current line before the walk moves the cursor away from
    // it.
    AdoqFindDlt->checkBrowseMode();
    const db::Bookmark here = AdoqFindDlt->bookmark();
    {
        // Lives to the end of the inner block, so the walk and the return to the user's line both
        // happen before the controls are switched on again.
        const db::ControlsOff controlsOff(*AdoqFindDlt);
        for (AdoqFindDlt->first(); !AdoqFindDlt->eof(); AdoqFindDlt->next()) {
            // Each line is edited and posted on its own, so the tick is stored before next()
            // leaves the row. Lines already ticked are simply set again.
            AdoqFindDlt->edit();
            AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
            AdoqFindDlt->post();
        }
        AdoqFindDlt->gotoBookmark(here);
    }
}

// A derived picker's control counts as a condition when its dynamic property "pickCondition" is
// true and this filter is installed on it; a control without the property reads as false. Both
// keys are consumed, so Enter in a condition does not also press a button of the dialog.
bool TFrmPickLinesBase::eventFilter(QObject* watched, QEvent* event) {
    // The conditions: Enter moves on, Esc closes.
    const bool condition =
        watched == Date1 || watched == Date2 || watched->property("pickCondition").toBool();
    if (condition && event->type() == QEvent::KeyPress) {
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

}  // namespace erp::trade
