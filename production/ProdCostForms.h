#pragma once

// The completion acceptance TFrmBillProdCheck ("验收入库单": 调任务单 takes a
// task's product and ticked materials over) and the production cost
// allocation TFrmBillProdFare ("费用分配单": the department's uncosted
// acceptances, four cost amounts shared by hours or quantity), goods document
// windows whose checks and postings are the headless ones of
// production/core/ProdCostPosting.h.

#include <QString>
#include <memory>

#include "frame/uMDIBaseBill.h"
#include "production/ProdFormParts.h"
#include "production/core/ProdCostPosting.h"

class QLineEdit;
class QRadioButton;
class QPushButton;
class QToolButton;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}  // namespace erp

namespace erp::production {

// What the acceptance, allocation and stock-in windows share on the document
// base: their documents listed by date and number with the given lines, the
// header shown and cleared (the edits of HeaderEdits, then the window's own)
// when the window browses and when a document is added (the focus then in
// AddFocus), and the print data built again after a save and a search.
class TProdCostBillForm : public TMDIBaseBill {
    Q_OBJECT
  public:
    using TMDIBaseBill::TMDIBaseBill;

    void EnterBrowseState() override;
    void BtAddClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    void ShowBill() override;

  protected:
    // InitForm's queries: the documents of `masterTable`, the lines of `lineSql`.
    void SetDocumentQueries(const QString& masterTable, const QString& lineSql);
    // BuildPrintSql's master row: `sql` of the shown number (:BillNo), the
    // lines from the view `lineView`.
    void SetPrintQuery(const QString& lineView, const QString& sql);
    void clearHeader();
    virtual DocHeaderEdits HeaderEdits() const = 0;
    // The fields of the shown master row `m` beyond HeaderEdits.
    virtual void ShowOwnHeader(const db::DataSet& m) = 0;
    virtual void ClearOwnHeader() = 0;
    virtual QWidget* AddFocus() const = 0;
};

class TFrmBillProdCheck : public TProdCostBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillProdCheck(QWidget* parent = nullptr);
    ~TFrmBillProdCheck() override;

    TBillDateEdit* DateTime = nullptr;
    QLineEdit* EditProjNo = nullptr;
    TMyEdit* EditProcGoods = nullptr;
    QLineEdit* EditProdQty = nullptr;
    TMyEdit* EditStorage = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLineEdit* Edittime = nullptr;
    TMyEdit* EditClerk = nullptr;
    QToolButton* SpeedButton5 = nullptr;  // hidden
    QLineEdit* EditDepart = nullptr;
    QLineEdit* EditBatchNo = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QLineEdit* EditRemark = nullptr;

    AcceptancePosting* Posting() const { return posting_.get(); }

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void BuildPrintSql() override;
    void FillLineDefaults() override;
    bool CanDeleteBill() override;
    void BtEditClick() override;
    // "调任务单(&O)": the task picker, then the task's header and ticked materials.
    void BtOrderClick();
    // The task's header and the given material lines (goods, quantity,
    // issued, used before) as 调任务单 fills them.
    void TakeOverTask(const QString& taskNo);
    void AppendMaterial(const QString& goodsId, double quantity, double issued, double usedBefore);
    void StorageLookup();
    void ClerkLookup();

  protected:
    void InitForm() override;
    bool HeaderKey(QWidget* w, int key) override;
    void LinesOpened(db::DataSet& lines) override;
    // The materials' stock is shown in the header warehouse.
    std::optional<QString> LinesHeaderStorage() const override;

    DocHeaderEdits HeaderEdits() const override;
    void ShowOwnHeader(const db::DataSet& m) override;
    void ClearOwnHeader() override;
    QWidget* AddFocus() const override;

  private:
    std::unique_ptr<AcceptancePosting> posting_;
};

