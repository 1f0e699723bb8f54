#pragma once

// The condition dialogs of the production queries: material issues and
// returns (TFrmProdInCond), plans (TFrmMarProjCond), task material
// (TFrmMarTaskCond), task progress (TFrmMarTaskProgCond), completions
// (TFrmProdCheckCond) and the material issued per task (TFrmMarCondOutDlt).
// Each has the dates and a goods edit whose radio buttons switch between the
// goods lookup ("按商品编码") and the category picker ("按商品类别"); a
// category takes in its sub-categories. Plan and task numbers can be chosen
// through the production pickers and must equal the document's number.

#include "queries/GoodsCond.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace erp::queries {

class TProdCondBase : public TGoodsCond {
    Q_OBJECT

  protected:
    explicit TProdCondBase(QWidget* parent);
    // With Radio1: the code column equals the chosen code or the text, or the
    // name column equals the text; with Radio2: SortCode begins with the category.
    QueryCondition GoodsPart(const QString& codeColumn, const QString& nameColumn) const;
    // The column equals the text as typed (nothing when empty).
    static QueryCondition EqualsPart(const QLineEdit* edit, const QString& column);
    // An edit whose button opens a production picker (TFrmSelectProjBill,
    // TFrmSelectTaskBill); a chosen number goes into the edit, none leaves it.
    QLineEdit* AddPickerEdit(const QString& name, const QString& label, const QString& buttonName,
                             const QString& pickerClass);
};

class TFrmProdInCond : public TProdCondBase {
    Q_OBJECT
  public:
    explicit TFrmProdInCond(QWidget* parent = nullptr);
    QLineEdit* EditBillNo = nullptr;  // "单号/票号："
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditDept = nullptr;
    QLineEdit* EditClerk = nullptr;

  protected:
    void BuildCondition() override;
};

// The plan, task material and task progress dialogs share their layout.
class TProdDocCond : public TProdCondBase {
    Q_OBJECT
  public:
    QLineEdit* EditProjNo = nullptr;
    QLineEdit* EditDepart = nullptr;

  protected:
    struct Labels {
        const char* goods;       // the goods edit
        const char* number;      // the number edit
        const char* picker;      // its picker
        const char* codeColumn;  // the goods condition's columns
        const char* nameColumn;
        const char* numberSum;  // the summary's labels
        const char* goodsSum;
        const char* deptSum;
    };
    TProdDocCond(const Labels& labels, QWidget* parent);
    void BuildCondition() override;

  private:
    Labels labels_;
};

class TFrmMarProjCond : public TProdDocCond {
    Q_OBJECT
  public:
    explicit TFrmMarProjCond(QWidget* parent = nullptr);
};

class TFrmMarTaskCond : public TProdDocCond {
    Q_OBJECT
  public:
    explicit TFrmMarTaskCond(QWidget* parent = nullptr);
};

class TFrmMarTaskProgCond : public TProdDocCond {
    Q_OBJECT
  public:
    explicit TFrmMarTaskProgCond(QWidget* parent = nullptr);
};

class TFrmProdCheckCond : public TProdCondBase {
    Q_OBJECT
  public:
    explicit TFrmProdCheckCond(QWidget* parent = nullptr);
    QLineEdit* EditNo = nullptr;  // "验收单号："
    QLineEdit* EditDepart = nullptr;
    QLineEdit* EditTaskNo = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmMarCondOutDlt : public TProdCondBase {
    Q_OBJECT
  public:
    explicit TFrmMarCondOutDlt(QWidget* parent = nullptr);
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditDepart = nullptr;
    QLineEdit* EditProjNo = nullptr;  // "生产任务单：", typed

  protected:
    void BuildCondition() override;
};

void RegisterProdCondDialogs();

}  // namespace erp::queries
