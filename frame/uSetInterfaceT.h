#pragma once

// The column dialog "界面设置" over the user's layout of a given table code
// (lookup lists, document queries, alert and planning grids).

#include "frame/uSetInterface.h"

namespace erp {

class TFrmSetInterfaceT : public TFrmSetInterface {
    Q_OBJECT
  public:
    TFrmSetInterfaceT(const QString& tableCode, const QString& useCode, QWidget* parent = nullptr);

  protected:
    QString LoadTableCode() override { return givenTableCode_; }

  private:
    QString givenTableCode_;
};

// Shows "界面设置" over the user's layout of `tableCode`. True when the user
// confirmed and the changes were written.
bool EditColumnLayout(const QString& tableCode, const QString& useCode, QWidget* parent = nullptr);

}  // namespace erp
