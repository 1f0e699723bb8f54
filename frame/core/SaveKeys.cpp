/*
 * Makes the save of a new document repeatable: a key row written in the document's own transaction
 * lets a second save under that key find the first one's number instead of storing again.
 * KeyedSave drives this by taking a number, claiming the key and then running the body, or
 * returning the earlier number. On the window's side, DocumentKey remembers whether the last
 * outcome is known and, when a commit ends unknown, writes the key to an INI file through
 * UnknownSaves. Settle, or CheckAtLogin after a restart, later asks the database and removes the
 * entry once it has an answer.
 */
#include "frame/core/SaveKeys.h"

#include <QDir>
#include <QUuid>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"

namespace erp {

namespace {

// The year comes first and each part has a fixed width, so these texts sort in the order of their
// times; the age limit in ClaimSaveKey compares SavedAt with such a text.
QString dateTimeText(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

QString NewSaveKey() {
    // Id128 gives hex digits without braces or hyphens, so the key can also serve as an INI
    // section name.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString StoredUnderSaveKey(db::Connection& conn, const QString& key, const SavedKind& kind) {
    if (key.isEmpty()) return {};
    const db::Dialect& d = conn.dialect();
    if (kind.identity) {
        // A record by its identity, a number: bound as one, not joined to the
        // key's text.
        const QVariant id = conn.scalar(
            QStringLiteral("SELECT BillNo FROM SaveKeys WHERE SaveKey = ? AND TableCode = ?"),
            {key, kind.table});
        if (id.isNull()) return {};
        // The key row alone is no proof: the record itself must still exist, as the join below
        // demands for documents.
        const QVariant found =
            conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                            .arg(d.identifier(kind.numberColumn), d.identifier(kind.table)),
                        {id.toLongLong()});
        return found.isNull() ? QString() : found.toString();
    }
    // The key row and its document in one read: a key whose document is gone
    // (cleared since) names nothing.
    const QList<QVariantList> found =
        conn.rows(QStringLiteral("SELECT k.BillNo FROM SaveKeys k JOIN %1 m ON m.%2 = k.BillNo "
                                 "WHERE k.SaveKey = ? AND k.TableCode = ?")
                      .arg(d.identifier(kind.table), d.identifier(kind.numberColumn)),
                  {key, kind.table});
    return found.isEmpty() ? QString() : found[0].value(0).toString();
}

// The insert's row count decides. One row means the key was free and is now claimed; none means a
// key row exists, so its document is looked up. Example: a save under key K takes number 5 and its
// commit's answer is lost. The repeat takes 6, its insert changes nothing, the look-up finds 5,
// and 5 is returned. Had the first commit failed, K would be free and the repeat would store its
// document.
QString ClaimSaveKey(db::Connection& conn, const QString& key, const SavedKind& kind,
                     const QString& number) {
    if (key.isEmpty()) return {};
    // One reading serves both the age limit and the new SavedAt. With 90 days, a save on 30 June
    // drops rows older than the same time on 1 April.
    const QDateTime now = QDateTime::currentDateTime();
    // The table is bounded: a key outlives the wait for any save's outcome.
    // The aged keys go at the first document of a kind each day.
    if (number.endsWith(QLatin1String("001")))
        conn.execute(QStringLiteral("DELETE FROM SaveKeys WHERE SavedAt < ?"),
                     {dateTimeText(now.addDays(-kSaveKeyDays))});
    // On PostgreSQL the insert waits for a save of the same key still being
    // committed, and then finds its row.
    if (conn.execute(QStringLiteral("INSERT INTO SaveKeys (SaveKey, TableCode, BillNo, SavedAt) "
                                    "VALUES (?, ?, ?, ?) ON CONFLICT (SaveKey) DO NOTHING"),
                     {key, kind.table, number, dateTimeText(now)}) == 1)
        return {};
    // The look-up also compares the table, so a row of this key under another TableCode counts as
    // not stored and is overwritten below.
    if (const QString stored = StoredUnderSaveKey(conn, key, kind); !stored.isEmpty())
        return stored;
    // A key row whose document is gone is taken over.
    conn.execute(
        QStringLiteral(
            "UPDATE SaveKeys SET TableCode = ?, BillNo = ?, SavedAt = ? WHERE SaveKey = ?"),
        {kind.table, number, dateTimeText(now), key});
    return {};
}

// Works from the number because a delete does not know the key. The table is part of the condition
// since documents of two kinds may carry the same number.
void ForgetSaveKey(db::Connection& conn, const SavedKind& kind, const QString& number) {
    conn.execute(QStringLiteral("DELETE FROM SaveKeys WHERE BillNo = ? AND TableCode = ?"),
                 {number, kind.table});
}

void ForgetOrphanSaveKeys(db::Connection& conn) {
    if (!conn.tableExists(QStringLiteral("SaveKeys"))) return;
    const db::Dialect& d = conn.dialect();
    const QList<QVariantList> tables =
        conn.rows(QStringLiteral("SELECT DISTINCT TableCode FROM SaveKeys"), {});
    for (const QVariantList& row : tables) {
        const QString table = row.value(0).toString();
        // A code whose table does not exist gets an empty column list, finds no number column
        // below, and so keeps its key rows.
        const QStringList columns =
            conn.tableExists(table) ? conn.columnNames(table) : QStringList();
        // The number column is found by name, ignoring case; in a table that has both names the
        // later one, FundBillNo, wins.
        QString number;
        for (const char* c : {"BillNo", "FundBillNo"})
            if (columns.contains(QLatin1String(c), Qt::CaseInsensitive)) number = QLatin1String(c);
        // A record's key names its identity, never given again: it goes with
        // its age.
        if (number.isEmpty()) continue;
        conn.execute(QStringLiteral("DELETE FROM SaveKeys WHERE TableCode = ? AND NOT EXISTS "
                                    "(SELECT 1 FROM %1 m WHERE m.%2 = SaveKeys.BillNo)")
                         .arg(d.identifier(table), d.identifier(number)),
                     {table});
    }
}

QString SaveOutcomeUnknownText() {
    return QStringLiteral(
        "提交时与数据库服务器的连接断开，无法确认单据是否已经保存。"
        "请在服务器恢复后再按一次“保存”：已经保存的单据只会调出显示，不会重复保存。");
}

// Only a lost connection gets the short wording. A transaction the server ended for idleness is
// also of kind Connection but keeps its own text, told apart by its native code.
QString SaveKeyLookUpFailureText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const db::DbError*>(&error);
        db && db->kind() == db::DbError::Kind::Connection &&
        db->nativeCode() != db::IdleTransactionEndedCode())
        return QStringLiteral("与数据库服务器的连接已断开（或连接不上）。");
    return db::UserTextOf(error);
}

