/*
 * Fills an account set with a small set of example master data: warehouses, staff, partners,
 * goods, accounts and pick lists. The rows are held as literal tables, and each is fitted to the
 * schema passed in before anything is written: unknown tables and columns are dropped, and a table
 * whose required columns stay unfilled is skipped. The database tables must already exist, because
 * only the schema description is consulted, not the database itself.
 */
#include <QSet>

#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace erp::schema {

namespace {
// One table's rows, with the column names held once for all of them.
struct SampleTable {
    // Read back as Latin-1, so the name must stay plain ASCII.
    const char* table;
    QStringList columns;
    // Values stand in the order of `columns`, one for each; a shorter row would break the
    // row.at(i) access in fillSampleData.
    QList<QVariantList> rows;
};

// Codes used across tables must agree: the staff rows name departments by their Id, and the
// opening sums of AccountSet are repeated in FirstAccount, so change both together.
QList<SampleTable> sampleTables() {
    // The literals hold Chinese text, which has to be decoded as UTF-8 to arrive intact.
    auto s = [](const char* text) { return QString::fromUtf8(text); };
    return {
        {"Storage",
         {s("Id"), s("Name"), s("Remarks"), s("IsStop")},
         {{s("01"), s("成品仓"), QString(), 0},
          {s("02"), s("原料仓"), QString(), 0},
          {s("03"), s("门市仓"), QString(), 0}}},
        {"Department",
         {s("Id"), s("Remarks")},
         {{s("销售部"), QString()},
          {s("采购部"), QString()},
          {s("生产部"), QString()},
          {s("财务部"), QString()}}},
        {"Operationer",
         {s("Id"), s("Name"), s("Department"), s("IsStop")},
         {{s("001"), s("张三"), s("销售部"), 0},
          {s("002"), s("李四"), s("采购部"), 0},
          {s("003"), s("王五"), s("生产部"), 0}}},
        {"Client",
         {s("Id"), s("Name"), s("PY"), s("WBH"), s("WB"), s("Contact"), s("Tel"), s("Addr"),
          s("IsClient"), s("IsSupplier"), s("IsStop"), s("FirstOwe")},
         {{s("C001"), s("华东电器商行"), s("HDDQSH"), s("AHNKTT"), s("IAJKTT"), s("陈经理"),
           s("021-55550101"), s("上海市"), 1, 0, 0, 0},
          {s("C002"), s("南方五金公司"), s("NFWJGS"), s("FYGJWG"), s("FYGQWA"), s("刘先生"),
           s("020-55550202"), s("广州市"), 1, 0, 0, 0},
          {s("S001"), s("北方钢材厂"), s("BFGCC"), s("UYQSD"), s("UYQSD"), s("赵厂长"),
           s("010-55550303"), s("北京市"), 0, 1, 0, 0},
          {s("S002"), s("远大包装材料公司"), s("YDBZCLGS"), s("DDQUSOGW"), s("FDQUSOGW"),
           s("孙女士"), s("0571-55550404"), s("杭州市"), 1, 1, 0, 0}}},
        {"Goods",
         {s("Id"), s("Name"), s("Model"), s("Standard"), s("Unit"), s("InPrice"), s("SinglePrice"),
          s("BatchPrice"), s("SalePrice1"), s("LastInPrice"), s("IsStop"), s("IsHotPrice"),
          s("GoodsProp")},
         {{s("A0001"), s("电动机"), s("Y90L-4"), s("1.5kW"), s("台"), 800.0, 1200.0, 1000.0, 1100.0,
           800.0, 0, 0, s("自制")},
          {s("A0002"), s("水泵"), s("QB60"), s("370W"), s("台"), 260.0, 420.0, 360.0, 390.0, 260.0,
           0, 0, s("自制")},
          {s("B0001"), s("冷轧钢板"), s("Q235"), s("1.0mm"), s("张"), 95.0, 130.0, 115.0, 120.0,
           95.0, 0, 0, s("外购")},
          {s("B0002"), s("铜线"), s("T2"), s("2.5mm²"), s("公斤"), 62.5, 80.0, 72.0, 75.0, 62.5, 0,
           0, s("外购")},
          {s("B0003"), s("包装箱"), s("KX-40"), s("400×300×300"), s("个"), 4.2, 6.0, 5.0, 5.5, 4.2,
           0, 0, s("外购")}}},
        // A cash or bank account is known by its name: the name is its code.
        {"AccountSet",
         {s("Id"), s("Name"), s("FirstSum"), s("BalanceSum")},
         {{s("现金"), s("现金"), 5000.0, 5000.0},
          {s("工商银行"), s("工商银行"), 100000.0, 100000.0}}},
        {"FirstAccount",
         {s("Id"), s("BalanceSum")},
         {{s("现金"), 5000.0}, {s("工商银行"), 100000.0}}},
        // What the expense and income vouchers pick from.
        {"Fare",
         {s("Id"), s("Type")},
         {{s("办公费"), s("支出")},
          {s("差旅费"), s("支出")},
          {s("运输费"), s("支出")},
          {s("水电费"), s("支出")}}},
        {"OtherType",
         {s("Id"), s("Type")},
         {{s("利息收入"), s("收入")},
          {s("租金收入"), s("收入")},
          {s("罚款支出"), s("支出")},
          {s("捐赠支出"), s("支出")}}},
        {"BriefSet",
         {s("Id")},
         {{s("收回货款")}, {s("支付货款")}, {s("提取现金")}, {s("存入银行")}}},
        // The fixed assets a purchase can pick.
        {"FixMatData",
         {s("Id"), s("Name"), s("Remarks")},
         {{s("GD001"), s("数控车床"), QString()},
          {s("GD002"), s("货车"), QString()},
          {s("GD003"), s("办公电脑"), QString()}}},
    };
}
}  // namespace

