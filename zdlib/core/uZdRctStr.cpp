/*
 * Keeps the layout of a data browser as JSON and uses it to run its statement, fill an in-memory
 * table and write the rows back. OpenByCode loads the sections from the system database, asks the
 * business database for the statement's columns and then creates the table, since the fields take
 * their captions and rules from the sections. LoadData fills the table, with ConditionSql turning
 * conditions into bound SQL for reading and saving alike. Texts set during editing pass through
 * SetFieldText, which fills dependent fields, and SaveData writes in one transaction.
 */
#include "zdlib/core/uZdRctStr.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlIndex>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"
#include "zdlib/core/uZdUtils.h"

namespace erp::zdlib {

using db::DataSetState;
using db::DbError;
using db::Field;
using db::FieldType;

namespace {

// "expr as alias" split at the last " as " (letter case ignored).
int zdAsPosition(const QString& text) {
    // For "a.Price as UnitPrice" this gives 7; callers add 4, the length of " as ", to reach the
    // alias. -1 means there is no alias.
    return text.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
}

QString zdBracketed(const QString& text) {
    // "tMaterial[ItemCode]" gives "ItemCode" here and "tMaterial" from zdUnbracketed. Missing or
    // reversed brackets give an empty text, which callers read as no column named.
    const int open = text.indexOf(u'[');
    const int close = text.lastIndexOf(u']');
    return open >= 0 && close > open ? text.mid(open + 1, close - open - 1).trimmed() : QString();
}

QString zdUnbracketed(const QString& text) {
    const int open = text.indexOf(u'[');
    return (open >= 0 ? text.left(open) : text).trimmed();
}

// The stored statement without a closing semicolon, to be read as a derived table.
QString zdStatement(const QString& sql) {
    // A semicolon inside the parentheses of a derived table is a syntax error, so trailing ones
    // go, together with the blanks between them: "SELECT 1; ;" becomes "SELECT 1".
    QString s = sql.trimmed();
    while (s.endsWith(u';')) s = s.left(s.size() - 1).trimmed();
    return s;
}

// Turns a field into the value bound to an INSERT or UPDATE. Dates go as ISO text, date-times as
// text cut to whole seconds, and booleans as 1 or 0; a null field gives an invalid QVariant, so
// the column becomes NULL.
QVariant zdStorable(const Field& f) {
    if (f.isNull()) return {};
    switch (f.dataType()) {
        case FieldType::Date:
            return f.asDate().toString(Qt::ISODate);
        case FieldType::DateTime:
            return f.value().toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case FieldType::Boolean:
            return f.asBoolean() ? 1 : 0;
        default:
            return f.value();
    }
}

// An empty text leaves the field without a value, as the toolkit's fields do.
void zdSetFromText(Field& f, const QString& text) {
    if (text.isEmpty())
        f.clear();
    else
        f.setAsString(text);
}

// The primary key of a table; the server folds unquoted names to lower case.
QSqlIndex zdPrimaryKey(db::Connection& conn, const QString& table) {
    QSqlIndex key = conn.database().primaryIndex(table);
    if (key.count() == 0) key = conn.database().primaryIndex(table.toLower());
    return key;
}

// The JSON names of a section's texts, in the same order as the texts arrays in StructureToJson
// and StructureFromJson, which both loop over 11 entries. A new entry must go into all three lists
// and both loop limits; a renamed one makes layouts stored earlier read back empty for that text.
const char* const kZdSectionKeys[] = {"FieldName",    "CFieldName", "TableName", "LookUp",
                                      "DefaultValue", "MaxValue",   "MinValue",  "LookupKey",
                                      "ActionType",   "RightField", "DBControl"};

}  // namespace

// One settings object for the whole process, made at the first call and handed out by reference,
// so a change of DatabaseMode is seen by the next call of MstSQL.
TZdLibrarySettings& LibrarySettings() {
    static TZdLibrarySettings settings;
    return settings;
}

// ---- sections ------------------------------------------------------------------------------

QString TMstSection::Alias() const {
    const int as = zdAsPosition(FieldName);
    return (as >= 0 ? FieldName.mid(as + 4) : FieldName).trimmed();
}

// The column to read at the source: the part before the alias, else the bracketed column of
// TableName, else FieldName itself. FieldName "ItemName" with TableName "tServiceItem[SItemName]"
// gives "SItemName", while Alias still gives "ItemName".
QString TMstSection::Expression() const {
    const int as = zdAsPosition(FieldName);
    if (as >= 0) return FieldName.left(as).trimmed();
    const QString source = SourceColumn();
    return source.isEmpty() ? FieldName.trimmed() : source;
}

QString TMstSection::SourceTable() const {
    return zdUnbracketed(TableName);
}

QString TMstSection::SourceColumn() const {
    return zdBracketed(TableName);
}

// A position outside the list leaves it untouched, so a caller moving a section may pass index - 1
// or index + 1 without checking for the ends.
void TMstSections::SwapSections(int a, int b) {
    if (a < 0 || b < 0 || a >= size() || b >= size()) return;
    std::swap((*this)[a], (*this)[b]);
}

// Matches by alias because the opened table's fields carry the names the statement gives its
// columns. The first section wins when two share an alias, and -1 means none fits.
int FindMstSection(const TMstSections& sections, const QString& name) {
    for (int i = 0; i < sections.size(); ++i)
        if (sections.at(i).Alias().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---- store ---------------------------------------------------------------------------------

TZdRctStr::TZdRctStr() {
    // The handlers capture this object. Giving AfterInsert or AfterDelete another handler replaces
    // the default filling or the renumbering, so the new one has to do that work itself.
    // OnNLSetText reaches the fields only when ApplyFieldLooks copies it into them.
    OnNLSetText = [this](Field& f, const QString& text) { SetFieldText(f, text); };
    AfterInsert = [this](db::DataSet&) { FillDefaults(); };
    AfterDelete = [this](db::DataSet&) { Renumber(); };
}

// A function-local static, so one handler serves all stores; it starts empty and must be tested
// before it is called.
std::function<void(const QString&)>& TZdRctStr::OnMessage() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// A layout carries both statements, and the setting is read at each call: mode 0 picks SQLMstSQL,
// any other mode GenMstSQL.
QString TZdRctStr::MstSQL() const {
    return LibrarySettings().DatabaseMode == 0 ? SQLMstSQL : GenMstSQL;
}

// LoadStructure relies on this alone when the stored text is empty, so a part added to the layout
// must be cleared here too, or the previous layout's value would remain. m_code is not touched.
void TZdRctStr::ClearStructure() {
    MstSections.clear();
    FindSections.clear();
    MstTableName.clear();
    MstCondition.clear();
    GenCondition.clear();
    SQLMstSQL.clear();
    GenMstSQL.clear();
    ConditionRemark.clear();
}

// The names written here are the ones StructureFromJson reads, so the two have to change together:
// a part that only one of them knows is lost over a save and a load.
QJsonObject TZdRctStr::StructureToJson() const {
    QJsonArray mst;
    for (const TMstSection& s : MstSections) {
        const QString texts[] = {s.FieldName,    s.CFieldName, s.TableName, s.LookUp,
                                 s.DefaultValue, s.MaxValue,   s.MinValue,  s.LookupKey,
                                 s.ActionType,   s.RightField, s.DBControl};
        QJsonObject o;
        for (int i = 0; i < 11; ++i) o.insert(QLatin1String(kZdSectionKeys[i]), texts[i]);
        o.insert(QStringLiteral("IsReadOnly"), s.IsReadOnly);
        o.insert(QStringLiteral("CanNull"), s.CanNull);
        o.insert(QStringLiteral("Visible"), s.Visible);
        o.insert(QStringLiteral("displaySize"), s.displaySize);
        mst.append(o);
    }
    QJsonArray find;
    for (const TFindsection& s : FindSections) {
        QJsonObject o;
        o.insert(QStringLiteral("FieldName"), s.FieldName);
        o.insert(QStringLiteral("CFieldName"), s.CFieldName);
        o.insert(QStringLiteral("TableName"), s.TableName);
        o.insert(QStringLiteral("OperateChar"), s.OperateChar);
        o.insert(QStringLiteral("logicChar"), s.logicChar);
        o.insert(QStringLiteral("FieldValue"), s.FieldValue);
        o.insert(QStringLiteral("FieldType"), s.FieldType);
        o.insert(QStringLiteral("InPutType"), s.InPutType);
        find.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("MstSections"), mst);
    root.insert(QStringLiteral("FindSections"), find);
    root.insert(QStringLiteral("MstTableName"), MstTableName);
    root.insert(QStringLiteral("MstCondition"), MstCondition);
    root.insert(QStringLiteral("GenCondition"), GenCondition);
    root.insert(QStringLiteral("SQLMstSQL"), SQLMstSQL);
    root.insert(QStringLiteral("GenMstSQL"), GenMstSQL);
    root.insert(QStringLiteral("ConditionRemark"), ConditionRemark);
    return root;
}

// Absent names fall back to defaults instead of failing: empty texts, CanNull true, IsReadOnly and
// Visible false, displaySize 0. A section without CanNull therefore gives a field that is not
// required.
void TZdRctStr::StructureFromJson(const QJsonObject& root) {
    ClearStructure();
    for (const QJsonValue& v : root.value(QStringLiteral("MstSections")).toArray()) {
        const QJsonObject o = v.toObject();
        TMstSection s;
        QString* texts[] = {&s.FieldName,    &s.CFieldName, &s.TableName, &s.LookUp,
                            &s.DefaultValue, &s.MaxValue,   &s.MinValue,  &s.LookupKey,
                            &s.ActionType,   &s.RightField, &s.DBControl};
        for (int i = 0; i < 11; ++i)
            *texts[i] = o.value(QLatin1String(kZdSectionKeys[i])).toString();
        s.IsReadOnly = o.value(QStringLiteral("IsReadOnly")).toBool(false);
        s.CanNull = o.value(QStringLiteral("CanNull")).toBool(true);
        s.Visible = o.value(QStringLiteral("Visible")).toBool(false);
        s.displaySize = o.value(QStringLiteral("displaySize")).toInt(0);
        MstSections.push_back(s);
    }
    for (const QJsonValue& v : root.value(QStringLiteral("FindSections")).toArray()) {
        const QJsonObject o = v.toObject();
        TFindsection s;
        s.FieldName = o.value(QStringLiteral("FieldName")).toString();
        s.CFieldName = o.value(QStringLiteral("CFieldName")).toString();
        s.TableName = o.value(QStringLiteral("TableName")).toString();
        s.OperateChar = o.value(QStringLiteral("OperateChar")).toString();
        s.logicChar = o.value(QStringLiteral("logicChar")).toString();
        s.FieldValue = o.value(QStringLiteral("FieldValue")).toString();
        s.FieldType = o.value(QStringLiteral("FieldType")).toString();
        s.InPutType = o.value(QStringLiteral("InPutType")).toString();
        FindSections.push_back(s);
    }
    MstTableName = root.value(QStringLiteral("MstTableName")).toString();
    MstCondition = root.value(QStringLiteral("MstCondition")).toString();
    GenCondition = root.value(QStringLiteral("GenCondition")).toString();
    SQLMstSQL = root.value(QStringLiteral("SQLMstSQL")).toString();
    GenMstSQL = root.value(QStringLiteral("GenMstSQL")).toString();
    ConditionRemark = root.value(QStringLiteral("ConditionRemark")).toString();
}

// Clears first, so a failed load leaves an empty layout and not the previous one, while m_code
// already holds the new code. A blank stored text is accepted as an empty layout; a text that is
// not a JSON object throws.
void TZdRctStr::LoadStructure(const QString& code) {
    ClearStructure();
    m_code = code;
    if (!SysDB) throw DbError(DbError::Kind::Usage, QStringLiteral("没有连接系统数据库"));
    const QVariant data =
        SysDB->scalar(QStringLiteral("SELECT RctData FROM tRctStr WHERE RctCode = ?"), {code});
    const QByteArray text = data.toString().toUtf8();
    if (text.trimmed().isEmpty()) return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("数据浏览结构 %1 已损坏: %2").arg(code, error.errorString()));
    StructureFromJson(doc.object());
}

// Updates an existing row only. False means that no row has this code; nothing is inserted in that
// case.
bool TZdRctStr::SaveStructure(const QString& code) {
    if (!SysDB) throw DbError(DbError::Kind::Usage, QStringLiteral("没有连接系统数据库"));
    const QString json =
        QString::fromUtf8(QJsonDocument(StructureToJson()).toJson(QJsonDocument::Compact));
    return SysDB->execute(QStringLiteral("UPDATE tRctStr SET RctData = ? WHERE RctCode = ?"),
                          {json, code}) > 0;
}

// ---- statements ----------------------------------------------------------------------------

TZdConditionSql TZdRctStr::ConditionSql(const QList<TZdCondition>& conditions,
                                        const db::Connection& conn) const {
    // Each condition that is kept adds one part with one question mark and, in the same pass, one
    // parameter, so the two line up by position. A condition with a blank value is dropped, and
    // when all are dropped Sql stays empty, which callers check before they write a WHERE.
    TZdConditionSql out;
    QStringList parts;
    for (const TZdCondition& c : conditions) {
        const QString value = c.FieldValue.trimmed();
        if (value.isEmpty()) continue;
        QString name = c.FieldName.trimmed();
        const int as = zdAsPosition(name);
        QString column;
        if (!c.TableName.trimmed().isEmpty()) {
            // A column of the statement's own tables, named by its table.
            if (as >= 0) name = name.left(as).trimmed();
            column = conn.dialect().quotedIdentifier(c.TableName.trimmed()) + u'.' +
                     conn.dialect().quotedIdentifier(name);
        } else {
            // Without a table the condition means an output column of the statement, so "a.Price
            // as UnitPrice" becomes "UnitPrice" and "a.Model" becomes "Model".
            if (as >= 0) name = name.mid(as + 4).trimmed();
            if (name.contains(u'.')) name = name.mid(name.lastIndexOf(u'.') + 1);
            // A column the statement does not have is the database's to refuse.
            column = conn.dialect().quotedIdentifier(name);
        }
        const QString op = c.OperateChar.trimmed();
        const QString like = column + QStringLiteral(" LIKE ?") + conn.dialect().likeEscapeClause();
        const QString escaped = db::Dialect::escapeLike(value);
        // The three words mean begins with, ends with and contains: the value AB is bound as AB%,
        // %AB or %AB%. The value is escaped before these signs are added, so a percent sign typed
        // by the user is matched as a character and does not act as a wildcard.
        if (op == QStringLiteral("前几位字符为")) {
            parts << like;
            out.Params << escaped + u'%';
            continue;
        }
        if (op == QStringLiteral("后几位字符为")) {
            parts << like;
            out.Params << u'%' + escaped;
            continue;
        }
        if (op == QStringLiteral("包含于")) {
            parts << like;
            out.Params << u'%' + escaped + u'%';
            continue;
        }
        static const QHash<QString, QString> kCompare = {
            {QStringLiteral("等于"), QStringLiteral("=")},
            {QStringLiteral("不等于"), QStringLiteral("<>")},
            {QStringLiteral("大于"), QStringLiteral(">")},
            {QStringLiteral("小于"), QStringLiteral("<")},
            {QStringLiteral("小于等于"), QStringLiteral("<=")},
            {QStringLiteral("大于等于"), QStringLiteral(">=")}};
        // An operator word the table does not know gives no comparison: the database refuses
        // the statement.
        const auto it = kCompare.find(op);
        parts << column + u' ' + (it == kCompare.end() ? QString() : *it) + QStringLiteral(" ?");
        const QString type = c.FieldType.trimmed();
        if (type.compare(QStringLiteral("Boolean"), Qt::CaseInsensitive) == 0) {
            out.Params << (value == QStringLiteral("是") ? 1 : 0);
        } else if (type.compare(QStringLiteral("Datetime"), Qt::CaseInsensitive) == 0 ||
                   type.compare(QStringLiteral("Varchar"), Qt::CaseInsensitive) == 0 ||
                   type.compare(QStringLiteral("Char"), Qt::CaseInsensitive) == 0) {
            out.Params << value;
        } else {
            // For a type not named above the value decides: 007 is bound as the integer 7, 1.5 as
            // a double and abc as text. The character types named above are bound as text, which
            // keeps the leading zeros of a code such as 007.
            bool isInt = false, isNum = false;
            const qlonglong i = value.toLongLong(&isInt);
            const double d = value.toDouble(&isNum);
            out.Params << (isInt ? QVariant(i) : isNum ? QVariant(d) : QVariant(value));
        }
    }
    out.Sql = parts.join(QStringLiteral(" AND "));
    return out;
}

namespace {
void zdSetStatement(db::SqlQuery& query, const QString& sql, const QVariantList& params) {
    // The query may still be open from an earlier use, so it is closed before it takes another
    // statement.
    query.close();
    query.setSql(sql, params);
}

// The words of a statement that end its WHERE clause, or stand where a WHERE of its own goes.
bool zdEndsWhere(const QString& word) {
    // zdWithCondition compares whole words outside parentheses, so the ORDER of a subquery or a
    // longer name such as ORDERID does not end the clause.
    static const QStringList words = {
        QStringLiteral("GROUP"),  QStringLiteral("HAVING"), QStringLiteral("ORDER"),
        QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
        QStringLiteral("UNION"),  QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
        QStringLiteral("WINDOW"), QStringLiteral("FOR")};
    return words.contains(word, Qt::CaseInsensitive);
}

// A statement with a condition added: after its own WHERE, the stored condition kept whole in
// parentheses beside it, or, without one, as a WHERE of its own before GROUP BY, ORDER BY and
// the like. Words inside parentheses, quotes and comments do not count.
QString zdWithCondition(const QString& statement, const QString& condition) {
    // The scan looks for the first top-level WHERE and for the first top-level word that ends it,
    // or else the end of the text. SELECT a FROM t WHERE x = 1 OR y = 2 ORDER BY a with the
    // condition t.b = ? becomes SELECT a FROM t WHERE (t.b = ?) AND (x = 1 OR y = 2) ORDER BY a.
    // Without the second parentheses the AND would bind to x = 1 alone.
    const qsizetype n = statement.size();
    qsizetype where = -1, end = n;
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar ch = statement.at(i);
        if (ch == u'\'' || ch == u'"' || ch == u'[' || ch == u'`') {
            // A square bracket closes with its counterpart, the other quotes with themselves. A
            // doubled quote, as in 'it''s', is read as two texts side by side, which skips the
            // same characters. An unclosed quote runs to the end of the statement.
            const QChar close = ch == u'[' ? u']' : ch;
            i = statement.indexOf(close, i + 1);
            i = i < 0 ? n : i + 1;
        } else if (ch == u'-' && i + 1 < n && statement.at(i + 1) == u'-') {
            i = statement.indexOf(u'\n', i);
            i = i < 0 ? n : i + 1;
        } else if (ch == u'/' && i + 1 < n && statement.at(i + 1) == u'*') {
            i = statement.indexOf(QStringLiteral("*/"), i + 2);
            i = i < 0 ? n : i + 2;
        } else if (ch == u'(') {
            ++depth, ++i;
        } else if (ch == u')') {
            --depth, ++i;
        } else if (ch.isLetter() || ch == u'_') {
            qsizetype j = i;
            while (j < n && (statement.at(j).isLetterOrNumber() || statement.at(j) == u'_')) ++j;
            const QString word = statement.mid(i, j - i);
            if (depth == 0) {
                if (where < 0 && word.compare(QStringLiteral("WHERE"), Qt::CaseInsensitive) == 0) {
                    where = i;
                } else if (zdEndsWhere(word)) {
                    end = i;
                    break;
                }
            }
            i = j;
        } else {
            ++i;
        }
    }
    if (where >= 0) {
        // The 5 steps over the word WHERE itself, so stored holds just the condition up to the
        // word that ends it.
        const QString stored = statement.mid(where + 5, end - where - 5).trimmed();
        return statement.left(where) + QStringLiteral("WHERE (") + condition +
               QStringLiteral(") AND (") + stored + QStringLiteral(") ") + statement.mid(end);
    }
    return statement.left(end).trimmed() + QStringLiteral(" WHERE ") + condition + u' ' +
           statement.mid(end);
}
}  // namespace

// A limit of 0 rows yields the column definitions without fetching data. The stored statement is
// wrapped as a derived table, so the limit stands outside it and cannot clash with an ORDER BY or
// LIMIT of its own. A query without a connection is given the business database.
void TZdRctStr::OpenStructure(const QString& code, db::SqlQuery& query) {
    LoadStructure(code);
    if (!query.connection()) query.setConnection(BusinessDB);
    if (!query.connection())
        throw DbError(DbError::Kind::Usage, QStringLiteral("没有连接业务数据库"));
    const QString sql = QStringLiteral("SELECT * FROM (%1) zd_rct").arg(zdStatement(MstSQL())) +
                        query.connection()->dialect().limit(0);
    zdSetStatement(query, sql, {});
    query.open();
}

void TZdRctStr::OpenData(const QList<TZdCondition>& conditions, db::SqlQuery& query, int topRows) {
    if (!query.connection()) query.setConnection(BusinessDB);
    if (!query.connection())
        throw DbError(DbError::Kind::Usage, QStringLiteral("没有连接业务数据库"));
    const db::Connection& conn = *query.connection();
    // Placeholders in the stored statement would be taken for the condition's.
    QString statement = zdStatement(MstSQL());
    // A condition on a column of the statement's own tables goes into the statement; one on
    // a field of the store's sections narrows the statement's rows.
    QList<TZdCondition> ofTables, ofStore;
    for (const TZdCondition& c : conditions)
        (c.TableName.trimmed().isEmpty() ? ofStore : ofTables) << c;
    const TZdConditionSql inner = ConditionSql(ofTables, conn);
    const TZdConditionSql outer = ConditionSql(ofStore, conn);
    if (!inner.IsEmpty()) statement = zdWithCondition(statement, inner.Sql);
    QString sql = QStringLiteral("SELECT * FROM (%1) zd_rct").arg(statement);
    if (!outer.IsEmpty()) sql += QStringLiteral(" WHERE ") + outer.Sql;
    // A topRows of 0 or less leaves the limit out and reads all matching rows.
    if (topRows > 0) sql += conn.dialect().limit(topRows);
    // The conditions put into the statement stand before the outer WHERE in the finished text, so
    // their values are bound first, in whatever order the caller mixed the two kinds.
    zdSetStatement(query, sql, inner.Params + outer.Params);
    query.open();
}

// Replaces the rows and keeps the fields, which come from an earlier OpenByCode. The query is
// opened before emptyTable runs, so a statement the database refuses throws while the old rows are
// still in place.
void TZdRctStr::LoadData(const QList<TZdCondition>& conditions, int topRows) {
    db::SqlQuery query(BusinessDB);
    OpenData(conditions, query, topRows);
    if (!active()) open();
    emptyTable();
    loadFromDataSetQuietly(&query, this);
    first();
}

// On failure OnMessage gets the SQL text, not the database's message, and the result is false. The
// table is closed only after the statement has opened, so until then it keeps its fields and rows,
// although the sections may already be those of the new code.
bool TZdRctStr::OpenByCode(const QString& code, bool numberedLines) {
    if (code.isEmpty()) {
        if (OnMessage()) OnMessage()(QStringLiteral("RctStr 不能为空"));
        return false;
    }
    db::SqlQuery query(BusinessDB);
    try {
        OpenStructure(code, query);
    } catch (const std::exception&) {
        if (OnMessage()) OnMessage()(query.sql().isEmpty() ? MstSQL() : query.sql());
        return false;
    }
    close();
    fieldDefs().clear();
    for (const db::FieldDef& d : query.fieldDefs()) fieldDefs().add(d.name, d.type, d.size);
    indexDefs.clear();
    ItemField.clear();
    const bool numbered = numberedLines;
    if (numbered) {
        ZdIndexDef idx;
        idx.name = QStringLiteral("Itemidx");
        idx.fields = QStringLiteral("ItemIndex");
        indexDefs.push_back(idx);
    }
    // The order matters: definitions and index come first because createTable and open work from
    // them, then the index is chosen, and ItemField is set last. While ItemField is empty,
    // Renumber and the line numbering in FillDefaults do nothing.
    createTable();
    open();
    if (numbered) {
        setIndexName(QStringLiteral("ItemIdx"));
        ItemField = QStringLiteral("itemindex");
    }
    return true;
}

// The base class goes first, so that ApplyFieldLooks finds the fields finished. The sections must
// be loaded by then, or the fields get neither captions nor required marks.
void TZdRctStr::doFieldsCreated() {
    TZdMemTable::doFieldsCreated();
    ApplyFieldLooks();
}

void TZdRctStr::ApplyFieldLooks() {
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        const int s = FindMstSection(MstSections, f.fieldName());
        // A field without a section keeps its own caption and required mark but still gets the
        // text handlers and the number format below.
        if (s >= 0) {
            if (!MstSections.at(s).CFieldName.isEmpty())
                f.setDisplayLabel(MstSections.at(s).CFieldName);
            f.setRequired(!MstSections.at(s).CanNull);
        }
        if (OnNLGetText) f.OnGetText = OnNLGetText;
        if (OnNLSetText) f.OnSetText = OnNLSetText;
        if (f.dataType() == FieldType::Currency || f.dataType() == FieldType::BCD)
            f.setDisplayFormat(QStringLiteral("#.##0.00"));
    }
}

