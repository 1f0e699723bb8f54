#pragma once

// TFrmSalaPiece "计件工资录入": the piece-work entries of one wage table, with
// their total; TFrmSalaPieceEdit adds and changes an entry, proposing the
// piece price of its product, procedure and trade; TFrmSalaPieceCond narrows
// the list. Entries of a closed table can be neither added, changed nor
// deleted.

#include <QDateEdit>

#include "frame/FrmBaseCond.h"
#include "frame/core/QueryCondition.h"
#include "wages/WageLists.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace erp::wages {

class TFrmSalaPieceEdit : public TWageDataEdit {
    Q_OBJECT
  public:
    explicit TFrmSalaPieceEdit(QWidget* parent = nullptr);
    QString TableId;                      // the wage table
    qint64 LastId = 0;                    // the entry saved last
    QDateEdit* DTPDate = nullptr;         // "日期:"
    QCheckBox* ChkCopy = nullptr;         // "新增时是否复制上一记录信息"
    QToolButton* SpeedButton4 = nullptr;  // staff
    QToolButton* SpeedButton2 = nullptr;  // department
    QToolButton* SpeedButton3 = nullptr;  // product
    QToolButton* SpeedButton5 = nullptr;  // procedure
    QToolButton* SpeedButton1 = nullptr;  // trade

    void EditcodeExit();
    // Leaving the product, procedure or trade: the newest piece price.
    void EditGoodsExit();
    // Leaving the quantity: the amount, when price and quantity are filled.
    void EditQtyExit();
    // The amount: price x quantity, to four decimals.
    void RecomputeSum();
    bool ValidateData() override;
    bool SaveData() override;
    void AfterPost() override;

  protected:
    void FormShow() override;
    void PrepareNewRow() override;
    // The date of the current row (today for a new one).
    void ShowRowExtras() override;
};

class TFrmSalaPieceCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmSalaPieceCond(QWidget* parent = nullptr);
    QLineEdit* EditClerk = nullptr;
    QLineEdit* EditSort = nullptr;
    QLineEdit* EditProc = nullptr;
    QLineEdit* EditGoods = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmSalaPiece : public TWageList {
    Q_OBJECT
  public:
    explicit TFrmSalaPiece(QWidget* parent = nullptr);
    ~TFrmSalaPiece() override;

    QString TableId;
    QueryCondition Condition;  // the condition of the last find
    QLabel* LbTable = nullptr;
    QLineEdit* EditSum = nullptr;  // "金额:"

    // Binds the window to a wage table and lists its entries.
    void SetTable(const QString& tableId);
    void BtAddClick() override;
    void BtEditClick() override;
    void BtDeleteClick() override;
    void BtFindClick() override;
    bool CanDelete() override;
    void BeforeDelete(db::Connection& conn) override;
    // The print menu opened (print right) and its item ("NPrint", "N4", "N5")
    // chosen: QuerySalaPie rows of the table under the last find's
    // condition, "SalaPiece.rmf".
    bool PrintEntries(const QString& action);
    // Opening the print menu: the rows to print.
    void OpenPrintRows();
    // A print menu item on the rows the menu's opening read.
    bool PrintOpenedRows(const QString& action);
    void RefreshSum();

  protected:
    void InitForm() override;
    QString ListSql() const override;
    QVariantList ListValues() const override;
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;

  private:
    void openEntries();
    std::unique_ptr<db::SqlQuery> printRows_;
};

}  // namespace erp::wages