QString SaveStillUnknownText(const QString& reason) {
    return QStringLiteral(
               "仍无法确认上次提交的单据是否已经保存。\n%1\n"
               "请在服务器恢复后再按一次“保存”：已经保存的单据只会调出显示，"
               "不会重复保存。")
        .arg(reason);
}

QString StoredBeforeText(const QString& number) {
    return QStringLiteral(
               "连接断开前提交的单据已经保存，单号为 %1。\n"
               "窗口现在显示的是保存的内容；此后在窗口中所做的修改没有保存，"
               "如需更改，请按“修改”。")
        .arg(number);
}

QString StoredRecordBeforeText() {
    return QStringLiteral(
        "连接断开前提交的记录已经保存。\n"
        "此后在窗口中对这条记录所做的修改没有保存；如需更改，请调出这条记录再修改。");
}

QString KeyedSave(db::Connection& conn, const SavedKind& kind, bool isNew, const QString& stored,
                  const QString& key, const std::function<void()>& before,
                  const std::function<QString()>& numberNew,
                  const std::function<QString(const QString& number)>& body) {
    // A stored document is saved without a key: nothing is claimed, and RunKeyedSave passes an
    // unknown commit on with its original words.
    const QString used = isNew ? key : QString();
    // RunKeyedSave stands outside transact because the commit comes after the inner function has
    // returned; a handler inside would miss its error.
    return RunKeyedSave(used, [&] {
        return conn.transact([&] {
            if (before) before();
            if (!isNew) return body(stored);
            // The number comes before the claim because the key row records it. If an earlier
            // document turns up, the body never runs for this number.
            const QString number = numberNew();
            // Saved before, its outcome unknown to the window: that document.
            if (const QString earlier = ClaimSaveKey(conn, used, kind, number); !earlier.isEmpty())
                return earlier;
            // Key row and document share the transaction, so neither is ever committed without the
            // other.
            return body(number);
        });
    });
}

