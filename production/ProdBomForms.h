#pragma once

// The bill-of-materials windows over production/core/Bom.h:
//   TFrmGoodsBomData3 "物料清单": the list of products with a BOM (search,
//     add, modify, delete, print);
//   TFrmGoodsBom "物料清单": the tree of one product's structure with the
//     direct components of the selected node, opening the edit and the
//     where-used dialogs;
//   TFrmBillGoodsBom "修改清单": replaces one product's BOM (lines kept in the
//     dialog until "确定(&O)"; the cycle check before and inside the save);
//   TFrmGoodsBomRe "物料清单": the uses of a goods, level by level upward.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"
#include "master/uMDIBaseData.h"
#include "platform/db/RowStamp.h"
#include "production/core/Bom.h"

class QFrame;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGrid;

namespace erp::db {
class DataSource;
class Field;
class SqlQuery;
}  // namespace erp::db

namespace erp::production {

struct BomNode;

// The read-only header boxes the tree dialogs share.
struct BomHeaderBoxes {
    QLineEdit* EditCode = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditUnit = nullptr;
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStad = nullptr;
    QLineEdit* EditQty = nullptr;
    QLineEdit* Edittime = nullptr;
};

class TFrmGoodsBomData3 : public master::TMDIBaseData {
    Q_OBJECT
  public:
    explicit TFrmGoodsBomData3(QWidget* parent = nullptr);
    QLineEdit* EditFind = nullptr;
    QToolButton* SbtFind = nullptr;

    void BtAddClick() override;
    void BtEditClick() override;
    void BtDeleteClick() override;
    // "打印(&P)": the list's rows under the last search, previewed on
    // "Goodsbom.rmf"; once the preview is closed the print menu opens as on
    // every list.
    void BtPrintClick() override;
    // "查询": the products whose code or name contains the text.
    void SbtFindClick();
    void Reload();

  protected:
    void InitForm() override;
};

class TFrmGoodsBom : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmGoodsBom(QWidget* parent = nullptr);
    ~TFrmGoodsBom() override;

    QString ProductId;  // in
    BomHeaderBoxes Boxes;
    QToolButton* SbtGoods = nullptr;  // the product chooser (hidden unless shown by the list)
    QPushButton* BtFind = nullptr;    // "逆向查询(&F)"
    QPushButton* BtEdit = nullptr;    // "修改清单(&E)"
    QPushButton* BtExit = nullptr;    // "退出"
    QTreeWidget* Tvtemp = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    db::SqlQuery* AdoqDlt = nullptr;  // the selected node's components

    // Rebuilds the tree from ProductId (empty when it has no BOM) and expands it.
    void BuildTree();
    void ShowComponents(const QString& code);
    void BtEditClick();
    void BtFindClick();
    void SbtGoodsClick();
    // The code of the selected node (empty: none).
    QString SelectedCode() const;

  protected:
    void InitForm() override;
    // A new BOM's product by keyboard: F5 or the keypad's "+" in the code box
    // opens the chooser.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<db::SqlQuery> dlt_;
    std::unique_ptr<db::DataSource> source_;
};

class TFrmBillGoodsBom : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmBillGoodsBom(QWidget* parent = nullptr);
    ~TFrmBillGoodsBom() override;

    QString ParentId;  // in: the product whose BOM is edited
    // in: the change stamp of its header as read (BomHeader::Stamp; none for
    // a product that had no BOM)
    BomStamp ReadStamp;
    bool Saved = false;  // out

    QLabel* LbState = nullptr;      // "(新增)"
    QLineEdit* Edit3 = nullptr;     // 父项编号
    QLineEdit* EditName = nullptr;  // 父项名称
    QLineEdit* EditUnit = nullptr;
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStad = nullptr;
    QLineEdit* Edit4 = nullptr;     // 数量
    QLineEdit* Edittime = nullptr;  // 定额工时
    QLineEdit* Edit1 = nullptr;     // 数量合计
    QFrame* PanelBt = nullptr;      // button bar
    QPushButton* BtAddrec = nullptr;
    QPushButton* BtDelRec = nullptr;
    QPushButton* BtAddBatch = nullptr;
    QPushButton* BtSave = nullptr;   // "确定(&O)"
    QPushButton* BtClose = nullptr;  // "取消(&C)"
    TDBGrid* DBGrid1 = nullptr;
    db::SqlQuery* Lines = nullptr;  // the dialog's own list, never written back

    QMenu* PopupMenu1 = nullptr;  // "新增明细(F4)" N1, "删除明细(F3)" N2

    void BtAddrecClick();
    void BtDelRecClick();
    void BtAddBatchClick();
    void BtSaveClick();
    void BtCloseClick();
    // "新增明细(F4)": an empty line after a line with goods.
    void N1Click();
    // "删除明细(F3)": the current line goes at once.
    void N2Click();
    // The goods lookup of the goods cell (double click, Enter on a line
    // without goods, "+"/F5); a chosen goods fills the current line.
    void DBGrid1DblClick();
    // Enter in the grid: goods cell to the quantity, on to the remark, then
    // the next line (appended after the last one), its goods cell.
    void DBGrid1KeyPress();
    // Fills the current line from a goods (quantity 1, loss rate 0).
    void FillLine(const QString& goodsId);
    void RefreshSum();

  protected:
    void InitForm() override;
    bool FormClose() override;
    // Enter in the quantity goes on to the hours, in the hours to the lines.
    void FormKeyDown(QKeyEvent* event) override;

  private:
    // Text typed into the goods code or name cell `cell`.
    void typedGoods(db::Field& cell, const QString& text);
    void DBGrid1KeyDown(int& key);
    bool lineHasGoods() const;
    void goToColumn(const char* field);
    bool typedLookupCancelled_ = false;
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> source_;
    void writeExitLog();
    bool closing_ = false;
    bool exitLogged_ = false;
};

class TFrmGoodsBomRe : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmGoodsBomRe(QWidget* parent = nullptr);
    QString ComponentId;  // in
    BomHeaderBoxes Boxes;
    QTreeWidget* Tvtemp = nullptr;
    QPushButton* BtExit = nullptr;

  protected:
    void InitForm() override;
};

// Fills a tree widget from tree nodes (each item's data: the node's code) and
// expands it; a stored cycle is told once.
void FillBomTree(QTreeWidget* tree, const QList<BomNode>& nodes, QWidget* owner);

}  // namespace erp::production
