#include "platform/db/Connection.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <atomic>
#include <limits>
#include <vector>

#include "platform/db/FigureLimits.h"

namespace erp::db {

namespace {
// A statement that may add, drop or change a table's columns.
bool changesSchema(const QString& sql) {
    const QStringView head = QStringView(sql).trimmed().left(6);
    return head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive);
}

QAtomicInteger<int> g_connectionSerial;

// How long libpq waits for a server to accept a connection, in seconds.
constexpr int kConnectTimeoutSeconds = 50;
// How long a session the server lost waits for the server to answer again
// before the statement fails, and how long the server is asked why a
// connection could not be opened, in seconds: a workstation is not held
// for the whole connection time-out there.
constexpr int kReconnectWaitSeconds = 10;

// PostgreSQL: what every session asks of the server and of libpq. Both ends
// find a peer that stopped answering on the network. The workstation, which
// waits for the answer to a statement without a word meanwhile, gives up on
// data the server has not acknowledged for 10 s, and on a connection that
// stays silent for 10 s and then answers no keepalive in 10 s more. The
// server ends the session, and so releases its locks, once the workstation
// has answered no keepalive for 30 s or acknowledged nothing for 30 s; a
// session that idles inside its transaction is ended after
// `idleInTransactionMs`. A lock is waited for at most `lockTimeoutMs`.
QString postgresConnectOptions(const ConnectionSettings& settings) {
    return QStringLiteral(
               "connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
               "keepalives_count=2;tcp_user_timeout=10000;options='-c lock_timeout=%2 "
               "-c idle_in_transaction_session_timeout=%3 -c tcp_keepalives_idle=15 "
               "-c tcp_keepalives_interval=5 -c tcp_keepalives_count=3 "
               "-c tcp_user_timeout=30000'")
        .arg(kConnectTimeoutSeconds)
        .arg(std::max(settings.lockTimeoutMs, 1))
        .arg(std::max(settings.idleInTransactionMs, 0));
}

}  // namespace

DbError::Kind FailureKind(Engine engine, const QString& code, const QString& engineText) {
    if (engine == Engine::SQLite) {
        // SQLite result codes (the low byte of an extended code): 1 ERROR,
        // 5 BUSY, 6 LOCKED, 8 READONLY, 10 IOERR, 11 CORRUPT, 13 FULL,
        // 14 CANTOPEN, 19 CONSTRAINT, 26 NOTADB.
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        if (!ok) return DbError::Kind::Other;
        switch (primary) {
            case 5:
            case 6:
                return DbError::Kind::Busy;
            case 19:
                return DbError::Kind::Constraint;
            case 8:
            case 10:
            case 13:
            case 14:
                return DbError::Kind::Storage;
            case 11:
            case 26:
                return DbError::Kind::Damaged;
            case 1:
                // SQLite has no code of its own for a statement that names a
                // table or column the database lacks; its message begins so.
                if (engineText.startsWith(QLatin1String("no such table")) ||
                    engineText.startsWith(QLatin1String("no such column")))
                    return DbError::Kind::Damaged;
                return DbError::Kind::Other;
            default:
                return DbError::Kind::Other;
        }
    }
    // PostgreSQL's SQLSTATE: the class and the codes this system tells apart.
    static const struct {
        const char* code;  // a whole code, or a class of two characters
        DbError::Kind kind;
    } known[] = {{"40001", DbError::Kind::Serialization},
                 {"40P01", DbError::Kind::Deadlock},
                 {"55P03", DbError::Kind::Busy},
                 {"22001", DbError::Kind::ValueTooLong},
                 {"22003", DbError::Kind::OutOfRange},  // a figure no column holds
                 {"23", DbError::Kind::Constraint},
                 {"08", DbError::Kind::Connection},       // connection exception
                 {"57P01", DbError::Kind::Connection},    // admin shutdown
                 {"25P03", DbError::Kind::Connection},    // idle transaction ended
                 {"57P02", DbError::Kind::Connection},    // crash shutdown
                 {"57P03", DbError::Kind::Connection},    // cannot connect now
                 {"28", DbError::Kind::LoginRefused},     // invalid authorization
                 {"3D000", DbError::Kind::LoginRefused},  // no such database
                 {"53100", DbError::Kind::Storage},       // disk full
                 {"25006", DbError::Kind::Storage},       // read-only transaction
                 {"58030", DbError::Kind::Storage},       // I/O error
                 {"XX001", DbError::Kind::Damaged},       // data corrupted
                 {"XX002", DbError::Kind::Damaged},       // index corrupted
                 {"42P01", DbError::Kind::Damaged},       // undefined table
                 {"42703", DbError::Kind::Damaged}};      // undefined column
    for (const auto& k : known) {
        const QLatin1String c(k.code);
        if (c.size() == 2 ? code.startsWith(c) : code == c) return k.kind;
    }
    return DbError::Kind::Other;
}

