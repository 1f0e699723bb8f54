#pragma once

// TFrmAboutPrice: "选择单价", the reference prices of one goods (its list
// prices, its last purchase and sales prices and the partner's last deal
// price), from which the user picks the price of a document line.
//
// Opener: create it, set GoodsId, PriceMode and PartnerId, show it through
// ui::ExecModal and, when it returns QDialog::Accepted, take Price.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QPushButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
}
namespace erp::zdlib {
class TZdMemTable;
}

namespace erp::trade {

class TFrmAboutPrice : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmAboutPrice(QWidget* parent = nullptr);
    ~TFrmAboutPrice() override;

    QString GoodsId;    // in: the goods
    int PriceMode = 1;  // in: 1 a customer's price, 2 a supplier's
    QString PartnerId;  // in: the customer or supplier code
    double Price = 0;   // out: the picked price (set only when OK closes the dialog)

    TDBGridEh* DBGrid1 = nullptr;
    QPushButton* BtOk = nullptr;
    QPushButton* BtClose = nullptr;
    // The list of (Title, Price) rows; in memory only. The partner's last
    // deal price reads -1 when he never dealt in the goods; a goods no longer
    // stored shows its own prices empty (picked, such a row gives 0).
    zdlib::TZdMemTable* PriceList = nullptr;

    // OK (also a double click or Enter in the grid): takes the current row's
    // price, whichever row it is (-1 included), and closes with OK.
    void BtOkClick();
    void BtCloseClick();

  protected:
    void InitForm() override;

  private:
    void fillList();
    std::unique_ptr<zdlib::TZdMemTable> list_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::trade
