#pragma once

// TMDIBaseBillList: the base of the document lists that show one kind of
// document at a time, chosen in CmbType: the documents above (ADOQueryBill),
// the lines of the current one below (DBGridEh2 on AdoqBillDlt), their count
// in LbBillQty, "查询条件" and the buttons that review and unreview the
// current document or every listed one and red-reverse the current one, and
// the user's layouts of both grids ("界面保存", "上表格控制", "下表格控制").
// The tool bar reads " 打印(&P) ", " 界面(&I) ", " 关闭(&E) ", " 帮助(&H) ";
// printing and "导入Excel" ask for no right of their own, the printout is the
// list under the report title, the list's title and the dates, and a title
// click sorts nothing (the list keeps the order it was read in). A derived
// window names its kinds, runs their lists, reads a document's lines and does
// the review and reversal.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "frame/uBaseQuery.h"

class QAction;
class QComboBox;
class QLabel;
class QToolButton;

namespace erp {

class TVQExportStock;

class TMDIBaseBillList : public TMDIBaseQuery {
    Q_OBJECT
  public:
    ~TMDIBaseBillList() override;

    QComboBox* CmbType = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LbBillQty = nullptr;
    QToolButton* BtCheck = nullptr;
    QToolButton* BtReCheck = nullptr;
    QToolButton* BtAllCheck = nullptr;
    QToolButton* BtAllReCheck = nullptr;
    QToolButton* BtChong = nullptr;
    TDBGridEh* DBGridEh2 = nullptr;
    db::SqlQuery* AdoqBillDlt = nullptr;

    // ---- handlers
    virtual void CmbTypeClick() = 0;
    void BtCheckClick() { review(true, false); }
    void BtReCheckClick() { review(false, false); }
    void BtAllCheckClick() { review(true, true); }
    void BtAllReCheckClick() { review(false, true); }
    virtual void BtChongClick() = 0;
    void UpperLayoutClick();
    void LowerLayoutClick();
    void N2Click() override;  // "界面保存": both grids
    // "导入Excel": the list's shown columns and rows; the file written (empty
    // when nothing was written).
    QString ExportList();

    // The printout of the list: the report title and the list's title centred
    // on lines 1 and 2, line 4 empty, the dates on the left of line 5; no
    // footer line.
    std::unique_ptr<TRMFormReport> ListReport() const;
    std::unique_ptr<TRMFormReport> PrintedReport() const override;

  protected:
    // Where the count stands: in a panel of its own under the lines, or after
    // the buttons above the lists.
    enum class CountPlace { Below, Above };
    struct ListLook {
        const char* keyField;     // the documents' number column
        CountPlace count;         // where LbBillQty stands
        int linesAfterList;       // DBGridEh2's place after DBGridEh1 in the window
        const char* upperAction;  // objectName of "上表格控制"
        const char* lowerAction;  // objectName of "下表格控制"
        // DBGridEh1 sums its amounts in a footer row.
        bool upperFooters = true;
    };
    TMDIBaseBillList(QWidget* parent, const ListLook& look, const QStringList& kindItems);

    void InitForm() override;
    bool FormClose() override;

    // The layout codes of the grids for the chosen kind.
    virtual QString upperLayout() const = 0;
    virtual QString lowerLayout() const = 0;
    // The title of the chosen kind ("单据查询--销售收款单"), printed.
    virtual QString listTitle() const = 0;
    // Opens AdoqBillDlt on the lines of the document `number` (it is closed).
    virtual void readLinesOf(const QString& number) = 0;
    virtual void review(bool reviewed, bool all) = 0;

    void buildLowerColumns();
    void readLines();
    void showCount();
    // The number of the current document; empty when the list is closed or empty.
    QString currentNumber() const;
    // The numbers of every listed document, read from the start; the list
    // stays on the current document and the lines are not read meanwhile.
    QStringList listedNumbers();
    // Sets `column` of the listed rows whose numbers are in `numbers` to
    // `value`, in the list only (what a review or a reversal wrote); the list
    // stays on the current row.
    void updateRows(const QStringList& numbers, const QString& column, const QVariant& value);

    QAction* UpperLayoutAction = nullptr;
    QAction* LowerLayoutAction = nullptr;
    std::unique_ptr<TVQExportStock> stock_;
    bool walking_ = false;  // the list is walked: the lines stay

  private:
    QString keyField_;
    bool upperFooters_ = true;
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> linesSource_;
};

}  // namespace erp