namespace {

QString messageOf(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text;
}

}  // namespace

Connection::Connection(const ConnectionSettings& settings, QString name)
    : settings_(settings), dialect_(settings.engine), baseName_(name), name_(std::move(name)) {}

namespace {

// Why a connection could not be opened, by the driver's classes: on
// PostgreSQL a server that answers a ping refused the login (user, password
// or database); one that does not is unreachable or still starting.
DbError::Kind openFailureKind(const ConnectionSettings& settings, const QSqlError& error) {
    if (settings.engine == Engine::SQLite) {
        const DbError::Kind kind =
            FailureKind(Engine::SQLite, error.nativeErrorCode(), error.databaseText());
        return kind == DbError::Kind::Other ? DbError::Kind::Storage : kind;
    }
    const QByteArray host = settings.host.toUtf8();
    const QByteArray port = QByteArray::number(settings.port > 0 ? settings.port : 5432);
    const QByteArray database = settings.database.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray timeout = QByteArray::number(kReconnectWaitSeconds);
    std::vector<const char*> keys{"port", "dbname", "connect_timeout"};
    std::vector<const char*> values{port.constData(), database.constData(), timeout.constData()};
    if (!host.isEmpty()) {
        keys.push_back("host");
        values.push_back(host.constData());
    }
    if (!settings.integratedLogin && !user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    switch (PQpingParams(keys.data(), values.data(), 0)) {
        case PQPING_OK:
            return DbError::Kind::LoginRefused;
        case PQPING_REJECT:
        case PQPING_NO_RESPONSE:
            return DbError::Kind::Connection;
        case PQPING_NO_ATTEMPT:
            break;
    }
    return DbError::Kind::Other;
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const ConnectionSettings& settings) {
    const QString name = QStringLiteral("erp-%1").arg(g_connectionSerial.fetchAndAddRelaxed(1) + 1);
    const bool sqlite = settings.engine == Engine::SQLite;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(name);
            throw DbError(DbError::Kind::Connection,
                          QStringLiteral("数据库驱动不可用: %1").arg(engineName(settings.engine)));
        }
        db.setDatabaseName(settings.database);
        if (sqlite) {
            db.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings.busyTimeoutMs));
        } else {
            if (!settings.host.isEmpty()) db.setHostName(settings.host);
            if (settings.port > 0) db.setPort(settings.port);
            if (!settings.integratedLogin) {
                db.setUserName(settings.user);
                db.setPassword(settings.password);
            }
            db.setConnectOptions(postgresConnectOptions(settings));
        }
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            // The engine's message never carries the password; ours neither.
            throw DbError(openFailureKind(settings, err), messageOf(err), err.nativeErrorCode());
        }
    }
    std::unique_ptr<Connection> conn(new Connection(settings, name));
    conn->setUpSession();
    return conn;
}

void Connection::setUpSession() {
    if (dialect_.isSQLite()) {
        // A double-quoted name that matches no column must be an error, never a
        // text literal: names from data are quoted, and a misspelt one must fail.
        const QVariant handle = database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            if (sqlite3* h = *static_cast<sqlite3* const*>(handle.constData())) {
                sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
                sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
            }
        }
        // A write that finds the file locked waits through db::Waiting, not
        // blind inside the engine.
        const QVariant h = database().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            if (sqlite3* handle = *static_cast<sqlite3* const*>(h.constData()))
                sqlite3_busy_handler(handle, &Connection::sqliteBusy, this);
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        QSqlQuery q = select(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.finish();
    } else {
        execute(QStringLiteral("SET client_min_messages = WARNING"));
    }
}

