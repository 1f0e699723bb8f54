#pragma once

// TTradeBillForm: what the purchase and sales documents (receipt, issue,
// orders, quotations) share on top of the goods document base: the partner,
// warehouse, clerk and department header with its lookups and keys, the
// payment footer (amount, account, "pay all"), the partner's open balance,
// the reference-price and partner buttons, the line amount handlers, the line
// defaults, showing a stored document, its master print data, and the one
// way another window fills a new document (BeginAdd, the header setters,
// AppendLine). Which of these a document has, and the names of its controls,
// follow its TradeDoc; the invoice type, whole discount, discount amount and
// payment history belong to the receipt and the issue only.
//
// The receipt's and issue's posting is headless (TradePosting.h): the form
// gathers its header into the posting's header struct and hands the lines
// over. The other documents bring their own store and override the save,
// delete and modify steps.

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>

#include "frame/BillDateEdit.h"
#include "frame/core/LineAmounts.h"
#include "frame/uMDIBaseBill.h"
#include "trade/core/TradePosting.h"
#include "trade/core/TradeStatements.h"

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}  // namespace erp

namespace erp::trade {

// The documents built on the trade form base.
enum class TradeDoc {
    Receipt,
    Issue,
    OrderIn,
    OrderOut,
    QuoteIn,
    QuoteOut,
    ReturnIn,
    ReturnOut,
    InvoiceIn,
    InvoiceOut
};

class TTradeBillForm : public TMDIBaseBill {
    Q_OBJECT
  public:
    enum class Side { Purchase, Sales };
    explicit TTradeBillForm(TradeDoc doc, QWidget* parent = nullptr);
    ~TTradeBillForm() override;

    TradeDoc doc() const { return doc_; }
    Side side() const { return side_; }
    bool isSales() const { return side_ == Side::Sales; }
    // The partner side's kind (the look-ups of prices and balances).
    TradeKind kind() const { return isSales() ? TradeKind::Issue : TradeKind::Receipt; }
    // The receipt and the issue (stock-moving, with the invoice and payment footer).
    bool isPosting() const { return doc_ == TradeDoc::Receipt || doc_ == TradeDoc::Issue; }
    bool isInvoice() const { return doc_ == TradeDoc::InvoiceIn || doc_ == TradeDoc::InvoiceOut; }
    // The quotations' and invoices' stock menu keeps its captions: their
    // lines name no warehouse, and the forms fill none of its items.
    void PopupMenu4Popup() override;
    // The headless posting of this window (receipt and issue, after InitForm).
    TradePosting* Posting() const { return posting_.get(); }

    // ---- filling a new document from another window (conversions, take-over)
    // Clicks "新增"; true when the window then holds a new, empty document
    // (false when the add was refused, or when the document the window was
    // entering could not be saved first and is still there).
    bool BeginAdd();
    void SetPartner(const QString& code, const QString& name);
    void SetClerk(const QString& code, const QString& name);
    void SetStorage(const QString& code, const QString& name);
    void SetOriginal(const QString& text);
    // Puts `values` (line column -> value; columns the lines lack are left
    // out) into the current line when it has no goods, else into a new line.
    // With `defaults` the line's defaults (FillLineDefaults) come first and
    // `values` then override them. With `amounts` the Quantity handler then
    // runs on the quantity's text (amounts, tax, second unit); the line is
    // posted.
    void AppendLine(const QVariantMap& values, bool defaults = false, bool amounts = true);

