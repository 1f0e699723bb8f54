#pragma once

// The registry of the document tables that month closing freezes.
//
// Each row names a document master table and its date column. Month closing
// sets Confirms = 1 on the rows of the closed month of every table whose
// `closingMarks` is true; undoing the closing sets Confirms = 0 on the rows of
// that month of every table listed here; data clearing and the month guard
// read the date column from here. Month closing and its undo fail on a table
// the account set lacks.
//
// A new document kind whose master table has the columns Dates and Confirms
// adds its line to the table in ClosingTables.cpp (a test fails while a table
// of the account-set schema with both columns is missing): closingMarks true
// for a document that posts stock or money, false for one the closing leaves
// unmarked (orders, invoices; the acceptances and cost allocations, which the month
// guard refuses all the same), which undo still clears; monthGuarded false for one that
// posts nothing and whose dates the month guard leaves alone (the mix bill,
// the orders, the invoices and the quotations); a marked row is refused all
// the same.
//
// Headless: Qt Core only.

#include <QList>
#include <QString>

namespace erp {

struct ClosingTable {
    QString table;       // document master table ("GoodsIn")
    QString dateColumn;  // its document date ("Dates")
    bool closingMarks;   // month closing sets Confirms = 1 on it
    // The month guard refuses its writes dated in a closed month; false for
    // a document that posts nothing and may be dated there (the mix bill,
    // the orders, the invoices, the quotations).
    bool monthGuarded = true;
};

// Every registered table, in the order closing and undo walk them.
const QList<ClosingTable>& ClosingTables();

// The entry of a table (name compared without regard to case), or nullptr.
const ClosingTable* FindClosingTable(const QString& table);

}  // namespace erp