// ---- saving --------------------------------------------------------------------------------

bool TZdRctStr::SaveData(const QList<TZdCondition>& conditions, bool currentOnly) {
    // With currentOnly the first row meeting the conditions is updated, or the record inserted
    // when there is none; otherwise the rows meeting them are deleted and all records inserted.
    // Errors come back as false with the message in m_lastError.
    m_lastError.clear();
    db::Connection* conn = BusinessDB;
    try {
        if (!conn) throw DbError(DbError::Kind::Usage, QStringLiteral("没有连接业务数据库"));
        if (MstTableName.trimmed().isEmpty())
            throw DbError(DbError::Kind::Usage, QStringLiteral("没有设置保存的表"));
        // A pending edit is posted before the transaction starts, so a record that cannot be
        // posted stops the save before the business table is touched.
        if (state() == DataSetState::Edit || state() == DataSetState::Insert) post();
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
    const db::Dialect& d = conn->dialect();
    bool begun = false;
    const db::Bookmark place = bookmark();
    try {
        const QString table = d.quotedIdentifier(MstTableName.trimmed());
        const QStringList tableColumns = conn->columnNames(MstTableName.trimmed());
        QList<Field*> fieldsToCopy;
        QStringList columns;
        for (int i = 0; i < fieldCount(); ++i) {
            Field& f = field(i);
            // The store numbers its own rows: a number taken here would overwrite a row's key
            // or collide with another row's.
            if (f.dataType() == FieldType::AutoInc) continue;
            // Fields are paired with the table's columns by name, ignoring letter case, and the
            // column's own spelling is quoted, because PostgreSQL takes quoted names literally. A
            // field with no such column, for instance a name looked up from another table, is left
            // out of the save.
            for (const QString& c : tableColumns)
                if (c.compare(f.fieldName(), Qt::CaseInsensitive) == 0) {
                    fieldsToCopy << &f;
                    columns << d.quotedIdentifier(c);
                    break;
                }
        }
        if (columns.isEmpty())
            throw DbError(DbError::Kind::Usage,
                          QStringLiteral("表 %1 没有可保存的字段").arg(MstTableName));
        const TZdConditionSql where = ConditionSql(conditions, *conn);
        // Reads the current record anew at each call, so the loop below gets other values after
        // next(). The order is that of columns, and so that of the question marks.
        const auto values = [&] {
            QVariantList v;
            for (Field* f : fieldsToCopy) v << zdStorable(*f);
            return v;
        };
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // A transaction already running belongs to another caller, and the rollback below would
        // undo that caller's work as well, so the save refuses to start.
        if (conn->inTransaction())
            throw DbError(DbError::Kind::Usage, QStringLiteral("已经有一个事务在进行中"));
        conn->begin();
        begun = true;
        if (currentOnly) {
            int updated = 0;
            if (!where.IsEmpty()) {
                QStringList sets;
                for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
                const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE ")
                                           .arg(table, sets.join(QStringLiteral(", ")));
                // The first row meeting the condition takes the record: in the order of the
                // table's key, or, without one, in the order the table keeps its rows.
                const QSqlIndex key = zdPrimaryKey(*conn, MstTableName.trimmed());
                if (key.count() > 0) {
                    // The conditions may match several rows, so the key of the first one is read
                    // and the update then names exactly that key. The new values are bound before
                    // the key values, as SET stands before WHERE.
                    QStringList keyColumns, keyMatch;
                    for (int i = 0; i < key.count(); ++i) {
                        keyColumns << d.quotedIdentifier(key.fieldName(i));
                        keyMatch << keyColumns.last() + QStringLiteral(" = ?");
                    }
                    const QList<QVariantList> first =
                        conn->rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1%4")
                                       .arg(keyColumns.join(QStringLiteral(", ")), table, where.Sql,
                                            d.limit(1)),
                                   where.Params);
                    if (!first.isEmpty())
                        updated = conn->execute(update + keyMatch.join(QStringLiteral(" AND ")),
                                                values() + first.first());
                } else {
                    // Without a key the database's own row address names the one row: ctid on
                    // PostgreSQL, rowid otherwise. The subquery with its limit of 1 keeps the
                    // update from reaching the other matches.
                    const QString row =
                        d.isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid");
                    updated = conn->execute(
                        update + QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3%4)")
                                     .arg(row, table, where.Sql, d.limit(1)),
                        values() + where.Params);
                }
            }
            // Without conditions no update was tried and updated is still 0, so the record is
            // inserted then too.
            if (updated == 0) conn->execute(insert, values());
        } else {
            // Without conditions nothing is deleted, and the records are added to what the table
            // already holds.
            if (!where.IsEmpty())
                conn->execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.Sql),
                              where.Params);
            // The walk moves the cursor through all records, so the controls stay disabled until
            // the bookmark has brought it back. An error enables them and is thrown on to the
            // outer handler, whose rollback also brings back the deleted rows.
            disableControls();
            try {
                first();
                while (!eof()) {
                    conn->execute(insert, values());
                    next();
                }
            } catch (...) {
                enableControls();
                throw;
            }
            if (!place.isNull()) gotoBookmark(place);
            enableControls();
        }
        conn->commit();
        return true;
    } catch (const std::exception& e) {
        // begun is false when the error came before begin(), and then there is nothing to roll
        // back.
        if (begun) conn->rollback();
        m_lastError = QString::fromUtf8(e.what());
        // Going back to the bookmark may fail as well. That error is dropped, so the caller still
        // gets false and the message of the first failure.
        try {
            if (!place.isNull()) gotoBookmark(place);
        } catch (...) {
        }
        return false;
    }
}

