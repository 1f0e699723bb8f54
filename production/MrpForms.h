#pragma once

// The material requirements planning window TFrmMRPAlert ("物料需求计划")
// and its dialogs. The window's five tabs show the demand lines
// ("生产预测", MrpGsCalcu), the tree of gross requirements ("毛需求树"), the
// netted report ("MRP报告", MrpGsRpt) and the purchase and production
// suggestions ("采购建议" MrpInorder, "生产建议" MrpGsProd). The work tables
// are in-memory tables of the window, so two windows or two workstations never
// share their rows. The calculation itself is the headless engine
// (production/core/Mrp.h); the window hands it the demand lines and shows what
// comes back. The suggestions become the lines of a new purchase order or
// production task, left in add state in their own windows for the user to
// complete and save.
//
// Dialogs (modal, created and freed by the window):
//   TFrmOutMRPCond        "选择单据类型:" sales order or production plan
//   TFrmSelectOutOrdermrp "选择销售订单" an open sales order and its open lines
//   TFrmSelectProjmrp     " 选择生产计划成品" plan lines of a date range
//   TFrmMRPCalcRule       "计算公式" the four terms of the net requirement
//   TFrmMRPInOrderPrice   "请选择价格类型" the price a purchase suggestion takes

#include <QString>
#include <deque>
#include <memory>

#include "frame/FrmBaseCond.h"
#include "frame/uBaseD.h"
#include "production/ProdPickerForms.h"
#include "production/core/Mrp.h"
#include "production/core/ProdPickers.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTimer;
class QTreeWidgetItem;
class QWidget;
class TDBGridEh;
class TRMFormReport;

namespace erp::db {
class DataSet;
class DataSource;
class SqlQuery;
}  // namespace erp::db
namespace erp::zdlib {
class TZdMemTable;
}

namespace erp::production {

// "选择单据类型:": where the demand lines come from.
class TFrmOutMRPCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmOutMRPCond(QWidget* parent = nullptr);
    QRadioButton* Rb1 = nullptr;  // "销售订单"
    QRadioButton* Rb2 = nullptr;  // "生产计划单"
    QString SourceClass;          // out: "TFrmOrderOut" or "TFrmBillProject"

  protected:
    // Opens on the chosen kind: the arrow keys choose, Alt+C confirms.
    void InitForm() override;
    void BuildCondition() override;
};

// "计算公式": the formula and the four rule flags of the MrpCalcu row;
// "确定(&C)" stores them and copies them into the run-time settings.
class TFrmMRPCalcRule : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmMRPCalcRule(QWidget* parent = nullptr);
    QLabel* Label2 = nullptr;          // the formula, first half
    QLabel* Label3 = nullptr;          // and second half
    QCheckBox* DBCheckBox1 = nullptr;  // "当前库存量" IsStkQty
    QCheckBox* DBCheckBox2 = nullptr;  // "最低库存" IsMinQty
    QCheckBox* DBCheckBox3 = nullptr;  // "采购在订量" IsInOrderQty
    QCheckBox* DBCheckBox4 = nullptr;  // "损耗量" IsWasteQty

  protected:
    void InitForm() override;
    void BuildCondition() override;
};

// "请选择价格类型": PriceType 1 最近进价, 2 最高进价, 3 最低进价, 4 库存成本价;
// 0 when cancelled or closed.
class TFrmMRPInOrderPrice : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmMRPInOrderPrice(QWidget* parent = nullptr);
    QGroupBox* Rgp1 = nullptr;
    QList<QRadioButton*> Items;   // the four price types in order
    QLabel* LbFormula = nullptr;  // "计算公式:" (hidden)
    int PriceType = 0;

  protected:
    void InitForm() override;
    void BuildCondition() override;
};

// The base of the two pickers: the date range and the list of the dialog.
class TMrpPickerBase : public TDateRangePicker {
    Q_OBJECT
  public:
    ~TMrpPickerBase() override;

    QLineEdit* EditGoods = nullptr;
    QToolButton* SpeedButton2 = nullptr;  // goods lookup
    QPushButton* bt_find = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_cancel = nullptr;

    virtual void bt_findClick() = 0;
    // "确定", or Enter in a list (`fromGrid`: Enter in the order's lines,
    // nothing on an empty list).
    void bt_okClick(bool fromGrid = false);
    void bt_cancelClick();
    // A double click in the list: the number only.
    void ListDblClick();
    void GoodsLookup();

  protected:
    TMrpPickerBase(const QString& objectName, const QString& caption, const QString& fromCaption,
                   const QString& toCaption, QWidget* parent);
    void InitForm() override;
    void installListKeys(TDBGridEh* grid);
    void openList(const ProdStatement& st);
    virtual void closeLists();
    QString caption_;
};

// "选择销售订单": the open sales orders of a date range (narrowed by customer
// and goods) and the open lines of the order under the cursor.
class TFrmSelectOutOrdermrp : public TMrpPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectOutOrdermrp(QWidget* parent = nullptr);
    ~TFrmSelectOutOrdermrp() override;
    QLineEdit* EditClient = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // customer lookup
    QPushButton* BtAll = nullptr;         // "全选"
    TDBGridEh* DBGrid1 = nullptr;         // the orders
    TDBGridEh* DBGrid2 = nullptr;         // the lines of the current order
    db::SqlQuery* AdoqFindDlt = nullptr;

    void bt_findClick() override;
    void BtAllClick();

  protected:
    void closeLists() override;

  private:
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> linesSource_;
};

