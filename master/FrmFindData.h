#pragma once

// TFrmFindData ("查询条件设定"): the condition builder of the master-data
// lists. The user picks a searchable column of the list's table (metadata:
// TableStructure rows with a ColumnsType naming a column the table has),
// types, chooses or picks a value, adds the condition, and confirms. The
// dialog hands back the conditions as one QueryCondition (Condition) and, for
// the lists, its rendering: WhereText with '?' marks and WhereValues.
//
// Opener's contract: set TableCode, show modally; WhereText "#" means
// cancelled (the list stays as it is); otherwise the list is read again with
// WhereText (empty: every row) and WhereValues bound.

#include <QList>
#include <QString>
#include <QVariantList>

#include "frame/core/QueryCondition.h"
#include "frame/uBaseD.h"
#include "master/core/FindColumns.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace erp::master {

class TFrmFindData : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmFindData(QWidget* parent = nullptr);

    QString TableCode;         // in: the list's table
    QueryCondition Condition;  // out: the confirmed conditions, all of them to hold
    // out: Condition's text ('?' marks); "#" after "取消"; empty when no condition
    // was defined or the dialog was closed by Esc or its close box.
    QString WhereText;
    QVariantList WhereValues;  // out: the values of WhereText's marks, in order

    // A searchable column: ColumnsCode, ColumnsName and the editor kind
    // ("Edit", "ComboBox", "SpeedEdit").
    using FindColumn = master::FindColumn;
    // A defined condition. ColumnsType is the operator mark: "=" equal, "%"
    // contains, "r%" begins with the category code ColumnsOther.
    struct FindCondition {
        QString ColumnsCode;
        QString ColumnsName;
        QString ColumnsValue;
        QString ColumnsType;
        QString ColumnsOther;
    };
    const QList<FindColumn>& Columns() const { return columns_; }
    // The dialog's own conditions (kept per window, never in a shared table).
    const QList<FindCondition>& TempFindData() const { return conditions_; }

    // Handlers.
    void DBGrid1CellClick();   // the current column changed: its editor shows
    void DBGrid1DblClick();    // adds the current column's condition ("加入条件")
    void SpeedButton1Click();  // category picker
    void BitBtn1Click();  // "确定"; a condition that cannot be built is shown, the dialog stays
    void BitBtn2Click();  // "取消"
    void BitBtn3Click();  // "重置"

    // The current column of the list (-1 none) and choosing one.
    int CurrentColumn() const;
    void SetCurrentColumn(int row);
    // The category picked for a "SpeedEdit" column (its code; the name shows in Edit1).
    QString PendingCode;

    QTableWidget* DBGrid1 = nullptr;  // "条件项目"
    QTableWidget* DBGrid2 = nullptr;  // "条件项目", "条件值"
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;  // "加入条件"
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"
    QPushButton* BitBtn3 = nullptr;  // "重置"

    // Closed any other way than by "确定": "取消" keeps the list ("#"), Esc and
    // the close box hand back no condition.
    void done(int result) override;

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormActivate();
    void fillConditions();
    QList<FindColumn> columns_;
    QList<FindCondition> conditions_;
    bool cancelled_ = false;  // "取消" pressed
};

}  // namespace erp::master
