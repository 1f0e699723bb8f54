/*
 * Turns failures into Chinese text for the user and a fuller record for the log. A DbError carries
 * its kind, the engine's code and message and the SQL; the kind picks the user's sentence, and for
 * a constraint the code or the message narrows it further. The functions that take a
 * std::exception share one helper, which logs a DbError's details and returns its user text, so
 * asking for that text also writes to the log.
 */
#include "platform/db/DbError.h"

#include <QLoggingCategory>
#include <exception>

namespace erp::db {

namespace {

Q_LOGGING_CATEGORY(lcDbError, "erp.db")

// True when the text holds a CJK character: a message this system wrote.
bool dbSaysChinese(const QString& text) {
    // One character from U+4E00 to U+9FFF is enough; Chinese punctuation alone, such as “。”, lies
    // outside that range.
    for (QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// Which constraint an engine refused, from its error code (PostgreSQL SQLSTATE
// or SQLite's extended result code) or, failing that, its words.
enum class DbConstraint { Unique, NotNull, ForeignKey, Check, Unknown };

// The code is compared with the whole table before the words are tried, so a known code wins over
// the message. For example, "1299" equals no SQLSTATE but reads as the number 1299 and gives
// NotNull; with an empty code, "UNIQUE constraint failed" is lowered and matches "unique".
DbConstraint dbConstraintOf(const QString& code, const QString& message) {
    static const struct {
        const char* pg;
        int sqlite;
        const char* words;
        DbConstraint kind;
    } known[] = {{"23505", 2067, "unique", DbConstraint::Unique},
                 {"23505", 1555, "primary key", DbConstraint::Unique},
                 {"23502", 1299, "not null", DbConstraint::NotNull},
                 {"23503", 787, "foreign key", DbConstraint::ForeignKey},
                 {"23514", 275, "check", DbConstraint::Check}};
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    for (const auto& k : known)
        if (code == QLatin1String(k.pg) || (numeric && sqliteCode == k.sqlite)) return k.kind;
    const QString lower = message.toLower();
    for (const auto& k : known)
        if (lower.contains(QLatin1String(k.words))) return k.kind;
    return DbConstraint::Unknown;
}

}  // namespace

DbError::DbError(Kind kind, const QString& message, const QString& nativeCode, const QString& sql)
    : std::runtime_error(message.toStdString()),
      kind_(kind),
      message_(message),
      nativeCode_(nativeCode),
      sql_(sql) {}

// userText() gives these same three kinds one common sentence, so a kind added here needs a look
// there too.
bool DbError::retryable() const {
    return kind_ == Kind::Busy || kind_ == Kind::Deadlock || kind_ == Kind::Serialization;
}

// The result is non-empty for each kind, and dbReasonOf's callers rely on that: to them an empty
// reason means a failure that is not a DbError.
QString DbError::userText() const {
    switch (kind_) {
        case Kind::Connection:
            if (nativeCode_ == IdleTransactionEndedCode())
                return QStringLiteral(
                    "这次操作在数据库事务中停留过久没有动作，数据库服务器已结束并撤销了这个事务"
                    "（以免其他用户一直等待）：刚才的操作没有保存。窗口中已录入的内容仍然保留，"
                    "请再做一次。");
            return QStringLiteral(
                "与数据库服务器的连接已断开（或连接不上）。请确认数据库服务器已经启动、"
                "网络畅通；服务器恢复后再做一次刚才的操作即可，窗口中已录入的内容仍然保留。");
        case Kind::CommitUnknown:
            // A caller that knows what to do next says so in its own words.
            if (nativeCode_.isEmpty() && dbSaysChinese(message_)) return message_;
            return QStringLiteral(
                "提交时与数据库服务器的连接断开，无法确认刚才的操作是否已经保存。"
                "请在服务器恢复后先查看（例如查找该单据）：已经保存的不要再做一次，"
                "以免重复记帐；没有保存的再做一次。");
        case Kind::LoginRefused:
            return QStringLiteral(
                "数据库服务器拒绝登录：用户名、密码或帐套数据库不正确，或没有访问权限。"
                "请检查连接设置，或与系统管理员联系。");
        case Kind::Storage:
            return QStringLiteral(
                "数据库无法写入：磁盘已满、文件只读或无法访问。请清理磁盘空间、"
                "检查文件权限后再试。");
        case Kind::Damaged:
            return QStringLiteral(
                "帐套数据已损坏或不完整（数据文件损坏，或缺少数据表、字段）。"
                "请用最近的备份恢复帐套，或与系统管理员联系。");
        case Kind::Busy:
        case Kind::Deadlock:
        case Kind::Serialization:
            // attempts_ starts at 1, so the sentence about repeated tries appears from the second
            // run on. An empty subject is replaced by a general phrase.
            return (attempts_ > 1 ? QStringLiteral("数据库正忙:%1,多次重试仍未成功,请稍后再试。")
                                  : QStringLiteral("数据库正忙:%1,请稍后再试。"))
                .arg(subject_.isEmpty() ? QStringLiteral("其他用户正在修改同样的数据") : subject_);
        case Kind::ValueTooLong:
            return QStringLiteral("输入的内容超过了字段允许的长度,请删减后再保存。");
        case Kind::OutOfRange:
            // The layer's own refusal names the figure; the engine's does not.
            if (nativeCode_.isEmpty() && dbSaysChinese(message_)) return message_;
            return QStringLiteral("数值超出了字段允许的范围,不能保存!");
        case Kind::Constraint:
            switch (dbConstraintOf(nativeCode_, message_)) {
                case DbConstraint::Unique:
                    return QStringLiteral("数据重复:同样的编号或关键内容已经存在,不能重复保存。");
                case DbConstraint::NotNull:
                    return QStringLiteral("有必须填写的内容没有填写,不能保存。");
                case DbConstraint::ForeignKey:
                    return QStringLiteral(
                        "数据与其他资料的关联不符(引用的资料不存在或正被引用),不能保存。");
                case DbConstraint::Check:
                case DbConstraint::Unknown:
                    break;
            }
            return QStringLiteral("数据不符合数据库的规则,不能保存。");
        // Both kinds leave the switch for the test below: a Chinese message without an engine code
        // is shown as it is, while a message that comes with a code gives way to the general
        // sentence.
        case Kind::Usage:
        case Kind::Other:
            break;
    }
    // The engine's own failure, or a message of the layer not meant for users.
    if (nativeCode_.isEmpty() && dbSaysChinese(message_)) return message_;
    return QStringLiteral("数据库操作失败。");
}

namespace {

// The reason shown to the user, or empty when the failure has none in the
// system's words; the engine's own description goes to the log.
QString dbReasonOf(const std::exception& error) {
    if (const auto* db = dynamic_cast<const DbError*>(&error)) {
        qCWarning(lcDbError).noquote() << "database failure" << int(db->kind()) << db->nativeCode()
                                       << db->message() << db->sql();
        return db->userText();
    }
    const QString text = QString::fromUtf8(error.what());
    if (dbSaysChinese(text)) return text;
    qCWarning(lcDbError).noquote() << "failure" << text;
    // Empty tells the caller to use words of its own: UserTextOf a general sentence, FailureText
    // the bare failure.
    return {};
}

}  // namespace

QString UserTextOf(const std::exception& error) {
    const QString reason = dbReasonOf(error);
    return reason.isEmpty() ? QStringLiteral("操作失败。") : reason;
}

void LogFailure(const std::exception& error) {
    dbReasonOf(error);
}

void LogCurrentFailure(const char* what) noexcept {
    // A bare throw with no exception being handled would call std::terminate.
    if (!std::current_exception()) return;
    try {
        // Rethrowing lets the handlers sort the failure by type; DbError stands first because it
        // is also a std::exception. The outer try catches what the logging itself throws, since an
        // exception leaving a noexcept function ends the program.
        try {
            throw;
        } catch (const DbError& e) {
            qCWarning(lcDbError).noquote()
                << what << int(e.kind()) << e.nativeCode() << e.message() << e.sql();
        } catch (const std::exception& e) {
            qCWarning(lcDbError).noquote() << what << QString::fromUtf8(e.what());
        } catch (...) {
            qCWarning(lcDbError).noquote() << what << "an unknown failure";
        }
    } catch (...) {
        // the log itself failed: nothing more can be done
    }
}

QString FailureText(const QString& failure, const std::exception& error) {
    const QString reason = dbReasonOf(error);
    return reason.isEmpty() ? failure : failure + QLatin1Char('\n') + reason;
}

}  // namespace erp::db
