#pragma once

// The partner remarks dialogs and the detail pop-ups of a document's customer
// or supplier: the partner's contact and bank data read-only, the remarks
// editable and saved on the spot into its Client row.
//
// Opener of a pop-up (by class name through CreateForm): set the property
// "PartnerId" and fill the edits EditName, EditContact, EditTel, EditFax,
// EditAddr, EditBank, EditBankNo, EditTaxNo (QLineEdit) and EditRemarks
// (QPlainTextEdit) from the partner's row, or call LoadPartner(id), which does
// both; show it through ui::ExecModal and free it. The pop-up changes nothing
// in its opener.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace erp::master {

// "客户备注" / "供应商备注": one memo and OK / Cancel. The opener puts the
// remarks into Memo1 and, on OK, takes the text back.
class TFrmPartnerMemo : public TFrmBaseD {
    Q_OBJECT
  public:
    TFrmPartnerMemo(const QString& caption, QWidget* parent);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BtOk = nullptr;      // "确定(&O)"
    QPushButton* BtCancel = nullptr;  // "取消(&C)"
};

class TFrmClientMemo : public TFrmPartnerMemo {
    Q_OBJECT
  public:
    explicit TFrmClientMemo(QWidget* parent = nullptr);
};

class TFrmSupplierMemo : public TFrmPartnerMemo {
    Q_OBJECT
  public:
    explicit TFrmSupplierMemo(QWidget* parent = nullptr);
};

// Opens the remarks dialog of a kind over `text`; true (and `text` changed)
// when the user pressed OK.
bool EditRemarksInMemo(TFrmPartnerMemo& memo, QString& text);

class TFrmPartnerDetail : public TFrmBaseD {
    Q_OBJECT
    Q_PROPERTY(QString PartnerId MEMBER PartnerId)
  public:
    QString PartnerId;  // the Client.Id whose remarks "保存" writes

    QLineEdit* EditName = nullptr;
    QLineEdit* EditContact = nullptr;
    QLineEdit* EditTel = nullptr;
    QLineEdit* EditAddr = nullptr;
    QLineEdit* EditBank = nullptr;
    QLineEdit* EditBankNo = nullptr;
    QLineEdit* EditTaxNo = nullptr;
    QLineEdit* EditFax = nullptr;
    QPlainTextEdit* EditRemarks = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "保存"
    QPushButton* BtExit = nullptr;        // "退出(&E)"

    // Reads the partner's Client row into the edits and sets PartnerId; a
    // code that no row has leaves the edits empty. True when the row exists.
    Q_INVOKABLE bool LoadPartner(const QString& id);
    // "保存": the remarks into the row of PartnerId (no message).
    void SpeedButton1Click();

  protected:
    TFrmPartnerDetail(const QString& caption, const QString& nameLabel, QWidget* parent);
    void InitForm() override;
    // Enter in one of the read-only edits presses the default button "退出(&E)".
    void FormKeyDown(QKeyEvent* event) override;
    // The remarks dialog of the pop-up's kind.
    virtual std::unique_ptr<TFrmPartnerMemo> createMemo() = 0;
};

class TFrmClientDetail : public TFrmPartnerDetail {
    Q_OBJECT
  public:
    explicit TFrmClientDetail(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmPartnerMemo> createMemo() override;
};

class TFrmSupplierDetail : public TFrmPartnerDetail {
    Q_OBJECT
  public:
    explicit TFrmSupplierDetail(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmPartnerMemo> createMemo() override;
};

// Registers the pop-ups, the remarks dialogs and the supplier categories by
// class name (part of RegisterMasterForms).
void RegisterPartnerExtraForms();

}  // namespace erp::master
