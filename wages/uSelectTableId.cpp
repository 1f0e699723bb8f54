/*
 * Lists the wage tables in a read-only grid and hands the chosen name back. The constructor joins
 * the grid to one query, InitForm fills it, BtOkClick copies cTableId of the current row into
 * SelectedTableId, and Pick wraps the round for callers that want only the name. Until InitForm
 * has opened the query, BtOkClick finds no row to take.
 */
#include "wages/uSelectTableId.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/WageStatements.h"
#include "zdlib/DBGridEh.h"

namespace erp::wages {

TFrmSelectTableId::TFrmSelectTableId(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSelectTableId"));
    setWindowTitle(QStringLiteral("选择工资表"));
    setFixedSize(420, 320);
    auto* outer = new QVBoxLayout(this);
    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A whole row is marked, even without focus, and no cell opens for editing: the row is the
    // choice.
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->AddColumn(QStringLiteral("cTableId"), QStringLiteral("工资表名"), 180, true);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("建表日期"), 90, true);
    DBGrid1->AddColumn(QStringLiteral("ClerkId"), QStringLiteral("建表人"), 90, true);
    outer->addWidget(DBGrid1, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定(&O)"), this);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("取消(&C)"), this);
    bar->addWidget(BtOk);
    bar->addWidget(BitBtn1);
    outer->addLayout(bar);

    // query_ is declared before source_, so source_ is destroyed first, while its dataset still
    // exists.
    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOQuery1");
    if (HasDMData()) query_->setConnection(&DMData().ADOConnection1());
    ADOQuery1 = query_.get();
    source_ = std::make_unique<db::DataSource>(ADOQuery1);
    DBGrid1->SetDataSource(source_.get());

    ConnectAction(this, BtOk, &QPushButton::clicked, [this] {
        if (BtOkClick()) accept();
    });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { reject(); });
    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { BtOkClick(); }); };
    // A picker: Esc leaves it with no choice from its list and its buttons.
    SetFormKeysFromEveryControl(true);
}

TFrmSelectTableId::~TFrmSelectTableId() = default;

void TFrmSelectTableId::InitForm() {
    TFrmBaseD::InitForm();
    // A Qt style sheet writes the :: of a namespace as --, so this selector must follow any
    // renaming of the class or its namespaces.
    setStyleSheet(
        QStringLiteral("erp--wages--TFrmSelectTableId { background-color: rgb(220, 232, "
                       "251); }"));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    ADOQuery1->close();
    // In the order the database gives the tables.
    ADOQuery1->setSql(WageTablePickSql());
    ADOQuery1->open();
    ADOQuery1->first();
}

// SelectedTableId is a string of its own, so Pick can still read it once the rows are closed.
bool TFrmSelectTableId::FormClose() {
    ADOQuery1->close();
    return true;
}

bool TFrmSelectTableId::BtOkClick() {
    // A choice left from an earlier call is cleared here, so an empty list cannot return an old
    // name.
    if (!ADOQuery1->active() || ADOQuery1->isEmpty()) {
        ShowInfo(QStringLiteral("没有可选工资表名!"), this);
        SelectedTableId.clear();
        return true;  // OK still closes the dialog, with no choice
    }
    SelectedTableId = ADOQuery1->fieldByName(QStringLiteral("cTableId")).asString();
    return true;
}

QString TFrmSelectTableId::Pick(QWidget* parent) {
    TFrmSelectTableId dlg(parent);
    // Leaving without OK gives an empty name, even if a row had already been recorded in
    // SelectedTableId.
    if (ui::ExecModal(&dlg) != QDialog::Accepted) return {};
    return dlg.SelectedTableId;
}

}  // namespace erp::wages
