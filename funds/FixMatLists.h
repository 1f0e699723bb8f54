#pragma once

// The fixed-asset register "固定资产资料" and the opening values "期初固定资产"
// on the master list base, their edit dialogs, and the asset lookup
// "选择固定资产". A code change of an asset is carried into its opening
// value and its movements in the save transaction (the master-code
// registry); deleting an asset leaves them with its code. An opening value
// may name any code, and after a month closing it stays while its asset has
// movements.

#include <QString>
#include <QStringList>

#include "master/uFindData.h"
#include "master/uMasterEdit.h"
#include "master/uMasterLists.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::db {
class SqlQuery;
}

namespace erp::funds {

// The asset windows show their amounts with the account set's amount
// decimals: the named fields of the query are read as numbers with
// decimals and get that display format on every opening; a footer sum's
// text takes the same format.
void ShowAmountFields(db::SqlQuery& q, const QStringList& fields);
QString AmountFormat();

master::MasterEditConfig FixMatDataEditConfig();
master::MasterEditConfig FirstFixMatEditConfig();

class TFrmFixMatDataEdit : public master::TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmFixMatDataEdit(QWidget* parent = nullptr);
};

class TFrmFirstFixMatEdit : public master::TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmFirstFixMatEdit(QWidget* parent = nullptr);

    QToolButton* SpeedButton1 = nullptr;  // the asset lookup of the code
    void SpeedButton1Click();
};

class TFrmFixMatData : public master::TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmFixMatData(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<master::TFrmMasterEdit> createEdit() override;
};

class TFrmFirstFixMat : public master::TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmFirstFixMat(QWidget* parent = nullptr);

    QLineEdit* EditFind = nullptr;
    QPushButton* SbtFind = nullptr;  // "查询"

    // Refused after a month closing when the row's asset has movements.
    bool CanDelete() override;
    void SbtFindClick();

  protected:
    std::unique_ptr<master::TFrmMasterEdit> createEdit() override;
};

// "选择固定资产": the register by code; the typed text matches codes that
// begin with it.
class TFrmFindMat : public master::TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindMat(QWidget* parent = nullptr);
};

}  // namespace erp::funds