// ---------------------------------------------------------------- DocumentKey

void DocumentKey::Start(const SavedKind& kind) {
    // A key of an unknown outcome stays in the file for the next login.
    if (!unknown_) forget();
    // Reset even when the old entry stays on disk: Failed writes a key only while file_ is empty,
    // so a leftover path would keep the new key from being written.
    file_.clear();
    key_ = NewSaveKey();
    kind_ = kind;
    unknown_ = false;
}

void DocumentKey::Clear() {
    // A key of an unknown outcome stays in the file for the next login.
    key_.clear();
    unknown_ = false;
    // file_ is set only while unknown_ is true, so a key with a known outcome leaves no entry
    // behind here.
    file_.clear();
}

void DocumentKey::Failed(const std::exception& error, const Owner& owner) {
    const auto* db = dynamic_cast<const db::DbError*>(&error);
    // Any other error changes nothing, so an outcome that was already unknown stays unknown after,
    // say, a failed retry.
    if (key_.isEmpty() || !db || db->kind() != db::DbError::Kind::CommitUnknown) return;
    unknown_ = true;
    // Each key is written once: a second unknown commit keeps the first entry and its time.
    // Without a file name the state lives in memory only.
    if (file_.isEmpty() && !owner.file.isEmpty()) {
        UnknownSaves::Remember({key_, kind_, owner, QDateTime::currentDateTime()});
        file_ = owner.file;
    }
}

// The order of the tests matters. An unknown commit already carries its full advice; another error
// while an earlier outcome is open must not read as a failed save; only then does the plain
// failure heading apply.
QString DocumentKey::FailureText(const std::exception& error) const {
    if (const auto* db = dynamic_cast<const db::DbError*>(&error);
        db && db->kind() == db::DbError::Kind::CommitUnknown)
        return db::UserTextOf(error);
    if (unknown_) return SaveStillUnknownText(SaveKeyLookUpFailureText(error));
    return db::FailureText(QStringLiteral("存盘失败！"), error);
}

// forget() needs key_ to find the entry, so it runs before the key is emptied. Afterwards Key() is
// empty, and a save with it claims nothing until Start makes a new one.
void DocumentKey::Stored() {
    forget();
    key_.clear();
    unknown_ = false;
}

QString DocumentKey::Settle(const std::function<QString(const QString& key)>& lookUp) {
    if (!unknown_ || key_.isEmpty()) return {};
    // A throw from lookUp leaves here before any state has changed, so the outcome stays unknown
    // and the file entry remains for another try.
    const QString stored = lookUp(key_);
    if (!stored.isEmpty()) {
        Stored();
        return stored;
    }
    // Not stored: the next save under the key stores it.
    unknown_ = false;
    forget();
    return {};
}

void DocumentKey::forget() {
    if (!file_.isEmpty() && !key_.isEmpty()) UnknownSaves::Forget(file_, key_);
    file_.clear();
}

// ---------------------------------------------------------------- UnknownSaves