// ---- new records and renumbering ------------------------------------------------------------

void TZdRctStr::RunSetText(Field& f) {
    // Hands a field its own text again, so that a value set by code runs the same handler as a
    // text that was typed.
    if (f.OnSetText) f.OnSetText(f, f.text());
}

void TZdRctStr::FillDefaults() {
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        if (f.isCalculated() || f.isBlob() || f.dataType() == FieldType::AutoInc) continue;
        const int s = FindMstSection(MstSections, f.fieldName());
        if (s < 0) continue;
        const bool boolean = f.dataType() == FieldType::Boolean;
        // A boolean with a section starts as false even when no default is given, so a new record
        // does not hold null there.
        if (boolean) f.setAsBoolean(false);
        // Quotes are removed, so '1' and 1 are the same default. The next test looks at the stored
        // text instead: a default made of two quotes passes it, and zdSetFromText then clears the
        // field.
        const QString def = QString(MstSections.at(s).DefaultValue).remove(u'\'').trimmed();
        if (MstSections.at(s).DefaultValue.isEmpty()) continue;
        if (boolean) {
            f.setAsBoolean(def == QStringLiteral("1") ||
                           def.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
            continue;
        }
        if ((f.dataType() == FieldType::Date || f.dataType() == FieldType::DateTime) &&
            def == QStringLiteral("系统时间")) {
            // The default word means today's date; a DateTime field gets today at midnight, not
            // the time of day.
            if (f.dataType() == FieldType::Date)
                f.setValue(QDate::currentDate());
            else
                f.setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        } else {
            zdSetFromText(f, def);
        }
        // Lets a default code fill its dependent fields at once. The fields are taken in table
        // order, so a dependent field further on that has a default of its own overwrites what the
        // lookup put there.
        RunSetText(f);
    }
    // With a recordCount() of 4 the new line gets the number 5.
    if (!ItemField.isEmpty())
        if (Field* line = findField(ItemField)) line->setAsInteger(recordCount() + 1);
}

