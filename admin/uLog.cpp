/*
 * Shows the operation log for a range of days in a read-only grid and can delete such a range. The
 * two date edits are the shared state: list() reads them to fill the grid, and the clearing button
 * reads them to choose what to delete. Rows travel from the query through the data source to the
 * grid, so reopening the query is enough to change what is shown. InitForm sets the default range
 * before the first listing, because list() takes its dates from the edits.
 */
#include "admin/uLog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/core/LogQuery.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::admin {

namespace {

QDateEdit* logDateEdit(const char* name, QWidget* parent) {
    auto* edit = new ui::TDatePicker(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

}  // namespace

TFrmLog::TFrmLog(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(pal);

    // log_ owns the query and ADOQueryLog is a plain pointer to it. source_ is declared after
    // log_, so it is destroyed first, while the query it refers to still exists.
    log_ = std::make_unique<db::SqlQuery>();
    log_->name = QStringLiteral("ADOQueryLog");
    ADOQueryLog = log_.get();
    source_ = std::make_unique<db::DataSource>(ADOQueryLog);

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The first part switches on whole-row selection that stays visible without focus; the mask
    // then removes both editing flags and leaves the other options alone.
    DBGridEh1->SetOptions((DBGridEh1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                          ~(dgEditing | dgAlwaysShowEditor));
    DBGridEh1->SetReadOnly(true);
    DBGridEh1->SetDataSource(source_.get());
    DBGridEh1->AddColumn(QStringLiteral("UseCode"), QStringLiteral("操作员"), 110);
    DBGridEh1->AddColumn(QStringLiteral("IntoTime"), QStringLiteral("时 间"), 150);
    DBGridEh1->AddColumn(QStringLiteral("ModuleCode"), QStringLiteral("模块名称"), 200);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Date1 = logDateEdit("Date1", Panel1);
    Date2 = logDateEdit("Date2", Panel1);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("查询"), Panel1);
    BitBtn3 = NamedButton(QStringLiteral("BitBtn3"), QStringLiteral("清理日志"), Panel1);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), Panel1);
    auto* bar = new QHBoxLayout(Panel1);
    bar->addWidget(new QLabel(QStringLiteral("模块名称："), Panel1));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("日期：从"), Panel1));
    bar->addWidget(Date1);
    bar->addWidget(new QLabel(QStringLiteral("到"), Panel1));
    bar->addWidget(Date2);
    bar->addStretch();
    bar->addWidget(BitBtn2);
    bar->addWidget(BitBtn3);
    bar->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Panel1);

    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    ConnectAction(this, BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    // "退出" is the dialog's cancel button: Esc closes it from any control.
    SetFormKeysFromEveryControl(true);
    resize(760, 480);
}

// Defined here because the header only forward-declares SqlQuery and DataSource, and unique_ptr
// needs the complete types to delete them.
TFrmLog::~TFrmLog() = default;

void TFrmLog::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("操作日志"));
    DBGridEh1->SetFixedColor(QColor(242, 228, 185));
    defaultRange();
    list(QString());
}

void TFrmLog::defaultRange() {
    // The computer's date, not the business date.
    const QDate today = QDate::currentDate();
    Date1->setDate(QDate(today.year(), today.month(), 1));
    Date2->setDate(today);
}

void TFrmLog::list(const QString& moduleText) {
    // The query is closed before it gets its connection and is opened again, so the rows of the
    // previous listing do not linger.
    ADOQueryLog->close();
    ADOQueryLog->setConnection(&DMData().ADOConnection1());
    OpenLogRange(*ADOQueryLog, Date1->date(), Date2->date(), moduleText);
}

void TFrmLog::BitBtn2Click() {
    list(Edit1->text());
}

void TFrmLog::BitBtn3Click() {
    // At once, without a question.
    ClearLogRange(DMData().ADOConnection1(), Date1->date(), Date2->date());
    // The default range, listed without the module text (the edit keeps it).
    defaultRange();
    list(QString());
}

void TFrmLog::BitBtn1Click() {
    reject();
}

bool TFrmLog::FormClose() {
    // Ends the query together with the form; list() is what opens it again.
    ADOQueryLog->close();
    return true;
}

}  // namespace erp::admin
