/*
 * Exports a data grid to Word, Excel, text, HTML or dBASE files and runs the dialog that offers
 * these formats. The grid functions take the dataset and the output columns from the grid and pass
 * them to a writer. Excel works in two stages: the sheet is filled in memory, then written and
 * opened. The dialog's OK button branches on the id of the checked radio button, so button order
 * and branches must agree. Text, HTML and dBASE failures reach the dialog as exceptions, while the
 * Word and Excel functions show their main failures themselves and return false.
 */
#include "zdlib/uZdTranOut.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Abort.h"
#include "platform/db/DbError.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/RtfWriter.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridTools.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdPrintGrid.h"
#include "zdlib/uZdStdCtrls.h"

namespace {

// Folds a missing grid into a missing dataset, so callers test one pointer for both cases.
erp::db::DataSet* zdTranOutDataSet(TZdCustomDBGrid* grid) {
    return grid ? grid->DataSet() : nullptr;
}

// The browse button's picture: three dots.
QPixmap zdBrowseGlyph() {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // x takes 1, 5 and 9, so the last dot covers columns 9 and 10 and stays inside the 12-pixel
    // picture.
    for (int x = 1; x <= 9; x += 4) p.fillRect(x, 8, 2, 2, QColor(40, 40, 40));
    return pm;
}

}  // namespace

// ---- grid outputs

QString ExportGridToText(TZdDatasetToText& writer, TZdCustomDBGrid* grid, const QString& fileName) {
    if (!grid) throw TZdDBToTextError(QStringLiteral("网格参数不存在"));
    erp::db::DataSet* ds = grid->DataSet();
    // Checked before the writer is touched, so a refused call leaves the writer's previous dataset
    // in place.
    if (!ds || !ds->active()) throw TZdDBToTextError(QStringLiteral("Dataset is not active"));
    writer.Dataset = ds;
    return writer.Execute(ZdGridOutputColumns(grid), fileName);
}

void ExportGridToHTML(TZdDataSetToHTML& writer, TZdCustomDBGrid* grid, const QString& fileName) {
    if (!grid) throw TZdDBToTextError(QStringLiteral("网格参数不存在"));
    writer.DataSet = grid->DataSet();
    writer.Execute(ZdGridOutputColumns(grid), fileName);
}

bool ExportGridToWord(TZdCustomDBGrid* grid, const QString& title, const QString& footer) {
    erp::db::DataSet* ds = zdTranOutDataSet(grid);
    // Returns without a message, unlike ZdFillGridSheet, which tells the user about a missing or
    // closed dataset.
    if (!ds || !ds->active()) return false;
    const QString path = ZdNewOutputPath(QStringLiteral("数据输出"), QStringLiteral("rtf"));
    // Only an OfficeError is told here. Another exception, such as one raised while the table is
    // built from the dataset, passes to the caller; BtnOKClick has handlers for it.
    try {
        erp::office::writeRtf(path, ZdWordTable(*ds, ZdGridOutputColumns(grid), title, footer));
    } catch (const erp::office::OfficeError& e) {
        erp::ui::ShowError(e.message(), grid);
        return false;
    }
    // The file already exists at this point and is kept. False therefore also covers a document
    // that was written but not opened, whereas the Excel export returns true in that case.
    if (!erp::office::openWithDesktop(path)) {
        erp::ui::ShowInfo(ZdNotOpenedText(QStringLiteral("WORD没有正确安装！"), path), grid);
        return false;
    }
    return true;
}

