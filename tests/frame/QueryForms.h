#pragma once

// The forms of the query-base tests: a condition dialog of the sales kind, a
// line list and a summary over the sales lines, and stand-ins for a lookup
// and a category picker that the scripted dialogs answer.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

#include "frame/CategoryPick.h"
#include "frame/FrmBaseCond.h"
#include "frame/core/FormIds.h"
#include "frame/uBaseQuery.h"
#include "frame/uFindCode.h"
#include "tests/frame/core/QueryFixture.h"

namespace erp::test {

// ---------------------------------------------------------------- test forms

// A condition dialog of the sales kind: dates, number, customer (code or
// category), goods, department (code as text) and a quantity.
class TFrmTestCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmTestCond(QWidget* parent = nullptr, bool dates = true) : TFrmBaseCond(parent) {
        setObjectName(QStringLiteral("FrmTestCond"));
        if (dates) AddDates();
        EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
        EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                                   QStringLiteral("SpeedButton1"), forms::TFrmFindClient);
        RbSort = new QRadioButton(QStringLiteral("按客户类别"), Panel1);
        RbSort->setObjectName(QStringLiteral("RbSort"));
        AddRow(QString(), RbSort);
        connect(RbSort, &QRadioButton::toggled, this, [this](bool on) {
            SetEditPicker(EditClient, on ? forms::TFrmClientSort : QString());
        });
        EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部  门："),
                                 QStringLiteral("SpeedButton6"), forms::TFrmFindDepartment, true);
        AddQuantityEdit(QStringLiteral("数量:"), &CmbSign, &EditQty);
    }
    QLineEdit* EditBillNo = nullptr;
    QLineEdit* EditClient = nullptr;
    QRadioButton* RbSort = nullptr;
    QLineEdit* EditDept = nullptr;
    QComboBox* CmbSign = nullptr;
    QLineEdit* EditQty = nullptr;

  protected:
    void BuildCondition() override {
        WhereText = DateFilter() && NumberFilter(EditBillNo, {"BillNo", "OriginalNo"}) &&
                    (RbSort->isChecked()
                         ? CategoryFilter(EditClient, QStringLiteral("ClientSort"),
                                          QStringLiteral("ClientSort"))
                         : CodeFilter(EditClient, QStringLiteral("Client"), {"ClientName"})) &&
                    CodeFilter(EditDept, QStringLiteral("Department")) &&
                    QuantityFilter(CmbSign, EditQty, QStringLiteral("Quantity"));
        AddCondText(QStringLiteral("单号:"), EditBillNo->text());
        AddCondText(QStringLiteral("客户:"), EditClient->text());
        AddCondText(QStringLiteral("部门:"), EditDept->text(), false);
    }
};

// The same without dates.
class TFrmTestCondNoDates : public TFrmTestCond {
    Q_OBJECT
  public:
    explicit TFrmTestCondNoDates(QWidget* parent = nullptr) : TFrmTestCond(parent, false) {}
};

// A line list over the sales lines.
class TFrmTestQuery : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmTestQuery(QWidget* parent = nullptr) : TMDIBaseQuery(parent) {
        setObjectName(QStringLiteral("FrmTestQuery"));
    }
    int runs = 0;
    std::function<void()> OnRun;  // called as the query runs
    void RunQuery() override {
        ++runs;
        if (OnRun) OnRun();
        OpenQuery(QuerySelect(QStringLiteral("QueryOutDlt")).where(WhereText).orderBy({"Dates"}));
    }
};

// A summary per customer over the same view, with a module of its own.
class TFrmTestSummary : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmTestSummary(QWidget* parent = nullptr) : TMDIBaseQuery(parent) {
        setObjectName(QStringLiteral("FrmTestSummary"));
    }
    void RunQuery() override {
        OpenQuery(QuerySelect(QStringLiteral("QueryOutDlt"))
                      .columns({"Client", "ClientName"})
                      .sum(QStringLiteral("Quantity"))
                      .sum(QStringLiteral("Sums"), QStringLiteral("sums"))
                      .where(WhereText)
                      .groupBy({"Client", "ClientName"})
                      .orderBy({"Client"}));
    }
};

// A lookup that the scripted dialogs answer.
class TFrmTestFind : public TFrmFindCode {
    Q_OBJECT
  public:
    using TFrmFindCode::TFrmFindCode;
};

// A category picker that the scripted dialogs answer.
class TFrmTestSortPick : public TFrmBaseD, public CategoryPicker {
    Q_OBJECT
  public:
    using TFrmBaseD::TFrmBaseD;
    bool picking = false;
    QString code, name;
    void StartPicking() override { picking = true; }
    QString PickedCode() const override { return code; }
    QString PickedName() const override { return name; }
};

// The module rows of the two test windows: captions, tables and the layout
// of user `user` (none for the summary when `summaryLayout` is false).
inline void seedTestQueryModules(db::Connection& c, const QString& user,
                                 bool summaryLayout = true) {
    goldenInsert(c, "SystemModule", {"ModuleCode", "ModuleName"},
                 {"FrmTestQuery", QStringLiteral("测试销售明细")});
    goldenInsert(c, "SystemModule", {"ModuleCode", "ModuleName"},
                 {"FrmTestSummary", QStringLiteral("测试客户汇总")});
    goldenInsert(c, "ModuleTable", {"ModuleCode", "TableCode", "IsMaster"},
                 {"FrmTestQuery", "QryTestOut", 0});
    goldenInsert(c, "ModuleTable", {"ModuleCode", "TableCode", "IsMaster"},
                 {"FrmTestSummary", "QryTestSum", 0});
    const QStringList cols{"TableCode",     "ColumnsCode", "ColumnsName", "TableOrder",
                           "ColumnsLength", "IsVisible",   "IsShow",      "UseCode"};
    const struct {
        const char* table;
        const char* code;
        const char* name;
        int width;
        int visible;
    } rows[] = {
        {"QryTestOut", "BillNo", "单号", 100, 1},    {"QryTestOut", "Dates", "日期", 80, 1},
        {"QryTestOut", "ClientName", "客户", 90, 1}, {"QryTestOut", "GoodsName", "商品", 80, 1},
        {"QryTestOut", "Price", "单价", 60, 0},      {"QryTestOut", "Quantity", "数量", 60, 1},
        {"QryTestOut", "Sums", "金额", 70, 1},       {"QryTestOut", "BackQty", "退货数", 60, 1},
        {"QryTestSum", "Client", "客户编码", 80, 1}, {"QryTestSum", "ClientName", "客户", 90, 1},
        {"QryTestSum", "Quantity", "数量", 60, 1},   {"QryTestSum", "sums", "金额", 70, 1},
    };
    int order = 0;
    for (const auto& r : rows) {
        if (!summaryLayout && QLatin1String(r.table) == QLatin1String("QryTestSum")) continue;
        goldenInsert(
            c, "TableStructure", cols,
            {r.table, r.code, QString::fromUtf8(r.name), ++order, r.width, r.visible, 1, user});
    }
}

}  // namespace erp::test
