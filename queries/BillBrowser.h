#pragma once

// TFrmQryBill "业务单据": the browser of the goods documents, one kind at a
// time (queries/core/BillKinds.h), chosen in CmbType and selected by the
// kind's condition dialog ("查询条件"); the documents above, the lines of the
// current one below, "单据数量:" with their count. It reviews and unreviews
// the current document or every listed one (one transaction, all or none),
// red-reverses the current document (queries/core/BillReversal.h), prints,
// previews and exports the list and keeps the user's layouts of both grids.
// After a review or a reversal the touched rows are updated in place; the
// listing is not run again.
// An operator who browses only his own documents lists only those.

#include <QString>
#include <memory>

#include "frame/uBaseQuery.h"
#include "queries/core/BillKinds.h"

class QAction;
class QComboBox;
class QLabel;
class QToolButton;

namespace erp {
class TVQExportStock;
}

namespace erp::queries {

class TFrmQryBill : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmQryBill(QWidget* parent = nullptr);
    ~TFrmQryBill() override;

    // Fields of the chosen kind.
    QString MasterTable;  // also the upper grid's layout code
    QString DetailTable;  // also the lower grid's layout code
    QString ModuleId;     // rights of review, unreview and reversal
    QString KindCaption;  // "单据查询--销售订单": the window title, printed
    QString NewBillNo;    // the number of the last reversing document

    QComboBox* CmbType = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LbBillQty = nullptr;
    QToolButton* BtCheck = nullptr;
    QToolButton* BtReCheck = nullptr;
    QToolButton* BtAllCheck = nullptr;
    QToolButton* BtAllReCheck = nullptr;
    QToolButton* BtChong = nullptr;
    TDBGridEh* DBGridEh2 = nullptr;
    db::SqlQuery* AdoqBillMast = nullptr;  // the upper list (ADOQueryBill)
    db::SqlQuery* AdoqBillDlt = nullptr;
    QAction* N3 = nullptr;  // "上表格控制"
    QAction* N5 = nullptr;  // "下表格控制"

    const BillKind& Kind() const { return *kind_; }
    void SetKind(int index);

    // Handlers.
    void CmbTypeClick();
    void BtFindClick() override;
    void RunQuery() override;
    void BtCheckClick();
    void BtReCheckClick();
    void BtAllCheckClick();
    void BtAllReCheckClick();
    void BtChongClick();
    void N1Click() override;
    void N4Click() override;
    void N2Click() override;
    void UpperLayoutClick();
    void LowerLayoutClick();

    // The print report of the list (heading: the report title, the kind caption, the dates).
    std::unique_ptr<TZdPrintGrid> ListReport() const;

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    void readLines();
    void showCount();
    void buildLowerColumns();
    QString currentNumber() const;
    // What the own-documents rule compares Operator with for this kind.
    QString OwnOperatorValue() const;
    void review(bool reviewed, bool all);
    // Sets a column of the listed rows whose numbers are in `numbers` in place.
    void updateRows(const QStringList& numbers, const QString& column, const QVariant& value);

    const BillKind* kind_ = nullptr;
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> linesSource_;
    std::unique_ptr<TVQExportStock> stock_;
    bool walking_ = false;
};

}  // namespace erp::queries