// Returns the number of rows inserted, 38 when the schema has every table and column listed above.
// Existing rows are not looked for, so a second run would insert the same keys again. No
// transaction is opened here; a caller that wants all or nothing must open one.
int fillSampleData(db::Connection& conn, const Schema& schema) {
    int written = 0;
    const db::Dialect& d = conn.dialect();
    for (const SampleTable& st : sampleTables()) {
        const Table* table = schema.findTable(QString::fromLatin1(st.table));
        if (!table) continue;  // the table arrives with its forms
        // Only the columns the schema has; a table whose required columns the
        // sample cannot fill is left empty rather than half-written.
        QList<int> keep;
        // Lower-cased names, since Table::column also matches without regard to case.
        QSet<QString> given;
        // `keep` holds positions, not names, so that the values can be picked by the same numbers.
        // If the schema lacked WBH, position 3 of Client, `keep` would be 0, 1, 2, 4 to 11: eleven
        // columns, eleven marks and eleven values, still in step.
        for (int i = 0; i < st.columns.size(); ++i)
            if (table->column(st.columns[i])) {
                keep << i;
                given.insert(st.columns[i].toLower());
            }
        bool fillable = !keep.isEmpty();
        // A column blocks the table only when it is required and nothing would supply it: identity
        // columns number themselves, and a default fills in for a value not given.
        for (const Column& c : table->columns)
            if (c.notNull && !c.identity && c.defaultValue.isEmpty() &&
                !given.contains(c.name.toLower()))
                fillable = false;
        if (!fillable) continue;
        QStringList cols, marks;
        for (int i : keep) {
            cols << d.identifier(st.columns[i]);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(d.identifier(table->name), cols.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        // The statement text is the same for every row of a table; only the bound values change.
        for (const QVariantList& row : st.rows) {
            QVariantList values;
            for (int i : keep) values << row.at(i);
            conn.execute(sql, values);
            ++written;
        }
    }
    return written;
}

}  // namespace erp::schema
