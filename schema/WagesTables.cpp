// Wages and piece-work: the wage items with their 28 rows, each employee's
// basic pay, the wage tables with their lines, the piece-work products,
// trades, procedures and prices, the piece-work entries, the two views the
// printing reads, and the modules and rights of the wage windows.

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

const char* const kWageAmountColumns[] = {
    "SalaBasic", "SalaPiece", "I1",  "I2",  "I3",   "I4",   "I5",  "I6", "I7",
    "I8",        "I9",        "I10", "D1",  "D2",   "D3",   "D4",  "D5", "D6",
    "D7",        "D8",        "D9",  "D10", "GzT1", "GzT2", "GzT3"};

// The department sums of every wage table: one row per table and department
// of the employees (an employee missing from the staff list counts under no
// department).
QString salaDeptView() {
    QString sums;
    for (const char* c : kWageAmountColumns)
        sums += QStringLiteral(", COALESCE(SUM(d.%1), 0) AS %1").arg(QLatin1String(c));
    return QStringLiteral("SELECT d.cTableId, o.Department") + sums +
           QStringLiteral(
               " FROM SalaTableDlt d LEFT JOIN Operationer o ON o.Id = d.ClerkId "
               "GROUP BY d.cTableId, o.Department");
}

}  // namespace

void addWagesTables(Schema& s) {
    // The wage items: one row per column the wage grids and printouts may show.
    s.table(QStringLiteral("SalaStru"))
        .text(QStringLiteral("FieldName"), 30, true)
        .text(QStringLiteral("TitleName"), 50)
        .integer(QStringLiteral("ColOrder"), false, QStringLiteral("0"))
        .boolean(QStringLiteral("IsVisible"), QStringLiteral("1"))
        .integer(QStringLiteral("ColLen"), false, QStringLiteral("0"))
        .text(QStringLiteral("ColType"), 50)
        .text(QStringLiteral("ColProp"), 10)
        .key({QStringLiteral("FieldName")});

    // Each employee's basic pay and stop mark.
    s.table(QStringLiteral("SalaBasic"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("ClerkId"), 30, true)
        .text(QStringLiteral("ClerkName"), 30)
        .numeric(QStringLiteral("BasicPay"), 19, 4)
        .text(QStringLiteral("IfPay"), 10, false)
        .unique({QStringLiteral("ClerkId")});

    // The wage tables (pay runs) and their lines, one per employee.
    s.table(QStringLiteral("SalaTable"))
        .text(QStringLiteral("cTableId"), 50, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("ClerkId"), 30)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .key({QStringLiteral("cTableId")})
        .index({QStringLiteral("Dates")});
    Table& lines = s.table(QStringLiteral("SalaTableDlt"));
    lines.identity(QStringLiteral("Id"))
        .text(QStringLiteral("cTableId"), 50, true)
        .text(QStringLiteral("ClerkId"), 30, true)
        .text(QStringLiteral("ClerkName"), 30);
    // The piece pay is a floating-point number; the other amounts have four decimals.
    for (const char* c : kWageAmountColumns) {
        const QString column = QString::fromLatin1(c);
        if (column == QStringLiteral("SalaPiece"))
            lines.real(column);
        else
            lines.numeric(column, 19, 4);
    }
    // An employee once in a table; lines without one (an empty code) as many
    // as the user keeps. The table's lines are read by its name.
    lines
        .unique({QStringLiteral("cTableId"), QStringLiteral("ClerkId")},
                QStringLiteral("ClerkId <> ''"), QStringLiteral("ux_SalaTableDlt_Employee"))
        .index({QStringLiteral("cTableId")});
    s.retireIndex(QStringLiteral("ux_SalaTableDlt_cTableId_ClerkId"));

    // Piece work: products, trades, procedures, prices and the entries.
    s.table(QStringLiteral("WorkGoods"))
        .text(QStringLiteral("GoodsId"), 30, true)
        .text(QStringLiteral("GoodsName"), 100)
        .text(QStringLiteral("Remarks"), 200)
        .key({QStringLiteral("GoodsId")});
    s.table(QStringLiteral("WorkSort"))
        .text(QStringLiteral("Id"), 30, true)
        .text(QStringLiteral("Name"), 60)
        .text(QStringLiteral("Remarks"), 200)
        .key({QStringLiteral("Id")});
    s.table(QStringLiteral("WorkProc"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("ProcId"), 50, true)
        .text(QStringLiteral("ProcName"), 100)
        .text(QStringLiteral("Remarks"), 200)
        .unique({QStringLiteral("ProcId")});
    s.table(QStringLiteral("WorkPrice"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("GoodsId"), 30)
        .text(QStringLiteral("GoodsName"), 100)
        .text(QStringLiteral("ProcId"), 50)
        .text(QStringLiteral("ProcName"), 100)
        .text(QStringLiteral("SortId"), 30)
        .text(QStringLiteral("SortName"), 60)
        .numeric(QStringLiteral("Price"), 19, 4)
        .index({QStringLiteral("GoodsId"), QStringLiteral("ProcId"), QStringLiteral("SortId")});
    s.table(QStringLiteral("SalaPie"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("TableId"), 50, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("ClerkId"), 30)
        .text(QStringLiteral("ClerkName"), 30)
        .text(QStringLiteral("Department"), 30)
        .text(QStringLiteral("GoodsId"), 30)
        .text(QStringLiteral("WorkSort"), 30)
        .text(QStringLiteral("WorkProc"), 50)
        .numeric(QStringLiteral("Pqty"), 18, 4)
        .numeric(QStringLiteral("Pprice"), 19, 4)
        .numeric(QStringLiteral("Psum"), 19, 4)
        .index({QStringLiteral("TableId"), QStringLiteral("ClerkId")});

    s.view(QStringLiteral("QuerySalaDept"), salaDeptView());
    s.view(QStringLiteral("QuerySalaPie"),
           QStringLiteral(
               "SELECT p.Id, p.TableId, p.Dates, p.ClerkId, p.ClerkName, o.Name AS OperName, "
               "p.Department, p.GoodsId, g.GoodsName, p.WorkProc, w.ProcName, p.WorkSort, "
               "t.Name AS SortName, p.Pprice, p.Pqty, p.Psum "
               "FROM SalaPie p LEFT JOIN Operationer o ON o.Id = p.ClerkId "
               "LEFT JOIN WorkGoods g ON g.GoodsId = p.GoodsId "
               "LEFT JOIN WorkProc w ON w.ProcId = p.WorkProc "
               "LEFT JOIN WorkSort t ON t.Id = p.WorkSort"));

    // The 28 wage items: field, title, width, type, kind, in use.
    struct Item {
        const char* field;
        const char* title;
        int width;
        const char* type;
        const char* prop;
        bool visible;
    };
    const Item items[] = {
        {"ClerkId", "员工编码", 80, "员工", "员工", true},
        {"ClerkName", "员工姓名", 80, "员工", "员工", true},
        {"Department", "部门", 80, "员工", "员工", true},
        {"SalaBasic", "基本工资", 80, "金额", "基本", true},
        {"SalaPiece", "计件工资", 80, "金额", "基本", true},
        {"I1", "奖金", 70, "金额", "增项", true},
        {"I2", "津贴", 70, "金额", "增项", true},
        {"I3", "加班费", 70, "金额", "增项", true},
        {"I4", "补贴", 70, "金额", "增项", true},
        {"I5", "其他增项", 70, "金额", "增项", true},
        {"I6", "增项6", 70, "金额", "增项", false},
        {"I7", "增项7", 70, "金额", "增项", false},
        {"I8", "增项8", 70, "金额", "增项", false},
        {"I9", "增项9", 70, "金额", "增项", false},
        {"I10", "增项10", 70, "金额", "增项", false},
        {"D1", "养老保险", 70, "金额", "减项", true},
        {"D2", "医疗保险", 70, "金额", "减项", true},
        {"D3", "住房公积金", 70, "金额", "减项", true},
        {"D4", "个人所得税", 70, "金额", "减项", true},
        {"D5", "其他扣款", 70, "金额", "减项", true},
        {"D6", "减项6", 70, "金额", "减项", false},
        {"D7", "减项7", 70, "金额", "减项", false},
        {"D8", "减项8", 70, "金额", "减项", false},
        {"D9", "减项9", 70, "金额", "减项", false},
        {"D10", "减项10", 70, "金额", "减项", false},
        {"GzT1", "应发工资", 80, "金额", "合计", true},
        {"GzT2", "扣款合计", 80, "金额", "合计", true},
        {"GzT3", "实发工资", 80, "金额", "合计", true},
    };
    SeedRows& stru =
        s.seed(QStringLiteral("SalaStru"),
               {QStringLiteral("FieldName"), QStringLiteral("TitleName"),
                QStringLiteral("ColOrder"), QStringLiteral("IsVisible"), QStringLiteral("ColLen"),
                QStringLiteral("ColType"), QStringLiteral("ColProp")});
    int order = 0;
    for (const Item& i : items)
        stru.rows << QVariantList{QString::fromLatin1(i.field),
                                  QString::fromUtf8(i.title),
                                  ++order,
                                  i.visible ? 1 : 0,
                                  i.width,
                                  QString::fromUtf8(i.type),
                                  QString::fromUtf8(i.prop)};

    // The modules of the wage windows with the template user's rights.
    const struct {
        const char* id;
        const char* name;
        int order;
        const char* marks;
    } modules[] = {
        {"FrmWorkGoodsData", "计件产品", 1001, "√√√√⊙√⊙⊙⊙"},
        {"FrmWorkSortData", "计件工种", 1002, "√√√√⊙√⊙⊙⊙"},
        {"FrmWorkProcData", "计件工序", 1003, "√√√√⊙√⊙⊙⊙"},
        {"FrmWorkPrice", "计件工价", 1004, "√√√√⊙√⊙⊙⊙"},
        {"FrmSetSalaStru", "工资项目", 1005, "⊙⊙√⊙⊙⊙⊙⊙⊙"},
        {"FrmSalaBasicData", "基本工资", 1006, "√√√√⊙√⊙⊙⊙"},
        {"frmSalaTable", "建立工资表", 1007, "√√√√⊙√⊙⊙⊙"},
        {"FrmSalaPiece", "录入计件工资", 1008, "√√√√⊙√⊙⊙⊙"},
        {"frmSalaTabledlt", "工资表录入", 1009, "√⊙√⊙⊙√⊙⊙⊙"},
        {"frmPrintSalaTable", "打印工资表", 1010, "√⊙⊙⊙⊙√⊙⊙⊙"},
    };
    for (const auto& m : modules)
        addModuleSeed(s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name),
                          QStringLiteral("工固"), QString(), m.order, QString::fromUtf8(m.marks)});
}

}  // namespace erp::schema
