#pragma once

// The receivable, payable and money ledger windows: by document (TFrmGetNot,
// TFrmPayNot), summaries (TFrmGet, TFrmPay) and statements (TFrmGetClientDlt,
// TFrmPaySupplierDlt), aging (TFrmGetAge, TFrmPayAge), the cash and bank
// journal (TFrmBankDlt) and balances (TFrmOtherAccount). Each is a query
// window whose conditions stand in its own group box "查询条件"; the
// statements and the journal read their lines from TmpGetDlt under a run of
// their own (finqueries/core/Ledgers.h).

#include <QDate>
#include <QString>

#include "finqueries/core/Ledgers.h"
#include "frame/uBaseQuery.h"

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace erp::finq {

// A query window with a condition group box.
class TLedgerWindow : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TLedgerWindow(QWidget* parent = nullptr);
    QGroupBox* GroupBox1 = nullptr;  // "查询条件"

    // The code chosen through a lookup edit (its hint); empty when typed.
    static QString EditCode(const QLineEdit* edit);
    static void SetEditCode(QLineEdit* edit, const QString& code);
    // "日期: 从" + from + " 到 " + to (`prefix` "到限日期" for the by-document list).
    static QString DatesCaption(const QDate& from, const QDate& to,
                                const QString& prefix = QStringLiteral("日期"));

  protected:
    // Controls placed on the group box's next row / next column.
    QDateEdit* AddDate(const QString& name, const QString& label);
    // A lookup edit with its button: a TFrmFindCode (name in, code in the
    // hint) or, with `picker`, a CategoryPicker (category name and code).
    QLineEdit* AddLookup(const QString& name, const QString& label, const QString& buttonName,
                         const QString& formClass, bool picker = false);
    // After the edit's lookup the focus goes into the edit; without this the
    // focus stays where it was (the lookup buttons take none).
    static void FocusAfterLookup(QLineEdit* edit);
    QRadioButton* AddRadio(const QString& name, const QString& caption);
    QPushButton* AddButton(const QString& name, const QString& caption);
    QToolButton* AddToolButton(const char* name, const QString& caption, const QString& hint);
    void NextRow();
    // Entering one edit empties the other (partner or category, never both).
    void Exclusive(QLineEdit* a, QLineEdit* b);
    // Opens ADOQueryBill on a computed statement (footers over its rows).
    void OpenComputed(const LedgerSql& sql);
    void runLookup(QLineEdit* edit);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The query base's set-up, then the condition keys wired (below).
    void InitForm() override;
    // The controls whose Esc closes the window, besides the grid: every edit
    // and date of the conditions; a window that closes from fewer wires those.
    virtual void WireConditionKeys() { WireFormKeysOfEdits(); }

  private:
    QGridLayout* grid_ = nullptr;
    int row_ = 0;
    int col_ = 0;
};

// ---------------------------------------------------------------- by document

class TFrmOpenDocs : public TLedgerWindow {
    Q_OBJECT
  public:
    QLineEdit* EditPartner = nullptr;  // EditClient / EditSupplier
    QLineEdit* EditSort = nullptr;     // EditClientSort / EditSupplierSort
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QRadioButton* Radio1 = nullptr;  // "全部"
    QRadioButton* Radio2 = nullptr;  // "仅欠收" / "仅欠付"
    QRadioButton* Radio3 = nullptr;  // "仅已收" / "仅已付"
    QPushButton* BitBtn1 = nullptr;  // "查询"
    QToolButton* BtLook = nullptr;   // "查看单据"

    LedgerSide Side() const { return side_; }
    // The state list shown (OpenState::Opening until the first "查询").
    OpenState State() const { return state_; }

    void BtFindClick() override;
    void RunQuery() override;
    void RunMenuQuery() override {}  // the opening list runs with the window
    void RadioClick();
    // An opener's partner (aging): the condition on the view's partner column
    // and the name in the partner edit, before the window is shown.
    void ForPartner(const QString& code, const QString& name);

  protected:
    TFrmOpenDocs(LedgerSide side, QWidget* parent);
    void InitForm() override;
    // Esc closes the window from the partner and category edits only.
    void WireConditionKeys() override;
    QString condText() const;

  private:
    LedgerSide side_;
    OpenState state_ = OpenState::Opening;
};

class TFrmGetNot : public TFrmOpenDocs {
    Q_OBJECT
  public:
    explicit TFrmGetNot(QWidget* parent = nullptr);
};

