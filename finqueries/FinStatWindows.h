#pragma once

// The expense and income ledgers with their condition dialogs, the expense
// summaries and cross tables, the month-table viewers, the daily and yearly
// sales statistics, and the two period analyses (operating result with its
// detail, assets and liabilities). The figures come from
// finqueries/core/FinStats.h; these windows show them and lead on: a ledger
// row to its voucher, a summary row to its ledger, an analysis line to the
// movements or the ledger behind it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "finqueries/LedgerWindows.h"
#include "finqueries/core/FinStats.h"
#include "frame/FrmBaseCond.h"
#include "frame/uBaseQuery.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::db {
class DataSource;
}
namespace erp::zdlib {
class TZdMemTable;
}

namespace erp::finq {

// ---------------------------------------------------------------- dialogs

// Clerk, item, department and partner of the expense (income) lines.
class TFrmVoucherLineCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    QLineEdit* EditOperationer = nullptr;  // "经办人："
    QLineEdit* EditFare = nullptr;         // "费用类型：" / "收支类型："
    QLineEdit* EditDept = nullptr;         // "部门："
    QLineEdit* EditClient = nullptr;       // "往来单位："

  protected:
    TFrmVoucherLineCond(bool income, QWidget* parent);
    void BuildCondition() override;

  private:
    bool income_;
};

class TFrmFareCondDlt : public TFrmVoucherLineCond {
    Q_OBJECT
  public:
    explicit TFrmFareCondDlt(QWidget* parent = nullptr);
};

// Its dates start from the computer's clock, not the business date.
class TFrmInComeCondDlt : public TFrmVoucherLineCond {
    Q_OBJECT
  public:
    explicit TFrmInComeCondDlt(QWidget* parent = nullptr);

  protected:
    void InitForm() override;
};

// ---------------------------------------------------------------- ledgers

// A ledger of voucher lines over its view, by date; a row opens its voucher.
class TFrmVoucherLedger : public TMDIBaseQuery {
    Q_OBJECT
  public:
    QToolButton* BtLook = nullptr;  // "查看单据"
    void RunQuery() override;
    // The voucher of the current row, read-only.
    void BtLookClick();

  protected:
    TFrmVoucherLedger(const QString& view, const QString& dialog, const QStringList& sums,
                      const QStringList& kinds, bool byPrefix, const QString& lookCaption,
                      QWidget* parent);
    void InitForm() override;

  private:
    QString view_;
    QStringList kinds_;
    bool byPrefix_;
};

class TFrmFareDlt : public TFrmVoucherLedger {
    Q_OBJECT
  public:
    explicit TFrmFareDlt(QWidget* parent = nullptr);
};

class TFrmInComeDlt : public TFrmVoucherLedger {
    Q_OBJECT
  public:
    explicit TFrmInComeDlt(QWidget* parent = nullptr);
};

// Other expense lines alone (no menu item opens it).
class TFrmOutComeDlt : public TFrmVoucherLedger {
    Q_OBJECT
  public:
    explicit TFrmOutComeDlt(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- expense summaries

class TFrmFareZong : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmFareZong(QWidget* parent = nullptr);
    QToolButton* BtLook = nullptr;  // "查看明细"
    void RunQuery() override;
    // The expense ledger of the row's item (nullptr: none).
    TMDIBaseQuery* BtLookClick();

  protected:
    void InitForm() override;
};

// One row per expense item, one column per department, partner or employee.
class TFrmFareCross : public TMDIBaseQuery {
    Q_OBJECT
  public:
    ~TFrmFareCross() override;
    QToolButton* BtLook = nullptr;  // "查看明细"
    zdlib::TZdMemTable* TblMain = nullptr;
    const QList<CrossColumn>& CrossColumns() const { return columns_; }
    // The field of TblMain behind each column, in the columns' order.
    const QStringList& CrossFields() const { return fieldNames_; }
    void RunQuery() override;
    TMDIBaseQuery* BtLookClick();

  protected:
    TFrmFareCross(FareCross kind, QWidget* parent);
    void InitForm() override;

