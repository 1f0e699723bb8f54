/*
 * Builds the common lookup dialog: a search bar, a read-only grid and a row of buttons. The
 * constructor chains query, data source and grid together but does not open the query; that is
 * left to the subclass. InitForm resets the state for a showing, and a choice by button,
 * double-click or Enter in the grid ends in chooseCurrentRow, which copies the result out and sets
 * confirmed_. FormClose reads that flag to decide whether the result is kept or cleared.
 */
#include "frame/uFindCode.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindCode::TFrmFindCode(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmFindCode"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* search = new QHBoxLayout(Panel2);
    search->setContentsMargins(6, 4, 6, 4);
    ToolBar1 = new QToolBar(Panel2);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    TbCaption = new QToolButton(ToolBar1);
    TbCaption->setObjectName(QStringLiteral("TbCaption"));
    TbCaption->setText(QStringLiteral("按编码查找"));
    TbCaption->setMenu(PopupMenu1);
    TbCaption->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(TbCaption);
    search->addWidget(ToolBar1);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAttribute(Qt::WA_InputMethodEnabled);
    search->addWidget(Edit1, 1);
    Sbtinterface = new QToolButton(Panel2);
    Sbtinterface->setObjectName(QStringLiteral("Sbtinterface"));
    Sbtinterface->setText(QStringLiteral("表格列"));
    Sbtinterface->setToolTip(QStringLiteral("表格列设置"));
    Sbtinterface->setAutoRaise(true);
    search->addWidget(Sbtinterface);
    outer->addWidget(Panel2);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* list = new QVBoxLayout(Panel1);
    list->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new TDBGridEh(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Selection works by whole rows and stays visible while the focus is in Edit1. The two editing
    // flags are masked off, because the grid only offers rows to pick.
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColor(Qt::white);
    list->addWidget(DBGrid1);
    outer->addWidget(Panel1, 1);

    auto* buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    auto* bar = new QHBoxLayout(buttons);
    bar->setContentsMargins(6, 4, 6, 6);
    BtAdd = NamedButton(QStringLiteral("BtAdd"), QStringLiteral("增加(&A)"), buttons);
    bar->addWidget(BtAdd);
    bar->addStretch();
    BtConfirm = NamedButton(QStringLiteral("BtConfirm"), QStringLiteral("确定(&C)"), buttons);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消(&E)"), buttons);
    bar->addWidget(BtConfirm);
    bar->addWidget(BtCancel);
    outer->addWidget(buttons);

    // The dialog owns the query and the data source through the private pointers; the public
    // ADOQuery1 and DataSource1 are plain aliases and must not be deleted. source_ is declared
    // after query_, so it is destroyed before the query it was built on.
    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOQuery1");
    ADOQuery1 = query_.get();
    // Without a data module the dialog can still be built, but its query then has no connection
    // and needs one before it is opened.
    if (HasDMData()) ADOQuery1->setConnection(&DMData().ADOConnection1());
    source_ = std::make_unique<db::DataSource>(ADOQuery1);
    DataSource1 = source_.get();
    DBGrid1->SetDataSource(DataSource1);

    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { BtConfirmClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is passed by reference and zeroed, so that the grid does not act on it as
            // well.
            key = 0;
            runAction([this] {
                // Enter makes the same check as BtConfirmClick but goes straight to
                // chooseCurrentRow, so a subclass that overrides BtConfirmClick does not see this
                // path. Double-click does go through the override.
                if (ADOQuery1->active() && !ADOQuery1->isEmpty()) chooseCurrentRow();
            });
        } else if (key == Qt::Key_Escape) {
            key = 0;
            runAction([this] { BtCancelClick(); });
        }
    };
    DBGrid1->OnTitleClick = [this](TZdColumn* column) {
        if (column) runAction([this, column] { DBGrid1TitleClick(column->FieldName()); });
    };
    // Puts eventFilter in front of the search box, so that Esc, Down and Enter are handled before
    // the line edit gets them.
    Edit1->installEventFilter(this);
    ConnectAction(this, BtConfirm, &QPushButton::clicked, [this] { BtConfirmClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { BtCancelClick(); });
    ConnectAction(this, Sbtinterface, &QToolButton::clicked, [this] { SbtinterfaceClick(); });
    // Esc anywhere in the lookup cancels it: closing without a choice returns
    // nothing (FormClose).
    SetFormKeysFromEveryControl(true);
    resize(520, 400);
}

