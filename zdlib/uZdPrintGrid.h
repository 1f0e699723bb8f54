#pragma once
// TZdPrintGrid: the grid report. The visible columns of a grid (or a list of output columns, or
// a dataset's visible fields) become templates of the report engine: the heading lines and the
// column titles at the top of every page (with title groups over adjacent columns), one line
// per record with the texts the grid shows, an optional group with its title and sums, totals
// and page sums under chosen columns, a fixed number of rows per page padded with empty rows,
// and the footer lines. Columns wider than the paper print as spans: each span is a template
// of its own, repeating the first FixedCols columns, and the spans' pages are joined into one
// report (PAGENUM counts within a span, SPANPAGENUM / SPANPAGECOUNT name it). The report is
// printed, previewed, written to PDF or text, or the grid is written as an RTF document.
//
// Contract: the caller sets the lines, fonts and options it wants and calls PrintOrPreview,
// Print / Preview / ExportPdf, ExportToText or ExportToRtf (or Prepare for the pages). Every
// output reads the records once and leaves the dataset on its first record, its controls
// enabled, on success, error or cancel; no property of the component changes by an output.
// An empty or closed source, or one without a column to print, prints nothing and says nothing.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "zdlib/uZddbTrans.h"

class QWidget;
class TZdCustomDBGrid;

namespace erp::report {
class PrepareObserver;
}

namespace erp::db {
class DataSet;
}

// The three parts of an expression line: the text after "<<", "||" and ">>" (up to the next
// marker) goes left, centre and right; text outside any marked run is appended to the left
// part. Each part is trimmed; a line with no part at all prints a blank ("' '").
struct ZdExprLineParts {
    QString Left, Center, Right;
};
ZdExprLineParts ZdSplitExprLine(const QString& line);

// A form panel as plain text lines for character output: the texts its visible controls print
// (those whose top lies in [startY, endY]; both 0: all), ordered by top and left; a text whose
// top lies within the height of a line's first text joins that line, at its column (left
// divided by the height of "H" in the panel's font), or one blank after the text before it.
QStringList ZdPanelToLines(const QWidget* panel, int startY, int endY);

// The paper of a grid report, in millimetres. PaperSize numbers the standard sizes (0 the
// printer's default paper, 1 Letter ... 8 A3, 9 A4, 11 A5 ... 26 E sheet, 27 custom): setting
// a standard size copies its width and length (exchanged for a landscape page); width and length
// can be written only while the size is custom, otherwise a write is ignored. Turning the page
// re-applies the size, so that width and length follow it.
class TPGPage {
  public:
    int PaperSize() const { return m_paperSize; }
    void SetPaperSize(int size);
    bool Landscape() const { return m_landscape; }
    void SetLandscape(bool landscape);
    double Width() const { return m_width; }
    double Length() const { return m_length; }
    void SetWidth(double mm);
    void SetLength(double mm);
    // The portrait width and length of a standard size; false for 0, 27 and unknown numbers.
    static bool StandardSize(int size, double* width, double* length);

    double TopMargin = 20, BottomMargin = 20, LeftMargin = 15, RightMargin = 15;
    void SetMargins(double left, double top, double right, double bottom) {
        LeftMargin = left;
        TopMargin = top;
        RightMargin = right;
        BottomMargin = bottom;
    }

  private:
    int m_paperSize = 9;
    bool m_landscape = false;
    double m_width = 210, m_length = 297;
};

class TZdPrintGrid {
  public:
    explicit TZdPrintGrid(TZdCustomDBGrid* grid = nullptr) : DBGrid(grid) {}

    struct TextLine {
        QString Text;
        erp::report::FontSpec Font;
        erp::report::HAlign Align = erp::report::HAlign::Left;
        bool Expression = false;  // the text may hold [PAGE], [PAGES], [DATE] ...
    };

