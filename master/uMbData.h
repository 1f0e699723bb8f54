#pragma once

// Members: grades, members, gifts for points, the member query and the grade
// upgrade, with the grade lookup.

#include "frame/SaveKeyWindow.h"
#include "frame/uBaseQuery.h"
#include "master/uFindData.h"
#include "master/uMasterLists.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::master {

MasterEditConfig MbgradeEditConfig();
MasterEditConfig MbdataEditConfig();
MasterEditConfig MbPresentEditConfig();

class TFrmMbGradeData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmMbGradeData(QWidget* parent = nullptr);
};

class TFrmMbDataEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmMbDataEdit(QWidget* parent = nullptr);
    QToolButton* SpeedButton1 = nullptr;  // the grade lookup
    QCheckBox* ChkStop = nullptr;         // "停用", bound to no column
    // The grade lookup into the grade edit, with the grade's discount.
    void SpeedButton1Click();
};

class TFrmMbData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmMbData(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
};

class TFrmMbPresentEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmMbPresentEdit(QWidget* parent = nullptr);
    // Enter in the member number: the member's data into the gift.
    void EditCodeEnter();
    bool ValidateData() override;
    bool SaveData() override;
    void AfterPost() override;

  protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent* event) override;
    void PrepareNewRow(bool afterSave) override;
    void ShowRow() override;

  private:
    void rememberRow();
    QString oldMember_;   // the member the stored gift took its points from
    double earlier_ = 0;  // the points it took
};

class TFrmMbPresent : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmMbPresent(QWidget* parent = nullptr);
    void BeforeDelete(db::Connection& conn) override;

  protected:
    QString ListSql() const override;
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
};

class TFrmFindMbgrade : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindMbgrade(QWidget* parent = nullptr);
};

class TFrmQryMbData : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmQryMbData(QWidget* parent = nullptr);
    QLineEdit* EditFind = nullptr;  // "会员编号/姓名:"
    void BtFindClick() override;
    void RunQuery() override;

  private:
    bool searched_ = false;
};

class TFrmMbUpgrade : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmMbUpgrade(QWidget* parent = nullptr);
    QLineEdit* EditCode = nullptr;  // "会员卡号:"
    QLineEdit* EditName = nullptr;
    QLineEdit* EditGrade = nullptr;
    QLineEdit* EditAddVal = nullptr;  // "现余积分:"
    QLineEdit* EditZhe = nullptr;
    QLineEdit* EditTel = nullptr;
    QLineEdit* EditSortcode = nullptr;  // "新会员级别:"
    QToolButton* SbtSort = nullptr;
    QLineEdit* EditNew = nullptr;  // "扣减积分:"
    QPushButton* BtOk = nullptr;
    QPushButton* BtCancel = nullptr;

    void EditCodeEnter();
    void SbtSortClick();
    void BtOkClick();

  protected:
    void InitForm() override;
    // Closing while the outcome of an upgrade is unknown looks it up first.
    bool FormClose() override;

  private:
    KeyedWindow keyed();
    DocumentKey key_;  // the upgrade this opening prepares
    double newZhe_ = 0;
    double newVal_ = 0;
    double currentVal_ = 0;
};

}  // namespace erp::master
