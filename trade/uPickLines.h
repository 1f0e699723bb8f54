#pragma once

// TFrmPickLinesBase: the modal two-list picker the purchase and sales
// documents take lines from. The upper grid (DBGrid1 on ADOqFind, read-only,
// whole rows) lists documents; the lower grid (DBGrid2 on AdoqFindDlt) the
// lines of the document under the cursor, with a tick box (IsSelect). The
// lower list is the dialog's own copy: ticks and typed values stay in it and
// are never written back; moving to another document reloads it.
//
// The condition bar (Panel1) holds the dates Date1 and Date2 ("开始日期",
// "结束日期"), what a picker adds, and "查询"; below the lists (Panel2)
// "全选(&A)", "确定(&O)", "取消(&C)". Enter or a double click in the document
// list confirms; Esc in a condition or in the document list closes without a
// choice (a picker may wire further controls to the form's keys). Tab leaves
// the lines for the buttons; Esc there takes back a tick or a quantity still
// pending on the line.
//
// The pickers built on it: the order-line pickers of the receipt and the
// issue (uSelectOrder.h), the source-bill pickers of the returns and the
// un-invoiced line pickers of the invoices (uFindSourceBill.h).

#include <QString>
#include <memory>

#include "frame/uBaseD.h"
#include "trade/core/TradeQueries.h"

class QDateEdit;
class QFrame;
class QHBoxLayout;
class QPushButton;
class TDBGrid;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::trade {

class TFrmPickLinesBase : public TFrmBaseD {
    Q_OBJECT
  public:
    ~TFrmPickLinesBase() override;

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;  // the buttons below the lists
    QDateEdit* Date1 = nullptr;
    QDateEdit* Date2 = nullptr;
    QPushButton* bt_find = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_cancel = nullptr;
    QPushButton* BtAll = nullptr;
    TDBGridEh* DBGrid1 = nullptr;  // the documents
    TDBGrid* DBGrid2 = nullptr;    // the lines of the current document
    db::SqlQuery* ADOqFind = nullptr;
    db::SqlQuery* AdoqFindDlt = nullptr;

    // "查询": the documents of the conditions as they now stand.
    void bt_findClick();
    // "确定(&O)" (also a double click or Enter in the document grid): the
    // current document is chosen (Chosen) and the dialog closes with OK.
    void bt_okClick();
    // "取消(&C)": nothing is chosen and the dialog closes.
    void bt_cancelClick();
    // "全选(&A)": ticks every line of the list.
    void BtAllClick();

  protected:
    // `caption`: the window's caption; `lines`: the lines' statement, whose
    // one parameter is filled from the document list's field of that name.
    TFrmPickLinesBase(const QString& caption, const TradeStatement& lines, QWidget* parent);

    // The documents' statement of the conditions shown.
    virtual TradeStatement ListStatement() = 0;
    // Takes the current document row (none when `row` is nullptr: an empty
    // list) into the picker's answer.
    virtual void Chosen(db::SqlQuery* row) = 0;
    // Empties the answer (set-up and cancel).
    virtual void ClearAnswer() = 0;

    // The condition bar, between the dates and "查询" (a picker adds its own).
    QHBoxLayout* ConditionBar() const { return conditions_; }
    // Reloads the document list.
    void OpenList();
    // True while "查询" reloads the list (false for the list the dialog opens with).
    bool Searching() const { return searching_; }

    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool searching_ = false;
    QString caption_;
    QHBoxLayout* conditions_ = nullptr;
    std::unique_ptr<db::SqlQuery> list_;
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> listSource_;
    std::unique_ptr<db::DataSource> linesSource_;
};

}  // namespace erp::trade
