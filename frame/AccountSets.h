#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "platform/server/AccountServer.h"

namespace erp {

// The account-set operations behind the chooser and its dialogs, without any
// window: they report refusals as message texts and failures as exceptions.

inline const QString kSampleDbName = QStringLiteral("uLTSampleJ");
inline const QString kSampleAcctName = QStringLiteral("岚拓生产企业例子帐套");

struct NewAccountSet {
    QString dbName;
    QString acctName;
    QString corpName;
    QString tel;
    QString addr;
    QDate startDate = QDate::currentDate();
    bool sample = false;
};

// Progress between steps (0-100); may be empty.
using ProgressFn = std::function<void(int)>;

// Creates an account set: checks that neither the catalogue row nor the
// database (or its file) exists, creates the database, fills it from the
// schema source (with the sample data for the sample set) and its AcctInfo
// row, then inserts the catalogue row. Nothing is overwritten; on failure
// everything this call created is removed again and the error is raised.
// Does not validate names: see ValidateNewAccountSet.
void CreateAccountSet(server::AccountServer& server, const NewAccountSet& newSet,
                      const ProgressFn& progress = {});

// The refusal message for the new account set's fields, or the empty text;
// `field` receives the edit to focus ("EditDBName", "EditAccount"), empty when
// the refusal moves no focus (an empty edit).
QString ValidateNewAccountSet(server::AccountServer& server, const NewAccountSet& newSet,
                              QString* field = nullptr);

// Renames the account set of `dbName`: the new name (without surrounding
// blanks) must not be empty, at most 60 bytes and not used by another set.
// Returns the refusal message, or the empty text after renaming.
QString RenameAccountSet(server::AccountServer& server, const QString& dbName,
                         const QString& newName);

// True when the account set's SystemUser row of `code` has that password and
// the duty "超级用户".
bool VerifySuperUser(db::Connection& accountSet, const QString& code, const QString& password);

// Ends the other sessions of the database, drops it and deletes its catalogue
// rows. Raises on failure (the catalogue row stays when the drop failed).
void DeleteAccountSet(server::AccountServer& server, const QString& dbName,
                      const ProgressFn& progress = {});

}  // namespace erp
