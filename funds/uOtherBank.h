#pragma once

// TFrmOtherBank ("银行存取款"): a transfer of an amount from one cash or
// bank account to another, a voucher of its own ("YH") that is entered,
// saved, found, reviewed and deleted here, never changed (it is deleted and
// entered again). The posting is BankPosting's, one transaction each.

#include <QString>
#include <memory>

#include "frame/SaveKeyWindow.h"
#include "frame/uBaseD.h"
#include "platform/db/RowStamp.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp {
class TMyEdit;
class TVQExportStock;
}  // namespace erp

namespace erp::funds {

class BankPosting;

class TFrmOtherBank : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmOtherBank(QWidget* parent = nullptr);
    ~TFrmOtherBank() override;

    int EntryState = 2;     // 1 while a new transfer is entered, 2 otherwise
    QString CurrentBillNo;  // the transfer saved or found last

    QFrame* Panel1 = nullptr;  // the header
    QLineEdit* EditSum = nullptr;
    QLineEdit* EditAccount1 = nullptr;  // "转出帐户:"
    QLineEdit* EditAccount2 = nullptr;  // "转入帐户:"
    TMyEdit* EditClerk = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QLineEdit* EditRemarks = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QDateEdit* DateTime = nullptr;
    QLineEdit* EditNo = nullptr;
    QLabel* Lbcheck = nullptr;
    QPushButton* BtFind = nullptr;
    QPushButton* BtExit = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtSave = nullptr;
    QPushButton* BtDelete = nullptr;
    QPushButton* BtCheck = nullptr;
    QPushButton* BtReCheck = nullptr;

    void BtAddClick();
    void BtSaveClick();
    void BtDeleteClick();
    void BtFindClick();
    void BtCheckClick();
    void BtReCheckClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    // Shows the stored transfer `number` (find, and the read-only showing of
    // other windows). False when there is none.
    bool ShowTransfer(const QString& number);
    // The read-only showing: the transfer shown, add, delete and save off.
    bool ShowReadOnly(const QString& number);

  protected:
    void InitForm() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool headerKey(QWidget* w, int key);
    void clearHeader();
    void setReview(bool reviewed);
    void accountLookup(QLineEdit* edit);

    QString enterTime_;
    std::unique_ptr<TVQExportStock> stock_;
    std::unique_ptr<BankPosting> posting_;
    db::RowStamp shownStamp_;  // of the transfer shown, read with it
    DocumentKey saveKey_;      // of the new transfer entered (frame/core/SaveKeys.h)
    KeyedWindow keyed();
    // The window after a save stored `number`, reading nothing (the stored
    // transfer is read back afterwards, ShowSavedDocument).
    void savedAs(const QString& number);
};

}  // namespace erp::funds
