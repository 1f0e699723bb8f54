/*
 * Builds the dialog that searches for a document by date, number, partner, goods and department,
 * and hands the chosen number back in FoundBillNo. The constructor creates and wires the widgets,
 * then InitForm sets the connection, lets setUpKind adapt the form and loads the first list. Each
 * search goes through runList, which gets its SQL from listSql and binds the parameters gathered
 * on the way. A picker's code is kept in the tooltip of its edit, where typedFilter finds it
 * again. FoundBillNo is the result to go by, because the dialog can also be accepted with an empty
 * list.
 */
#include "frame/FindBillBase.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "frame/ActionConnect.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindBillBase::TFrmFindBillBase(QWidget* parent) : TFrmBaseD(parent) {
    setWindowTitle(QStringLiteral(" 查找单据"));
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* g = new QGridLayout(panel);
    auto label = [&](QLabel*& l, const char* name, const char* text) {
        l = new QLabel(QString::fromUtf8(text), panel);
        l->setObjectName(QString::fromLatin1(name));
    };
    auto edit = [&](QLineEdit*& e, const char* name) {
        e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        // The filter lets eventFilter see Esc while the edit has the focus; the dates and buttons
        // get it for the same reason.
        e->installEventFilter(this);
    };
    auto picker = [&](QToolButton*& b, const char* name) {
        b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);  // a picker is clicked, never a Tab stop
    };
    QLabel* l1 = nullptr;
    QLabel* l2 = nullptr;
    label(l1, "Label1", "开始日期：");
    label(l2, "Label2", "结束日期：");
    Date1 = new ui::TDatePicker(panel);
    Date1->setObjectName(QStringLiteral("Date1"));
    Date2 = new ui::TDatePicker(panel);
    Date2->setObjectName(QStringLiteral("Date2"));
    for (QDateEdit* d : {Date1, Date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->installEventFilter(this);
    }
    label(LbBillNo, "LbBillNo", "单据编号/票号：");
    edit(ed_billno, "ed_billno");
    label(LbObj, "LbObj", "供应商：");
    edit(EditObj, "EditObj");
    picker(SBtObj, "SBtObj");
    label(LbGoods, "LbGoods", "商  品：");
    edit(Ed_Goods, "Ed_Goods");
    picker(SpeedButton1, "SpeedButton1");
    label(LbDept, "LbDept", "生产部门：");
    edit(EditDept, "EditDept");
    picker(SpeedButton2, "SpeedButton2");
    g->addWidget(l1, 0, 0);
    g->addWidget(Date1, 0, 1);
    g->addWidget(l2, 0, 3);
    g->addWidget(Date2, 0, 4);
    g->addWidget(LbBillNo, 1, 0);
    g->addWidget(ed_billno, 1, 1);
    g->addWidget(LbObj, 1, 3);
    g->addWidget(EditObj, 1, 4);
    g->addWidget(SBtObj, 1, 5);
    g->addWidget(LbGoods, 2, 0);
    g->addWidget(Ed_Goods, 2, 1);
    g->addWidget(SpeedButton1, 2, 2);
    g->addWidget(LbDept, 2, 3);
    g->addWidget(EditDept, 2, 4);
    g->addWidget(SpeedButton2, 2, 5);
    bt_find = new QPushButton(QStringLiteral("查询"), panel);
    bt_find->setObjectName(QStringLiteral("bt_find"));
    bt_ok = new QPushButton(QStringLiteral("确定"), panel);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_cancel = new QPushButton(QStringLiteral("取消"), panel);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    for (QPushButton* b : {bt_find, bt_ok, bt_cancel}) {
        // Auto-default buttons in a dialog react to Enter pressed in another field, so this is
        // turned off to keep Enter in an edit from triggering one of them.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    g->addWidget(bt_find, 0, 6);
    g->addWidget(bt_ok, 1, 6);
    g->addWidget(bt_cancel, 2, 6);
    outer->addWidget(panel);
    // The department label, edit and picker start hidden together, so a kind that searches by
    // department has to show all three.
    LbDept->hide();
    EditDept->hide();
    SpeedButton2->hide();

    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    outer->addWidget(DBGrid1, 1);
    // The query is created without a connection; InitForm supplies it before the first list is
    // opened. The data source holds a plain pointer to the query, so the query must not be
    // replaced while the grid is bound.
    ADOqFind = std::make_unique<db::SqlQuery>();
    ADOqFind->name = QStringLiteral("ADOqFind");
    ADOqFind->setReadOnly(true);
    source_ = std::make_unique<db::DataSource>(ADOqFind.get());
    DBGrid1->SetDataSource(source_.get());
    // The grid's callbacks are not connected through ConnectAction, so runAction wraps the call
    // here to report failures in the same way.
    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { bt_okClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        // Enter in the list chooses the current row just as a double click does. The key is
        // cleared before bt_okClick closes the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runAction([this] { bt_okClick(); });
        } else if (key == Qt::Key_Escape) {
            key = 0;
            reject();
        }
    };

    // Esc in the list, which leaves it to the dialog, closes with nothing chosen.
    WireFormKeys({DBGrid1});

    ConnectAction(this, bt_find, &QPushButton::clicked, [this] { bt_findClick(); });
    ConnectAction(this, bt_ok, &QPushButton::clicked, [this] { bt_okClick(); });
    ConnectAction(this, bt_cancel, &QPushButton::clicked, [this] { reject(); });
    ConnectAction(this, SBtObj, &QToolButton::clicked, [this] { SBtObjClick(); });
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    // Typing drops the code a picker kept in the edit.
    for (QLineEdit* e : {EditObj, Ed_Goods, EditDept})
        ConnectAction(this, e, &QLineEdit::textEdited, [e] { e->setToolTip(QString()); });

    // The business month's first day to the business date.
    const QDate today = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    // With a business date of 15 March the range runs from 1 to 15 March. The computer's date
    // stands in when SysDate is not valid.
    Date1->setDate(QDate(today.year(), today.month(), 1));
    Date2->setDate(today);
    resize(640, 440);
}