// The path is made absolute, so a relative name is shown with its full directory and the user can
// find the file.
QString ZdNotOpenedText(const QString& noProgram, const QString& path) {
    return noProgram + QStringLiteral("\n文件已保存为：") +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

namespace {

// A failure while a workbook is made or written, told under the spreadsheet's words with its
// reason on the next line, in a plain box. Called inside a catch block.
void zdTellNoExcel(QWidget* parent) {
    const QString failure = QStringLiteral("没有发现Excel!");
    // This text remains as it is when the exception is of an unknown type and offers no reason to
    // add.
    QString text = failure;
    try {
        // Rethrows the exception the caller is handling, to sort it by type in one place. With no
        // exception in flight, a bare throw ends the program.
        throw;
    } catch (const erp::Refusal& e) {
        text = failure + QLatin1Char('\n') + e.message();
    } catch (const std::exception& e) {
        text = erp::db::FailureText(failure, e);
    } catch (...) {
    }
    erp::ui::ShowMessage(QString(), text, parent);
}

}  // namespace

bool ZdWriteAndOpenWorkbook(const erp::office::GridSheetData& data, const QString& path,
                            QWidget* parent) {
    try {
        ZdSaveGridWorkbook(data, path);
    } catch (...) {
        zdTellNoExcel(parent);
        return false;
    }
    // Failing to open the file is only reported; the result stays true because the file has been
    // written.
    if (!erp::office::openWithDesktop(path))
        erp::ui::ShowMessage(QString(), ZdNotOpenedText(QStringLiteral("没有发现Excel!"), path),
                             parent);
    return true;
}

// An empty result means the user has already been informed, so callers stop without a message of
// their own.
std::optional<erp::office::GridSheetData> ZdFillGridSheet(TZdCustomDBGrid* grid,
                                                          const QString& title,
                                                          const QString& footer, bool borders) {
    erp::db::DataSet* ds = zdTranOutDataSet(grid);
    if (!ds || !ds->active()) {
        // No rows to fill the sheet from: told as any fill that fails.
        erp::ui::ShowMessage(QString(), QStringLiteral("没有发现Excel!"), grid);
        return std::nullopt;
    }
    // The SilentAbort handler has to stay ahead of the catch-all, or the user would get a second
    // message for the same refusal.
    try {
        return ZdGridSheet(*ds, ZdGridOutputColumns(grid), title, footer, borders);
    } catch (const erp::SilentAbort&) {
        return std::nullopt;  // the refusing step has said why
    } catch (...) {
        zdTellNoExcel(grid);
        return std::nullopt;
    }
}

bool ExportGridToExcel(TZdCustomDBGrid* grid, const QString& title, const QString& footer,
                       const QString& path) {
    const std::optional<erp::office::GridSheetData> data =
        ZdFillGridSheet(grid, title, footer, true);
    // The && stops after a failed fill, so no file is written and no second message appears.
    return data && ZdWriteAndOpenWorkbook(*data, path, grid);
}

// ---- the dialog

TFrmTranOut::TFrmTranOut(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTranOut"));
    setWindowTitle(QStringLiteral("数据导出窗口"));
    auto* lay = new QVBoxLayout(this);

    m_rgpSelect = new QGroupBox(QStringLiteral("导出格式"), this);
    m_rgpSelect->setObjectName(QStringLiteral("RGPSelect"));
    auto* grid = new QGridLayout(m_rgpSelect);
    m_group = new QButtonGroup(this);
    const QStringList items = {
        QStringLiteral("Word     OFFICE的Word格式"), QStringLiteral("Excel    OFFICE的Excel格式"),
        QStringLiteral("Txt      本文格式"),         QStringLiteral("Html     网页格式"),
        QStringLiteral("DBF      文件数据库格式"),
    };
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items.at(i), m_rgpSelect);
        rb->setObjectName(QStringLiteral("RGPSelect%1").arg(i));
        // The id is the position in items. Selected returns it and both RGPSelectClick and
        // BtnOKClick compare against it, so reordering the captions means changing those branches
        // too.
        m_group->addButton(rb, i);
        // For example, item 2 goes to row 2, column 0, and item 3 starts the second column at row
        // 0.
        grid->addWidget(rb, i % 3, i / 3);  // two columns, filled top to bottom
    }
    // idClicked is emitted for clicks, not for setChecked, which is why SetSelected calls
    // RGPSelectClick itself.
    erp::ConnectAction(this, m_group, &QButtonGroup::idClicked, [this] { RGPSelectClick(); });
    lay->addWidget(m_rgpSelect);

    auto* fileRow = new QHBoxLayout;
    auto* label = new TZdLabel(QStringLiteral("导出文件名："), this);
    label->setObjectName(QStringLiteral("ZdLabel1"));
    fileRow->addWidget(label);
    m_edtFileName = new TZdEdit(this);
    m_edtFileName->setObjectName(QStringLiteral("EdtFileName"));
    m_edtFileName->Button().SetGlyph(zdBrowseGlyph());
    m_edtFileName->Button().SetHint(QStringLiteral("请点击此按钮选定或设定数据..."));
    m_edtFileName->Button().SetVisible(true);
    m_edtFileName->OnButtonClick = [this](TZdEdit*) { EdtFileNameButtonClick(); };
    fileRow->addWidget(m_edtFileName, 1);
    lay->addLayout(fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    lay->addLayout(buttons);
    erp::ConnectAction(this, m_btnOK, &QPushButton::clicked, [this] { BtnOKClick(); });
    erp::ConnectAction(this, m_btnCancel, &QPushButton::clicked, [this] { reject(); });
}

