#pragma once

// TTradeBillForm: what the purchase receipt (TFrmBillIn) and the sales issue
// (TFrmBillOut) share on top of the goods document base: the partner,
// warehouse, clerk, department and invoice header with its lookups and keys,
// the payment footer (amount, account, discount amount, "pay all"), the
// partner's open balance, the reference-price and partner buttons, the line
// amount handlers, the line defaults, showing a stored document and its
// master print data. The two forms differ only in the partner side (supplier
// or customer), their own tables and texts, and a few handlers of their own.
//
// Posting is headless (TradePosting.h): the form gathers its
// header into the posting's header struct and hands the lines over.

#include <QString>
#include <QStringList>
#include <memory>

#include "trade/core/TradePosting.h"
#include "frame/uMDIBaseBill.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}

namespace erp::trade {

class TTradeBillForm : public TMDIBaseBill {
    Q_OBJECT
  public:
    enum class Side { Purchase, Sales };
    explicit TTradeBillForm(Side side, QWidget* parent = nullptr);
    ~TTradeBillForm() override;

    Side side() const { return side_; }
    bool isSales() const { return side_ == Side::Sales; }
    TradeKind kind() const { return isSales() ? TradeKind::Issue : TradeKind::Receipt; }
    // The headless posting of this window (after InitForm).
    TradePosting* Posting() const { return posting_.get(); }

    // ---- header (Panel2)
    TBillDateEdit* DateTime = nullptr;
    TMyEdit* EditPartner = nullptr;  // "EditSupplier" / "EditClient": code in Hint(), name as text
    TMyEdit* EditStorage = nullptr;
    TMyEdit* EditOperationer = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QComboBox* CmbPiao = nullptr;
    QLineEdit* EditZhe = nullptr;
    QLineEdit* EditDept = nullptr;
    QLabel* LbNotpay = nullptr;  // "Label13" / "Label15"
    QLineEdit* EditNotpay = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // clerk
    QToolButton* SpeedButton2 = nullptr;  // partner
    QToolButton* SpeedButton3 = nullptr;  // warehouse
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
    QToolButton* BtData = nullptr;
    QToolButton* Btprice = nullptr;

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

    // ---- handlers
    void BtAddClick() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    virtual void BtOrderClick();
    virtual void BtPayProcClick();
    void BtDataClick();
    void BtpriceClick();
    void BtAllPayClick();
    void PopupMenu4Popup();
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

    // What the header holds, as the posting wants it.
    QString partnerCode() const;
    QString partnerText() const;
    QString storageCode() const;
    QString clerkCode() const;
    QString clerkText() const;
    // The pay (or receive) amount; an empty edit is 0.
    double payAmount() const;
    // A number edit's value (empty or unreadable: 0).
    static double editValue(const QLineEdit* edit);

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The texts and tables of each side.
    struct SideTexts {
        QString masterTable, detailTable;
        QString needPartner;      // "请首先选择供应商!" ...
        QString needBill;         // "请首先选择进货单!" ...
        QString owedLabel, prepaidLabel;
        QString partnerLookup;    // "TFrmFindSupplier" / "TFrmFindClient"
        QString partnerDetail;    // "TFrmSupplierDetail" / "TFrmClientDetail"
        QString reportClass, printView, helpPage;
    };
    const SideTexts& texts() const { return texts_; }

    // The header's grid (rows of label and edit pairs); a form adds its own.
    QGridLayout* HeaderGrid() const { return headerGrid_; }
    // A form's own clearing of header edits (browse and add).
    virtual void ClearHeader();
    // What the header and footer edits hold, for the posting.
    virtual void FillHeader(TradeHeader& header) const;
    // Shows a refusal of the posting's checks as its kind says.
    void ShowRefusal(const TradeRefusal& refusal);
    // A sales form's price handler replaces the shared one on Price.
    virtual void BindLineHandlers(db::DataSet& lines);
    // The master print statement (ADOqPrint) of the form.
    virtual void BuildMasterPrintSql() = 0;
    // Sets ADOqPrint to one row for the shown number: the form's own print
    // columns, then what the installed default layout reads besides, over the
    // master joined with its lines, the clerk, the warehouse and the partner,
    // grouped by the form's columns (groupBy); reopens partnerRow on the
    // partner shown.
    void SetMasterPrintSql(const QString& columns, const QString& groupBy,
                           db::SqlQuery& partnerRow);
    // A sales form adds its delivery address from the chosen order.
    virtual void AfterOrderChosen(QDialog* picker) { (void)picker; }

    // Appends the ticked lines of an order picker (its AdoqFindDlt).
    void AppendOrderLines(db::DataSet& picked, const QString& orderNo);
    // Runs a lookup dialog of the master-data part by class name for a header
    // edit (its text pre-fills the search; the edit is read-only while the
    // dialog is up); false when it is not there or nothing was chosen.
    bool RunCodeLookup(const QString& lookupClass, QLineEdit* edit, QString* id, QString* name);
    // Key handling of the header edits (Algorithms of the header keys).
    bool HeaderKey(QWidget* edit, int key);

  private:
    void buildHeader();
    void buildFooter();
    void buildTools();
    void setLookupResult(TMyEdit* edit, const QString& id, const QString& name);
    void showPartnerBalance(const QString& code, const QString& text);

    Side side_;
    SideTexts texts_;
    std::unique_ptr<TradePosting> posting_;
    QGridLayout* headerGrid_ = nullptr;
};

}  // namespace erp::trade
