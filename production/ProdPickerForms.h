#pragma once

// The production pickers, modal dialogs on one base: a list of documents of
// a date range (narrowed by department and, where offered, product) and,
// below it, the lines of the document under the cursor with tick boxes that
// live in the dialog's own copy (never written).
//   TFrmSelectTaskBill     " 选择生产任务单": tasks with their material lines
//   TFrmSelectProjGoodsBill " 选择计划成品":  plan lines (the task's 调计划单)
//   TFrmSelectProjBill     " 选择计划单":    plans (the task's plan number)
//   TFrmSelectMatOutBill   " 选择领料单":    issues with their lines (the return)
// Caller: create, set the input, show through ui::ExecModal, read the outputs
// (SelectedBillNo empty: nothing chosen) and, for the task and issue pickers,
// the ticked rows of AdoqFindDlt; free it.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

#include "frame/uBaseD.h"
#include "production/core/ProdPickers.h"

class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;
class TDBGridEh;
class TZdCustomDBGrid;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::production {

// What the production and the requirements pickers share: the panel Panel1
// whose row starts with the date range (Enter in a date moves on), the list
// of documents ADOqFind, and the lookups of their filters.
class TDateRangePicker : public TFrmBaseD {
    Q_OBJECT
  public:
    ~TDateRangePicker() override;

    QString SelectedBillNo;  // out: the chosen document; empty when nothing was chosen

    QFrame* Panel1 = nullptr;
    QDateEdit* Date1 = nullptr;
    QDateEdit* Date2 = nullptr;
    db::SqlQuery* ADOqFind = nullptr;

  protected:
    TDateRangePicker(const QString& objectName, const QString& fromCaption,
                     const QString& toCaption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // InitForm's start: the window and its panel in `colour`, the caption
    // `caption` as given (its leading blank too), the dates from the first of the business month to
    // the business day.
    void StartPicker(const QColor& colour, const QString& caption);
    // The list DBGrid1 of ADOqFind: whole rows selected, nothing typed.
    TDBGridEh* NewListGrid();
    // Enter in the list or lines `grid` runs `choose` (none: Enter does
    // nothing there), Esc closes the dialog, Tab leaves the grid for the next
    // control (the buttons).
    void InstallListKeys(TZdCustomDBGrid* grid, std::function<void()> choose);
    // A lookup of `formClass` into `edit`: the name as its text, the code as
    // its hint (with `codeAsText` the code is the text, which also starts the
    // search).
    void lookupInto(QLineEdit* edit, const QString& formClass, bool codeAsText = false);

    QHBoxLayout* filters_ = nullptr;  // Panel1's row after the dates
    std::unique_ptr<db::SqlQuery> list_;
    std::unique_ptr<db::DataSource> listSource_;
};

// A column of a picker's grid: field, title and width.
struct PickerColumn {
    QString field;
    QString title;
    int width = 85;
};

class TProdPickerBase : public TDateRangePicker {
    Q_OBJECT
  public:
    ~TProdPickerBase() override;

    QLineEdit* EditDepartment = nullptr;
    QToolButton* SpeedButton3 = nullptr;  // department lookup
    QLineEdit* EditProcGoods = nullptr;   // product (task and plan-line pickers)
    QToolButton* SpeedButton1 = nullptr;  // goods lookup
    QPushButton* bt_find = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_cancel = nullptr;
    QPushButton* BtAll = nullptr;     // lines only
    QPushButton* BtNotAll = nullptr;  // lines only
    TDBGridEh* DBGrid1 = nullptr;
    TDBGrid* DBGrid2 = nullptr;           // lines only
    db::SqlQuery* AdoqFindDlt = nullptr;  // lines only

    void bt_findClick();
    // "确定" (`fromGrid`: a double click or Enter in the list that does
    // nothing on an empty list).
    void bt_okClick(bool fromGrid = false);
    void bt_cancelClick();
    void BtAllClick() { tickAll(true); }
    void BtNotAllClick() { tickAll(false); }
    void DeptLookup();
    void GoodsLookup();
    // The filter as the boxes now stand.
    PickerFilter Filter() const;

  protected:
    struct Spec {
        QString caption;
        QString objectName;
        QColor colour;
        QString dateFromCaption;
        QString dateToCaption;
        bool product = false;
        bool lines = false;
        QList<PickerColumn> listColumns;
        QList<PickerColumn> lineColumns;  // IsSelect first
        // "确定" on an empty list closes the dialog (else it does nothing).
        bool okClosesEmpty = true;
        // Enter in the list, and a double click in it, are "确定" on an
        // empty list too (else they do nothing there).
        bool enterClosesEmpty = false;
        bool dblClickClosesEmpty = false;
    };
    TProdPickerBase(Spec spec, QWidget* parent);

    void InitForm() override;
    virtual ProdStatement statement(const PickerFilter& filter) const = 0;
    virtual QString linesSql() const { return {}; }
    // Copies the outputs from the current list row.
    virtual void take() = 0;
    virtual void clearOutputs() { SelectedBillNo.clear(); }
    QString text(const char* field) const;
    double number(const char* field) const;

  private:
    void openList();
    void tickAll(bool on);
    Spec spec_;
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> linesSource_;
};

class TFrmSelectTaskBill : public TProdPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectTaskBill(QWidget* parent = nullptr);
    QString CallerTable;  // in: "GoodsProdCheck" lists tasks not fully accepted
    QString BatchNo;
    QString ProcGoodsId;
    QString ProcGoodsName;
    QString Department;
    double ProdQty = 0;

  protected:
    ProdStatement statement(const PickerFilter& filter) const override;
    QString linesSql() const override { return TaskLinesSql(); }
    void take() override;
    void clearOutputs() override;
};

class TFrmSelectProjGoodsBill : public TProdPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectProjGoodsBill(QWidget* parent = nullptr);
    QString SelectedGoodsId;
    QString SelectedGoodsName;
    QString SelectedDepartment;
    QString SelectedClerk;
    double SelectedQuantity = 0;

  protected:
    ProdStatement statement(const PickerFilter& filter) const override {
        return PlanLineListStatement(filter);
    }
    void take() override;
    void clearOutputs() override;
};

class TFrmSelectProjBill : public TProdPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectProjBill(QWidget* parent = nullptr);
    QString SelectedDepartment;

  protected:
    ProdStatement statement(const PickerFilter& filter) const override {
        return PlanListStatement(filter);
    }
    void take() override;
    void clearOutputs() override;
};

class TFrmSelectMatOutBill : public TProdPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectMatOutBill(QWidget* parent = nullptr);
    QString ProcGoodsId;
    QString ProcGoodsName;
    QString Department;

  protected:
    ProdStatement statement(const PickerFilter& filter) const override {
        return IssueListStatement(filter);
    }
    QString linesSql() const override { return IssueLinesSql(); }
    void take() override;
    void clearOutputs() override;
};

// " 选择生产验收单": acceptances (the product stock-in's 调验收单).
class TFrmSelectProdCheckBill : public TProdPickerBase {
    Q_OBJECT
  public:
    explicit TFrmSelectProdCheckBill(QWidget* parent = nullptr);
    QString ProcGoodsId;
    QString Department;
    double ProdQty = 0;

  protected:
    ProdStatement statement(const PickerFilter& filter) const override {
        return AcceptanceListStatement(filter);
    }
    void take() override;
    void clearOutputs() override;
};

}  // namespace erp::production