    // ---- header (Panel2)
    TBillDateEdit* DateTime = nullptr;
    TMyEdit* EditPartner = nullptr;  // "EditSupplier" / "EditClient": code in Hint(), name as text
    TMyEdit* EditStorage = nullptr;
    TMyEdit* EditOperationer = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QComboBox* CmbPiao = nullptr;
    QLineEdit* EditZhe = nullptr;
    QLineEdit* EditDept = nullptr;
    // Each of the following is there when the document has it (else nullptr):
    // CmbPiao, EditZhe, EditDecSum, BtPayProc (receipt and issue); EditStorage
    // and SpeedButton3 (not the quotations); EditPay, EditAccount,
    // SpeedButton4, BtAllPay, LbNotpay, EditNotpay (not the quotations).
    QLabel* LbNotpay = nullptr;  // "Label13" / "Label15"
    QLineEdit* EditNotpay = nullptr;
    QToolButton* SpeedButton1 = nullptr;     // clerk
    QToolButton* SpeedButton2 = nullptr;     // partner
    QToolButton* SpeedButton3 = nullptr;     // warehouse (named as the document names it)
    QToolButton* SpeedButtonDept = nullptr;  // "SpeedButton6" / "SpeedButton5"
    // ---- footer (Panel4)
    QLineEdit* Edit3 = nullptr;  // tax total
    QLineEdit* EditPay = nullptr;
    QLineEdit* EditAccount = nullptr;
    QToolButton* SpeedButton4 = nullptr;  // account
    QLineEdit* EditDecSum = nullptr;
    QPushButton* BtAllPay = nullptr;
    // ---- tool bar (Panel5)
    QToolButton* BtPayProc = nullptr;  // "BtPayProc" / "BtGetProc"
    QToolButton* BtData = nullptr;     // the partner's details
    QToolButton* Btprice = nullptr;
    // ---- menus of the line columns (orders, quotations, invoices)
    // The price column's menu: "进货价" (a sales order or quotation lists
    // the sales prices before it); its items do nothing.
    QMenu* PopupMenu3 = nullptr;
    // The stock menu's further items "进货订购数量:" and "销售订出数量:"
    // (only the orders fill them in).
    QAction* NOrdIn = nullptr;
    QAction* NOrdOut = nullptr;

