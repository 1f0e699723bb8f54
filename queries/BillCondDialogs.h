#pragma once

// The nine condition dialogs of the document browser, on the condition
// dialog base: dates first, then one condition per filled edit.
//   TFrmOutCondDlt1   sales deliveries and returns: number, customer,
//                     salesman, warehouse (a line of it), department
//   TFrmInCondDlt1    receipts and purchase returns: the same with supplier
//   TFrmOutOrderCond1 sales orders and quotations: number, customer,
//                     salesman, department
//   TFrmInOrderCond1  purchase orders and quotations: the same with supplier
//   TFrmMoveCondDlt1  transfers: number, warehouse out, warehouse in
//   TFrmStockCondDlt1 other receipts and issues, stocktaking: number, warehouse
//   TFrmProdInCond1   production receipts, material issues and returns:
//                     number, department (contained), warehouse
//   TFrmMixCond1      mix bills: number or reference number, product, clerk
//   TFrmProjectCond1  plans and tasks: number or reference number,
//                     department (contained), clerk

#include <QString>

#include "frame/FrmBaseCond.h"

class QLineEdit;

namespace erp::queries {

class TFrmBillCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    enum class Variant { Out, In, OutOrder, InOrder, Move, Stock, ProdIn, Mix, Project };
    explicit TFrmBillCond(Variant variant, QWidget* parent = nullptr);

    // The kind's line table (the warehouse conditions look for a line).
    QString DetailTable;

    QLineEdit* EditBillNo = nullptr;
    QLineEdit* EditClient = nullptr;  // or EditSupplier
    QLineEdit* EditOperationer = nullptr;
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditStorage1 = nullptr;
    QLineEdit* EditStorage2 = nullptr;
    QLineEdit* EditDept = nullptr;
    QLineEdit* EditProcGoods = nullptr;
    QLineEdit* EditClerk = nullptr;

    Variant variant() const { return variant_; }

  protected:
    void BuildCondition() override;

  private:
    QueryCondition storageFilter(const QLineEdit* edit, const QString& column) const;
    Variant variant_;
};

// Registers the nine dialogs by class name.
void RegisterBillCondDialogs();

}  // namespace erp::queries
