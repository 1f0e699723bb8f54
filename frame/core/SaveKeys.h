#pragma once

// The save key of a new document: one for each document a user types, made
// when the window starts it and kept until the outcome of its save is known.
// The save of a new document writes the key in SaveKeys with the number it
// took, inside its own transaction. When the connection goes as the server
// commits (db::DbError CommitUnknown), the document may be stored or not;
// saved again with the same key, it finds the document it stored and returns
// that number, storing nothing a second time.
//
// A key row lives as long as its document: the document's delete removes it
// in the same transaction, data clearing removes the keys of the documents it
// cleared, and a key older than kSaveKeyDays is dropped by the next save. So
// the number a key row names is always its own document's, never one the
// day's numbering gave out again after a delete.
//
// A window keeps the state of its key in a DocumentKey; a key whose outcome
// is unknown is also written to a file of the workstation (UnknownSaves),
// so that a restart keeps it and the next login tells which were stored.
//
// Headless: Qt Core only.

#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <functional>

#include "platform/db/DbError.h"

namespace erp::db {
class Connection;
}

namespace erp {

// A new key: an unguessable text of 32 characters.
QString NewSaveKey();

// How many days a key row is kept: longer than any window or workstation
// waits to learn the outcome of a save.
inline constexpr int kSaveKeyDays = 90;

// The kind of document a key is claimed for: its master table and the
// column of its number. A record typed in an edit dialog is claimed by its
// identity (`identity`: the column is the table's identity, which no other
// row is ever given again).
struct SavedKind {
    QString table;
    QString numberColumn;
    bool identity = false;
};

// The number of the document of `kind` stored under `key`; empty when none
// is (or the key is empty). One indexed read.
QString StoredUnderSaveKey(db::Connection& conn, const QString& key, const SavedKind& kind);

// Inside the save transaction of a new document of `kind`, once it took
// `number`: claims `key` for it. Returns empty when the key is now this
// document's and the save goes on, or the number of the document stored
// under the key by an earlier save, which then stores nothing. An empty key
// claims nothing. Keys older than kSaveKeyDays are dropped.
QString ClaimSaveKey(db::Connection& conn, const QString& key, const SavedKind& kind,
                     const QString& number);

// Inside the delete transaction of the document `number` of `kind`: its key
// goes with it.
void ForgetSaveKey(db::Connection& conn, const SavedKind& kind, const QString& number);

// Drops the keys whose document is gone (after data clearing).
void ForgetOrphanSaveKeys(db::Connection& conn);

// What the user is told of a save whose outcome could not be learnt: to save
// again, which stores it at most once.
QString SaveOutcomeUnknownText();

// Why the key of an unknown outcome could not be looked up, in the user's
// words: a lost connection as such, without the advice to do the action
// again that its general words give (the caller says what to do).
QString SaveKeyLookUpFailureText(const std::exception& error);

// What a failure of a save made while an earlier save's outcome is still
// unknown tells: not a failed save (the document may be stored), the reason,
// and what to do.
QString SaveStillUnknownText(const QString& reason);

// What the user is told when a save whose outcome was unknown turns out to
// have stored the document `number`: the window shows it as stored, and what
// was typed after that save is not in it.
QString StoredBeforeText(const QString& number);

// The same for a record typed in an edit dialog.
QString StoredRecordBeforeText();

// Runs `save` (a keyed save's transaction): a commit whose outcome could not
// be learnt is raised with SaveOutcomeUnknownText() as its words.
template <typename F>
decltype(auto) RunKeyedSave(const QString& key, F&& save) {
    try {
        return save();
    } catch (const db::DbError& e) {
        if (key.isEmpty() || e.kind() != db::DbError::Kind::CommitUnknown) throw;
        throw db::DbError(db::DbError::Kind::CommitUnknown, SaveOutcomeUnknownText(), {}, e.sql());
    }
}

// The save transaction of a document of `kind`, the one home of the keyed
// steps: `body(number)` writes the document under `number` and returns it.
// For a new document (`isNew`), `number` is taken inside the transaction by
// `numberNew` and claimed under `key`; when the key names a document an
// earlier save stored, that number is returned and `body` does not run. A
// stored document is written under its own `stored` number. `before` runs
// first in each attempt (the locks that come before the number). A commit
// whose outcome could not be learnt is raised as RunKeyedSave raises it.
QString KeyedSave(db::Connection& conn, const SavedKind& kind, bool isNew, const QString& stored,
                  const QString& key, const std::function<void()>& before,
                  const std::function<QString()>& numberNew,
                  const std::function<QString(const QString& number)>& body);

// The key of the new document a window is typing, and what the window knows
// of the saves made under it.
class DocumentKey {
  public:
    // Where the key of an unknown outcome is written for the next login, and
    // by whom (see UnknownSaves).
    struct Owner {
        QString file;        // the workstation's file of such keys (UnknownSaves)
        QString accountSet;  // engine, server and database of the account set
        QString user;
        QString title;  // the window's title, as the next login names it
    };

    // A new document of `kind` is typed: a new key, no save sent with it.
    void Start(const SavedKind& kind);
    // No new document is typed any more: no key.
    void Clear();

    const QString& Key() const { return key_; }
    const SavedKind& Kind() const { return kind_; }
    // A save under the key ended without its outcome: the document may be
    // stored. Stays so until a look-up of the key answers.
    bool Unknown() const { return unknown_; }

    // A save under the key ended with `error`: a commit whose outcome could
    // not be learnt makes the outcome unknown and writes the key for the next
    // login (`owner`); any other failure leaves what was known.
    void Failed(const std::exception& error, const Owner& owner);
    // The heading of a failure of a save under the key: "存盘失败！", or none
    // while the outcome is unknown (SaveStillUnknownText then).
    QString FailureText(const std::exception& error) const;
    // The document was stored under the key (its save answered, or a look-up
    // found it): the key is spent.
    void Stored();

    // While the outcome is unknown: looks the key up (`lookUp`, the store's
    // StoredUnderSaveKey) and returns the number
    // of the document stored under it, or empty when none is (the outcome is
    // then known: not stored, and the key stays for the next save). Raises
    // when the server cannot answer; the outcome stays unknown. Returns empty
    // at once when the outcome is not unknown.
    QString Settle(const std::function<QString(const QString& key)>& lookUp);

  private:
    void forget();

    QString key_;
    SavedKind kind_;
    bool unknown_ = false;
    QString file_;  // where it was written for the next login
};

// The keys of unknown outcomes kept on this workstation across a restart,
// one section per key in an INI file (the windows keep it in the user's
// configuration folder).
namespace UnknownSaves {

struct Entry {
    QString key;
    SavedKind kind;
    DocumentKey::Owner owner;  // owner.file: the file it is kept in
    QDateTime at;
};

void Remember(const Entry& entry);
void Forget(const QString& file, const QString& key);
QList<Entry> Of(const QString& file, const QString& accountSet, const QString& user);

// Looks up the keys kept in `file` for `accountSet` and `user` and forgets
// those that answered; returns what the login tells (empty when nothing is
// kept). A key the server cannot answer for stays for the next login.
QString CheckAtLogin(db::Connection& conn, const QString& file, const QString& accountSet,
                     const QString& user);

}  // namespace UnknownSaves

}  // namespace erp
