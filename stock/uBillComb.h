#pragma once

// TFrmBillComb ("组 拆 单"): the assembly and dismantling bill. Two line
// grids: the given-out lines above (DBGrid2 over AdoqBillDlt1, DetailComb1,
// "表格1中") and the taken-in lines below (the base's grid, DetailComb2,
// "表格2中"). Both are entered the way the base enters goods (lookup, typed
// code or barcode, warehouse, amounts, keys); both are posted in one save by
// the headless stock/core/CombPosting.h. "调配料单(&O)" imports a recipe
// chosen in the mix-bill picker.

#include <memory>

#include "frame/uMDIBaseBill.h"
#include "stock/StockFormParts.h"
#include "stock/core/CombPosting.h"

class QLineEdit;
class QMenu;
class QToolButton;
class TDBGrid;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}  // namespace erp

namespace erp::stock {

class TFrmBillComb : public TMDIBaseBill {
    Q_OBJECT
  public:
    explicit TFrmBillComb(QWidget* parent = nullptr);
    ~TFrmBillComb() override;

    TBillDateEdit* DateTime = nullptr;
    TMyEdit* EditStorageOut = nullptr;    // "出货仓:"
    TMyEdit* EditStorageIn = nullptr;     // "入货仓:"
    TMyEdit* EditClerk = nullptr;         // "经办人:"
    QLineEdit* EditDept = nullptr;        // "部  门:"
    QLineEdit* EditOriginal = nullptr;    // "票  号:"
    QLineEdit* EditRemark = nullptr;      // "备  注:"
    QToolButton* SpeedButton1 = nullptr;  // out warehouse
    QToolButton* SpeedButton2 = nullptr;  // department
    QToolButton* SpeedButton3 = nullptr;  // in warehouse
    QToolButton* SpeedButton4 = nullptr;  // clerk
    // The given-out lines.
    TDBGrid* DBGrid2 = nullptr;
    std::unique_ptr<db::SqlQuery> AdoqBillDlt1;
    QLineEdit* Edit11 = nullptr;  // quantity total of the given-out lines
    QLineEdit* Edit12 = nullptr;  // amount total of the given-out lines
    QMenu* PopupMenu5 = nullptr;  // "新增明细(F4)", "删除明细(F3)" of the upper grid
    QMenu* PopupMenu6 = nullptr;  // "上表格显示", "下表格显示"

    CombPosting* Posting() const { return posting_.get(); }

    // ---- steps of the base
    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void EnterBrowseState() override;
    void EnterAddState() override;
    void EnterEditState() override;
    void CancelEdit() override;
    void ShowBill() override;
    void BuildPrintSql() override;
    // The given-out lines, for the templates, as "AdoqBillDlt1".
    void AddPrintData(TFrmReport& report) override;
    void FillLineDefaults() override;
    // Defaults of a given-out line: its price from the stock of the header's
    // out-warehouse (the goods' purchase price without a row), that warehouse.
    void FillOutLineDefaults();

    // ---- handlers
    void BtAddClick() override;
    void BtEditClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    void BtInterfaceClick() override;
    void DBGrid1DblClick() override;
    // "调配料单(&O)": the recipe import.
    void BtOrderClick();
    void DBGrid2DblClick();
    void DBGrid2KeyDown(int& key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void DBGrid2KeyPress();
    void DBGrid2Exit();
    void AdoqBillDlt1GoodsIdSetText(db::Field& field, const QString& text);
    void MenuItem1Click();  // "新增明细(F4)"
    void MenuItem2Click();  // "删除明细(F3)"
    void N3Click();         // "上表格显示"
    void N6Click();         // "下表格显示"
    void RefreshOutTotals();
    // The given-out lines of `billNo` (none: an empty list).
    void OpenOutLines(const QString& billNo);

    bool HeaderKey(QWidget* control, int key) override;
    void PopupMenu4Popup() override;

  protected:
    void InitForm() override;

  private:
    DocHeaderEdits headerEdits() const;
    void buildHeader();
    void buildOutGrid();
    void buildOutColumns();
    void lookup(TMyEdit* edit);
    void deptLookup();
    void fillOutGoods(const QStringList& ids);
    bool outLineHasGoods() const;
    bool appendOutLine();
    void goToOutColumn(const QString& field);
    QString outColumn() const;
    bool outLaidOut_ = false;  // N3 done: the upper grid's columns bare
    bool inLaidOut_ = false;   // N6 done: the lower grid's columns bare
    std::unique_ptr<db::DataSource> dsOut_;
    std::unique_ptr<CombPosting> posting_;
};

}  // namespace erp::stock