int TFrmTranOut::Selected() const {
    return m_group->checkedId();
}

void TFrmTranOut::SetSelected(int index) {
    // An index without a button, such as -1, leaves the current selection unchanged.
    if (QAbstractButton* b = m_group->button(index)) b->setChecked(true);
    RGPSelectClick();
}

void TFrmTranOut::RGPSelectClick() {
    // With nothing selected this is -1, which matches neither branch, so the field keeps its
    // state.
    const int i = Selected();
    if (i == 0 || i == 1)
        m_edtFileName->setEnabled(false);
    else if (i >= 2)
        m_edtFileName->setEnabled(true);
}

QString TFrmTranOut::RunSaveDialog(const QString& defaultSuffix) {
    QFileDialog dlg(this);
    dlg.setObjectName(QStringLiteral("Savedlg"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // The suffix is added only to a name that has none: "report" becomes "report.xlsx", but
    // "report.xls" comes back unchanged and is handled in BtnOKClick.
    if (!defaultSuffix.isEmpty()) dlg.setDefaultSuffix(defaultSuffix);
    if (erp::ui::ExecModal(&dlg) != QDialog::Accepted) return {};
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void TFrmTranOut::EdtFileNameButtonClick() {
    const QString path = RunSaveDialog({});
    // A cancelled dialog returns an empty path, and the name already in the field is kept.
    if (!path.isEmpty()) m_edtFileName->setText(path);
}

void TFrmTranOut::BtnOKClick() {
    try {
        // The grid is held by a QPointer, so it reads as null if the grid is destroyed while the
        // dialog is open.
        const int item = Selected();
        if (item == 0) {
            ExportGridToWord(m_grid, {}, {});
        } else if (item == 1) {
            // "data.xls" becomes "data.xlsx", while "data.xlsx" does not end in ".xls" and stays
            // as it is. A cancelled dialog leaves the path empty, and the export is skipped.
            QString path = RunSaveDialog(QStringLiteral("xlsx"));
            // The workbook is an .xlsx file: a name typed with the old extension gets the new one.
            if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
                path += QLatin1Char('x');
            if (!path.isEmpty()) ExportGridToExcel(m_grid, {}, {}, path);
        } else if (item >= 2) {
            const QString name = m_edtFileName->text();
            if (name.isEmpty()) {
                erp::ui::ShowMessage(QString(), QStringLiteral("文件名不能为空"), this);
                // Returning here skips the closing click at the end, so the dialog stays open for
                // a name to be entered.
                return;
            }
            QStringList notices;
            if (item == 2) {
                ExportGridToText(Text, m_grid, name);
                notices = Text.Notices;
            } else if (item == 3) {
                ExportGridToHTML(Html, m_grid, name);
            } else {
                // The dBASE writer receives the dataset alone, without the column list that the
                // other exports pass.
                dbf.DataSet = zdTranOutDataSet(m_grid);
                dbf.Execute(name);
                notices = dbf.Notices;
            }
            // The file is written; what it could not keep as shown is said.
            if (!notices.isEmpty())
                erp::ui::ShowInfo(
                    QStringLiteral("数据已导出,但是:\n") + notices.join(QLatin1Char('\n')), this);
        }
    } catch (const erp::Refusal& e) {  // a file or the text writer refused
        // The dialog stays open after a failure, so the user can change the name or format and try
        // again.
        erp::ui::ShowError(e.message(), this);
        return;
    } catch (const std::exception& e) {
        erp::ui::ShowError(QString::fromUtf8(e.what()), this);
        return;
    }
    // Closes through the Cancel button's reject, so the dialog's result is Rejected even after an
    // export. ShowGridOutput ignores that result. The Word and Excel return values are not
    // consulted, so those branches come here either way.
    m_btnCancel->click();
}

void TFrmTranOut::PrintGrid() {
    // Owned by the program, not by the dialog: no form waits for its preview.
    TZdPrintGrid print;
    // Cleared so that the report does not start with titles or a foot expression a new
    // TZdPrintGrid may hold.
    print.PageTitle1.clear();
    print.PageTitle2.clear();
    print.PageFootExpr.clear();
    print.SetDBGrid(m_grid);
    print.PrintOrPreview(true);
}

void ShowGridOutput(TZdCustomDBGrid* grid) {
    // The dialog lives on the stack, which works because ExecModal returns only once it has
    // closed. Without a grid it simply has no parent window.
    TFrmTranOut dlg(grid ? grid->window() : nullptr);
    dlg.SetGrid(grid);
    dlg.RGPSelectClick();
    erp::ui::ExecModal(&dlg);
}
