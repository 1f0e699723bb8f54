#pragma once

// The category trees of the master data (goods, partner and supplier
// categories). A category's code is its parent's code and two digits of its
// own ("00" stands for the whole tree, "0001" is a first-level category), so a
// category with all its sub-categories is every code that begins with its
// code. The rows of a category table are read as nodes; adding, renaming and
// deleting a category are the statements of the category window.

#include <QList>
#include <QString>
#include <stdexcept>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp::master {

// A category table and the columns that hold a category's code and name.
struct SortLayout {
    QString table;
    QString keyColumn = QStringLiteral("sKey");
    QString nameColumn = QStringLiteral("SortName");
};

// The category table of a category window's module: its table in
// ModuleTable, its key column (else "sKey") and its first shown column (else
// "SortName") in TableStructure.
SortLayout ReadSortLayout(db::Connection& conn, const QString& moduleCode);

// One category row, its values trimmed.
struct SortNode {
    QString code;
    QString name;
    QString parent;
};

// Every category of the table, by code (a parent before its children).
QList<SortNode> ReadSortNodes(db::Connection& conn, const SortLayout& sort);
// The categories directly under `parent`, by code (their parent left empty).
QList<SortNode> ReadSortChildren(db::Connection& conn, const SortLayout& sort,
                                 const QString& parent);

// Why a category could not be added under its parent.
struct SortAddRefused : std::runtime_error {
    enum Reason {
        CodesUsedUp,  // the parent already has a child numbered 99
        TooDeep,      // the new code would pass 15 characters (8 levels)
    };
    explicit SortAddRefused(Reason why) : std::runtime_error("category not added"), reason(why) {}
    Reason reason;
};

// Adds a category named `name` under `parent` in one transaction, numbered
// after the parent's highest child; returns its code. Throws SortAddRefused.
QString AddSort(db::Connection& conn, const SortLayout& sort, const QString& parent,
                const QString& name);

// Renames a category (inside the caller's transaction when there is one).
void RenameSort(db::Connection& conn, const SortLayout& sort, const QString& code,
                const QString& name);

// Carries a category's new name into the rows of `itemTable` (Goods, Client)
// filed under it, which keep the name beside the code.
void RenameSortInItems(db::Connection& conn, const QString& itemTable, const QString& code,
                       const QString& name);

// Deletes a category with all its sub-categories.
void DeleteSortBranch(db::Connection& conn, const SortLayout& sort, const QString& code);

// Whether a row of `itemTable` is filed under the category or one of its
// sub-categories (SortCode). A table the account set does not keep holds none.
bool SortInUse(db::Connection& conn, const QString& itemTable, const QString& code);

}  // namespace erp::master