// " 选择生产计划成品": the plan lines of a date range (narrowed by department
// and goods); every listed line becomes a demand line.
class TFrmSelectProjmrp : public TMrpPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectProjmrp(QWidget* parent = nullptr);
    ~TFrmSelectProjmrp() override;
    QLineEdit* EditDepartment = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // department lookup
    TDBGridEh* DBGridEh1 = nullptr;

    void bt_findClick() override;
};

class TFrmMRPAlert : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmMRPAlert(QWidget* parent = nullptr);
    ~TFrmMRPAlert() override;

    QString ModuleCode;   // "FrmMRPAlert": the module of the print right
    QString LayoutTable;  // the table code whose layout was last edited

    QFrame* Panel1 = nullptr;
    QLabel* LbCap = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    // Tab 1
    QPushButton* BtSelect = nullptr;
    QPushButton* BtCalFormula = nullptr;
    QPushButton* BtCalcu = nullptr;
    QPushButton* BtBg = nullptr;
    QPushButton* BtPrint1 = nullptr;
    TDBGridEh* DBGridEh1 = nullptr;
    // Tab 2
    QTreeWidget* TV1 = nullptr;
    // Tab 3
    QPushButton* BtBg3 = nullptr;
    QPushButton* BtPrint2 = nullptr;
    TDBGridEh* DBGridEh2 = nullptr;
    // Tab 4
    QPushButton* Btall = nullptr;
    QPushButton* BtNo = nullptr;
    QPushButton* BtOrderIn = nullptr;
    QPushButton* BtImportPrice = nullptr;
    QPushButton* BtBg4 = nullptr;
    QPushButton* BtPrint3 = nullptr;
    TDBGridEh* DBGridEh3 = nullptr;
    // Tab 5
    QPushButton* BtAll1 = nullptr;
    QPushButton* BtNone1 = nullptr;
    QPushButton* BtProdTask = nullptr;
    QPushButton* BtBg5 = nullptr;
    QPushButton* BtPrint = nullptr;
    TDBGridEh* DBGridEh4 = nullptr;

    QMenu* PopupMenu2 = nullptr;  // "打印报表" N1, "打印预览" N4, "导出Excel" N7

    // The work tables.
    zdlib::TZdMemTable* MrpGsCalcu = nullptr;
    zdlib::TZdMemTable* MrpGsRpt = nullptr;
    zdlib::TZdMemTable* MrpInorder = nullptr;
    zdlib::TZdMemTable* MrpGsProd = nullptr;

    // ---- handlers
    void BtSelectClick();
    void BtCalcuClick();
    void BtCalFormulaClick();
    // "表格列" of the grid of `table` ("MrpGsCalcu", "MrpGsRpt", ...).
    void EditLayout(const QString& table);
    // "打印" of a tab: its grid becomes the one to print; the menu opens at the
    // mouse, under `button` when it was pressed from the keyboard.
    void PrintMenu(TDBGridEh* grid, QWidget* button = nullptr);
    void N1Click();     // "打印报表"
    void N4Click();     // "打印预览"
    QString N7Click();  // "导出Excel": the file written (empty: none)
    TDBGridEh* PrintGrid() const { return printGrid_; }
    // The grid report "打印报表" and "打印预览" run: the account set's report
    // title over the grid, the operator and the business date at the foot.
    std::unique_ptr<TRMFormReport> GridReport(TDBGridEh* grid);
    void BtallClick() { tickAll(MrpInorder, true); }
    void BtNoClick() { tickAll(MrpInorder, false); }
    void BtAll1Click() { tickAll(MrpGsProd, true); }
    void BtNone1Click() { tickAll(MrpGsProd, false); }
    void BtImportPriceClick();
    // The conversions; the target window, nullptr when nothing was opened.
    TFrmBaseD* BtOrderInClick();
    TFrmBaseD* BtProdTaskClick();

    // The rules the calculation applies (the run-time flags).
    MrpRules Rules() const;
    // The last calculation's result (tree, gross lines, report, suggestions).
    const MrpResult& LastResult() const { return result_; }
    // The requirement tree is still being filled (in steps, between which the
    // window takes its events).
    bool TreeBuilding() const { return !treeQueue_.empty(); }

  protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool FormClose() override;

  private:
    void buildTab(QWidget* tab, const QList<QPushButton*>& buttons, QWidget* body);
    void buildColumns(TDBGridEh* grid, const QString& table, bool footers);
    TDBGridEh* gridOf(const QString& table) const;
    void tickAll(zdlib::TZdMemTable* table, bool on);
    QList<MrpDemand> demandLines();
    QList<MrpSuggestion> suggestions(zdlib::TZdMemTable* table, const char* quantity);
    void appendDemand(db::DataSet& row, bool fromOrder, const QDate& due);
    void showResult();
    // Fills the next nodes of the tree: each node's components below it,
    // expanded; goes on later while nodes are left.
    void fillTree();
    void writeLog(const QString& type);

    std::unique_ptr<zdlib::TZdMemTable> calcu_, rpt_, inorder_, prod_;
    std::unique_ptr<db::DataSource> calcuSource_, rptSource_, inorderSource_, prodSource_;
    std::unique_ptr<MrpEngine> engine_;
    MrpResult result_;
    std::deque<QTreeWidgetItem*> treeQueue_;  // nodes whose components are still to add
    QTimer* treeTimer_ = nullptr;
    TDBGridEh* printGrid_ = nullptr;
    bool logged_ = false;
};

}  // namespace erp::production
