#pragma once

// The asset purchase "固定资产购入" ("GR") and disposal "固定资产清理" ("GC"):
// twin stand-alone forms of one asset, an amount and an account, entered,
// saved, found and deleted here (never changed: a wrong one is deleted and
// entered again); and the finder "单据查询" of the three asset documents.
// The form holds the posting of its kind (FixMatDocPosting) and saves and
// deletes through it (SaveVoucher, DeleteVoucher), one transaction each.

#include <QString>
#include <memory>

#include "frame/FindBillBase.h"
#include "frame/SaveKeyWindow.h"
#include "frame/core/FormIds.h"
#include "frame/uBaseD.h"
#include "funds/core/FixMatPosting.h"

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

// Runs the asset lookup pre-filled with `text`; false when cancelled.
bool PickFixMat(QWidget* parent, const QString& text, QString* code, QString* name);

class TFixMatDocForm : public TFrmBaseD {
    Q_OBJECT
  public:
    TFixMatDocForm(FixMatKind kind, QWidget* parent = nullptr);
    ~TFixMatDocForm() override;

    int DocState = 2;                             // 1 while a new document is entered, 2 otherwise
    QString CurrentBillNo;                        // the document on show
    std::unique_ptr<TVQExportStock> ExportStock;  // the form's own, from set-up to close

    QLineEdit* EditNo = nullptr;
    QDateEdit* DateTime = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Editcode = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditSum = nullptr;
    QLineEdit* EditAccount = nullptr;
    TMyEdit* EditClerk = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QLineEdit* EditRemarks = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtSave = nullptr;
    QPushButton* BtDelete = nullptr;
    QPushButton* BtFind = nullptr;
    QPushButton* BtExit = nullptr;

    void BtAddClick();
    void BtSaveClick();
    void BtDeleteClick();
    void BtFindClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // Shows the stored document `number`; false when there is none.
    bool ShowDocument(const QString& number);

    const FixMatKindInfo& kind() const { return FixMatKindOf(kind_); }
    QString moduleId() const;

  protected:
    void InitForm() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool headerKey(QWidget* w, int key);
    void clearHeader();
    void codeExit();
    void log(const QString& type);

    FixMatKind kind_;
    std::unique_ptr<FixMatDocPosting> posting_;  // from set-up to close
    // The change stamp of the document on show, read with it: its delete is
    // refused when another workstation changed or deleted it since.
    db::RowStamp shownStamp_;
    DocumentKey saveKey_;  // of the new document entered (frame/core/SaveKeys.h)
    KeyedWindow keyed();
    // The window after a save stored `number`, reading nothing (the stored
    // document is read back afterwards, ShowSavedDocument).
    void savedAs(const QString& number);
};

class TFrmOtherMatIn : public TFixMatDocForm {
    Q_OBJECT
  public:
    explicit TFrmOtherMatIn(QWidget* parent = nullptr);
};

class TFrmOtherMatOut : public TFixMatDocForm {
    Q_OBJECT
  public:
    explicit TFrmOtherMatOut(QWidget* parent = nullptr);
};

// "单据查询": BillClass "FixMatIn", "FixMatZj" or "FixMatOut".
class TFrmFindMatBill : public TFrmFindBillBase {
    Q_OBJECT
  public:
    explicit TFrmFindMatBill(QWidget* parent = nullptr);

  protected:
    void setUpKind() override;
    QString listSql(bool first, QVariantMap& params) override;
    QString partnerLookup() const override { return forms::TFrmFindMat; }
};

}  // namespace erp::funds
