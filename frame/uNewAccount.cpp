/*
 * Collects the data for a new account set, or for the sample one, and has it created on the given
 * server. The constructor builds and presets the fields, and BitBtn1Click does the work in a fixed
 * order: confirm the login where one is needed, gather the fields into a NewAccountSet, validate
 * it, create it with progress shown, then set Created and accept. Each failure shows a message and
 * returns with the dialog still open, so the input can be corrected and tried again.
 */
#include "frame/uNewAccount.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "frame/AccountSets.h"
#include "frame/uFunction.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DatePicker.h"

namespace erp {

namespace {
// The object name is more than a label: BitBtn1Click passes the field name it gets from validation
// to findChild to reach the edit.
QLineEdit* newAccountEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
}  // namespace

TFrmNewAccount::TFrmNewAccount(server::AccountServer& server, QWidget* parent)
    : EnterTabDialog(parent), server_(server) {
    setObjectName(QStringLiteral("FrmNewAccount"));
    setWindowTitle(QStringLiteral("新建帐套"));
    auto* layout = new QVBoxLayout(this);
    LbNote = new QLabel(QStringLiteral("注意:数据库名必须输入以英文字母开头的字母或数字!"), this);
    LbNote->setObjectName(QStringLiteral("LbNote"));
    layout->addWidget(LbNote);

    auto* g1 = new QGroupBox(QStringLiteral("新建帐套"), this);
    auto* f1 = new QFormLayout(g1);
    EditDBName = newAccountEdit("EditDBName", g1);
    EditAccount = newAccountEdit("EditAccount", g1);
    ChkSample = new QCheckBox(QStringLiteral("创建例子帐套"), g1);
    ChkSample->setObjectName(QStringLiteral("ChkSample"));
    EditUserId = newAccountEdit("EditUserId", g1);
    // The server's login, confirmed again before a set is created: on the
    // database server the login the connection was made with; the embedded
    // engine has none and keeps the designed text.
    EditUserId->setText(server_.engine() == db::Engine::PostgreSQL ? Rt().UserId
                                                                   : QStringLiteral("sa"));
    EditPassword = newAccountEdit("EditPassword", g1);
    EditPassword->setEchoMode(QLineEdit::Password);
    f1->addRow(QStringLiteral("数据库名："), EditDBName);
    f1->addRow(QStringLiteral("帐套名称："), EditAccount);
    f1->addRow(QString(), ChkSample);
    f1->addRow(QStringLiteral("服务器用户："), EditUserId);
    f1->addRow(QStringLiteral("用户密码："), EditPassword);
    layout->addWidget(g1);

    auto* g2 = new QGroupBox(QStringLiteral("帐套参数"), this);
    auto* f2 = new QFormLayout(g2);
    EditCorp = newAccountEdit("EditCorp", g2);
    EditTel = newAccountEdit("EditTel", g2);
    EditAddr = newAccountEdit("EditAddr", g2);
    DTPDate = new ui::TDatePicker(g2);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPDate->setCalendarPopup(true);
    f2->addRow(QStringLiteral("公司名称："), EditCorp);
    f2->addRow(QStringLiteral("公司电话："), EditTel);
    f2->addRow(QStringLiteral("公司地址："), EditAddr);
    f2->addRow(QStringLiteral("建帐日期："), DTPDate);
    layout->addWidget(g2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The values reported during creation go into the bar unscaled, and QProgressBar ignores a
    // value outside its range.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("创建"), this);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    // On show: today's date and the default company name.
    DTPDate->setDate(QDate::currentDate());
    EditCorp->setText(QStringLiteral("XX生产企业"));

    // clicked comes from the user and not from setChecked, so ticking the box from code leaves the
    // text fields alone.
    ConnectAction(this, ChkSample, &QCheckBox::clicked, [this] { ChkSampleClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { reject(); });
    EditDBName->setFocus();
    resize(400, 420);
}

// Ticking replaces whatever was typed in the two name fields. Unticking empties them and does not
// bring the old text back. Both reset the company name to its default.
void TFrmNewAccount::ChkSampleClick() {
    if (ChkSample->isChecked()) {
        EditDBName->setText(kSampleDbName);
        EditAccount->setText(kSampleAcctName);
    } else {
        EditDBName->clear();
        EditAccount->clear();
    }
    EditCorp->setText(QStringLiteral("XX生产企业"));
}

void TFrmNewAccount::BitBtn1Click() {
    // The server login is confirmed again before a password-login server
    // gets a new database.
    const RuntimeSettings& rt = Rt();
    // In every other case the user and password fields are not read at all.
    if (server_.engine() == db::Engine::PostgreSQL && rt.Linkmode == QLatin1String("1")) {
        if (EditUserId->text().compare(rt.UserId, Qt::CaseInsensitive) != 0) {
            ShowInfo(QStringLiteral("用户名称或密码错误,请重新输入!"), this);
            return;
        }
        if (EditPassword->text().compare(rt.Password, Qt::CaseInsensitive) != 0) {
            ShowInfo(QStringLiteral("用户名称或密码错误,,请重新输入!"), this);
            return;
        }
    }
    // A snapshot of the form, so validation and creation work on the same values.
    NewAccountSet newSet;
    newSet.dbName = EditDBName->text();
    newSet.acctName = EditAccount->text();
    newSet.corpName = EditCorp->text();
    newSet.tel = EditTel->text();
    newSet.addr = EditAddr->text();
    newSet.startDate = DTPDate->date();
    newSet.sample = ChkSample->isChecked();

    QString field;
    QString refusal;
    // An exception during validation is turned into a refusal text, so the one path below reports
    // both kinds.
    try {
        refusal = ValidateNewAccountSet(server_, newSet, &field);
    } catch (const std::exception&) {
        refusal = QStringLiteral("创建不成功!");
    }
    if (!refusal.isEmpty()) {
        ShowInfo(refusal, this);
        // If no field was named, or no edit has that name, the focus stays where it is.
        if (!field.isEmpty())
            if (auto* edit = findChild<QLineEdit*>(field)) edit->setFocus();
        return;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    try {
        // The callback repaints the bar at once and lets waiting events run, so the window keeps
        // drawing during the work. User input is held back, which keeps a second click on the
        // create button from starting another creation halfway through.
        CreateAccountSet(server_, newSet, [this](int v) {
            ProgressBar1->setValue(v);
            ProgressBar1->repaint();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception&) {
        // With the bar hidden and Created still false, the dialog is back in its state before the
        // attempt.
        ProgressBar1->hide();
        ShowInfo(
            newSet.sample ? QStringLiteral("例子帐套设置出错！") : QStringLiteral("创建不成功!"),
            this);
        return;
    }
    ProgressBar1->hide();
    ShowInfo(newSet.sample ? QStringLiteral("例子帐套设置成功！") : QStringLiteral("创建成功!"),
             this);
    Created = true;
    accept();
}

}  // namespace erp
