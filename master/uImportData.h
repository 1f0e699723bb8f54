#pragma once

// The import wizard "数据导入": rows of an Excel sheet (.xlsx, .xls) or a
// dBASE table are previewed, mapped onto the columns of a grid and written:
// keyed by code into the master table of a list ("Share", through the list
// import, row by row: a refused row or a database error stops the import
// there, the rows before it kept), or appended to the grid's own dataset
// ("Rct"). "本系统格式" reads nothing and goes on with the rows held. The
// mapping is kept as a template per grid; a fourth page copies table files
// into new tables of the account set and runs a stored procedure.

#include <QString>
#include <functional>
#include <memory>

#include "master/core/ListImport.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/udlgBase.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDBGridEh;
class TZdCustomDBGrid;

namespace erp::db {
class DataSource;
}

namespace erp::master {

class TMDIBaseData;

class TFrmImportData : public TFrmDlgBase {
    Q_OBJECT
  public:
    explicit TFrmImportData(QWidget* parent = nullptr);
    ~TFrmImportData() override;

    // What the wizard serves: the grid (a list's, with the list's import
    // rules; without a list only "Rct" writes), the mode ("Share": keyed by
    // code into the target table; "Rct": appended to the grid's dataset) and
    // the target.
    TMDIBaseData* List = nullptr;
    TZdCustomDBGrid* Grid = nullptr;
    QString Mode;
    QString TargetTable;
    QString TemplateFile;

    QStackedWidget* PageControl1 = nullptr;
    QWidget* ImportType = nullptr;
    QWidget* PreData = nullptr;
    QWidget* SetField = nullptr;
    QWidget* Importtosql = nullptr;
    QRadioButton* RbExcel = nullptr;
    QRadioButton* RbDbf = nullptr;
    QRadioButton* RbSystem = nullptr;  // "本系统格式"
    // The library's edits: the file edit's button opens the file-open dialog.
    TZdEdit* EditFile = nullptr;
    TZdEdit* EditStartRow = nullptr;  // "开始行："
    TZdEdit* EditRowCount = nullptr;  // "估计行数:"
    TZdEdit* EditStartCol = nullptr;  // "开始列："
    TZdEdit* EditColCount = nullptr;  // "估计列数："
    TDBGridEh* DBGridData = nullptr;
    TDBGridEh* DBGridField = nullptr;
    QPushButton* BtSaveTemplate = nullptr;
    QPushButton* BtDeleteTemplate = nullptr;
    QCheckBox* ChkOverwrite = nullptr;  // "覆盖"
    TZdEdit* EditFile1 = nullptr;
    TZdEdit* EditFile2 = nullptr;
    TZdEdit* EditTable1 = nullptr;
    TZdEdit* EditTable2 = nullptr;
    TZdEdit* EditProc = nullptr;
    QPushButton* BtNext = nullptr;
    QPushButton* BtPrior = nullptr;
    QPushButton* BtCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The loaded rows and the mapping (FieldName, CFieldName, PreValue,
    // SFieldName, DefaultValue).
    zdlib::TZdMemTable MemData;
    zdlib::TZdMemTable MemField;
    // The outcome of the last import.
    ImportResult LastResult;
    bool Imported = false;

    void BtNextClick();
    void BtPriorClick();
    void BtSaveTemplateClick();
    void BtDeleteTemplateClick();
    // The mapping from the template file, or rebuilt from the grid: one row
    // per field of its dataset that the grid has a column for.
    void PrepareMapping();
    // The template file of a form's grid, in the writable data folder.
    static QString TemplatePath(const QString& formName, const QString& gridName);

  protected:
    void InitFormAfterLook() override;
    void FormShow() override;

  private:
    void guarded(const std::function<void()>& action);
    bool loadSource();
    // Reads the Excel sheet of the source page with `columns` columns.
    bool readExcel(int columns);
    db::DataSet* gridData() const;
    void runImport();
    // The keyed import of the loaded rows into the list's table; false when
    // it did not run (a right refused) or stopped, told in the error box.
    bool importKeyed(const ImportRules& rules, const QList<ImportField>& mapping);
    void runAppend();
    void runTransfer();
    std::unique_ptr<db::DataSource> dataSource_;
    std::unique_ptr<db::DataSource> fieldSource_;
    int firstDataRow_ = 2;
};

// Opens the wizard modally for a list; it frees itself when it closes.
void RunImportWizard(TMDIBaseData* list, const QString& mode, const QString& target);

}  // namespace erp::master