void TZdRctStr::Renumber() {
    // Closes the gap a deletion leaves in the line numbers. The flag stops a nested call from
    // starting a second walk while this one is posting records.
    if (ItemField.isEmpty() || m_renumbering || !findField(ItemField)) return;
    m_renumbering = true;
    const int place = recNo();
    // The store's own events stay quiet while the lines are numbered anew.
    Event saved[] = {BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeScroll, AfterScroll};
    BeforeEdit = AfterEdit = BeforePost = AfterPost = BeforeScroll = AfterScroll = nullptr;
    disableControls();
    try {
        Field& line = fieldByName(ItemField);
        first();
        for (int i = 1; !eof(); ++i) {
            if (line.asInteger() != i) {
                edit();
                line.setAsInteger(i);
                post();
            }
            next();
        }
        // Position 5 with 4 records left becomes 4. An empty table is passed over because
        // std::clamp needs a lower bound that is not above the upper one, and the range would be 1
        // to 0.
        if (recordCount() > 0) setRecNo(std::clamp(place, 1, recordCount()));
    } catch (...) {
        m_renumbering = false;
        enableControls();
        // The handlers must come back before the error is thrown on, or the store's edit, post and
        // scroll events would stay silent from then on.
        BeforeEdit = saved[0], AfterEdit = saved[1], BeforePost = saved[2], AfterPost = saved[3],
        BeforeScroll = saved[4], AfterScroll = saved[5];
        throw;
    }
    BeforeEdit = saved[0], AfterEdit = saved[1], BeforePost = saved[2], AfterPost = saved[3],
    BeforeScroll = saved[4], AfterScroll = saved[5];
    enableControls();
    m_renumbering = false;
}

