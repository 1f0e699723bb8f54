#pragma once

// TFrmQryBill "业务单据": the browser of the goods documents, one kind at a
// time (queries/core/BillKinds.h), chosen in CmbType and selected by the
// kind's condition dialog ("查询条件"); the documents above, the lines of the
// current one below, "单据数量:" with their count. It reviews and unreviews
// the current document or every listed one (each its own change; an error
// stops the loop, the documents before it keep their mark),
// red-reverses the current document (queries/core/BillReversal.h), prints,
// previews and exports the list and keeps the user's layouts of both grids.
// After a review or a reversal the touched rows are updated in place; the
// listing is not run again.
// An operator who browses only his own documents lists only those.

#include <QString>
#include <memory>

#include "frame/SaveKeyWindow.h"
#include "frame/uBaseBillList.h"
#include "queries/core/BillKinds.h"

namespace erp::queries {

class TFrmQryBill : public TMDIBaseBillList {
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

    db::SqlQuery* AdoqBillMast = nullptr;  // the upper list (ADOQueryBill)

    const BillKind& Kind() const { return *kind_; }
    void SetKind(int index);

    // Handlers.
    void CmbTypeClick() override;
    void BtFindClick() override;
    void RunQuery() override;
    void BtChongClick() override;

  protected:
    void InitForm() override;
    QString upperLayout() const override { return MasterTable; }
    QString lowerLayout() const override { return DetailTable; }
    QString listTitle() const override { return KindCaption; }
    void readLinesOf(const QString& number) override;
    void review(bool reviewed, bool all) override;

  private:
    KeyedWindow keyed();
    const BillKind* kind_ = nullptr;
    DocumentKey key_;
    QString keySource_;  // the document reversed under the key
};

}  // namespace erp::queries
