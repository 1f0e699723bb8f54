#pragma once

// The parameter dialog "系统设置" (TFrmParameter): the account set's company
// data, decimals, tax rate and switches of the document forms (the AcctInfo
// row), checked before they are written and reloaded into the run-time
// settings at once; and the page that fills in the missing mnemonic codes of
// goods, suppliers and customers. The work is admin/core/Parameters.

#include "frame/uBaseD.h"
#include "frame/uDMData.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace erp::admin {

class TFrmParameter : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmParameter(QWidget* parent = nullptr);

    QLabel* Lbdate = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "基本设置": CorpName, LawMan, Bank, BankNo, TaxNo, Tel, PostCode, Addr.
    QLineEdit* DBEdit1 = nullptr;
    QLineEdit* DBEdit2 = nullptr;
    QLineEdit* DBEdit3 = nullptr;
    QLineEdit* DBEdit4 = nullptr;
    QLineEdit* DBEdit5 = nullptr;
    QLineEdit* DBEdit6 = nullptr;
    QLineEdit* DBEdit7 = nullptr;
    QLineEdit* DBEdit8 = nullptr;
    // "其他设置".
    QComboBox* DBComboBox1 = nullptr;      // QuantDeci
    QComboBox* DBComboBox2 = nullptr;      // PriceDeci
    QComboBox* DBComboBox3 = nullptr;      // SumDeci
    QLineEdit* DBNumberEditEh1 = nullptr;  // TaxRate, percent
    QLineEdit* DBEdit10 = nullptr;         // ReportTitle
    QLineEdit* DBNumberEditEh2 = nullptr;  // BillLen
    QComboBox* DBComboBox4 = nullptr;      // SelPrice
    QCheckBox* DBCheckBox1 = nullptr;      // IfExcess
    QCheckBox* DBCheckBox2 = nullptr;      // IfBackup
    QCheckBox* DBCheckBox3 = nullptr;      // IfAlert
    QCheckBox* DBCheckBox4 = nullptr;      // IfTaxPrice
    QCheckBox* DBCheckBox5 = nullptr;      // IfAutoOrd
    QCheckBox* DBCheckBox6 = nullptr;      // IsBrow
    QCheckBox* ChkBarcode = nullptr;       // IsBarcode
    QCheckBox* DBCheckBox7 = nullptr;      // IsOtherUnit
    QCheckBox* DBCheckBox8 = nullptr;      // IsNoHint
    QCheckBox* DBCheckBox9 = nullptr;      // IsSelAcct
    // "拼音五笔".
    QCheckBox* ChkGoods = nullptr;
    QCheckBox* ChkSupplier = nullptr;
    QCheckBox* ChkClient = nullptr;
    QPushButton* Button1 = nullptr;  // "生成拼音五笔码"
    QProgressBar* Pb1 = nullptr;
    QPushButton* BtSave = nullptr;   // "确认"
    QPushButton* BtClose = nullptr;  // "退出"

    void BtSaveClick();
    void BtCloseClick();
    void Button1Click();

  protected:
    void InitForm() override;

  private:
    void showRow();
    // The row as the controls hold it; empty `refusal` when every number reads.
    AcctInfoRow editedRow(QString* refusal) const;
    AcctInfoRow row_;
    bool initialised_ = false;
};

}  // namespace erp::admin