  private:
    FareCross kind_;
    QList<CrossColumn> columns_;
    QStringList fieldNames_;
    std::unique_ptr<zdlib::TZdMemTable> table_;
    std::unique_ptr<db::DataSource> tableSource_;
};

class TFrmFareDept : public TFrmFareCross {
    Q_OBJECT
  public:
    explicit TFrmFareDept(QWidget* parent = nullptr);
};

class TFrmFareDw : public TFrmFareCross {
    Q_OBJECT
  public:
    explicit TFrmFareDw(QWidget* parent = nullptr);
};

class TFrmFareOpr : public TFrmFareCross {
    Q_OBJECT
  public:
    explicit TFrmFareOpr(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- month tables

// The rows of a month table, by year and month, filtered by year and month.
class TFrmMonthTable : public TLedgerWindow {
    Q_OBJECT
  public:
    QLineEdit* EditYear = nullptr;   // "年份:", 1900 to 3000
    QLineEdit* EditMonth = nullptr;  // "月份:", 1 to 12
    QPushButton* BitBtn1 = nullptr;  // "查询"
    void BtFindClick() override;
    void RunQuery() override;
    void RunMenuQuery() override {}  // the window shows its rows when it opens
    // The up-down control of an edit (its up arrow, Up key): the number moved
    // by `step` within the edit's range; an empty edit starts from the
    // business date's year or month.
    void StepEdit(QLineEdit* edit, int step);

  protected:
    // `sumAll`: footer sums on every figure of the table; otherwise the query
    // base's own (month-end balances do not add up). `byMonth`: the rows by
    // year and month; otherwise in the order the database reads them.
    TFrmMonthTable(const QString& table, bool sumAll, bool byMonth, QWidget* parent);
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString table_;
    bool sumAll_;
    bool byMonth_;
    QueryCondition filter_;
};

class TFrmMonStat : public TFrmMonthTable {
    Q_OBJECT
  public:
    explicit TFrmMonStat(QWidget* parent = nullptr);
};

class TFrmMonGainStat : public TFrmMonthTable {
    Q_OBJECT
  public:
    explicit TFrmMonGainStat(QWidget* parent = nullptr);
};

class TFrmMonAcctStat : public TFrmMonthTable {
    Q_OBJECT
  public:
    explicit TFrmMonAcctStat(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- sales statistics

class TFrmDayStat : public TLedgerWindow {
    Q_OBJECT
  public:
    explicit TFrmDayStat(QWidget* parent = nullptr);
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QPushButton* BtClear = nullptr;  // "清除"
    QToolButton* BtChart = nullptr;  // " 图形(&C)"
    void BtFindClick() override;
    void RunQuery() override;
    void RunMenuQuery() override {}
    void BtClearClick();
    void BtChartClick();

  protected:
    void InitForm() override;
};

class TFrmMonSaleStat : public TLedgerWindow {
    Q_OBJECT
  public:
    explicit TFrmMonSaleStat(QWidget* parent = nullptr);
    QToolButton* BtChart = nullptr;
    void RunQuery() override;
    void RunMenuQuery() override {}
    void BtChartClick();

  protected:
    void InitForm() override;
};

// ---------------------------------------------------------------- period analyses

// A statement of lines for a period, computed afresh by "查询".
class TFrmPeriodStatement : public TLedgerWindow {
    Q_OBJECT
  public:
    QDateEdit* DateFrom = nullptr;   // "日期从："
    QDateEdit* DateTo = nullptr;     // "到"
    QPushButton* BitBtn1 = nullptr;  // "查询"
    QToolButton* BtLook = nullptr;
    // The caption of the current line (empty: none).
    QString CurrentItem() const;

    void BtFindClick() override;
    void RunQuery() override;
    void RunMenuQuery() override {}

  protected:
    TFrmPeriodStatement(const QString& lookCaption, QWidget* parent);
    void InitForm() override;
    virtual QList<StatLine> Compute(const QDate& from, const QDate& to) = 0;
};

class TFrmMonGainDlt;

class TFrmMonGainStat1 : public TFrmPeriodStatement {
    Q_OBJECT
  public:
    explicit TFrmMonGainStat1(QWidget* parent = nullptr);
    // "明细帐本(&L)": the detail of the current line (nullptr: none).
    TFrmMonGainDlt* BtLookClick();

  protected:
    QList<StatLine> Compute(const QDate& from, const QDate& to) override;
};

class TFrmMonGainDlt : public TLedgerWindow {
    Q_OBJECT
  public:
    explicit TFrmMonGainDlt(QWidget* parent = nullptr);
    QToolButton* BtLook = nullptr;  // "查看单据(&L)"
    // The movements of a line; false when the caption names none (the rows stay).
    bool ShowLine(const QString& caption, const QDate& from, const QDate& to);
    void RunMenuQuery() override {}
    void BtLookClick();

  protected:
    void InitForm() override;
};

class TFrmMonAcctStat1 : public TFrmPeriodStatement {
    Q_OBJECT
  public:
    explicit TFrmMonAcctStat1(QWidget* parent = nullptr);
    // "明细帐本": the ledger behind the current line (nullptr: none).
    TFrmBaseD* BtLookClick();

  protected:
    QList<StatLine> Compute(const QDate& from, const QDate& to) override;
};

// Registers the windows and dialogs (app/main.cpp) and the chart of the rankings.
void RegisterFinStatForms();

}  // namespace erp::finq