TFrmFindCode::~TFrmFindCode() = default;

// LayoutCode must be set before this runs, since it decides whether the layout button is shown and
// the columns are built. SearchMode goes back to 0, so a subclass that wants another mode sets it
// after the inherited call. SelectedId is left alone because it may carry the text for the search
// box.
void TFrmFindCode::InitForm() {
    TFrmBaseD::InitForm();
    // In a Qt style sheet the namespace separator is written as two hyphens, so erp--TFrmFindCode
    // selects erp::TFrmFindCode, and its subclasses too.
    setStyleSheet(
        QStringLiteral("erp--TFrmFindCode, QFrame#Panel2, QToolBar#ToolBar1 { background-color: "
                       "rgb(220, 232, 251); }"));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    SearchMode = 0;
    confirmed_ = false;
    if (LayoutCode.isEmpty())
        Sbtinterface->hide();
    else {
        Sbtinterface->show();
        BuildLayoutGrid();
    }
    Edit1->setFocus();
}

void TFrmFindCode::BuildLayoutGrid() {
    // The layout belongs to the pair of LayoutCode and user code, and it is read through DMData(),
    // so a lookup with a layout needs the data module.
    ApplyColumnLayout(DBGrid1, DMData().ADOConnection1(), LayoutCode, Rt().UseCode);
}

// Callers make sure that the query is open and has a row. The values are copied and confirmed_ is
// set before accept(), so a close that runs FormClose finds the choice confirmed and keeps it.
void TFrmFindCode::chooseCurrentRow() {
    // The row's code and name as stored.
    SelectedId = ADOQuery1->fieldByName(QStringLiteral("Id")).asString();
    // Counts the columns the user can see, not those of the query. With Id and Name visible the
    // count is 2 and Name is returned; if the layout hides Name the count is 1 and SelectedName
    // stays empty, even though the query has the field.
    int shown = 0;
    for (int i = 0; i < DBGrid1->Columns()->Count(); ++i)
        if (DBGrid1->Columns()->GetColumn(i)->Visible()) ++shown;
    // A table without names (the member grades) returns its code only.
    const db::Field* name = shown > 1 ? ADOQuery1->findField(QStringLiteral("Name")) : nullptr;
    SelectedName = name ? name->asString() : QString();
    confirmed_ = true;
    accept();
}

void TFrmFindCode::BtConfirmClick() {
    // An empty list cannot be confirmed.
    if (!ADOQuery1->active() || ADOQuery1->isEmpty()) return;
    chooseCurrentRow();
}

// The result is cleared first, because an empty SelectedId is how the opener learns that nothing
// was chosen. The query is closed last, after the dialog has been rejected.
void TFrmFindCode::BtCancelClick() {
    SelectedId.clear();
    SelectedName.clear();
    confirmed_ = false;
    reject();
    ADOQuery1->close();
}

// A click on a column without a field, or before the list is open, has nothing to sort and is
// ignored.
void TFrmFindCode::DBGrid1TitleClick(const QString& fieldName) {
    if (fieldName.isEmpty() || !ADOQuery1->active()) return;
    ADOQuery1->setSort(fieldName);
}

// The columns are rebuilt only when the layout editor returns true. InitForm hides this button
// when LayoutCode is empty, so a click normally comes with a code.
void TFrmFindCode::SbtinterfaceClick() {
    if (!EditColumnLayout(LayoutCode, Rt().UseCode, this)) return;
    BuildLayoutGrid();
}

// After a confirmed choice both the result and the open query are left as they are.
bool TFrmFindCode::FormClose() {
    // Closed without a choice (Esc, the close box): nothing is returned.
    if (!confirmed_) {
        SelectedId.clear();
        SelectedName.clear();
        ADOQuery1->close();
    }
    return true;
}

// Returning true consumes the key. Other keys, and events of other objects, go on to the base
// class filter, which must still be called for the form's own key handling.
bool TFrmFindCode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Escape:
                runAction([this] { BtCancelClick(); });
                return true;
            case Qt::Key_Down:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The search box hands the keyboard to the list; Enter there
                // takes the row. One Enter never takes a row the clerk has
                // not seen (a new line's empty search would take the first).
                DBGrid1->setFocus();
                return true;
            default:
                break;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp
