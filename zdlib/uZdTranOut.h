#pragma once
// The data output dialog "数据导出窗口": sends the visible columns and all records of a data
// grid to a word-processor table, an Excel workbook, delimited text, an HTML table or a dBASE
// table; and the grid outputs it runs. It also holds the grid's print (PrintGrid), which no
// item of its format group offers.
#include <QDialog>
#include <QPointer>
#include <optional>

#include "zdlib/uZddbTrans.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class TZdEdit;
class TZdCustomDBGrid;

class TFrmTranOut : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmTranOut(QWidget* parent = nullptr);

    TZdCustomDBGrid* Grid() const { return m_grid; }
    void SetGrid(TZdCustomDBGrid* grid) { m_grid = grid; }

    // The selected format (0 Word, 1 Excel, 2 text, 3 HTML, 4 dBASE), -1 when none.
    int Selected() const;
    void SetSelected(int index);
    TZdEdit* EdtFileName() const { return m_edtFileName; }

    // The file name rule of the format choice: Word and Excel ask no file name here.
    void RGPSelectClick();
    void EdtFileNameButtonClick();
    void BtnOKClick();
    // The grid's print: a grid report (TZdPrintGrid) without page titles and page foot lines,
    // previewed; the report is freed when its preview closes. Errors reach the caller.
    void PrintGrid();

    // The writers of the dialog.
    TZdDatasetToText Text;
    TZdDataSetToHTML Html;
    TZdDataSetToDBF dbf;
    TZdDatasetToPrinter Printer;

  private:
    QPointer<TZdCustomDBGrid> m_grid;
    QGroupBox* m_rgpSelect;
    QButtonGroup* m_group;
    TZdEdit* m_edtFileName;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
    // A save-file dialog; returns the chosen path, empty when cancelled.
    QString RunSaveDialog(const QString& defaultSuffix);
};

// Opens the output dialog for the grid (modal; freed when it closes).
void ShowGridOutput(TZdCustomDBGrid* grid);

// Delimited text and HTML of the grid's visible columns (the writer's own dataset is not
// consulted: the grid's is used). The text writer throws TZdDBToTextError "网格参数不存在"
// without a grid. Both throw OfficeError when the file cannot be written.
QString ExportGridToText(TZdDatasetToText& writer, TZdCustomDBGrid* grid, const QString& fileName);
void ExportGridToHTML(TZdDataSetToHTML& writer, TZdCustomDBGrid* grid, const QString& fileName);

// What the user is told when no program of the desktop opens the file just written at `path`:
// `noProgram`, then where the file is (it stays there).
QString ZdNotOpenedText(const QString& noProgram, const QString& path);

// The grid as a word-processor table, saved in the output folder and opened by the desktop.
// False when it could not be written (the error is shown) or nothing opens it
// ("WORD没有正确安装！" and where the file was written).
bool ExportGridToWord(TZdCustomDBGrid* grid, const QString& title, const QString& footer);

// The grid as an Excel sheet with borders, an optional merged title and footer, saved under
// the path and opened by the desktop on column 2 of the row after the last record. A failure
// while the sheet is made or written is told in a plain box, "没有发现Excel!" with its reason on
// the next line; when nothing opens the file, "没有发现Excel!" and where it was written. True
// when the file was written.
bool ExportGridToExcel(TZdCustomDBGrid* grid, const QString& title, const QString& footer,
                       const QString& path);
// The grid's rows as an Excel sheet; a dataset that fails on the way is told as above (the
// dataset is back on its first record), one missing or closed with "没有发现Excel!", and
// nothing comes back.
std::optional<erp::office::GridSheetData> ZdFillGridSheet(TZdCustomDBGrid* grid,
                                                          const QString& title,
                                                          const QString& footer, bool borders);
// Writes an Excel sheet and opens it, reporting as above (the exporters share it).
bool ZdWriteAndOpenWorkbook(const erp::office::GridSheetData& data, const QString& path,
                            QWidget* parent);