    // ---- steps of the base
    // The checks before the save (the header gathered into the posting's
    // header; the refusal shown as its kind says).
    bool ValidateBill() override;
    // The save and delete run the headless posting's steps.
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void EnterBrowseState() override;
    void ShowBill() override;
    void BuildPrintSql() override;
    void FillLineDefaults() override;
    bool CanDeleteBill() override;
    void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Leaving the Quantity column of goods going out (issue, purchase
    // return): the stock warning; the line stays as typed.
    void DBGrid1ColExit();

    // ---- handlers
    void BtAddClick() override;
    // The base's save (after leavePartnerEditFirst); the balance beside the
    // saved document is emptied.
    void BtSaveClick() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void BtFindClick() override;
    virtual void BtOrderClick();
    virtual void BtPayProcClick();
    void BtDataClick();
    void BtpriceClick();
    void BtAllPayClick();
    // Header lookups (the buttons, also "+"/F5 in their edits).
    void SpeedButton1Click();  // clerk
    void SpeedButton2Click();  // partner
    void SpeedButton3Click();  // warehouse
    void SpeedButtonDeptClick();
    void SpeedButton4Click();  // account
    // Leaving header edits.
    virtual void EditPartnerExit();
    void EditStorageExit();
    void EditAccountExit();
    void EditZheExit();

    // ---- line field handlers (AdoqBillDlt)
    // Quantity, Price, Rebate and TaxRate: the amounts of the line.
    void AdoqBillDltQuantitySetText(db::Field& field, const QString& text);
    void AdoqBillDltSumsSetText(db::Field& field, const QString& text);
    void AdoqBillDltQtyUnitSetText(db::Field& field, const QString& text);
    void AdoqBillDltStorageNoSetText(db::Field& field, const QString& text);

    // The line arithmetic of this document (the invoices' tax without the discount).
    LineAmountSettings LineArithmetic() const;

    // What the header holds, as the posting wants it.
    QString partnerCode() const;
    QString partnerText() const;
    QString storageCode() const;
    QString clerkCode() const;
    QString clerkText() const;
    // The date, partner, clerk, own number and department of the header (the
    // number and the department as typed).
    template <class Header>
    void readPartyHeader(Header& h) const {
        h.Dates = DateTime->date();
        h.PartnerId = partnerCode();
        h.PartnerName = partnerText();
        h.ClerkId = clerkCode();
        h.ClerkName = clerkText();
        h.OriginalNo = EditOriginal->text();
        h.Department = EditDept->text();
    }
    // A number edit's value (empty or unreadable: 0).
    static double editValue(const QLineEdit* edit);
    // A text column of the current master row as stored (empty when absent or null).
    static QString storedText(const db::DataSet& master, const char* column);

  protected:
    void InitForm() override;

    // The texts, tables and controls of each document.
    struct SideTexts {
        QString masterTable, detailTable;
        QString partnerColumn;  // "Supplier" / "Client"
        QString partnerLabel, clerkLabel;
        QString storageLabel = QStringLiteral("仓  库:");
        QString originalLabel = QStringLiteral("票  号:");
        bool clerk = true;          // EditOperationer and EditDept with their buttons
        bool businessMonth = true;  // the master list starts with the business month
        QString storageButton, deptButton, dataButton;  // object names
        QString payLabel, accountLabel, payHint;
        QString owedCaption;   // the balance label's first caption
        bool invoice = false;  // CmbPiao, EditZhe, EditDecSum, BtPayProc
        bool payment = false;  // EditPay, EditAccount, SpeedButton4, BtAllPay, the balance
        bool storage = false;  // EditStorage, its button, the lines' warehouse
        QString needPartner;   // "请首先选择供应商!" ...
        QString needBill;      // "请首先选择进货单!" ...
        QString owedLabel, prepaidLabel;
        QString partnerLookup;  // "TFrmFindSupplier" / "TFrmFindClient"
        QString partnerDetail;  // "TFrmSupplierDetail" / "TFrmClientDetail"
        QString reportClass, printView, helpPage;
    };
    const SideTexts& texts() const { return texts_; }

    // The header's grid (rows of label and edit pairs); a form adds its own.
    QGridLayout* HeaderGrid() const { return headerGrid_; }
    // A form's own clearing of header edits (browse and add).
    virtual void ClearHeader();
    // What the header and footer edits hold, for the posting.
    virtual void FillHeader(TradeHeader& header) const;
    // The check of a button on the stored document shown (`check` gets its
    // number; a new document passes); a refusal is shown. True when refused.
    bool StoredRefused(const std::function<DocRefusal(const QString& billNo)>& check);
    // A sales form's price handler replaces the shared one on Price.
    virtual void BindLineHandlers(db::DataSet& lines);
    // The master print statement (ADOqPrint) of the form.
    virtual void BuildMasterPrintSql() = 0;
    // Sets ADOqPrint to one row for the shown number: the form's own print
    // columns over the master joined with its lines, the clerk and the
    // partner, grouped by the form's columns; reopens partnerRow on the
    // partner shown.
    void SetMasterPrintSql(const TradePrintColumns& print, db::SqlQuery& partnerRow);
    // A sales form adds its delivery address from the chosen order.
    virtual void AfterOrderChosen(QDialog* picker) { (void)picker; }

    // Appends a line per ticked row (IsSelect) of a picker's list: the
    // `columns` the row has, the quantity from `quantityColumn` when one is
    // named, then `extra`.
    void AppendTickedLines(db::DataSet& picked, std::initializer_list<const char*> columns,
                           const QString& quantityColumn, const QVariantMap& extra);
    // Appends the ticked lines of an order picker (its AdoqFindDlt).
    void AppendOrderLines(db::DataSet& picked, const QString& orderNo);
    // The questions of a posting's checks: a date after the business date
    // and, with `costPrompt`, the cost price of goods without stock.
    DocAsk CheckAsk(bool costPrompt);
    // Runs a posting's checks over the lines (the edited line posted first,
    // the grid held meanwhile) and shows a refusal; when they pass, Edit2
    // shows `total` as the checks summed it.
    bool RunLineChecks(const std::function<DocRefusal(db::DataSet&)>& checks, const double& total);
    // The keys of the header and footer edits: Esc closes the window from
    // each of them but the whole discount, which knows Enter only.
    bool HeaderKey(QWidget* edit, int key) override;
    // The price column's menu.
    QMenu* ColumnMenu(const QString& fieldName) override;
    // The partner, account or payment edit a refusal names.
    void FocusRefusedField(const QString& field) override;
    // Leaving a line's Quantity column runs DBGrid1ColExit.
    void WatchQuantityExit();

  private:
    void buildHeader();
    void buildFooter();
    void buildTools();
    // A code chosen in the partner, clerk or warehouse lookup stays in the
    // edit's text and behind it; the edit shows the name once it is left.
    static void showChosenCode(TMyEdit* edit, const QString& id);
    // The payment, the discount and its amount of the master row shown.
    void showStoredFigures();
    void showPartnerBalance(const QString& code, const QString& text);
    void showOwed(double owed);
    // A button that takes no focus (the save, "调用订单") pressed while the
    // keyboard is still in the partner edit: what leaving that edit does
    // comes first (the balance, the issue's delivery address), as the
    // typed text is then resolved as leaving would resolve it.
    void leavePartnerEditFirst();
    TradeDoc doc_;
    Side side_;
    SideTexts texts_;
    std::unique_ptr<TradePosting> posting_;
    QGridLayout* headerGrid_ = nullptr;
};

}  // namespace erp::trade
