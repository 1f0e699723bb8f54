#include "frame/frmToxMainU.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frame/Paths.h"
#include "frame/uFunction.h"
#include "platform/server/AccountServer.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PasswordEdit.h"

namespace erp {

namespace {
const QString kConnectFailed = QStringLiteral("不能连接数据库服务器！");

// What the embedded engine needs: nothing but the folder of its sets. Where
// the program's folder cannot be written they are kept in the user's data
// folder, and the hint names it.
QString sqliteFolderHint() {
    const QString base = Paths::baseDir();
    if (QDir(base) == QDir(Paths::exeDir()))
        return QStringLiteral("帐套保存在本机程序文件夹的Data目录中,无需数据库服务器。");
    return QStringLiteral("程序文件夹不能写入,帐套保存在本机的 %1 目录中,无需数据库服务器。")
        .arg(QDir::toNativeSeparators(server::AccountServer::dataFolderOf(base)));
}
}  // namespace

TfrmToxMain::TfrmToxMain(QWidget* parent) : EnterTabDialog(parent) {
    setObjectName(QStringLiteral("frmToxMain"));
    setWindowTitle(QStringLiteral("连接服务器"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CmbEngine = new QComboBox(this);
    CmbEngine->setObjectName(QStringLiteral("CmbEngine"));
    CmbEngine->addItems(
        {QStringLiteral("SQLite 本机数据库"), QStringLiteral("PostgreSQL 数据库服务器")});
    form->addRow(QStringLiteral("数据库类型："), CmbEngine);
    layout->addLayout(form);
    LbEngineHint = new QLabel(this);
    LbEngineHint->setObjectName(QStringLiteral("LbEngineHint"));
    LbEngineHint->setWordWrap(true);
    layout->addWidget(LbEngineHint);

    PanelServer = new QGroupBox(QStringLiteral("PostgreSQL服务器"), this);
    PanelServer->setObjectName(QStringLiteral("PanelServer"));
    auto* sform = new QFormLayout(PanelServer);
    edtData_Source = new QLineEdit(PanelServer);
    edtData_Source->setObjectName(QStringLiteral("edtData_Source"));
    edtData_Source->setPlaceholderText(QStringLiteral("主机名、IP地址或套接字目录;空为本机"));
    sform->addRow(QStringLiteral("服务器："), edtData_Source);
    edtPort = new QLineEdit(PanelServer);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setValidator(new QIntValidator(1, 65535, edtPort));
    edtPort->setPlaceholderText(QStringLiteral("5432"));
    sform->addRow(QStringLiteral("端口："), edtPort);
    // The operating system's account (through the server's local socket) or
    // the server's own login with a password.
    Rb1 = new QRadioButton(QStringLiteral("操作系统帐户验证方式"), PanelServer);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("数据库服务器登录验证方式"), PanelServer);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb2->setChecked(true);
    auto* modes = new QVBoxLayout;
    modes->addWidget(Rb1);
    modes->addWidget(Rb2);
    sform->addRow(modes);
    edtUserName = new QLineEdit(PanelServer);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtPassword = new QLineEdit(PanelServer);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    ui::ShowPasswordAsStars(edtPassword);
    sform->addRow(QStringLiteral("用户名："), edtUserName);
    sform->addRow(QStringLiteral("密码："), edtPassword);
    layout->addWidget(PanelServer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnConnectDb = NamedButton(QStringLiteral("btnConnectDb"), QStringLiteral("连接(&C)"), this);
    btnConnectDb->setDefault(true);  // Enter on the button connects
    buttons->addWidget(btnConnectDb);
    layout->addLayout(buttons);

    ConnectAction(this, btnConnectDb, &QPushButton::clicked, [this] { btnConnectDbClick(); });
    ConnectAction(this, CmbEngine, &QComboBox::currentIndexChanged, [this] { engineChanged(); });
    resize(460, 0);
    engineChanged();
}

void TfrmToxMain::engineChanged() {
    const bool sqlite = CmbEngine->currentIndex() == 0;
    // The user and password edits stay as they are whichever login is chosen.
    PanelServer->setEnabled(!sqlite);
    LbEngineHint->setText(
        sqlite ? sqliteFolderHint()
               : QStringLiteral("多台电脑共用帐套:填写服务器的地址、端口和登录方式。"));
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
    fileState_ = ReadConSql(Paths::conSqlIni(), &s);
    if (!s.linkmode.isEmpty()) Rt().Linkmode = s.linkmode;
    db::Engine engine = db::Engine::SQLite;
    const bool postgres = fileState_ == ConSqlState::Ok && db::engineFromName(s.engine, &engine) &&
                          engine == db::Engine::PostgreSQL;
    CmbEngine->setCurrentIndex(postgres ? 1 : 0);
    edtData_Source->setText(s.name);
    edtPort->setText(s.port > 0 ? QString::number(s.port) : QString());
    edtUserName->setText(s.userId);
    edtPassword->setText(s.password);
    // "2" is the operating system's login; anything else the password login.
    // Without a file the dialog starts as designed, on the system's login.
    if (fileState_ == ConSqlState::Missing || s.linkmode == QLatin1String("2"))
        Rb1->setChecked(true);
    else
        Rb2->setChecked(true);
    engineChanged();
    const QString message = ConSqlStateMessage(fileState_, s);
    if (!message.isEmpty()) ShowInfo(message, this);
    // The keyboard starts at what is still to be given: the kind of database
    // at a first start, the password when it cannot be read, otherwise
    // "连接(&C)" (Enter connects with the remembered settings).
    if (fileState_ == ConSqlState::Missing)
        CmbEngine->setFocus();
    else if (s.passwordUndecryptable && postgres)
        edtPassword->setFocus();
    else
        btnConnectDb->setFocus();
}

QString ConnectFailureMessage(server::ConnectFailure failure, const server::ServerSettings& s) {
    if (s.engine == db::Engine::SQLite)
        return QStringLiteral("不能打开本机的数据文件夹%1！").arg(s.folder);
    // The server was reached and took the login, but the account-set
    // catalogue is missing there and this login may not create it.
    if (failure == server::ConnectFailure::NoCreateRight)
        return kConnectFailed +
               QStringLiteral(
                   "\n服务器上还没有帐套目录数据库%1,而登录用户没有创建数据库的权限。"
                   "请用有此权限的用户登录一次,或请数据库管理员建立该数据库。")
                   .arg(s.catalogueDatabase.toLower());
    return kConnectFailed;
}

bool TfrmToxMain::saveSettings(const ConSqlSettings& s, bool withCredentials) {
    const QString path = Paths::conSqlIni();
    if (fileState_ == ConSqlState::Unreadable || fileState_ == ConSqlState::UnknownEngine) {
        // The file the user was told about stays as it is unless he wants the
        // new settings kept; then it is copied aside first.
        if (!ui::AskYesNo(
                QStringLiteral("提示"),
                QStringLiteral(
                    "是否保存新的连接设置?\n原配置文件ConSQL.ini将另存为ConSQL.ini.bak。"),
                ui::DefaultButton::Yes, this))
            return false;
        if (KeepConSqlCopy(path).isEmpty()) {
            ShowInfo(QStringLiteral("不能另存原配置文件ConSQL.ini,新的连接设置没有保存！"), this);
            return false;
        }
        fileState_ = ConSqlState::Ok;
        return WriteConSql(path, s, withCredentials, /*replaceDamaged=*/true);
    }
    return WriteConSql(path, s, withCredentials);
}

void TfrmToxMain::btnConnectDbClick() {
    const bool sqlite = CmbEngine->currentIndex() == 0;
    const QString linkmode = Rb2->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    // The server and the login go to the server as typed.
    const QString host = edtData_Source->text();
    const int port = edtPort->text().trimmed().toInt();

    server::ServerSettings settings;
    settings.engine = sqlite ? db::Engine::SQLite : db::Engine::PostgreSQL;
    settings.folder = Paths::baseDir();
    if (!sqlite) {
        settings.host = host;
        settings.port = port;
        settings.integratedLogin = linkmode == QLatin1String("2");
        if (!settings.integratedLogin) {
            settings.user = edtUserName->text();
            settings.password = edtPassword->text();
        }
    }
    try {
        // The values go to the driver as separate settings, never into a
        // connection string that a typed ";" could extend.
        server::AccountServer::connect(settings);
    } catch (const db::DbError& e) {
        connectFailed(ConnectFailureMessage(server::classifyConnectFailure(e.message()), settings));
        return;
    } catch (const std::exception&) {
        connectFailed(ConnectFailureMessage(server::ConnectFailure::Other, settings));
        return;
    }

    ConSqlSettings s;
    s.engine = db::engineName(settings.engine);
    s.name = host;
    s.port = port;
    s.userId = edtUserName->text();
    s.password = edtPassword->text();
    s.linkmode = linkmode;
    saveSettings(s, /*withCredentials=*/!sqlite && linkmode == QLatin1String("1"));

    RuntimeSettings& rt = Rt();
    rt.Engine = s.engine;
    rt.ServerName = sqlite ? GetComputerNameStr() : JoinServerName(host, port);
    rt.Linkmode = sqlite ? QStringLiteral("2") : linkmode;
    // The server's name and password as typed, whichever login was chosen.
    rt.UserId = sqlite ? QString() : edtUserName->text();
    rt.Password = sqlite ? QString() : edtPassword->text();
    Result = true;
    accept();
}

void TfrmToxMain::connectFailed(const QString& message) {
    // Told why; the dialog closes and the program ends: there is no second attempt.
    ui::ShowMessage(QStringLiteral("提示"), message, this);
    Result = false;
    reject();
}

bool ConnectServer() {
    TfrmToxMain dialog;
    ui::ExecModal(&dialog);
    return dialog.Result;
}

}  // namespace erp
