#pragma once

// The depreciation voucher "固定资产折旧" ("ZJ") on the voucher frame: a
// header of clerk and summary over lines of an asset and its depreciation,
// all stored as FixMat rows under one number. It keeps the frame's states,
// modify, review and printing, and replaces the frame's save, delete, find
// and line entry with its own: the save and delete go the road of the
// vouchers (SaveVoucher, DeleteVoucher) with the posting the frame holds
// (FixMatZjPosting) on the fixed-asset table's store; the asset lookup sits
// on the code column.

#include <QString>
#include <memory>

#include "frame/uMDIBaseOther.h"
#include "funds/core/FixMatPosting.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace erp {
class TMyEdit;
}

namespace erp::funds {

class TFrmOtherMatZj : public TFrmBaseOther {
    Q_OBJECT
  public:
    explicit TFrmOtherMatZj(QWidget* parent = nullptr);
    ~TFrmOtherMatZj() override;

    QDateEdit* DateTime = nullptr;
    TMyEdit* EditClerk = nullptr;  // on Operationer
    QLineEdit* EditRemarks = nullptr;
    QToolButton* SpeedButton3 = nullptr;

    void EnterBrowseState() override;
    QList<FundRow> LineValues() override;
    void ShowBill() override;
    void BuildPrintSql() override;
    SavedKind KeyedKind() const override;
    QString SavedUnderKey(const QString& key) override;
    void EnterSavedState(const QString& number) override;
    void ReadSavedBack(const QString& number, bool asStored) override;

    void BtAddClick() override;
    void BtEditClick() override;
    void BtSaveClick() override;
    void BtDeleteClick() override;
    void BtFindClick() override;
    void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void DBGrid1DblClick() override;
    void SpeedButton3Click();
    // A code typed into a line's Code.
    void CodeChange(db::Field& field, const QString& text);

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void clearHeader();
    const char* LineKeyField() const override { return "Code"; }
    void lineEnter();
    bool headerKey(QWidget* w, int key);
    bool pickingCode_ = false;
    std::unique_ptr<FixMatZjPosting> posting_;
};

}  // namespace erp::funds
