#pragma once

// The bill-structure store: an in-memory table that also carries the description of a document
// or list - which columns it shows with which captions, defaults, lookups and input helps
// (master sections), which conditions its selection dialog asks for (find sections), which
// statement fills it and which table it is saved into. Structures are kept per code in the
// library table tRctStr, as JSON of this system's own.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "zdlib/core/uZdMemTable.h"
#include "zdlib/core/uZdUtils.h"

namespace erp::db {
class Connection;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp::zdlib {

// Settings of the bill-structure store and its dialogs: one object for the process.
struct TZdLibrarySettings {
    int DatabaseMode = 0;             // which statement of a structure runs: 0 SQLMstSQL
    int SelectRowLimit = 100;         // rows the selection dialog lists for a limited action
    QString LimitedActions;           // comma-separated actions whose lists are limited
    bool MatchModelInPicker = false;  // the part-name picker also matches the model
    QStringList ListedRights;         // rights whose sections the grids leave out
};
TZdLibrarySettings& LibrarySettings();

struct TMstSection {
    QString FieldName;   // expression, optionally " as " alias
    QString CFieldName;  // caption
    QString TableName;   // source table, optionally "[source column]"
    QString LookUp;
    QString DefaultValue;
    bool IsReadOnly = false;
    bool CanNull = true;
    QString MaxValue, MinValue;
    bool Visible = false;
    QString LookupKey;  // field name, optionally "[source column]"
    QString ActionType;
    int displaySize = 0;
    QString RightField;
    QString DBControl;

    // The field name in the store: the alias, or the whole text.
    QString Alias() const;
    // The column expression: the part before " as ", else the bracketed source column of
    // TableName, else FieldName.
    QString Expression() const;
    // TableName without its bracketed part, and the bracketed part alone.
    QString SourceTable() const;
    QString SourceColumn() const;
    bool operator==(const TMstSection&) const = default;
};

struct TFindsection {
    QString FieldName, CFieldName, TableName, OperateChar, logicChar, FieldValue, FieldType,
        InPutType;
    bool operator==(const TFindsection&) const = default;
};

class TMstSections : public QVector<TMstSection> {
  public:
    using QVector<TMstSection>::QVector;
    TMstSections& operator=(std::initializer_list<TMstSection> sections) {
        QVector<TMstSection>::operator=(QVector<TMstSection>(sections));
        return *this;
    }
    // Exchanges the sections at a and b; nothing happens when either is out of range.
    void SwapSections(int a, int b);
};
using TFindsections = QVector<TFindsection>;

// The position of the first section whose field name equals `name` (letter case ignored); -1.
int FindMstSection(const TMstSections& sections, const QString& name);

// One comparison of a search: the column, the operator word ("等于", "不等于", "大于", "小于",
// "小于等于", "大于等于", "前几位字符为", "后几位字符为", "包含于") and the value with its field
// type ("Datetime", "Varchar", "Char", "Boolean", ...). With a table name the column is
// `TableName`.`FieldName` of the statement's own tables; without one, a field of the store's
// own sections.
struct TZdCondition {
    QString FieldName;
    QString OperateChar;
    QString FieldValue;
    QString FieldType;
    QString TableName = {};
};

// A condition as SQL: " AND "-joined comparisons with '?' placeholders and their values.
struct TZdConditionSql {
    QString Sql;
    QVariantList Params;
    bool IsEmpty() const { return Sql.isEmpty(); }
};

class TZdRctStr : public TZdMemTable {
  public:
    TZdRctStr();

    TMstSections MstSections;
    TFindsections FindSections;
    QString MstTableName;
    QString MstCondition;
    QString GenCondition;
    QString SQLMstSQL;  // the statement of database mode 0 (written portable here)
    QString GenMstSQL;  // the statement of the other mode
    QString ItemField;  // the line-number field
    QString ConditionRemark;
    // The code last loaded.
    const QString& RctCode() const { return m_code; }
    // The statement of the current database mode.
    QString MstSQL() const;