TFrmFindBillBase::~TFrmFindBillBase() = default;

// Empty means that the text was typed or that nothing was picked, so the filter has only the text
// to go by.
QString TFrmFindBillBase::keptCode(const QLineEdit* edit) {
    return edit->toolTip();
}

// The order matters: runList needs the connection, and typedFilter reads which fields are hidden,
// so setUpKind has to come before the first list. Clearing FoundBillNo keeps an earlier choice
// from being returned.
void TFrmFindBillBase::InitForm() {
    TFrmBaseD::InitForm();
    // The form and its panel light blue (not the edits on it), the grid's
    // fixed cells sand.
    setStyleSheet(QStringLiteral(
        "erp--TFrmFindBillBase, QFrame#Panel1 { background-color: rgb(220, 232, 251); }"));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    ADOqFind->setConnection(&DMData().ADOConnection1());
    FoundBillNo.clear();
    setUpKind();
    runList(true);
    setWindowTitle(QStringLiteral("单据查询"));
}

bool TFrmFindBillBase::FormClose() {
    return TFrmBaseD::FormClose();
}

namespace {

// The user's name when he sees only his own documents.
std::optional<QString> findOwnOperator() {
    // Both conditions must hold, the IsBrow flag and the duty "操作员"; otherwise no value is
    // returned, which stands for no limit to one's own documents.
    if (!(Rt().IsBrow && Rt().Duty == QStringLiteral("操作员"))) return std::nullopt;
    return Rt().UseName;
}

}  // namespace

QString TFrmFindBillBase::operatorRule(QVariantMap& params) {
    return BillFindOperatorRule(findOwnOperator(), params);
}