// ---- dependent fields ----------------------------------------------------------------------

void TZdRctStr::SetFieldText(Field& field, const QString& text) {
    // Numeric fields take their text directly and start no lookup, even when a section names them.
    if (isIntegerType(field.dataType()) || isFloatType(field.dataType())) {
        zdSetFromText(field, text);
        return;
    }
    const int s = FindMstSection(MstSections, field.fieldName());
    if (s < 0) {
        zdSetFromText(field, text);
        return;
    }
    const TMstSection& section = MstSections.at(s);
    // With neither a source column nor an ActionType there is nothing to look up and the text is
    // just stored. With an ActionType alone, an unchanged text returns early and spares the query.
    if (section.SourceColumn().isEmpty()) {
        if (section.ActionType.isEmpty()) {
            zdSetFromText(field, text);
            return;
        }
        if (field.text() == text) return;
    }
    struct Target {
        Field* field;
        QString column;
    };
    QList<Target> targets;
    for (int i = 0; i < MstSections.size(); ++i) {
        if (i == s) continue;
        const TMstSection& t = MstSections.at(i);
        // A target is another section whose LookupKey names this field's alias. With the LookupKey
        // "ItemCode[Model]" a new ItemCode fills the target from the column Model; without
        // brackets the target's own Expression names the column.
        if (zdUnbracketed(t.LookupKey).compare(section.Alias(), Qt::CaseInsensitive) != 0) continue;
        Field* f = findField(t.Alias());
        if (!f) continue;
        const QString bracket = zdBracketed(t.LookupKey);
        targets << Target{f, bracket.isEmpty() ? t.Expression() : bracket};
    }
    // Filling a target runs its handler, which may look up further fields, so two sections that
    // name each other would go on without end. After eight nested lookups the text is only stored.
    if (!targets.isEmpty() && m_lookupDepth < 8) {
        ++m_lookupDepth;
        try {
            const QString trimmed = text.trimmed();
            QList<QVariantList> rows;
            // A blank text runs no query; rows stays empty and the targets are cleared below.
            if (!trimmed.isEmpty()) {
                if (!BusinessDB)
                    throw DbError(DbError::Kind::Usage, QStringLiteral("没有连接业务数据库"));
                const db::Dialect& d = BusinessDB->dialect();
                QStringList columns;
                for (const Target& t : targets) columns << d.quotedIdentifier(t.column);
                rows =
                    BusinessDB->rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                         .arg(columns.join(QStringLiteral(", ")),
                                              d.quotedIdentifier(section.SourceTable()),
                                              d.quotedIdentifier(section.Expression()), d.limit(1)),
                                     {trimmed});
            }
            const QString name = field.fieldName();
            if (rows.isEmpty() && !trimmed.isEmpty()) {
                // For these three codes an unknown value does not clear the targets: the text is
                // stored as typed, and OnLookupItemName receives it together with the field.
                if (name.compare(QStringLiteral("ItemCode"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("CCode"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("SCode"), Qt::CaseInsensitive) == 0) {
                    zdSetFromText(field, text);
                    --m_lookupDepth;
                    if (OnLookupItemName) OnLookupItemName(text, QString(), &field);
                    return;
                }
            }
            // An unknown SItemCode leaves the targets as they are, so a service typed by hand
            // keeps its description. An unknown text in a field not singled out here or above
            // clears its targets.
            const bool keepTargets =
                rows.isEmpty() && !trimmed.isEmpty() &&
                name.compare(QStringLiteral("SItemCode"), Qt::CaseInsensitive) == 0;
            if (!keepTargets) {
                for (int i = 0; i < targets.size(); ++i) {
                    Field& t = *targets.at(i).field;
                    if (rows.isEmpty())
                        t.clear();
                    else
                        zdSetFromText(t, rows.first().value(i).isNull()
                                             ? QString()
                                             : rows.first().value(i).toString());
                    // ItemName is filled without running its handler, so the sections that depend
                    // on ItemName start no lookup of their own from here.
                    if (t.fieldName().compare(QStringLiteral("ItemName"), Qt::CaseInsensitive) != 0)
                        RunSetText(t);
                }
            }
        } catch (...) {
            --m_lookupDepth;
            throw;
        }
        --m_lookupDepth;
    }
    // The field takes its text last, so when the lookup throws it still holds its old value.
    zdSetFromText(field, text);
}

// ---- the library's tables --------------------------------------------------------------------

namespace {
void zdCreateTables(db::Connection& conn, const schema::Schema& s) {
    // All tables are created in one transaction. A table that exists is skipped without comparing
    // its columns, so a column added to the definitions below does not reach a database that
    // already has the table.
    conn.transact([&] {
        for (const schema::Table& t : s.tables()) {
            if (conn.tableExists(t.name)) continue;
            // A schema holding just this table yields the statements for it alone and leaves the
            // existing tables out.
            schema::Schema one;
            one.table(t.name) = t;
            for (const QString& sql : one.createStatements(conn.dialect())) conn.execute(sql);
        }
    });
}
}  // namespace

void CreateZdLibrarySystemTables(db::Connection& conn) {
    // tRctStr holds the layouts that LoadStructure reads and SaveStructure updates, as JSON in
    // RctData under the key RctCode. tMaterialName is the table StoreMaterialNameCodes writes. The
    // connection passed in should therefore be the system database.
    schema::Schema s;
    s.table(QStringLiteral("tRctStr"))
        .text(QStringLiteral("RctCode"), 40, true)
        .text(QStringLiteral("RctName"), 100)
        .memo(QStringLiteral("RctData"))
        .key({QStringLiteral("RctCode")});
    s.table(QStringLiteral("tDictDlt"))
        .text(QStringLiteral("Tablename"), 60, true)
        .text(QStringLiteral("FieldName"), 60, true)
        .text(QStringLiteral("CFieldName"), 100)
        .boolean(QStringLiteral("CanNull"), QStringLiteral("1"))
        .key({QStringLiteral("Tablename"), QStringLiteral("FieldName")});
    s.table(QStringLiteral("tMaterialName"))
        .text(QStringLiteral("ItemName"), 100, true)
        .text(QStringLiteral("PY"), 100)
        .text(QStringLiteral("WBH"), 100)
        .text(QStringLiteral("WB"), 100)
        .integer(QStringLiteral("OrderID"), false, QStringLiteral("0"))
        .key({QStringLiteral("ItemName")});
    zdCreateTables(conn, s);
}

void CreateZdLibraryBusinessTables(db::Connection& conn) {
    schema::Schema s;
    s.table(QStringLiteral("tMaterial"))
        .text(QStringLiteral("ItemCode"), 40, true)
        .text(QStringLiteral("PartsCode"), 40)
        .text(QStringLiteral("LevelCode"), 30)
        .text(QStringLiteral("ItemName"), 100)
        .text(QStringLiteral("Model"), 60)
        .text(QStringLiteral("Unit"), 20)
        .numeric(QStringLiteral("Price"), 19, 4)
        .numeric(QStringLiteral("Bprice"), 19, 4)
        .numeric(QStringLiteral("Costprice"), 19, 4)
        .text(QStringLiteral("Location"), 40)
        .text(QStringLiteral("NewPriceMode"), 20)
        .text(QStringLiteral("PY"), 100)
        .text(QStringLiteral("WBH"), 100)
        .text(QStringLiteral("WB"), 100)
        .key({QStringLiteral("ItemCode")});
    // Both partner tables have one shape, with names built from a prefix: C gives CCode, CName and
    // CJName. SetFieldText tests for the names CCode and SCode, so another prefix would need a
    // change there as well.
    const auto partner = [&](const QString& table, const QString& p) {
        s.table(table)
            .text(p + QStringLiteral("Code"), 20, true)
            .text(p + QStringLiteral("Name"), 100)
            .text(p + QStringLiteral("JName"), 60)
            .text(QStringLiteral("Py"), 100)
            .text(QStringLiteral("WB"), 100)
            .text(QStringLiteral("WBH"), 100)
            .key({p + QStringLiteral("Code")});
    };
    partner(QStringLiteral("tClient"), QStringLiteral("C"));
    partner(QStringLiteral("tSupplier"), QStringLiteral("S"));
    s.table(QStringLiteral("tServiceItem"))
        .text(QStringLiteral("SItemCode"), 20, true)
        .text(QStringLiteral("SItemName"), 100)
        .text(QStringLiteral("Py"), 100)
        .text(QStringLiteral("WB"), 100)
        .text(QStringLiteral("WBH"), 100)
        .key({QStringLiteral("SItemCode")});
    zdCreateTables(conn, s);
}

void StoreMaterialNameCodes(db::Connection& sys, const QString& name, const ImeCodes& codes) {
    // One list serves both statements: name comes last because it is the WHERE value of the UPDATE
    // and the last column of the INSERT, which runs only when no row was updated. OrderID takes
    // the length of the WB code, so a WB of four characters stores 4.
    const QVariantList values{codes.PY, codes.WBH, codes.WB, int(codes.WB.size()), name};
    if (sys.execute(QStringLiteral("UPDATE tMaterialName SET PY = ?, WBH = ?, WB = ?, "
                                   "OrderID = ? WHERE ItemName = ?"),
                    values) == 0)
        sys.execute(QStringLiteral("INSERT INTO tMaterialName (PY, WBH, WB, OrderID, ItemName) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    values);
}

// The caller binds :name as a complete LIKE pattern, with its wildcards and escaped to suit the
// dialect's escape clause, which %4 puts directly behind it. :model exists only when byModel is
// set and must be bound only then. At most 200 rows come back.
QString MaterialPickSql(const db::Dialect& d, bool byModel) {
    QString sql = QStringLiteral(
                      "SELECT ItemCode AS %1, ItemName AS %2, Model AS %3 FROM tMaterial "
                      "WHERE ItemName LIKE :name%4")
                      .arg(d.quotedIdentifier(QStringLiteral("编号")),
                           d.quotedIdentifier(QStringLiteral("名称")),
                           d.quotedIdentifier(QStringLiteral("车型")), d.likeEscapeClause());
    if (byModel) sql += QStringLiteral(" AND Model = :model");
    sql += d.limit(200);
    return sql;
}

}  // namespace erp::zdlib