namespace UnknownSaves {

namespace {

// Remember writes these names and Of reads them back; a changed spelling would make entries
// already on a workstation unreadable.
const QString kSet = QStringLiteral("AccountSet");
const QString kUser = QStringLiteral("User");
const QString kTitle = QStringLiteral("Title");
const QString kTable = QStringLiteral("Table");
const QString kColumn = QStringLiteral("NumberColumn");
const QString kAt = QStringLiteral("At");
const QString kIdentity = QStringLiteral("Identity");

}  // namespace

void Remember(const Entry& entry) {
    ini::IniFile file;
    // Loaded first so that the entries of other keys survive the save. The result is not checked,
    // because there may be no file before the first entry.
    file.load(entry.owner.file);
    file.setValue(entry.key, kSet, entry.owner.accountSet);
    file.setValue(entry.key, kUser, entry.owner.user);
    file.setValue(entry.key, kTitle, entry.owner.title);
    file.setValue(entry.key, kTable, entry.kind.table);
    file.setValue(entry.key, kColumn, entry.kind.numberColumn);
    // Written only for identity kinds; a missing value reads back as false in Of.
    if (entry.kind.identity) file.setValue(entry.key, kIdentity, QStringLiteral("1"));
    file.setValue(entry.key, kAt, dateTimeText(entry.at));
    file.save(entry.owner.file);
}

void Forget(const QString& path, const QString& key) {
    ini::IniFile file;
    if (!file.load(path) || !file.hasSection(key)) return;
    // The file is rewritten without the key's section.
    ini::IniFile kept;
    for (const QString& section : file.sections()) {
        if (section == key) continue;
        for (const QString& name : file.keys(section))
            kept.setValue(section, name, file.value(section, name));
    }
    kept.save(path);
}

QList<Entry> Of(const QString& path, const QString& accountSet, const QString& user) {
    ini::IniFile file;
    QList<Entry> out;
    if (!file.load(path)) return out;
    for (const QString& key : file.sections()) {
        // Entries of other users or account sets are passed over and wait for their own login,
        // since the connection at hand belongs to this account set.
        if (file.value(key, kSet) != accountSet || file.value(key, kUser) != user) continue;
        out << Entry{key,
                     {file.value(key, kTable), file.value(key, kColumn),
                      file.value(key, kIdentity) == QLatin1String("1")},
                     {path, accountSet, user, file.value(key, kTitle)},
                     QDateTime::fromString(file.value(key, kAt), Qt::ISODate)};
    }
    return out;
}

// The list is read in full before the loop, so Forget can rewrite the file while the entries are
// worked through.
QString CheckAtLogin(db::Connection& conn, const QString& path, const QString& accountSet,
                     const QString& user) {
    const QList<Entry> kept = Of(path, accountSet, user);
    if (kept.isEmpty()) return {};
    QStringList lines;
    for (const Entry& e : kept) {
        const QString when = dateTimeText(e.at);
        QString stored;
        try {
            stored = StoredUnderSaveKey(conn, e.key, e.kind);
        } catch (const std::exception& error) {
            lines << QStringLiteral("%1（%2 提交）：仍无法确认，下次登录时再查。%3")
                         .arg(e.owner.title, when, SaveKeyLookUpFailureText(error));
            continue;
        }
        // A found document counts at any age. When none is found, age decides: after 91 days the
        // key row may have been dropped, so its absence proves nothing, while after 89 days it
        // means not saved. An entry without a readable time is treated as not expired.
        if (!stored.isEmpty())
            lines << QStringLiteral("%1（%2 提交）：已经保存，单号 %3。")
                         .arg(e.owner.title, when, stored);
        else if (e.at.isValid() && e.at.addDays(kSaveKeyDays) < QDateTime::currentDateTime())
            lines << QStringLiteral("%1（%2 提交）：已超过 %3 天，无法再确认，请核对。")
                         .arg(e.owner.title, when)
                         .arg(kSaveKeyDays);
        else
            lines << QStringLiteral("%1（%2 提交）：没有保存，需要时请重新录入。")
                         .arg(e.owner.title, when);
        // Reached for all three answers, each of them final; only a failed look-up skips it and
        // keeps the entry.
        Forget(path, e.key);
    }
    return QStringLiteral("上次退出前无法确认是否已经保存的单据：\n") +
           lines.join(QLatin1Char('\n'));
}

}  // namespace UnknownSaves

}  // namespace erp