class TFrmBillProdFare : public TProdCostBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillProdFare(QWidget* parent = nullptr);
    ~TFrmBillProdFare() override;

    TBillDateEdit* DateTime = nullptr;
    QLineEdit* EditDepart = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    TMyEdit* EditClerk = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLineEdit* EditRemark = nullptr;
    QLineEdit* EditOriginal = nullptr;  // hidden
    QLineEdit* EditSum1 = nullptr;
    QLineEdit* EditSum2 = nullptr;
    QLineEdit* EditSum3 = nullptr;
    QLineEdit* EditSum4 = nullptr;
    QRadioButton* Rb1 = nullptr;
    QRadioButton* Rb2 = nullptr;
    QPushButton* Btautofp = nullptr;
    QLineEdit* Edittime = nullptr;
    QLineEdit* EditFsum1 = nullptr;
    QLineEdit* EditFsum2 = nullptr;
    QLineEdit* EditFsum3 = nullptr;
    QLineEdit* EditFsum4 = nullptr;

    AllocationPosting* Posting() const { return posting_.get(); }

    // The bases of the automatic allocation: the quantity and the hours of
    // the acceptances the last pick appended, less the lines deleted through
    // "删除明细(F3)". Set again by each pick; 0 once the window browses again
    // (the allocation then shares by the lines' own totals).
    double TotalQty = 0;
    double TotalTime = 0;

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void BuildPrintSql() override;
    void SetColumnsReadOnly() override;
    void DBGrid1DblClick() override;
    void BtEditClick() override;
    void EnterBrowseState() override;
    // "删除明细(F3)": the line's hours and quantity leave the bases, then the
    // line goes. The grid's F3 key deletes it without touching them.
    void N2Click() override;
    void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The department lookup, then its uncosted acceptances appended.
    void SpeedButton1Click();
    // Appends the department's uncosted acceptances (again when picked
    // before) and makes them the bases.
    void PickAcceptances(const QString& department);
    // "自动分摊(&T)".
    void BtautofpClick();
    void ClerkLookup();
    // The footer's hours and four shares from the lines.
    void RefreshFooter();

  protected:
    void InitForm() override;
    bool HeaderKey(QWidget* w, int key) override;

    DocHeaderEdits HeaderEdits() const override;
    void ShowOwnHeader(const db::DataSet& m) override;
    void ClearOwnHeader() override;
    QWidget* AddFocus() const override;

  private:
    std::unique_ptr<AllocationPosting> posting_;
    bool keyDelete_ = false;
};

// The product stock-in TFrmBillProdIn ("成品入仓单"), reached by no menu item:
// products into a warehouse at a price; 调验收单 names the acceptance.
class TFrmBillProdIn : public TProdCostBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillProdIn(QWidget* parent = nullptr);
    ~TFrmBillProdIn() override;

    TBillDateEdit* DateTime = nullptr;
    TMyEdit* EditStorage = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLineEdit* EditDept = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QLineEdit* EditProjNo = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    TMyEdit* EditClerk = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* EditRemark = nullptr;

    ProdInPosting* Posting() const { return posting_.get(); }

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void BuildPrintSql() override;
    void FillLineDefaults() override;
    bool CanDeleteBill() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    // "调验收单(&O)": the acceptance's number and department, and its product
    // as a new line after the others.
    void BtOrderClick();
    void AcceptanceLookup();
    void StorageLookup();
    void DeptLookup();
    void ClerkLookup();

  protected:
    void InitForm() override;
    bool HeaderKey(QWidget* w, int key) override;

    DocHeaderEdits HeaderEdits() const override;
    void ShowOwnHeader(const db::DataSet& m) override;
    void ClearOwnHeader() override;
    QWidget* AddFocus() const override;

  private:
    // Appends the product of the acceptance `billNo`: its quantity, its
    // allocated cost as the price and its remark, into the header's warehouse.
    void appendAcceptedProduct(const QString& billNo);

    std::unique_ptr<ProdInPosting> posting_;
};

}  // namespace erp::production
