#pragma once

// The stock ledger ("进销存明细帐", TFrmStockDlt) and the stock summary
// ledger ("进销存汇总帐", TFrmStockTotal). Each window keeps its conditions in
// a group box "查询条件" and shows the rows of its procedure
// (queries/core/StockLedger.h) as returned: its own run's rows, never another
// window's or workstation's.
//
// A goods or warehouse edit holds the name and, in its hint, the code chosen
// through its lookup; typing drops the code, and a typed text is resolved by
// code or name (goods also by barcode) or refused ("请先选择商品!",
// "请先选择仓库!"), so that no run covers all goods under a heading naming one.

#include <QDate>
#include <QString>
#include <functional>

#include "frame/uBaseQuery.h"

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace erp::stockq {

// What both ledgers share: the group box with dates, goods (code or category)
// and warehouse, "清理数据" and "查询确定".
class TStockLedgerBase : public TMDIBaseQuery {
    Q_OBJECT
  public:
    QGroupBox* GroupBox1 = nullptr;
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QLineEdit* EditGoods = nullptr;
    QRadioButton* Radio1 = nullptr;  // "按商品编码"
    QRadioButton* Radio2 = nullptr;  // "按商品类别"
    QLineEdit* EditStorage = nullptr;
    QPushButton* BtClear = nullptr;  // "清理数据"
    QPushButton* BitBtn1 = nullptr;  // "查询确定"

    static QString EditCode(const QLineEdit* edit);
    static void SetEditCode(QLineEdit* edit, const QString& code);
    static QString DatesCaption(const QDate& from, const QDate& to);

    void BtFindClick() override;
    virtual void BtClearClick();
    // The summary's menu: the business month again, nothing runs.
    void RunMenuQuery() override;

  protected:
    explicit TStockLedgerBase(QWidget* parent);
    void InitForm() override;
    // Runs the window's procedure with resolved parameters.
    virtual void RunProcedure(const QString& goods, const QString& sort,
                              const QString& storage) = 0;
    QToolButton* AddToolButton(const char* name, const QString& caption, const QString& hint);
    // Runs the window's procedure into the grid's query: the rows shown give
    // way only to those of a run that succeeds.
    void RunKeepingRows(const std::function<void()>& run);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The business month: first day to the business date.
    static QDate MonthStart();
    static QDate BusinessDate();

  private:
    void runLookup(QLineEdit* edit, const QString& formClass, bool picker);
};

class TFrmStockDlt : public TStockLedgerBase {
    Q_OBJECT
  public:
    explicit TFrmStockDlt(QWidget* parent = nullptr);
    QToolButton* BtLook = nullptr;  // "查看单据"

    // Brings the ledger up and runs it for one goods (every warehouse when
    // `storageNo` is empty). The warehouse edit takes the warehouse given;
    // with none it keeps what it holds, unless `storageGiven` (the summary
    // ledger hands over its own warehouse edit, also an empty one). The radio
    // buttons stay. The caller has asked the right "FrmStockDlt"/"RBrow".
    static TFrmStockDlt* ShowGoodsLedger(const QString& goodsId, const QString& goodsName,
                                         const QString& storageNo, const QString& storageName,
                                         const QDate& from, const QDate& to,
                                         bool storageGiven = false);
    void RunLedger(const QString& goods, const QString& sort, const QString& storage);
    // Opens the current row's document read-only; false when nothing opens
    // (opening or closing row, a kind without a document window, refused).
    bool BtLookClick();
    // The menu brings the ledger up as it stands: a new window has its set-up's
    // dates, an open one keeps its dates and rows.
    void RunMenuQuery() override {}

  protected:
    void InitForm() override;
    void RunProcedure(const QString& goods, const QString& sort, const QString& storage) override;
};

class TFrmStockTotal : public TStockLedgerBase {
    Q_OBJECT
  public:
    explicit TFrmStockTotal(QWidget* parent = nullptr);
    QToolButton* BtLook = nullptr;  // "查看明细"

    // The opener of another window (the assets analysis): the window brought
    // up and run over every goods and warehouse for the dates; the edits, the
    // radio buttons and the summary stay as they are.
    static TFrmStockTotal* OpenForPeriod(const QDate& from, const QDate& to);
    // The ledger of the row's goods with these dates and this warehouse edit.
    TFrmStockDlt* BtLookClick();
    void BtClearClick() override;

  protected:
    void InitForm() override;
    void RunProcedure(const QString& goods, const QString& sort, const QString& storage) override;
};

// The document form of a stock journal number's prefix: its form class and
// module of the browse right; empty when the prefix opens nothing.
struct StockDocumentForm {
    QString formClass;
    QString moduleId;
};
StockDocumentForm StockDocumentFormOf(const QString& billNo);
// Opens a document read-only in its form (the drill-down of the queries);
// `locate`: among the form's own documents, else re-selected (see ShowOneBill).
bool OpenStockDocument(const QString& formClass, const QString& moduleId, const QString& billNo,
                       bool locate = false);

}  // namespace erp::stockq
