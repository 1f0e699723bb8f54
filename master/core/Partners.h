#pragma once

// Statements of the partner windows beyond the row's own save: a partner's
// name and card, its memo, and the receipts that keep a supplier from being
// deleted.

#include <QString>
#include <optional>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp::master {

// A partner's name, trimmed (empty when there is no such partner).
QString PartnerName(db::Connection& conn, const QString& id);

// The partner card the detail window shows: texts trimmed, the memo as stored.
struct PartnerCard {
    QString name;
    QString contact;
    QString tel;
    QString fax;
    QString addr;
    QString bank;
    QString bankNo;
    QString taxNo;
    QString remarks;
};

// The card of partner `id`; nullopt when there is no such partner.
std::optional<PartnerCard> ReadPartnerCard(db::Connection& conn, const QString& id);
// Stores the partner's memo.
void SavePartnerRemarks(db::Connection& conn, const QString& id, const QString& remarks);

// Whether a receipt names the partner as its supplier.
bool SupplierHasReceipts(db::Connection& conn, const QString& id);

}  // namespace erp::master