Connection::~Connection() {
    rollback();
    statements_.clear();
    scalars_.clear();
    for (const QString& name : ended_ + QStringList{name_}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(name_, false);
}

QVariant Connection::toSqlValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().isValid() ? QVariant(value.toDate().toString(Qt::ISODate))
                                            : QVariant(QMetaType(QMetaType::QString));
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                                : QVariant(QMetaType(QMetaType::QString));
        }
        case QMetaType::QTime:
            return QVariant(value.toTime().toString(QStringLiteral("hh:mm:ss")));
        case QMetaType::Bool:
            return QVariant(value.toBool() ? 1 : 0);
        case QMetaType::Double:
            // A negative zero is stored as zero: the engines would keep or show it apart.
            return !value.isNull() && value.toDouble() == 0 ? QVariant(0.0) : value;
        default:
            return value;
    }
}

void Connection::raise(const QSqlQuery& query, const QString& sql) const {
    const QSqlError err = query.lastError();
    fail(err.nativeErrorCode(), err.databaseText(), messageOf(err), sql);
}

void Connection::fail(const QString& engineCode, const QString& engineText, QString message,
                      const QString& sql) const {
    if (inTransaction_ && dialect_.isPostgres()) failedInTransaction_ = true;
    DbError::Kind kind = FailureKind(engine(), engineCode, engineText);
    // The driver's own status tells a connection the server cut off (a
    // restart, a network failure, a reset) whatever the statement reported,
    // with a code or none: the next statement outside a transaction opens it
    // again.
    QString code = engineCode;
    if (dialect_.isPostgres() &&
        (kind == DbError::Kind::Connection || !database().isOpen() || pgConnectionBad())) {
        kind = DbError::Kind::Connection;
        lost_ = true;
        if (message.isEmpty()) message = QStringLiteral("no connection to the server");
        // A transaction that sent nothing for the session's idle time-out was
        // ended by the server (whether or not its last words reached us).
        if (inTransaction_ && settings_.idleInTransactionMs > 0 &&
            idleBefore_ >= settings_.idleInTransactionMs)
            code = IdleTransactionEndedCode();
    }
    throw DbError(kind, message, code, sql);
}

PGconn* Connection::pgHandle() const {
    if (!dialect_.isPostgres()) return nullptr;
    const QVariant handle = database().driver()->handle();
    // The driver names the handle by libpq's struct ("pg_conn*").
    return handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 ||
                                qstrcmp(handle.typeName(), "PGconn*") == 0)
               ? *static_cast<PGconn* const*>(handle.constData())
               : nullptr;
}

bool Connection::pgConnectionBad() const {
    PGconn* pg = pgHandle();
    return pg && PQstatus(pg) == CONNECTION_BAD;
}

void Connection::reviveIfLost(int waitMs) {
    if (!lost_) return;
    // A transaction the loss cut off is gone on the server: none of its
    // statements may run outside it, so it fails whole until rolled back.
    if (inTransaction_) {
        failedInTransaction_ = true;
        throw DbError(DbError::Kind::Connection,
                      QStringLiteral("the connection was lost during the transaction"));
    }
    // The server is waited for where the wait can be seen; the driver's own
    // connect would block without a word.
    {
        Waiting waiting(WaitFor::Server);
        awaitServer(waiting, waitMs < 0 ? kReconnectWaitSeconds * 1000 : waitMs);
    }
    // The new session gets a driver connection of its own: statements that
    // others prepared on the ended one release themselves there, where the
    // failure of that release touches no transaction of the new session.
    const QString next = QStringLiteral("%1.%2").arg(baseName_).arg(session_ + 1);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(name_, next);
        if (!db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(next);
            throw DbError(openFailureKind(settings_, err), messageOf(err), err.nativeErrorCode());
        }
    }
    statements_.clear();
    scalars_.clear();
    {
        QSqlDatabase ended = QSqlDatabase::database(name_, false);
        if (ended.isOpen()) ended.close();
    }
    ended_ << name_;
    name_ = next;
    lost_ = false;
    ++session_;
    setUpSession();
}

