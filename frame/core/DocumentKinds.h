#pragma once

// The kinds of documents a query row leads to: for each, the window that
// shows it, the module whose browse right guards it, its master table and
// number column, and the prefix its numbers begin with. The one table of the
// drill-down (frame/DrillDown.h) and of anyone who needs to tell a document's
// kind from its number.
//
// A number's prefix is its first two characters. The prefix of a kind is its
// row in BillType (by master table) where the account set has one, else the
// prefix the kind is known by; so a firm that renumbered a kind, or the
// purchase invoice whose prefix the template gives, is matched as numbered.

#include <QList>
#include <QString>
#include <QStringList>

namespace erp::db {
class Connection;
}

namespace erp {

enum class DocumentFamily {
    Goods,         // TMDIBaseBill windows (ShowOneBill)
    FundVoucher,   // TMDIBaseFund windows: receipts and payments
    OtherVoucher,  // TFrmBaseOther windows: expense and income vouchers
    Other,         // a window with an opener of its own (RegisterReadOnlyOpener): the bank form
};

struct DocumentKind {
    QString formClass;    // the window, also the kind's name in requests ("TFrmBillOut")
    QString prefix;       // the prefix the kind is known by ("XS")
    QString caption;      // "销售出仓单"
    QString moduleId;     // module of the browse right ("FrmBillOut")
    QString masterTable;  // "GoodsOut"
    QString keyField;     // "BillNo", or "FundBillNo" for money documents
    DocumentFamily family = DocumentFamily::Goods;
    // Opened by its prefix by the queries that list several kinds (the
    // stock ledger, the statements, the journal); the others only by kind,
    // from queries that list that kind alone.
    bool byPrefix = true;
};

// Every kind, the prefix kinds first.
const QList<DocumentKind>& DocumentKinds();
// The kind of a window class (case-insensitive); nullptr when none.
const DocumentKind* FindDocumentKind(const QString& formClass);

// The prefix of `kind` in the account set: its BillType row when there is
// one of two characters, else kind.prefix. A set without BillType answers
// kind.prefix.
QString KindPrefix(db::Connection& conn, const DocumentKind& kind);

// The kind of `number` among `kinds` (window classes; empty: every kind
// opened by prefix), the first whose prefix equals the number's first two
// characters (letters compared without regard to case); nullptr when none.
const DocumentKind* KindOfNumber(db::Connection& conn, const QString& number,
                                 const QStringList& kinds = {});

}  // namespace erp
