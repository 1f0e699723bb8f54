#pragma once

// An older desktop database file (the one-file database of the desktop
// edition, "GoodsManage.mdb"), read through libmdb as a source of the data
// upgrade: the tables its catalogue lists as the user's, in the catalogue's
// order, with their columns and rows.
//
// Values: text and memo as text (whatever the length), whole numbers as
// numbers, currency with its four decimals, single and double precision as
// numbers, dates and times as QDateTime (no time zone), yes/no as bool, long
// binary as bytes; a null stays null. A column of a kind the reader does not
// know is not offered.
//
// The file may carry a database password. libmdb reads such a file whatever
// the password, so the reader checks it itself: a file whose password is not
// the one given is refused, as the database engine of the desktop edition
// refuses it; a file without a password opens with any.
//
// Headless: Qt Core, libmdb.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "admin/core/DataUpgrade.h"

namespace erp::admin {

// The password kept in the definition page of such a file, from its first
// bytes (at least 0x98 of them); empty when the file has none. False when the
// bytes are not those of a file of this kind.
bool StoredDesktopPassword(const QByteArray& firstBytes, QString* password);

class DesktopDatabase : public OlderSource {
  public:
    // Opens `path` for reading. Throws std::runtime_error with the user's
    // words when the file is not of this kind, when it cannot be read, when
    // its password is not `password`, or when its catalogue or a table's
    // definition cannot be read (a damaged file).
    DesktopDatabase(const QString& path, const QString& password);
    ~DesktopDatabase() override;
    DesktopDatabase(const DesktopDatabase&) = delete;
    DesktopDatabase& operator=(const DesktopDatabase&) = delete;

    Kind kind() const override { return Kind::DesktopFile; }
    QStringList tables() const override;
    QStringList columns(const QString& table) override;
    // Throws (the file is damaged) when the rows read are not as many as the
    // table's definition counts.
    void readRows(const QString& table, const QStringList& columns,
                  const std::function<void(const QVariantList&)>& row) override;

  private:
    struct File;
    std::unique_ptr<File> file_;
};

}  // namespace erp::admin