void Connection::awaitServer(Waiting& waiting, int timeoutMs) const {
    if (!dialect_.isPostgres()) return;
    const QByteArray host = settings_.host.toUtf8();
    const QByteArray port = QByteArray::number(settings_.port > 0 ? settings_.port : 5432);
    const QByteArray database = settings_.database.toUtf8();
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    std::vector<const char*> keys{"port", "dbname"};
    std::vector<const char*> values{port.constData(), database.constData()};
    if (!host.isEmpty()) {
        keys.push_back("host");
        values.push_back(host.constData());
    }
    if (!settings_.integratedLogin) {
        if (!user.isEmpty()) {
            keys.push_back("user");
            values.push_back(user.constData());
        }
        if (!password.isEmpty()) {
            keys.push_back("password");
            values.push_back(password.constData());
        }
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // A session begun without waiting: its progress is polled, the wait
    // going on between polls, until it is up, refused or out of time.
    PGconn* probe = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!probe) return;  // no memory for it: the driver's own connect tells
    PostgresPollingStatusType status =
        PQstatus(probe) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    QElapsedTimer waited;
    waited.start();
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd ready{PQsocket(probe), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (ready.fd < 0 || ::poll(&ready, 1, 0) != 0) {
            status = PQconnectPoll(probe);
            continue;
        }
        if (waited.elapsed() >= timeoutMs) {
            const QString why = QString::fromUtf8(PQerrorMessage(probe)).trimmed();
            PQfinish(probe);
            throw DbError(
                DbError::Kind::Connection,
                why.isEmpty() ? QStringLiteral("the server did not answer in time") : why);
        }
        pauseIn(waiting, 25);
    }
    // Refused at once (no server listening, a login it refuses): the
    // driver's own connect says which, without a wait.
    PQfinish(probe);
}

namespace {
// The values a prepared statement sends, as its driver keeps them. Binding
// through QSqlQuery::bindValue formats a placeholder name and looks it up for
// every value; a kept statement run again with as many values has them
// replaced where they stand instead.
QList<QVariant>* keptBindings(QSqlQuery& query) {
#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
    struct Driver : QSqlResult {
        using QSqlResult::boundValues;
    };
    const QSqlResult* result = query.result();
    if (!result) return nullptr;
    constexpr auto values = &Driver::boundValues;
    return &(result->*values)();
#else
    (void)query;
    return nullptr;
#endif
}
}  // namespace

void Connection::sending() {
    ++statementsSent_;
    idleBefore_ = lastDone_.isValid() ? lastDone_.elapsed() : 0;
}

void Connection::pauseIn(Waiting& waiting, int ms) const {
    ++pausing_;
    const auto over = qScopeGuard([this] { --pausing_; });
    waiting.pause(ms);
}

void Connection::refuseWhilePaused(const QString& sql) const {
    // The screen is kept alive while the connection waits: whatever that
    // lets run finds the connection taken, and the paused work (an open
    // transaction, SQLite's busy handler) is never entered again.
    if (pausing_ > 0)
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("数据库连接正在等待上一项操作完成，请在它完成后再试。"), {},
                      sql);
}

void Connection::run(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    refuseWhilePaused(sql);
    QList<QVariant>* bound = params.isEmpty() ? nullptr : keptBindings(query);
    if (bound && bound->size() == params.size()) {
        for (int i = 0; i < params.size(); ++i) (*bound)[i] = toSqlValue(params.at(i));
    } else {
        for (int i = 0; i < params.size(); ++i) query.bindValue(i, toSqlValue(params.at(i)));
    }
    sending();
    const bool ran = query.exec();
    statementRan();
    if (!ran) raise(query, sql);
}

void Connection::runPrepared(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    reviveIfLost();
    run(query, sql, params);
}

QSqlQuery& Connection::prepared(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        if (statements_.size() > 256) statements_.clear();
        QSqlQuery q(database());
        if (!q.prepare(sql)) raise(q, sql);
        it = statements_.insert(sql, q);
    }
    return it.value();
}

