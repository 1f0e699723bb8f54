// Fixed assets: the asset register, the opening values, the one table of the
// purchases, depreciations and disposals, the view of their movements, the
// kinds and number prefixes, and the modules, rights, grid layouts and report
// templates of the asset windows.

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

void addFixMatTables(Schema& s) {
    // The register: one row per asset.
    s.table(QStringLiteral("FixMatData"))
        .identity(QStringLiteral("AutoId"))
        .text(QStringLiteral("Id"), 15, true)
        .text(QStringLiteral("Name"), 100, true)
        .text(QStringLiteral("Remarks"), 200)
        .unique({QStringLiteral("Id")});
    // The opening value of an asset.
    s.table(QStringLiteral("FirstFixMat"))
        .identity(QStringLiteral("AutoId"))
        .text(QStringLiteral("Id"), 15, true)
        .text(QStringLiteral("Name"), 100, true)
        .numeric(QStringLiteral("FixSum"), 19, 4)
        .unique({QStringLiteral("Id")});
    // One row per asset line of a purchase ("GR"), depreciation ("ZJ", one
    // number over several rows) or disposal ("GC").
    s.table(QStringLiteral("FixMat"))
        .identity(QStringLiteral("ID"))
        .text(QStringLiteral("FundBillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("Code"), 15)
        .text(QStringLiteral("Name"), 100)
        .numeric(QStringLiteral("InSum"), 19, 4)
        .numeric(QStringLiteral("ZjSum"), 19, 4)
        .numeric(QStringLiteral("OutSum"), 19, 4)
        .text(QStringLiteral("AccountNo"), 30)
        .text(QStringLiteral("Clerk"), 30)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Operator"), 40)
        .text(QStringLiteral("Remarks"), 200)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        // "已审核" once a depreciation is reviewed; nothing before.
        .text(QStringLiteral("CheckStr"), 6)
        .index({QStringLiteral("FundBillNo")})
        // The period summary reads every movement up to a date from this
        // index alone.
        .index({QStringLiteral("Dates"), QStringLiteral("Code"), QStringLiteral("InSum"),
                QStringLiteral("ZjSum"), QStringLiteral("OutSum")})
        .index({QStringLiteral("Code"), QStringLiteral("Dates")});

    // The movements with the clerk's name; LastSum is what the row adds to
    // the asset's value.
    s.view(QStringLiteral("QueryFixMat"),
           QStringLiteral(
               "SELECT f.ID, f.FundBillNo, f.Dates, f.Code, f.Name, f.Clerk, o.Name AS ClerkName, "
               "COALESCE(f.InSum, 0) AS InSum, COALESCE(f.ZjSum, 0) AS ZjSum, "
               "COALESCE(f.OutSum, 0) AS OutSum, "
               "COALESCE(f.InSum, 0) - COALESCE(f.ZjSum, 0) - COALESCE(f.OutSum, 0) AS LastSum, "
               "f.AccountNo, f.OriginalNo, f.Operator, f.Remarks, f.CheckStr, f.Confirms "
               "FROM FixMat f LEFT JOIN Operationer o ON o.Id = f.Clerk"));

    // The three kinds share FixMat; each is known by its finder class.
    s.seed(QStringLiteral("BillType"),
           {QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("BillName")})
            .rows
        << QVariantList{QStringLiteral("FixMatIn"), QStringLiteral("GR"),
                        QStringLiteral("固定资产购入")}
        << QVariantList{QStringLiteral("FixMatZj"), QStringLiteral("ZJ"),
                        QStringLiteral("固定资产折旧")}
        << QVariantList{QStringLiteral("FixMatOut"), QStringLiteral("GC"),
                        QStringLiteral("固定资产清理")};

    const struct {
        const char* id;
        const char* name;
        const char* group;
        int order;
        const char* marks;
    } modules[] = {
        {"frmFixMatData", "固定资产资料", "基础资料", 131, "√√√√√√⊙⊙⊙"},
        {"frmFirstFixMat", "期初固定资产", "基础资料", 132, "√√√√√√⊙⊙⊙"},
        {"frmOtherMatIn", "固定资产购入", "工固", 851, "√√⊙√⊙√⊙⊙⊙"},
        {"FrmOtherMatZj", "固定资产折旧", "工固", 852, "√√√√⊙√⊙√√"},
        {"frmOtherMatOut", "固定资产清理", "工固", 853, "√√⊙√⊙√⊙⊙⊙"},
        {"frmFixMat", "固定资产统计", "工固", 854, "√⊙⊙⊙⊙√⊙⊙⊙"},
        {"FrmFixMatDlt", "固定资产明细", "工固", 855, "√⊙⊙⊙⊙√⊙⊙⊙"},
    };
    for (const auto& m : modules)
        addModuleSeed(
            s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QString::fromUtf8(m.group),
                QString(), m.order, QString::fromUtf8(m.marks)});
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    mt.rows << QVariantList{QStringLiteral("frmFixMatData"), QStringLiteral("FixMatData"), 1}
            << QVariantList{QStringLiteral("frmFirstFixMat"), QStringLiteral("FirstFixMat"), 1}
            // The depreciation voucher: master and lines are both FixMat.
            << QVariantList{QStringLiteral("FrmOtherMatZj"), QStringLiteral("FixMat"), 1}
            << QVariantList{QStringLiteral("FrmOtherMatZj"), QStringLiteral("FixMat"), 0}
            // The query windows' grids.
            << QVariantList{QStringLiteral("frmFixMat"), QStringLiteral("StkFixMatTotal"), 1}
            << QVariantList{QStringLiteral("FrmFixMatDlt"), QStringLiteral("QueryFixMat"), 1};

    addGridLayout(s, QStringLiteral("FixMatData"),
                  {{"Id", "固定资产编码", 100, 0},
                   {"Name", "固定资产名称", 180, 0},
                   {"Remarks", "备注", 220, 0}},
                  true);
    addGridLayout(s, QStringLiteral("FirstFixMat"),
                  {{"Id", "固定资产编码", 100, 0},
                   {"Name", "固定资产名称", 180, 0},
                   {"FixSum", "期初余额", 100, 2}},
                  true);
    // The depreciation lines, and the voucher's key (read whatever the user).
    addGridLayout(s, QStringLiteral("FixMat"),
                  {{"Code", "固定资产编码", 110, 0},
                   {"Name", "固定资产名称", 200, 0},
                   {"ZjSum", "折旧金额", 110, 2}});
    s.seed(
         QStringLiteral("TableStructure"),
         {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"), QStringLiteral("ColumnsName"),
          QStringLiteral("ColumnsNameb"), QStringLiteral("TableOrder"),
          QStringLiteral("ColumnsLength"), QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
          QStringLiteral("IsVisible"), QStringLiteral("IsShow"), QStringLiteral("UseCode")})
            .rows
        << QVariantList{QStringLiteral("FixMat"),
                        QStringLiteral("FundBillNo"),
                        QStringLiteral("单据编号"),
                        QStringLiteral("单据编号"),
                        0,
                        100,
                        0,
                        1,
                        1,
                        1,
                        QString()};
    addGridLayout(s, QStringLiteral("StkFixMatTotal"),
                  {{"Code", "固定资产编码", 100, 0},
                   {"Name", "固定资产名称", 160, 0},
                   {"FirstSum", "期初余额", 95, 2},
                   {"InSum", "本期购入", 95, 2},
                   {"ZjSum", "本期折旧", 95, 2},
                   {"OutSum", "本期清理", 95, 2},
                   {"LastSum", "期末余额", 95, 2}});
    addGridLayout(s, QStringLiteral("QueryFixMat"),
                  {{"Dates", "日期", 80, 0},
                   {"FundBillNo", "单据编号", 100, 0},
                   {"Code", "固定资产编码", 100, 0},
                   {"Name", "固定资产名称", 150, 0},
                   {"InSum", "购入金额", 90, 2},
                   {"ZjSum", "折旧金额", 90, 2},
                   {"OutSum", "清理金额", 90, 2},
                   {"ClerkName", "经办人", 70, 0},
                   {"Remarks", "摘要", 150, 0}});

    s.seed(QStringLiteral("Reportbill"),
           {QStringLiteral("ReportClass"), QStringLiteral("OrderId"), QStringLiteral("ReportCode"),
            QStringLiteral("ReportName")})
        .rows = {
        {QStringLiteral("FixMatZj"), 1, QStringLiteral("FixMatZj01"),
         QStringLiteral("固定资产折旧单")},
        // The two lists' own templates (report/FixMatData.rmf, report/FirstFixMat.rmf).
        {QStringLiteral("FixMatData"), 1, QStringLiteral("FixMatData1"),
         QStringLiteral("固定资产资料")},
        {QStringLiteral("FirstFixMat"), 1, QStringLiteral("FirstFixMat1"),
         QStringLiteral("期初固定资产")},
    };
}

}  // namespace erp::schema
