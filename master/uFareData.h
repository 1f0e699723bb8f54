#pragma once

// The vocabularies of the expense and income vouchers: expense items (Fare),
// summary phrases (BriefSet) and other income and expense types (OtherType).
// Each is a list on the list base with its edit dialog; the text of a row is
// its code, and a changed text changes only that row (vouchers keep the text
// they were saved with).

#include "master/uMasterLists.h"

namespace erp::master {

// The edit dialogs' rules, shared by the lists and the lookups' add button.
MasterEditConfig FareEditConfig();
MasterEditConfig BriefSetEditConfig();
MasterEditConfig OtherTypeEditConfig();

class TFrmFareData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmFareData(QWidget* parent = nullptr);
};

class TFrmBriefSetData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmBriefSetData(QWidget* parent = nullptr);
};

class TFrmOtherTypeData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmOtherTypeData(QWidget* parent = nullptr);
};

}  // namespace erp::master