void Connection::checkFigures(const QString& sql, const QVariantList& params) const {
    if (const QString refused = FiguresRefusalText(params); !refused.isEmpty())
        throw DbError(DbError::Kind::OutOfRange, refused, {}, sql);
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    refuseWhilePaused(sql);
    checkFigures(sql, params);
    reviveIfLost();
    if (params.isEmpty()) {
        // Unprepared: PostgreSQL cannot PREPARE transaction control or DDL.
        if (changesSchema(sql)) columnsOf_.clear();
        QSqlQuery direct(database());
        sending();
        const bool ran = direct.exec(sql);
        statementRan();
        if (!ran) raise(direct, sql);
        const int affected = direct.numRowsAffected();
        direct.finish();
        return affected;
    }
    QSqlQuery& q = prepared(sql);
    try {
        run(q, sql, params);
    } catch (...) {
        q.finish();
        throw;
    }
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QSqlQuery Connection::select(const QString& sql, const QVariantList& params) {
    refuseWhilePaused(sql);
    return againIfFoundLost([&] {
        reviveIfLost();
        QSqlQuery q(database());
        // PostgreSQL streams a forward-only result over the connection itself, and
        // the next statement would cut it off; its rows are fetched whole instead,
        // so that a reader may run other statements while it walks them.
        q.setForwardOnly(dialect_.isSQLite());
        if (params.isEmpty()) {
            sending();
            const bool ran = q.exec(sql);
            statementRan();
            if (!ran) raise(q, sql);
            return q;
        }
        if (!q.prepare(sql)) raise(q, sql);
        run(q, sql, params);
        return q;
    });
}

std::shared_ptr<QSqlQuery> Connection::keptRead(const QString& sql, const QVariantList& params) {
    return againIfFoundLost([&] { return keptReadOnce(sql, params); });
}

std::shared_ptr<QSqlQuery> Connection::keptReadOnce(const QString& sql,
                                                    const QVariantList& params) {
    reviveIfLost();
    // Prepared once and kept: a kept read always finishes its statement, so
    // it never holds a read snapshot open between calls. The reader's share
    // outlives the statement's place here, which later reads may clear.
    auto it = scalars_.find(sql);
    if (it == scalars_.end()) {
        if (scalars_.size() > 256) scalars_.clear();
        auto q = std::make_shared<QSqlQuery>(database());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) raise(*q, sql);
        it = scalars_.insert(sql, q);
    }
    std::shared_ptr<QSqlQuery> q = it.value();
    if (q->isActive()) q->finish();
    try {
        run(*q, sql, params);
    } catch (...) {
        q->finish();
        throw;
    }
    return q;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    if (params.isEmpty()) {
        QSqlQuery q = select(sql, params);
        QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    const std::shared_ptr<QSqlQuery> q = keptRead(sql, params);
    QVariant v = q->next() ? q->value(0) : QVariant();
    q->finish();
    return v;
}

void Connection::forgetStatements() {
    statements_.clear();
    scalars_.clear();
    columnsOf_.clear();
}

QList<QVariantList> Connection::rows(const QString& sql, const QVariantList& params) {
    return againIfFoundLost([&] { return rowsOnce(sql, params); });
}

QList<QVariantList> Connection::rowsOnce(const QString& sql, const QVariantList& params) {
    QList<QVariantList> out;
    QSqlQuery unprepared;
    std::shared_ptr<QSqlQuery> kept;
    QSqlQuery& read =
        params.isEmpty() ? (unprepared = select(sql, params)) : *(kept = keptRead(sql, params));
    const int columns = read.record().count();
    while (read.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) values << read.value(i);
        out << values;
    }
    // Reading that stopped on an error (a damaged page, a lost connection)
    // is no end of the rows.
    if (read.lastError().type() != QSqlError::NoError) {
        try {
            raise(read, sql);
        } catch (...) {
            read.finish();
            throw;
        }
    }
    read.finish();
    return out;
}

qint64 Connection::insertReturningId(const QString& sql, const QVariantList& params,
                                     const QString& idColumn) {
    checkFigures(sql, params);
    reviveIfLost();
    if (dialect_.isPostgres()) {
        const QString full = sql + QStringLiteral(" RETURNING ") + dialect_.identifier(idColumn);
        return scalar(full, params).toLongLong();
    }
    // The statement's own result names the row: no second statement.
    QSqlQuery& q = prepared(sql);
    try {
        run(q, sql, params);
    } catch (...) {
        q.finish();
        throw;
    }
    const QVariant id = q.lastInsertId();
    q.finish();
    if (!id.isValid())
        throw DbError(DbError::Kind::Other, QStringLiteral("插入的行没有得到编号"), {}, sql);
    return id.toLongLong();
}

