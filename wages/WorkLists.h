#pragma once

// Piece work's code lists: products (TFrmWorkGoodsData "计件产品"), trades
// (TFrmWorkSortData "计件工种") and procedures (TFrmWorkProcData "计件工序"),
// each with its edit dialog and lookup; and the piece prices (TFrmWorkPrice
// "计件工价") with their edit dialog and condition dialog. A code that has a
// piece price can be neither changed nor deleted.

#include "frame/FrmBaseCond.h"
#include "master/uFindData.h"
#include "wages/WageLists.h"

class QCheckBox;
class QToolButton;

namespace erp::wages {

// ---- edit dialogs

class TFrmWorkGoodsDataEdit : public TWageDataEdit {
    Q_OBJECT
  public:
    explicit TFrmWorkGoodsDataEdit(QWidget* parent = nullptr);
};

class TFrmWorkSortDataEdit : public TWageDataEdit {
    Q_OBJECT
  public:
    explicit TFrmWorkSortDataEdit(QWidget* parent = nullptr);
};

class TFrmWorkProcDataEdit : public TWageDataEdit {
    Q_OBJECT
  public:
    explicit TFrmWorkProcDataEdit(QWidget* parent = nullptr);
};

// ---- code lists

// The common part: the price test of modify and delete.
class TWorkCodeList : public TWageList {
    Q_OBJECT
  public:
    TWorkCodeList(const QString& moduleId, const QString& caption, const QString& table,
                  const QString& keyField, const QString& identity, QList<Column> columns,
                  const QString& priceColumn, QWidget* parent = nullptr);
    void BtEditClick() override;

  protected:
    QString ListSql() const override;
    QString priceColumn_;
    QString order_;
};

class TFrmWorkGoodsData : public TWorkCodeList {
    Q_OBJECT
  public:
    explicit TFrmWorkGoodsData(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;
};

class TFrmWorkSortData : public TWorkCodeList {
    Q_OBJECT
  public:
    explicit TFrmWorkSortData(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;
};

class TFrmWorkProcData : public TWorkCodeList {
    Q_OBJECT
  public:
    explicit TFrmWorkProcData(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;
};

// ---- lookups (code begins with / name contains the typed text)

class TFrmFindWorkCode : public master::TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindWorkCode(const QString& table, QWidget* parent = nullptr);

  protected:
    QString BaseSelect() const override { return select_; }

  private:
    QString select_;
};

class TFrmFindWorkGoods : public TFrmFindWorkCode {
    Q_OBJECT
  public:
    explicit TFrmFindWorkGoods(QWidget* parent = nullptr);
};

class TFrmFindWorkSort : public TFrmFindWorkCode {
    Q_OBJECT
  public:
    explicit TFrmFindWorkSort(QWidget* parent = nullptr);
};

class TFrmFindWorkProc : public TFrmFindWorkCode {
    Q_OBJECT
  public:
    explicit TFrmFindWorkProc(QWidget* parent = nullptr);
};

// Shows a lookup with `text` as search text; the chosen code and name
// (empty when nothing was chosen).
struct WorkChoice {
    QString code;
    QString name;
};
WorkChoice PickWorkCode(TFrmFindWorkCode& lookup, const QString& text);

// ---- piece prices

class TFrmWorkPriceEdit : public TWageDataEdit {
    Q_OBJECT
  public:
    explicit TFrmWorkPriceEdit(QWidget* parent = nullptr);
    QCheckBox* ChkCopy = nullptr;         // "新增时是否复制上一记录信息"
    QToolButton* SpeedButton3 = nullptr;  // products
    QToolButton* SpeedButton1 = nullptr;  // procedures
    QToolButton* SpeedButton2 = nullptr;  // trades
    qint64 LastId = 0;                    // the row saved last

    // Leaving a code edit: the name of a known code.
    void EditGoodsExit();
    void EditProcExit();
    void EditSortExit();
    bool ValidateData() override;
    bool SaveData() override;

  protected:
    void FormShow() override;
    void PrepareNewRow() override;

  private:
    // The name stored for the code in the edit of `codeField` in the list
    // `table`, empty or not, into the edit of `nameField` (an unknown code
    // leaves it).
    void showCodeName(const char* codeField, const char* nameField, const char* table);
};

class TFrmWorkPriceCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmWorkPriceCond(QWidget* parent = nullptr);
    QLineEdit* EditSort = nullptr;
    QLineEdit* EditProc = nullptr;
    QLineEdit* EditGoods = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmWorkPrice : public TWageList {
    Q_OBJECT
  public:
    explicit TFrmWorkPrice(QWidget* parent = nullptr);
    void BtFindClick() override;
    // Re-reads the list with a condition (empty: every price).
    void OpenPrices(const QueryCondition& condition);

  protected:
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;
};

}  // namespace erp::wages
