#include "frame/frmToxMainU.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frame/ConSqlIni.h"
#include "frame/Paths.h"
#include "platform/server/AccountServer.h"
#include "frame/uFunction.h"
#include "platform/ui/Dialogs.h"

namespace erp {

TfrmToxMain::TfrmToxMain(QWidget* parent) : EnterTabDialog(parent) {
    setObjectName(QStringLiteral("frmToxMain"));
    setWindowTitle(QStringLiteral("连接服务器"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CmbEngine = new QComboBox(this);
    CmbEngine->setObjectName(QStringLiteral("CmbEngine"));
    CmbEngine->addItems({QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")});
    form->addRow(QStringLiteral("数据库类型："), CmbEngine);
    edtData_Source = new QLineEdit(this);
    edtData_Source->setObjectName(QStringLiteral("edtData_Source"));
    form->addRow(QStringLiteral("服务器："), edtData_Source);
    layout->addLayout(form);

    Rb1 = new QRadioButton(QStringLiteral("WINDOWS帐户验证方式"), this);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("SQL Server登录验证方式"), this);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb1->setChecked(true);
    layout->addWidget(Rb1);
    layout->addWidget(Rb2);

    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pform = new QFormLayout(panel);
    edtUserName = new QLineEdit(panel);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtPassword = new QLineEdit(panel);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    pform->addRow(QStringLiteral("用户名："), edtUserName);
    pform->addRow(QStringLiteral("密码："), edtPassword);
    layout->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnConnectDb = NamedButton(QStringLiteral("btnConnectDb"), QStringLiteral("连接(&C)"), this);
    buttons->addWidget(btnConnectDb);
    layout->addLayout(buttons);

    connect(btnConnectDb, &QPushButton::clicked, this, [this] { btnConnectDbClick(); });
    connect(CmbEngine, &QComboBox::currentIndexChanged, this, [this] { engineChanged(); });
    resize(380, 280);
    engineChanged();
}

void TfrmToxMain::engineChanged() {
    // The embedded engine's server is this computer: no server name or login.
    const bool sqlite = CmbEngine->currentIndex() == 0;
    if (sqlite && edtData_Source->text().trimmed().isEmpty())
        edtData_Source->setText(GetComputerNameStr());
    edtData_Source->setEnabled(!sqlite);
    Rb1->setEnabled(!sqlite);
    Rb2->setEnabled(!sqlite);
    edtUserName->setEnabled(!sqlite);
    edtPassword->setEnabled(!sqlite);
}

void TfrmToxMain::showEvent(QShowEvent* e) {
    EnterTabDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmToxMain::FormShow() {
    Result = false;
    ConSqlSettings s;
    if (!ReadConSql(Paths::conSqlIni(), &s)) {
        ShowInfo(QStringLiteral("系统无法找到配置文件！"), this);
        CmbEngine->setCurrentIndex(0);
        edtData_Source->setText(GetComputerNameStr());
        Rb1->setChecked(true);
        engineChanged();
        return;
    }
    Rt().Linkmode = s.linkmode;
    passwordWasClear_ = s.passwordWasClear;
    db::Engine engine = db::Engine::SQLite;
    if (!s.engine.isEmpty()) db::engineFromName(s.engine, &engine);
    CmbEngine->setCurrentIndex(engine == db::Engine::PostgreSQL ? 1 : 0);
    edtData_Source->setText(s.name.isEmpty() ? GetComputerNameStr() : s.name);
    edtUserName->setText(s.userId);
    edtPassword->setText(s.password);
    if (s.linkmode == QLatin1String("2"))
        Rb1->setChecked(true);
    else
        Rb2->setChecked(true);
    engineChanged();
}

void TfrmToxMain::btnConnectDbClick() {
    const bool sqlite = CmbEngine->currentIndex() == 0;
    const QString linkmode = Rb2->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    const QString serverName =
        sqlite ? GetComputerNameStr() : edtData_Source->text().trimmed();

    server::ServerSettings settings;
    settings.engine = sqlite ? db::Engine::SQLite : db::Engine::PostgreSQL;
    settings.folder = Paths::baseDir();
    SplitServerName(serverName, &settings.host, &settings.port);
    settings.integratedLogin = linkmode == QLatin1String("2");
    if (!settings.integratedLogin) {
        settings.user = edtUserName->text();
        settings.password = edtPassword->text();
    }
    bool connected = false;
    try {
        // The values go to the driver as separate settings, never into a
        // connection string that a typed ";" could extend.
        auto server = server::AccountServer::connect(settings);
        connected = server != nullptr;
    } catch (const std::exception&) {
        connected = false;  // the attempt's error is not shown: it may name the login
    }
    Rt().Linkmode = linkmode;
    if (!connected) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("不能连接Sql Server服务器数据库！"), this);
        Result = false;
        reject();
        return;
    }
    ConSqlSettings s;
    s.engine = db::engineName(settings.engine);
    s.name = sqlite ? serverName : edtData_Source->text();
    s.userId = edtUserName->text();
    s.password = edtPassword->text();
    s.linkmode = linkmode;
    WriteConSql(Paths::conSqlIni(), s, /*withCredentials=*/linkmode == QLatin1String("1") && !sqlite);

    RuntimeSettings& rt = Rt();
    rt.Engine = s.engine;
    rt.ServerName = serverName;
    rt.UserId = edtUserName->text();
    rt.Password = edtPassword->text();
    Result = true;
    accept();
}

bool ConnectServer() {
    TfrmToxMain dialog;
    ui::ExecModal(&dialog);
    return dialog.Result;
}

}  // namespace erp