    // The library's system connection (tRctStr, tMaterialName) and business connection.
    db::Connection* SysDB = nullptr;
    db::Connection* BusinessDB = nullptr;

    // Text events given to every field of the store.
    std::function<void(db::Field&, QString& text, bool displayText)> OnNLGetText;
    std::function<void(db::Field&, const QString& text)> OnNLSetText;

    // ---- structure
    void ClearStructure();
    QJsonObject StructureToJson() const;
    void StructureFromJson(const QJsonObject& json);
    // Reads the code's structure (a code without row or without data leaves it cleared).
    void LoadStructure(const QString& code);
    // Writes the structure into the code's row when it exists; false when there is none.
    bool SaveStructure(const QString& code);

    // ---- statements
    // The structure of the code, and the query opened on its statement for no rows, so that it
    // carries only the field definitions.
    void OpenStructure(const QString& code, db::SqlQuery& query);
    // The query opened on the statement, limited to `topRows` rows when positive and narrowed
    // by the conditions: those naming a table go into the statement, after its WHERE (its
    // own condition kept whole beside them, a stored OR keeping its meaning) or as a WHERE of
    // their own; the others narrow the statement's rows, read as a derived table.
    void OpenData(const QList<TZdCondition>& conditions, db::SqlQuery& query, int topRows = 0);
    // The structure and, when its query opened, the store rebuilt on the query's fields
    // (numbered lines: the index "ItemIdx" on ItemIndex and ItemField "itemindex") and opened,
    // the fields captioned and given the text events. False with a message otherwise.
    bool OpenByCode(const QString& code, bool numberedLines);
    // Fills the store with the rows of the statement under the conditions.
    void LoadData(const QList<TZdCondition>& conditions, int topRows = 0);
    // Writes the store into MstTableName in one transaction on the business connection: all
    // records (the rows matching the condition replaced), or only the current one (its row
    // updated, or inserted when there is none). False after a rollback; nothing half-saved.
    bool SaveData(const QList<TZdCondition>& conditions, bool currentOnly);
    QString LastError() const { return m_lastError; }

    // The SQL of a condition list on the store's own sections; throws DbError for a column
    // that names no section or an unknown operator word.
    TZdConditionSql ConditionSql(const QList<TZdCondition>& conditions,
                                 const db::Connection& conn) const;

    // ---- the text event of library forms: stores the text, filling the dependent fields
    void SetFieldText(db::Field& field, const QString& text);
    // The part-name picker for a code the part table does not know (name, model, field).
    std::function<void(const QString& name, const QString& model, db::Field* field)>
        OnLookupItemName;

    // Messages for the user (the library's message box in forms).
    static std::function<void(const QString&)>& OnMessage();

  protected:
    void doFieldsCreated() override;

  private:
    void FillDefaults();
    void Renumber();
    void ApplyFieldLooks();
    void RunSetText(db::Field& field);

    QString m_code;
    QString m_lastError;
    int m_lookupDepth = 0;
    bool m_renumbering = false;
};

// The library's tables on their connections, for both engines: tRctStr, tDictDlt and
// tMaterialName on the system database; tMaterial, tClient, tSupplier and tServiceItem on the
// business database. Tables that exist are left as they are.
void CreateZdLibrarySystemTables(db::Connection& conn);
void CreateZdLibraryBusinessTables(db::Connection& conn);

// Stores the mnemonic codes of a part name in tMaterialName (on the system
// connection `sys`), the name's row added when it has none.
void StoreMaterialNameCodes(db::Connection& sys, const QString& name, const ImeCodes& codes);

// The parts of tMaterial whose name matches :name (an escaped LIKE pattern),
// with `byModel` only those of the model :model, by code, 200 at most: code,
// name and model under the captions "编号", "名称" and "车型".
QString MaterialPickSql(const db::Dialect& dialect, bool byModel);

}  // namespace erp::zdlib
