#pragma once

// TProdBillForm: what the production document windows share on top of the
// goods document base: the header of each kind with its lookups and keys, the
// line handlers (amounts halves-to-even for plan and task, warehouses), the
// line defaults, showing a stored document, its master print data, and the
// hand-over to the headless posting (production/core/ProductionPosting.h),
// whose checks and steps the save and delete run. The four windows:
//   TFrmBillProject "生产计划单", TFrmBillProdTask "生产任务单" (调计划单),
//   TFrmBillMatOut "领料出仓单" (调任务单, 调配料单), TFrmBillMatIn "退料入仓单" (调领料单).

#include <QString>
#include <memory>

#include "frame/uMDIBaseBill.h"
#include "production/ProdFormParts.h"
#include "production/core/ProductionPosting.h"

class QLineEdit;
class QToolButton;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}  // namespace erp
namespace erp::stock {
struct RecipeLine;
}  // namespace erp::stock

namespace erp::production {

class TProdBillForm : public TMDIBaseBill {
    Q_OBJECT
  public:
    TProdBillForm(ProdKind kind, QWidget* parent = nullptr);
    ~TProdBillForm() override;

    ProdKind kind() const { return kind_; }
    const ProdNames& names() const { return ProdNames::Of(kind_); }
    ProductionPosting* Posting() const { return posting_.get(); }

    // ---- header (Panel2); nullptr where a kind has none
    TBillDateEdit* DateTime = nullptr;
    TBillDateEdit* BeginDate = nullptr;      // plan, task
    TBillDateEdit* EndDate = nullptr;        // plan, task
    TMyEdit* EditProcGoods = nullptr;        // task (lookup), issue and return (shown)
    QLineEdit* EditProcGoodsName = nullptr;  // issue, return
    QLineEdit* EditProdQty = nullptr;        // task
    QLineEdit* EditOriginal = nullptr;
    QLineEdit* EditDepart = nullptr;      // plan, task ("部  门")
    QLineEdit* EditDept = nullptr;        // issue, return ("部门")
    QLineEdit* EditBatchNo = nullptr;     // task
    QLineEdit* EditProjNo = nullptr;      // task (plan number), issue (task number)
    QLineEdit* EditBNo = nullptr;         // issue
    QLineEdit* EditMarOutBill = nullptr;  // return
    TMyEdit* EditStorage = nullptr;       // issue, return
    TMyEdit* EditClerk = nullptr;
    QLineEdit* Edittime = nullptr;  // task
    QLineEdit* EditRemark = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* BtProdTask = nullptr;  // issue: "调任务单(&R)"

    // ---- steps of the base
    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void EnterBrowseState() override;
    void ShowBill() override;
    void BuildPrintSql() override;
    void FillLineDefaults() override;
    bool CanDeleteBill() override;

    // ---- handlers
    void BtAddClick() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    // Task "调计划单(&O)", issue "调配料单(&O)", return "调领料单(&O)".
    void BtOrderClick();
    // Issue "调任务单(&R)".
    void BtProdTaskClick();
    // Task: the plan picker of SpeedButton4.
    void PlanLookup();
    void StorageLookup();
    void ClerkLookup();
    void DeptLookup();
    void ProductLookup();

    // The task's conversion of a plan line (Part of 调计划单 after the picker):
    // header from the plan line, lines from the product's BOM scaled to the
    // planned quantity. False (with the refusal shown) when the BOM cannot be used.
    bool ConvertPlanLine(const QString& planNo, const QString& product, const QString& productName,
                         const QString& department, const QString& clerk, double quantity);
    // One appended line through the Quantity handler (the conversions' and the
    // material requirements' way of filling a task): the line is posted.
    // The mix bill's recipe lines, their quantities times `factor`, into the
    // lines ("调配料单"): the current line first when it has no goods.
    void takeOverRecipe(const QList<stock::RecipeLine>& recipe, double factor);
    void AppendLine(const QString& goodsId, double quantity, double price = 0,
                    const QString& storage = QString());

  protected:
    void InitForm() override;
    bool HeaderKey(QWidget* w, int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LinesOpened(db::DataSet& lines) override;

  private:
    void buildHeader();
    void clearHeader();
    void bindLineHandlers(db::DataSet& lines);
    QLineEdit* deptEdit() const { return EditDepart ? EditDepart : EditDept; }
    DocHeaderEdits headerEdits() const;
    // Add or modify: the focus in the first header edit.
    void startEntry();

    ProdKind kind_;
    std::unique_ptr<ProductionPosting> posting_;
};

class TFrmBillProject : public TProdBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillProject(QWidget* parent = nullptr);
};

class TFrmBillProdTask : public TProdBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillProdTask(QWidget* parent = nullptr);
};

class TFrmBillMatOut : public TProdBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillMatOut(QWidget* parent = nullptr);
};

class TFrmBillMatIn : public TProdBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillMatIn(QWidget* parent = nullptr);
};

}  // namespace erp::production
