#pragma once

// The asset queries: the summary "固定资产统计" (one row per asset for a
// period, from StkFixMatTotal), the movement detail (QueryFixMat rows, opened
// by the summary's drill-down and by its own condition dialog) and that
// dialog. An asset typed into the summary's edit rather than chosen names
// no code: every asset is listed, the print header still shows the text.

#include <QDate>
#include <QString>

#include "frame/FrmBaseCond.h"
#include "frame/uBaseQuery.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::funds {

class TFrmFixMatdlt;

class TFrmFixMat : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmFixMat(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "查询条件"
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QLineEdit* EditFixMat = nullptr;  // the chosen asset's code in its tool tip
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "查询确定"
    QPushButton* BtClear = nullptr;  // "清理数据"
    QToolButton* BtLook = nullptr;   // "查看明细"

    void BtFindClick() override;
    void BtClearClick();
    void SpeedButton2Click();
    void RunMenuQuery() override;
    // Runs the summary for the dates and the asset code ("" for all).
    void RunSummary(const QString& code);
    // The detail of the current row's asset; nullptr when nothing opened.
    TFrmFixMatdlt* BtLookClick();
    // The opener of another window (the assets analysis): the summary of
    // every asset for the dates (the asset edit is left as it stands).
    static TFrmFixMat* OpenForPeriod(const QDate& from, const QDate& to);
    static QString DatesCaption(const QDate& from, const QDate& to);

  protected:
    void InitForm() override;
};

class TFrmFixMatdlt : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmFixMatdlt(QWidget* parent = nullptr);

    QToolButton* BtLook = nullptr;  // "查看单据"

    void RunQuery() override;
    // Opens the current row's depreciation read-only; false when nothing opened.
    bool BtLookClick();

  protected:
    void InitForm() override;
};

class TFrmFixConddlt : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmFixConddlt(QWidget* parent = nullptr);

    QLineEdit* EditCode = nullptr;
    QLineEdit* EditClerk = nullptr;

  protected:
    void BuildCondition() override;
};

}  // namespace erp::funds
