#pragma once

// The goods lookups and the stock window. TFrmFindGoods picks one goods item
// for header edits and condition dialogs; TFrmFindGoodsA is the lookup of the
// document lines: it shows each goods item's stock in one storage, lets the
// user tick several goods (handed back all at once) or choose one. Both list
// at most 1000 active goods of the view QueryGoods, searched in one of five
// modes stored for every user under "FrmFindGoods".

#include <QString>
#include <QStringList>
#include <memory>

#include "frame/uBaseD.h"
#include "master/uFindData.h"

class QMenu;
class QPushButton;
class QTreeWidget;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::master {

// Common part of the two goods lookups: the modes, the category tree and the
// list of QueryGoods.
class TFrmFindGoodsBase : public TFrmFindMaster {
    Q_OBJECT
  public:
    explicit TFrmFindGoodsBase(QWidget* parent = nullptr);

    QTreeWidget* Tvtemp = nullptr;
    QString CategoryCode;  // the selected tree node's code; empty: all

    void TvtempClick();
    // Opens the stock window for the current row's goods (nothing on an empty list).
    void ShowStock();

  protected:
    void InitForm() override;
    QString BaseSelect() const override;
    QString ListSql(const QStringList& conditions) const override;
    QStringList BaseConditions(QVariantMap& params) const override;
    QStringList ExtraConditions(QVariantMap& params) const override;
    // Columns of the goods rows listed (one row per distinct combination).
    static QStringList GoodsColumns();
    bool typedSearchKeepsCategory_ = false;
};

class TFrmFindGoods : public TFrmFindGoodsBase {
    Q_OBJECT
  public:
    explicit TFrmFindGoods(QWidget* parent = nullptr);

    // The grid's context menu: "查看仓库" (N1) opens the stock window. The
    // right mouse button opens the stock window itself.
    QMenu* PopupMenu2 = nullptr;

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TFrmFindGoodsA : public TFrmFindGoodsBase {
    Q_OBJECT
  public:
    explicit TFrmFindGoodsA(QWidget* parent = nullptr);

    int SelectMode = 0;      // in: 0 several, 2 one; out: 1 ticked rows, 2 one chosen
    QString StockStorageNo;  // whose stock the Quantity column shows; empty: all storages
    QString CallerName;      // the opener's form name

    QPushButton* BtMulti = nullptr;     // "多选加入(F2)"
    QPushButton* BtSortEdit = nullptr;  // "分类编辑(&K)"
    QPushButton* BtStock = nullptr;     // "查库存(&K)"

    void BtConfirmClick() override;
    void BtMultiClick();
    void SbtinterfaceClick() override;
    void F6Pressed() override;
    // The ticked goods codes in list order (after "多选加入(F2)").
    QStringList TickedIds();

  protected:
    void InitForm() override;
    QString ListSql(const QStringList& conditions) const override;
    QStringList BaseConditions(QVariantMap& params) const override;
    void buildColumns();
};

// "查看库存": the stock of one goods item per storage name.
class TFrmShowStock : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmShowStock(QWidget* parent = nullptr);
    ~TFrmShowStock() override;

    QString GoodsId;  // set by the opener
    TDBGridEh* DBGrid1 = nullptr;
    QPushButton* BtExit = nullptr;
    db::SqlQuery* ADOQuery1 = nullptr;

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::master