void Connection::begin() {
    if (inTransaction_)
        throw DbError(DbError::Kind::Usage, QStringLiteral("事务已经开始，不能嵌套开始事务"));
    // Nothing is done before BEGIN: after a server restart it is sent again.
    againIfFoundLost([this] {
        execute(dialect_.isSQLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    });
    static std::atomic<quint64> lastTransaction{0};
    transactionId_ = ++lastTransaction;
    transactionMarks_.clear();
    inTransaction_ = true;
    failedInTransaction_ = false;
}

bool Connection::firstInTransaction(const QString& mark) {
    if (!inTransaction_ || transactionMarks_.contains(mark)) return false;
    transactionMarks_ << mark;
    return true;
}

namespace {

// A lock's name as the 64-bit key of the server's advisory locks (FNV-1a of
// its UTF-8 bytes): a number of our own making, so that it reaches the
// statement as digits and never as text.
qint64 lockKeyOf(const QString& key) {
    quint64 h = 14695981039346656037ull;
    for (const char c : key.toUtf8()) {
        h ^= quint64(quint8(c));
        h *= 1099511628211ull;
    }
    return qint64(h);
}

// How long an answer is waited for without a word: a free lock and a
// COMMIT answer within it.
constexpr int kQuietWaitMs = 40;

}  // namespace

Connection::Answer Connection::roundTrip(const QByteArray& sql, WaitFor what,
                                         std::optional<Waiting>& waiting, int giveUpMs) {
    PGconn* pg = pgHandle();
    if (!pg) throw DbError(DbError::Kind::Usage, QStringLiteral("数据库连接不可用"));
    // libpq takes one statement at a time: a kept read the driver streams is
    // finished, and what the driver left unread of a finished statement is
    // read first, as the driver does before its next statement.
    for (auto it = scalars_.begin(); it != scalars_.end(); ++it)
        if (it.value()->isActive()) it.value()->finish();
    while (PGresult* left = PQgetResult(pg)) PQclear(left);
    Answer answer;
    sending();
    const auto ran = qScopeGuard([this] { statementRan(); });
    const bool sent = PQsendQuery(pg, sql.constData()) != 0;
    if (sent) {
        // The answer is awaited on the socket; after a short quiet wait it is
        // waited for where the wait can be seen.
        QElapsedTimer since;
        since.start();
        while (PQconsumeInput(pg) && PQisBusy(pg)) {
            const int fd = PQsocket(pg);
            if (fd < 0) break;
            const qint64 left =
                giveUpMs < 0 ? std::numeric_limits<int>::max() : giveUpMs - since.elapsed();
            if (left <= 0) {
                // Nothing came in time: the connection is given up, so that
                // nothing arriving later is taken for the answer.
                ::shutdown(fd, SHUT_RDWR);
                PQconsumeInput(pg);
                break;
            }
            pollfd ready{fd, POLLIN, 0};
            if (!waiting && since.elapsed() >= kQuietWaitMs) waiting.emplace(what);
            if (!waiting)
                ::poll(&ready, 1, int(std::min<qint64>(kQuietWaitMs, left)));
            else if (!waiting->watched())
                ::poll(&ready, 1, int(std::min<qint64>(250, left)));
            else if (::poll(&ready, 1, 0) == 0)
                pauseIn(*waiting, int(std::min<qint64>(10, left)));
        }
    }
    while (PGresult* result = PQgetResult(pg)) {
        if (PQresultStatus(result) == PGRES_FATAL_ERROR && answer.code.isEmpty() &&
            answer.message.isEmpty()) {
            answer.code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
            answer.message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
            if (answer.message.isEmpty())
                answer.message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        PQclear(result);
    }
    if (PQstatus(pg) == CONNECTION_BAD) {
        lost_ = true;
        answer.lost = true;
    }
    if ((!sent || answer.lost || !answer.code.isEmpty()) && answer.message.isEmpty())
        answer.message = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    if (!sent && answer.message.isEmpty())
        answer.message = QStringLiteral("the statement could not be sent to the server");
    return answer;
}

void Connection::lockInTurn(const QString& key) {
    if (!inTransaction_)
        throw DbError(DbError::Kind::Usage, QStringLiteral("只能在事务中排队取得锁"));
    if (!dialect_.isPostgres()) return;
    // One request, one answer: the lock time-out lifted for the lock alone
    // and set again once it is held (a failure rolls all three back).
    const QByteArray sql = QStringLiteral(
                               "SELECT set_config('lock_timeout', '0', true); "
                               "SELECT pg_advisory_xact_lock(%1); "
                               "SELECT set_config('lock_timeout', '%2', true)")
                               .arg(lockKeyOf(key))
                               .arg(std::max(settings_.lockTimeoutMs, 1))
                               .toUtf8();
    refuseWhilePaused(QString::fromUtf8(sql));
    reviveIfLost();  // a transaction the loss cut off fails here
    // Waited for as long as the others ahead hold it.
    std::optional<Waiting> waiting;
    const Answer answer = roundTrip(sql, WaitFor::OtherUsers, waiting, -1);
    if (answer.lost || !answer.code.isEmpty() || !answer.message.isEmpty())
        fail(answer.code, answer.message, answer.message, QString::fromUtf8(sql));
}

void Connection::commit() {
    if (!inTransaction_)
        throw DbError(DbError::Kind::Usage, QStringLiteral("没有开始的事务，不能提交"));
    // The transaction stays open for the caller's rollback: nothing that was
    // lost may be reported as committed.
    if (failedInTransaction_)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("事务中有语句执行失败，事务不能提交，请回滚"));
    for (auto it = statements_.begin(); it != statements_.end(); ++it) it.value().finish();
    // What the server knows the transaction by, should the reply to COMMIT
    // be lost (null when the transaction wrote nothing).
    const QVariant xid = dialect_.isPostgres()
                             ? scalar(QStringLiteral("SELECT txid_current_if_assigned()"))
                             : QVariant();
    // The wait for the answer, and for the server's word on a lost one.
    std::optional<Waiting> waiting;
    bool asked = false;  // COMMIT is on its way
    try {
        if (commitHook_) commitHook_(CommitStage::BeforeCommit);
        asked = true;
        if (dialect_.isPostgres()) {
            const QString sql = QStringLiteral("COMMIT");
            refuseWhilePaused(sql);
            reviveIfLost();
            // A server that stays silent is given up halfway through the
            // check's time, the rest left for asking it on a new connection.
            const Answer answer = roundTrip(sql.toLatin1(), WaitFor::Server, waiting,
                                            std::max(settings_.commitCheckMs / 2, 500));
            if (answer.lost || !answer.code.isEmpty() || !answer.message.isEmpty())
                fail(answer.code, answer.message, answer.message, sql);
        } else {
            execute(QStringLiteral("COMMIT"));
        }
        if (commitHook_) commitHook_(CommitStage::AfterCommit);
    } catch (const DbError& e) {
        // Before COMMIT only a lost connection leaves the outcome open. Once
        // it is on its way only the engine's own refusal, with its code and
        // the connection still there, says the transaction was not
        // committed: any other failure of the round trip (the connection
        // lost, reset or given up, whatever the driver's words) leaves it
        // maybe stored, and doing the work again would store it twice.
        const bool refused = asked ? e.kind() != DbError::Kind::Connection &&
                                         !e.nativeCode().isEmpty() && !pgConnectionBad()
                                   : e.kind() != DbError::Kind::Connection;
        if (refused || e.kind() == DbError::Kind::Usage || e.kind() == DbError::Kind::CommitUnknown)
            throw;
        LogFailure(e);
        if (!committedDespiteLoss(xid, waiting)) {
            rollback();
            throw DbError(DbError::Kind::Connection,
                          QStringLiteral("the connection was lost before the commit: nothing of "
                                         "the transaction was written"),
                          e.nativeCode(), e.sql());
        }
        inTransaction_ = false;
        failedInTransaction_ = false;
        return;
    }
    inTransaction_ = false;
}

bool Connection::committedDespiteLoss(const QVariant& xid, std::optional<Waiting>& waiting) {
    if (dialect_.isSQLite()) {
        // The engine runs in this process: the transaction is over exactly
        // when its handle is back in autocommit mode.
        const QVariant handle = database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            if (sqlite3* h = *static_cast<sqlite3* const*>(handle.constData()))
                return sqlite3_get_autocommit(h) != 0;
        return false;
    }
    // The session is gone with the transaction, committed or not; the
    // server is asked on a new one.
    inTransaction_ = false;
    failedInTransaction_ = false;
    lost_ = true;
    if (xid.isNull()) return true;  // it wrote nothing
    if (!waiting) waiting.emplace(WaitFor::Server);
    Waiting& waited = *waiting;
    for (int attempt = 0;; ++attempt) {
        try {
            reviveIfLost(int(std::max<qint64>(settings_.commitCheckMs - waited.elapsed(), 500)));
            const QVariant status =
                scalar(QStringLiteral("SELECT txid_status(?)"), {xid.toLongLong()});
            if (status.toString() == QLatin1String("committed")) return true;
            if (status.toString() == QLatin1String("aborted")) return false;
            // Unknown to the server: nothing can be said.
            if (status.isNull()) break;
            // "in progress": the server is still committing it.
        } catch (const DbError& e) {
            LogFailure(e);  // the server is not back yet
        }
        if (waited.elapsed() >= settings_.commitCheckMs) break;
        pauseIn(waited, std::min(100 << std::min(attempt, 5), 2000));
    }
    throw DbError(DbError::Kind::CommitUnknown,
                  QStringLiteral("the connection was lost during the commit and the server did "
                                 "not tell whether the transaction was committed"));
}

void Connection::rollback() {
    // Not the paused work's transaction, whoever asks meanwhile.
    if (pausing_ > 0) return;
    statementRan();
    if (!inTransaction_) return;
    inTransaction_ = false;
    failedInTransaction_ = false;
    for (auto it = statements_.begin(); it != statements_.end(); ++it) it.value().finish();
    QSqlQuery q(database());
    q.exec(QStringLiteral("ROLLBACK"));
}

QString Connection::storedTableName(const QString& table) const {
    // One catalogue read for the name asked for (listing every table of a set
    // of hundreds cost a millisecond a call on PostgreSQL). Tables and views
    // count, matched without regard to case, wherever an unqualified name in
    // a statement would find them.
    static const QString sqlite = QStringLiteral(
        "SELECT name FROM (SELECT name, type FROM sqlite_master UNION ALL "
        "SELECT name, type FROM sqlite_temp_master) "
        "WHERE type IN ('table', 'view') AND lower(name) = lower(?)");
    static const QString postgres = QStringLiteral(
        "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND lower(c.relname) = lower(?) "
        "AND n.nspname = ANY (current_schemas(true)) "
        "ORDER BY array_position(current_schemas(true), n.nspname::text) LIMIT 1");
    // Reading the catalogue changes nothing: the kept statement is the only
    // state touched.
    auto* self = const_cast<Connection*>(this);
    return self->scalar(dialect_.isSQLite() ? sqlite : postgres, {table}).toString();
}

bool Connection::tableExists(const QString& table) const {
    return !table.isEmpty() && !storedTableName(table).isEmpty();
}

QStringList Connection::columnNames(const QString& table) const {
    const QString key = table.toLower();
    if (const auto known = columnsOf_.constFind(key); known != columnsOf_.cend())
        return known.value();
    const QString stored = storedTableName(table);
    const QSqlRecord rec = database().record(stored.isEmpty() ? table : stored);
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    // A table not there yet is asked for again: another connection may be
    // about to create it.
    if (!names.isEmpty()) columnsOf_.insert(key, names);
    return names;
}

bool Connection::runAgain(const DbError& e, int attempt, int maxAttempts,
                          std::optional<Waiting>& waiting) {
    if (!e.retryable()) return false;
    if (!waiting) waiting.emplace(WaitFor::OtherUsers);
    // Others holding what the work needs are waited for a while; a deadlock
    // or a serialisation failure is tried a few times.
    const bool stillWaiting =
        e.kind() == DbError::Kind::Busy && waiting->elapsed() < settings_.busyWaitMs;
    if (attempt >= maxAttempts && !stillWaiting) return false;
    // Grows with each attempt and is jittered, so that two workstations that
    // collided do not collide again in step.
    const int base = 10 << std::min(attempt, 6);
    pauseIn(*waiting, base + QRandomGenerator::global()->bounded(base));
    return true;
}

int Connection::sqliteBusy(void* self, int count) {
    auto* c = static_cast<Connection*>(self);
    if (count == 0 || !c->busyWait_) {
        c->busyWait_.emplace(WaitFor::OtherUsers);
        c->busySince_.start();
    }
    const qint64 left = c->settings_.busyTimeoutMs - c->busySince_.elapsed();
    if (left <= 0) return 0;  // SQLITE_BUSY: the unit of work may run again
    c->pauseIn(*c->busyWait_, int(std::min<qint64>(left, std::min(5 << std::min(count, 3), 40))));
    return 1;
}

}  // namespace erp::db