// Collects the fields as they stand, without trimming or checking. For goods and partner it passes
// both the text and the picked code, for the department only the text.
BillFindFilter TFrmFindBillBase::typedFilter(bool first) const {
    BillFindFilter f;
    f.first = first;
    // The texts are compared as typed.
    f.number = ed_billno->text();
    f.goodsText = Ed_Goods->text();
    f.goodsCode = keptCode(Ed_Goods);
    // isHidden tells whether the field itself was hidden. isVisible would also be false for a
    // shown field as long as the dialog is not yet on screen.
    f.goodsShown = !Ed_Goods->isHidden();
    f.partnerText = EditObj->text();
    f.partnerCode = keptCode(EditObj);
    f.partnerShown = !EditObj->isHidden();
    f.department = EditDept->text();
    f.ownOperator = findOwnOperator();
    return f;
}

void TFrmFindBillBase::runList(bool first) {
    QVariantMap params;
    params.insert(QStringLiteral("DateFrom"), Date1->date());
    params.insert(QStringLiteral("DateTo"), Date2->date());
    // The dates are in params before this call, and listSql receives the same map, so whatever it
    // adds is bound below together with them.
    const QString sql = listSql(first, params);
    ADOqFind->close();
    ADOqFind->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        ADOqFind->setParam(it.key(), it.value());
    ADOqFind->open();
    // Set only after the open succeeded, so DateFrom and DateTo describe the list on display even
    // if the date fields are changed later or a new query fails.
    DateFrom = Date1->date();
    DateTo = Date2->date();
}

void TFrmFindBillBase::bt_findClick() {
    runList(false);
}

// An empty or closed list still accepts the dialog, with FoundBillNo left empty.
void TFrmFindBillBase::bt_okClick() {
    FoundBillNo.clear();
    if (ADOqFind->active() && !ADOqFind->isEmpty()) {
        // FundBillNo is preferred where the result has that column; otherwise BillNo is read.
        const QString key = ADOqFind->findField(QStringLiteral("FundBillNo"))
                                ? QStringLiteral("FundBillNo")
                                : QStringLiteral("BillNo");
        FoundBillNo = ADOqFind->fieldByName(key).asString();
    }
    accept();
}

// Runs a lookup dialog and takes over its choice, returning true only when something was selected.
// The text goes into the edit as name or code, depending on nameIntoEdit, while the tooltip gets
// the code in both cases.
bool TFrmFindBillBase::pick(const QString& lookupClass, QLineEdit* edit, bool nameIntoEdit,
                            bool preFill) {
    if (lookupClass.isEmpty()) return false;
    // The unique_ptr deletes the lookup form on return, so SelectedId and SelectedName have to be
    // copied before that. A class that is no TFrmFindCode is dropped unused.
    std::unique_ptr<TFrmBaseD> form(CreateForm(lookupClass));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return false;
    if (preFill) lookup->SelectedId = edit->text();
    ui::ExecModal(lookup);
    edit->setFocus();
    if (lookup->SelectedId.isEmpty()) return false;
    edit->setText(nameIntoEdit ? lookup->SelectedName : lookup->SelectedId);
    // The code is kept because setText does not emit textEdited, the signal that clears the
    // tooltip. A later keystroke does emit it and drops the code.
    edit->setToolTip(lookup->SelectedId);
    return true;
}

void TFrmFindBillBase::SBtObjClick() {
    pick(partnerLookup(), EditObj, true);
}

void TFrmFindBillBase::SpeedButton1Click() {
    // The last argument turns preFill off, so the goods lookup opens without the edit's text as
    // its preset selection.
    pick(forms::TFrmFindGoods, Ed_Goods, true, false);  // "选择商品"
}

void TFrmFindBillBase::SpeedButton2Click() {
    // The code and not the name goes into the edit, because typedFilter reads the department from
    // the edit's text alone.
    pick(forms::TFrmFindDepartment, EditDept, false, false);
}

// Esc on a watched widget closes the dialog without a choice, and returning true keeps the key
// from going any further. The grid is left out because its own OnKeyDown deals with Esc.
bool TFrmFindBillBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched != DBGrid1) {
        reject();  // nothing chosen
        return true;
    }
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp
