/*
 * Lets a user edit the stored column layout of one table in a grid and writes it back only on
 * confirmation. The constructor builds the widgets and a query that is not yet opened; InitForm
 * has loadRows ask the virtual LoadTableCode for the table and open the query. Edits stay in that
 * query until BitBtn1Click sends them through writeRows to WriteLayoutEdits, while FormClose
 * discards them.
 */
#include "frame/uSetInterface.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/core/TableLayouts.h"
#include "frame/uDMData.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp {

namespace {
const char* const kSetInterfaceBack = "background-color: rgb(220, 232, 251);";
}

TFrmSetInterface::TFrmSetInterface(const QString& moduleCode, const QString& useCode,
                                   QWidget* parent)
    : TFrmBaseD(parent), moduleCode_(moduleCode), useCode_(useCode) {
    setObjectName(QStringLiteral("FrmSetInterface"));
    setWindowTitle(QStringLiteral("界面设置"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    outer->addWidget(DBGridEh1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addStretch();
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), Panel1);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), Panel1);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    outer->addWidget(Panel1);

    // The data source holds a plain pointer to the query, so query_ is declared before source_ in
    // the class and outlives it on destruction.
    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOQuerySet");
    source_ = std::make_unique<db::DataSource>(query_.get());
    DBGridEh1->SetDataSource(source_.get());
    DBGridEh1->BeginLayout();
    DBGridEh1->AddColumn(QStringLiteral("ColumnsName"), QStringLiteral("列名"), 94);
    DBGridEh1->AddColumn(QStringLiteral("IsVisible"), QStringLiteral("选定否"), 67);
    DBGridEh1->AddColumn(QStringLiteral("ColumnsLength"), QStringLiteral("列宽 "), 72);
    DBGridEh1->AddColumn(QStringLiteral("TableOrder"), QStringLiteral("列序"), 72);
    DBGridEh1->EndLayout();
    // Esc in the grid closes the dialog, as it does on the buttons.
    DBGridEh1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            key = 0;
            closeForm();
        }
    };
    // The keys of the grid (its cell editor's Esc comes through OnKeyDown
    // above) and of the buttons go to the form's key handling: Esc closes.
    WireFormKeys({DBGridEh1, BitBtn1, BitBtn2});

    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    resize(360, 420);
}

TFrmSetInterface::~TFrmSetInterface() = default;

// Turns the module code into a table code. It is called from loadRows and not from the
// constructor, where a subclass override would not yet take effect.
QString TFrmSetInterface::LoadTableCode() {
    return ModuleDetailTableCode(DMData().ADOConnection1(), moduleCode_);
}

void TFrmSetInterface::InitForm() {
    TFrmBaseD::InitForm();
    setStyleSheet(QString::fromLatin1("erp--TFrmSetInterface, QFrame#Panel1 { %1 }")
                      .arg(QString::fromLatin1(kSetInterfaceBack)));
    DBGridEh1->SetFixedColor(QColor(242, 228, 185));
    setWindowTitle(QStringLiteral("界面设置"));
    // InitForm may run again; opening the query a second time would throw away edits the user has
    // not confirmed yet.
    if (!loaded_) {
        loaded_ = true;
        loadRows();
    }
}

void TFrmSetInterface::loadRows() {
    tableCode_ = LoadTableCode();
    query_->close();
    query_->setConnection(&DMData().ADOConnection1());
    query_->setSql(LayoutEditSql());
    query_->declareFieldType(QStringLiteral("IsVisible"), db::FieldType::Boolean);
    query_->setParam(QStringLiteral("TableCode"), tableCode_);
    query_->setParam(QStringLiteral("UseCode"), useCode_);
    query_->open();
    query_->first();
}

// Collects every row of the query, changed or not, since nothing is compared here, and leaves the
// writing to WriteLayoutEdits.
void TFrmSetInterface::writeRows() {
    db::SqlQuery& q = *query_;
    if (!q.active()) return;
    // Settles an edit still open on the current row before the cursor starts to move.
    q.checkBrowseMode();
    db::Connection& conn = DMData().ADOConnection1();

    QList<LayoutEdit> rows;
    const db::Bookmark here = q.bookmark();
    // Keeps the grid from following the cursor through the whole walk. The catch block switches it
    // on again before rethrowing, or a failed read would leave the grid frozen.
    q.disableControls();
    try {
        for (q.first(); !q.eof(); q.next())
            rows << LayoutEdit{q.fieldByName(QStringLiteral("AutoId")).asInteger(),
                               q.fieldByName(QStringLiteral("ColumnsCode")).asString().trimmed(),
                               q.fieldByName(QStringLiteral("ColumnsName")).asString(),
                               q.fieldByName(QStringLiteral("IsVisible")).asBoolean(),
                               int(q.fieldByName(QStringLiteral("ColumnsLength")).asInteger()),
                               int(q.fieldByName(QStringLiteral("TableOrder")).asInteger())};
        // Puts the user back on the row he was on; the bookmark can be null, for instance when
        // there are no rows.
        if (!here.isNull() && q.bookmarkValid(here)) q.gotoBookmark(here);
    } catch (...) {
        q.enableControls();
        throw;
    }
    q.enableControls();

    WriteLayoutEdits(conn, useCode_, rows);
}

// The result is set only after writeRows returns. If it throws, Result() stays false and accept is
// not reached, so the dialog remains open with its edits.
void TFrmSetInterface::BitBtn1Click() {
    writeRows();
    result_ = true;
    accept();
}

void TFrmSetInterface::BitBtn2Click() {
    result_ = false;
    reject();
}

bool TFrmSetInterface::FormClose() {
    query_->close();  // drops whatever was not written
    return true;
}

bool EditModuleColumnLayout(const QString& formName, const QString& useCode, QWidget* parent) {
    TFrmSetInterface dialog(formName, useCode, parent);
    ui::ExecModal(&dialog);
    dialog.ADOQuerySet()->close();
    return dialog.Result();
}

}  // namespace erp
