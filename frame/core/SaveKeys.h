#pragma once

// The save key of a new document: one for each document a user types, made
// when the window starts it and kept until the outcome of its save is known.
// The save of a new document writes the key in SaveKeys with the number it
// took, inside its own transaction. When the connection goes as the server
// commits (db::DbError CommitUnknown), the document may be stored or not;
// saved again with the same key, it finds the document it stored and returns
// that number, storing nothing a second time.
//
// Headless: Qt Core only.

#include <QString>

#include "platform/db/DbError.h"

namespace erp::db {
class Connection;
}

namespace erp {

// A new key: an unguessable text of 32 characters.
QString NewSaveKey();

// The number of the document of `table` (its number in `numberColumn`)
// stored under `key`; empty when none is (or the key is empty). A save made
// again asks first, before its checks: what it stored has moved the stock
// and the balances those checks read. A key this process never sent with a
// save names nothing, and is not looked up.
QString StoredUnderSaveKey(db::Connection& conn, const QString& key, const QString& table,
                           const QString& numberColumn);

// Inside the save transaction of a new document of `table` (its number in
// `numberColumn`), once it took `number`: claims `key` for it. Returns empty
// when the key is now this document's and the save goes on, or the number of
// the document of `table` stored under the key by an earlier save, which
// then stores nothing. An empty key claims nothing. A key whose document is
// gone (deleted since) is taken over.
QString ClaimSaveKey(db::Connection& conn, const QString& key, const QString& table,
                     const QString& numberColumn, const QString& number);

// What the user is told of a save whose outcome could not be learnt: to save
// again, which stores it at most once.
QString SaveOutcomeUnknownText();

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

}  // namespace erp