    // ---- the source (cleared when the grid goes away)
    QPointer<TZdCustomDBGrid> DBGrid;
    // Without a grid: the dataset and the columns to print (the master lists; empty: the
    // dataset's visible fields, each its display width wide). The template then reads each
    // column's FieldName of the dataset bound as DataSetName.
    erp::db::DataSet* DataSet = nullptr;
    ZdOutputColumns Columns;
    QString DataSetName = QStringLiteral("Grid");  // the name the records are bound under
    // Print the grid once per record of this dataset (bound as "Master"): its column titles,
    // rows and totals; the detail dataset follows its master as its own link makes it. Each
    // master record starts a new page while MasterForceNewPage is on or the grid prints in
    // spans; otherwise the records follow one another on the pages.
    erp::db::DataSet* MasterDataSet = nullptr;
    bool MasterForceNewPage = true;
    // The form the report belongs to. An expression may also name, by its name, any dataset
    // the form holds (erp::db::OwnedDataSets) and those of the library data module; the names
    // above come first, and of two datasets with one name the first found.
    QPointer<QObject> Owner;

    // ---- page
    // The report's name (preview caption, PDF title): PageTitle2, else PageTitle1, else this.
    QString Title;
    QList<TextLine> PageHeader;  // above the column titles, on every page
    QList<TextLine> PageFooter;  // at the bottom of every page
    // Expression lines ("<<", "||", ">>" split them): page head and foot on every page, grid
    // head above the column titles, grid foot under the table (or at the page's foot when the
    // rows per page are fixed or the page sums print).
    QStringList PageHeadExpr, PageFootExpr, GridHeadExpr;
    QStringList GridFootExpr{QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')")};
    QString PageTitle1, PageTitle2;  // centred above the grid head lines
    // A form panel printed above (below) the grid in place of the grid head (foot) lines: its
    // visible labels, edits, check boxes, radio buttons, combo boxes, date edits and radio
    // groups as their texts at their places, its boxes and lines (plain frames) as shapes and
    // its pictures as images; only those whose top lies in [StartY, EndY] (pixels; both 0: all
    // of them).
    QPointer<QWidget> GridHeadPanel;
    int GridHeadPanelStartY = 0, GridHeadPanelEndY = 0;
    QPointer<QWidget> GridFootPanel;
    int GridFootPanelStartY = 0, GridFootPanelEndY = 0;
    // Paper and margins; the printer's default paper (size 0) never turns by itself.
    TPGPage Page;
    // Off: the last page of the report goes without the page footer.
    bool PrintLastPageFooter = true;

    // ---- table
    bool RowNumbers = false;  // a leading column "No", repeated on every span
    bool PrintGridLine = true;
    bool WordWrap = true;
    double RowSpace = 0.5;  // extra row height, a fraction of a line's height
    int FixedCols = 0;      // repeated at the left of every span
    QColor FixedColor = Qt::white;
    QColor GridHeadBColor = Qt::white;
    bool ZoomToPageWidth = false;    // the last span stretched to the width too
    bool AllowSpanPage = true;       // off: the columns that do not fit are left out
    bool AutoPageVertToHorz = true;  // a grid wider than a portrait page turns it
    // "Field,width" lines: these columns alone, in this order, at these widths (pixels).
    QStringList ColumnsLayout;
    // The help text of ColumnsLayout.
    static inline const QString ColumnsLayoutHint = QStringLiteral(
        "ColumnsLayout属性主要用于手工设置字段的显示顺序和宽度\r格式为：字段名,显示宽度 "
        ";如果定义此值，则打印时将按照此顺序和宽度打印\r如果不定义，则按DBGird实际显示,"
        "动态设置字段顺序和宽度");
    // "Field,title" lines: adjacent columns with one title share a header cell above theirs.
    QStringList TitleGroup;

    // ---- groups, sums, rows per page
    QString GroupExpr;         // a group starts where its value changes
    QString GroupTitleExpr;    // printed at the group's head, with the column titles
    QStringList GroupSumExpr;  // lines under each group
    // "Field,expression" lines: a total (under the table) or page sum under that column; an
    // expression may begin with "<<", "||" or ">>" to align its cell. Adjacent columns with the
    // same unmarked expression share one cell.
    QStringList SumTotalColumn, SumPageColumn;
    bool SumOnEachPage = false;
    QColor SumBColor = Qt::white;
    // Without a group: exactly so many rows per page, the last page padded with empty rows.
    int RowsPerPage = 0;
    int ExportTxtColsPerRow = 0;  // characters per line of the text output; 0: the page's

    // ---- fonts ("宋体", the system's CJK font standing in where it is not installed)
    erp::report::FontSpec DataFont{QStringLiteral("宋体"), 9};  // data cells
    erp::report::FontSpec GridHeadFont{QStringLiteral("宋体"), 9};
    erp::report::FontSpec PageHeadFont{QStringLiteral("宋体"), 9};
    erp::report::FontSpec PageFootFont{QStringLiteral("宋体"), 9};
    erp::report::FontSpec PageTitle1Font{QStringLiteral("宋体"), 12};
    erp::report::FontSpec PageTitle2Font{QStringLiteral("宋体"), 12};
    erp::report::FontSpec GridHeadExprFont{QStringLiteral("宋体"), 9};
    erp::report::FontSpec GridFootExprFont{QStringLiteral("宋体"), 9};
    erp::report::FontSpec GroupFont{QStringLiteral("宋体"), 9};
    erp::report::FontSpec SumFont{QStringLiteral("宋体"), 9};

    // The template of each span (one when the columns fit the paper).
    QList<erp::report::ReportTemplate> BuildTemplates() const;
    // The first span's template (the master lists' default layout).
    erp::report::ReportTemplate BuildTemplate() const;
    // The pages of all spans, each told to the observer when there is one (the preview shows
    // them as they are made). Throws erp::report::ReportError when the source is closed or the
    // report cannot be laid out (ReportStopped when the observer stops it); an empty source
    // gives no page.
    erp::report::PreparedReport Prepare(erp::report::PrepareObserver* observer = nullptr) const;
    // Each reports a failure to the user; Print and Preview go through the dialog facade and
    // print nothing for an empty source. The preview shows at once and makes its pages on
    // screen; the call returns once they are made, the window staying open.
    bool Print(QWidget* parent = nullptr) const;
    void Preview(QWidget* parent = nullptr) const;
    // Preview or print; a second call while one runs, or while its preview is open, does
    // nothing (false). While the preview is open the visible form `parent` is disabled.
    bool PrintOrPreview(bool preview, QWidget* parent = nullptr) const;
    // Throws erp::report::ReportError when the file cannot be written.
    void ExportPdf(const QString& path) const;
    // The report through the text filter (box characters), at ExportTxtColsPerRow characters a
    // line when set; no title groups. Nothing for an empty name or source. Throws ReportError.
    void ExportToText(const QString& path) const;
    // The grid as an RTF document of its own (office::RtfGrid). Nothing for an empty name or
    // source, or without a grid (a dataset source). Throws OfficeError, and DataSetError for a
    // column whose field the dataset has not (nothing is written then).
    void ExportToRtf(const QString& path) const;

    // One printed column.
    struct PrintColumn {
        QString Caption;
        QString FieldName;
        int Width = 64;  // pixels
        erp::report::HAlign Align = erp::report::HAlign::Left;
        erp::report::HAlign TitleAlign = erp::report::HAlign::Center;
    };
    // The columns that print, in order (ColumnsLayout, else the visible ones).
    std::vector<PrintColumn> PrintColumns() const;

  private:
    // recordHeading: the grid's heading (titles, grid head, column titles) goes into the title
    // band, which opens each master record's part (records following on shared pages).
    QList<erp::report::ReportTemplate> buildTemplates(bool textOutput,
                                                      bool recordHeading = false) const;
    erp::report::PreparedReport prepare(bool textOutput,
                                        erp::report::PrepareObserver* observer = nullptr) const;
    erp::db::DataSet* printDataSet() const;
    QString reportName() const;
    bool hasRecords() const;
};
