#pragma once

// The partner list (customers and suppliers alike, filtered by role) and its
// edit dialog.

#include "uMasterLists.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace erp::master {

class TFrmClientData : public TFrmMasterList {
    Q_OBJECT
public:
    explicit TFrmClientData(QWidget* parent = nullptr);
    QLineEdit* EditFind = nullptr;
    QPushButton* SbtFind = nullptr;
    QComboBox* CbxType = nullptr;  // 全部, 客户, 供应商, 两者, 两者都不
    void SbtFindClick();
};

MasterEditConfig ClientEditConfig();

}  // namespace erp::master
