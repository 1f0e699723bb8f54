#pragma once

// The input-code lists of the library's lookups: which table a lookup key
// lists, with which columns and captions, in which order, and on which of
// the library's connections; and the statement that lists the rows whose
// mnemonic code begins with the typed code.

#include <QList>
#include <QPair>
#include <QString>

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp::zdlib {

struct ZdImeList {
    const char* key;
    const char* table;
    QList<QPair<QString, QString>> columns;  // column, title
    const char* order;
    bool system;  // on the system connection (else the business one)
};

// The list of a lookup key (letter case ignored); null for a key without one.
const ZdImeList* FindImeList(const QString& key);

// The columns of `list`, its rows whose `codeColumn` begins with :code (an
// escaped LIKE pattern, upper case: codes are compared without regard to
// letter case), in the list's order, 20 rows at most.
QString ImeListSql(const db::Dialect& dialect, const ZdImeList& list, const QString& codeColumn);

}  // namespace erp::zdlib