class TFrmPayNot : public TFrmOpenDocs {
    Q_OBJECT
  public:
    explicit TFrmPayNot(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- statements

class TFrmPartnerStatement : public TLedgerWindow {
    Q_OBJECT
  public:
    ~TFrmPartnerStatement() override;
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QLineEdit* EditPartner = nullptr;  // EditClient / EditSupplier
    QPushButton* BtClear = nullptr;    // "清理数据"
    QPushButton* BitBtn1 = nullptr;    // "查询确定"
    QToolButton* BtLook = nullptr;     // "查看单据(&L)"
    const QString& RunId() const { return runId_; }

    void BtFindClick() override;
    void BtClearClick();
    // Fills the statement of the partner `code` for the window's dates; false
    // (and "统计失败,请重新统计！") when the fill fails: the lines shown stay.
    bool Fill(const QString& code);

  protected:
    TFrmPartnerStatement(LedgerSide side, QWidget* parent);
    void InitForm() override;
    bool FormClose() override;

  private:
    LedgerSide side_;
    QString runId_;
};

class TFrmGetClientDlt : public TFrmPartnerStatement {
    Q_OBJECT
  public:
    explicit TFrmGetClientDlt(QWidget* parent = nullptr);
};

class TFrmPaySupplierDlt : public TFrmPartnerStatement {
    Q_OBJECT
  public:
    explicit TFrmPaySupplierDlt(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- summaries

class TFrmPartnerSummary : public TLedgerWindow {
    Q_OBJECT
  public:
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QLineEdit* EditPartner = nullptr;
    QLineEdit* EditSort = nullptr;
    QRadioButton* Rb1 = nullptr;  // "仅欠收"
    QRadioButton* Rb2 = nullptr;  // "全  部"
    QPushButton* BtClear = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "查询确定"
    QToolButton* BtLook = nullptr;   // "查看明细"

    void BtFindClick() override;
    // The menu's opening: all partners from the start date to the business date.
    void RunMenuQuery() override;
    void RunQuery() override;
    void BtClearClick();
    // The current row's statement for the summary's dates (nullptr: none).
    TFrmPartnerStatement* BtLookClick();
    // Other openers (assets and liabilities): all partners for these dates.
    void ShowFor(const QDate& from, const QDate& to);

  protected:
    TFrmPartnerSummary(LedgerSide side, QWidget* parent);
    void InitForm() override;

  private:
    LedgerSide side_;
    QueryCondition partner_;
};

class TFrmGet : public TFrmPartnerSummary {
    Q_OBJECT
  public:
    explicit TFrmGet(QWidget* parent = nullptr);
};

class TFrmPay : public TFrmPartnerSummary {
    Q_OBJECT
  public:
    explicit TFrmPay(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- aging

class TFrmPartnerAge : public TLedgerWindow {
    Q_OBJECT
  public:
    QLineEdit* EditPartner = nullptr;
    QLineEdit* EditSort = nullptr;
    QLineEdit* EditOpr = nullptr;    // "业务员："
    QPushButton* BitBtn1 = nullptr;  // "查询确定"

    void BtFindClick() override;
    void RunQuery() override;
    void RunMenuQuery() override;
    // A double click: the partner's open documents (nullptr: none).
    TFrmOpenDocs* DBGridEh1DblClick();

  protected:
    TFrmPartnerAge(LedgerSide side, QWidget* parent);
    // Runs the opening list.
    void InitForm() override;
    // Esc closes the window from the partner and category edits, not from
    // the salesman's.
    void WireConditionKeys() override;

  private:
    void openingList();
    LedgerSide side_;
    QueryCondition partner_;
    QString operationer_;
    bool bySalesman_ = false;
    int partnerLimit_ = 0;
    // The opening list reads this many partners; "查询" reads all.
    static constexpr int kOpeningPartners = 100;
};

class TFrmGetAge : public TFrmPartnerAge {
    Q_OBJECT
  public:
    explicit TFrmGetAge(QWidget* parent = nullptr);
};

class TFrmPayAge : public TFrmPartnerAge {
    Q_OBJECT
  public:
    explicit TFrmPayAge(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- cash and bank

class TFrmBankDlt : public TLedgerWindow {
    Q_OBJECT
  public:
    ~TFrmBankDlt() override;
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QLineEdit* EditAccount = nullptr;  // "帐户：" (a code)
    QPushButton* BtClear = nullptr;    // "清理数据"
    QPushButton* BitBtn1 = nullptr;    // "查询确定"
    QPushButton* Caculate = nullptr;   // "计算器"
    QToolButton* BtLook = nullptr;     // "查看单据"
    const QString& RunId() const { return runId_; }

    explicit TFrmBankDlt(QWidget* parent = nullptr);
    void BtFindClick() override;
    void RunMenuQuery() override {}  // nothing until the user asks
    void BtClearClick();
    void SpeedButton3Click();
    // Other openers: the journal of `account` for these dates.
    bool ShowAccount(const QString& account, const QDate& from, const QDate& to);

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    bool fill(const QString& account);
    QString runId_;
};

class TFrmOtherAccount : public TLedgerWindow {
    Q_OBJECT
  public:
    explicit TFrmOtherAccount(QWidget* parent = nullptr);
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QPushButton* BtAdjust = nullptr;  // "余额调整"
    QToolButton* BtLook = nullptr;    // "查日记帐"
    QPushButton* Button1 = nullptr;   // "修复数据" (hidden)

    void RunQuery() override;
    void BtFindClick() override;
    void BtAdjustClick();
    TFrmBankDlt* BtLookClick();
    // "修复数据": the balances are a function of the program, nothing to rebuild.
    void Button1Click() {}

  protected:
    void InitForm() override;
};

// Registers the ledger windows (app/main.cpp).
void RegisterFinQueryForms();

}  // namespace erp::finq
