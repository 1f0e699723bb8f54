#pragma once
// TZdPrintGrid: the grid report. The visible columns of a grid (or a dataset's visible fields,
// or the columns of a layout list) become templates of the report engine: the heading lines and the
// column titles at the top of every page (with title groups over adjacent columns), one line
// per record with the texts the grid shows, an optional group with its title and sums, totals
// and page sums under chosen columns, a fixed number of rows per page padded with empty rows,
// and the footer lines. Columns wider than the paper print as spans: each span is a template
// of its own, repeating the first FixedCols columns, and the spans' pages are joined into one
// report (PAGENUM counts within a span, SPANPAGENUM / SPANPAGECOUNT name it). The report is
// printed, previewed, written to PDF or text, or the grid is written as an RTF document.
//
// Contract: the caller sets the lines, fonts and options it wants and calls PrintOrPreview,
// ExportPdf, ExportToText or ExportToRtf (or Prepare for the pages). Every output builds a
// fresh report, reads the records once and leaves the dataset on its first record, its
// controls enabled, on success, error or cancel. An empty or closed source, or one without a
// column to print, prints nothing and says nothing. One print runs at a time in the program.
//
// TPrintCustomGrid holds the page, the lines, the fonts and the steps that build a report
// (virtual, in this order); TZdPrintGrid adds the source, groups, sums and rows per page and
// prints or previews through the grid print preview and the print progress window.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/DataSetRef.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "zdlib/uZddbTrans.h"

class QWidget;
class TZdCustomDBGrid;

namespace erp::report {
class PrepareObserver;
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
    // The paper of a page set-up: a custom size as it lies (landscape when wider than long)
    // with its margins.
    void SetPaper(const erp::report::PageSetup& paper);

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

// Whether a grid report is being printed or previewed in the program (a second one waits).
bool ZdPrintGridBusy();
// Marks a grid report's print or preview as running for its scope.
class ZdPrintGridRun {
  public:
    ZdPrintGridRun();
    ~ZdPrintGridRun();
    ZdPrintGridRun(const ZdPrintGridRun&) = delete;
    ZdPrintGridRun& operator=(const ZdPrintGridRun&) = delete;
};
// Whether a visible form waits for its preview disabled: a form inside a window does; a form in
// a modal window does not, the preview standing over that window modally instead (disabling the
// window would disable the preview, its own window, with it).
bool ZdPreviewDisablesForm(const QWidget* form);
// The hourglass while a report is built; restored at the latest when it goes out of scope.
class ZdPrintWaitCursor {
  public:
    ZdPrintWaitCursor();
    ~ZdPrintWaitCursor();
    ZdPrintWaitCursor(const ZdPrintWaitCursor&) = delete;
    ZdPrintWaitCursor& operator=(const ZdPrintWaitCursor&) = delete;
    void restore();

  private:
    bool m_on = true;
};

// A font of the grid printing: a report font and the colour of its text.
struct TPrintFont : erp::report::FontSpec {
    QColor Color = Qt::black;
    TPrintFont() = default;
    // A report font in the text's usual black.
    TPrintFont(const erp::report::FontSpec& font) : erp::report::FontSpec(font) {}  // NOLINT
    TPrintFont(const QString& familyName, double pointSize) {
        family = familyName;
        size = pointSize;
    }
    bool operator==(const TPrintFont&) const = default;
};

class TPrintCustomGrid {
  public:
    TPrintCustomGrid() = default;
    virtual ~TPrintCustomGrid();
    TPrintCustomGrid(const TPrintCustomGrid& other) = default;
    TPrintCustomGrid& operator=(const TPrintCustomGrid&) = default;

    struct TextLine {
        QString Text;
        TPrintFont Font;
        erp::report::HAlign Align = erp::report::HAlign::Left;
        bool Expression = false;  // the text may hold [PAGE], [PAGES], [DATE] ...
    };

    // The form the report belongs to (none: the program's). While its preview is open a
    // visible form waits, disabled. An expression may also name, by its name, any dataset the
    // form holds (erp::db::OwnedDataSets) and those of the library data module; the report's
    // own names come first, and of two datasets with one name the first found.
    QPointer<QObject> Owner;

    // ---- table
    int FixedCols = 0;  // repeated at the left of every span
    QColor FixedColor = Qt::white;
    bool PrintGridLine = true;
    // A form panel printed above (below) the grid in place of the grid head (foot) lines: its
    // visible labels, edits, check boxes, radio buttons, combo boxes, date edits and radio
    // groups as their texts at their places, its boxes and lines (plain frames) as shapes and
    // its pictures as images; only those whose top lies in [StartY, EndY] (pixels; both 0: all
    // of them). Cleared when the panel goes away.
    QPointer<QWidget> GridHeadPanel;
    int GridHeadPanelStartY = 0, GridHeadPanelEndY = 0;
    QPointer<QWidget> GridFootPanel;
    int GridFootPanelStartY = 0, GridFootPanelEndY = 0;
    double RowSpace = 0.5;  // extra row height, a fraction of a line's height

    // ---- lines ("<<", "||", ">>" split them into a left, centre and right part): page head
    // and foot on every page, grid head above the column titles, grid foot under the table (or
    // at the page's foot when the rows per page are fixed or the page sums print).
    QStringList PageHeadExpr, PageFootExpr, GridHeadExpr;
    QStringList GridFootExpr{QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')")};
    QString PageTitle1, PageTitle2;  // centred above the grid head lines

    // ---- fonts ("宋体", the system's CJK font standing in where it is not installed)
    TPrintFont PageHeadFont{QStringLiteral("宋体"), 9};
    TPrintFont PageFootFont{QStringLiteral("宋体"), 9};
    TPrintFont PageTitle1Font{QStringLiteral("宋体"), 12};
    TPrintFont PageTitle2Font{QStringLiteral("宋体"), 12};
    TPrintFont GridHeadExprFont{QStringLiteral("宋体"), 9};
    TPrintFont GridFootExprFont{QStringLiteral("宋体"), 9};
    TPrintFont GridHeadFont{QStringLiteral("宋体"), 9};  // column titles
    QColor GridHeadBColor = Qt::white;
    TPrintFont DataFont{QStringLiteral("宋体"), 9};  // data cells

    bool ZoomToPageWidth = false;    // the last span stretched to the width too
    bool AllowSpanPage = true;       // off: the columns that do not fit are left out
    bool AutoPageVertToHorz = true;  // a grid wider than a portrait page turns it
    // Whether the last print made its pages once beforehand (an expression uses PAGECOUNT).
    bool TwoPassReport = false;
    // Off: the last page of the report goes without the page footer.
    bool PrintLastPageFooter = true;
    // Paper and margins; the printer's default paper (size 0) never turns by itself.
    TPGPage Page;
    // The labels' print event: called with each label (caption, expression or field) and the
    // text it is about to print, which it may replace for that print only.
    std::function<void(const erp::report::ReportObject& label, QString& text)> OnLabelPrint;

    // ---- the steps, in this order
    // True builds the report (BuildReport) and makes the grid print preview the preview of
    // reports; false, or a build that made nothing, frees it and gives the standard preview
    // back.
    virtual void SetReportActive(bool value);
    // The report's page, its name and its page header lines (nothing when it exists).
    virtual void CreateReport();
    virtual void BuildPageHeader();
    virtual void BuildPageFooter();
    // The visible controls of a form panel printed on the band, below its former height.
    virtual void PanelToBand(const QWidget* panel, int startY, erp::report::ReportBand& band,
                             int endY);
    // The panel as plain text lines (ZdPanelToLines); nothing when endY < startY.
    virtual void PanelToLines(const QWidget* panel, int startY, QStringList& lines, int endY);
    virtual bool PrintOrPreview(bool preview) = 0;
    virtual bool BuildReport() = 0;
    // The titles and the grid head (panel or lines) on the band, below its former height.
    virtual void BuildGridHeader(erp::report::ReportBand& band);
    // The grid foot (panel or lines) on the band, below its former height.
    virtual void BuildGridFooter(erp::report::ReportBand& band);
    // The form panel's text lines in place of the grid head (foot) lines, when it is set.
    virtual void GridHeadPanelToLines();
    virtual void GridFootPanelToLines();
    virtual void ExportToText(const QString& fileName) = 0;
    virtual void ExportToRtf(const QString& fileName) = 0;
    virtual void Loaded() = 0;  // a hook for derived reports; nothing calls it

    bool ReportActive() const { return m_active; }

  protected:
    // The report while it is active: its page with the page header and footer bands
    // (CreateReport) and the template of each span of columns (BuildReport).
    std::optional<erp::report::ReportTemplate> m_report;
    QList<erp::report::ReportTemplate> m_spans;
    bool m_active = false;
    // Set by ExportToText for its build: the width in characters, no title groups, no top
    // borders of data and total cells.
    bool m_textOutput = false;

    // ---- for a report of its own heading (TRMFormReport)
    QString Title;               // the report's name when there are no page titles
    QList<TextLine> PageHeader;  // above the page head lines, on every page
    QList<TextLine> PageFooter;  // under the page foot lines, on every page
    bool RowNumbers = false;     // a leading column "No", repeated on every span
    bool WordWrap = true;        // long texts of cells wrap
    // A row as tall as its wrapped cell texts need (on pages; the text output keeps its rows).
    bool Stretch = false;

    QString reportName() const;
    // The grid head or foot on the band, below its former height: the form panel (as text
    // lines in character output), else the expression lines, 3 pixels under them.
    void buildGridPart(erp::report::ReportBand& band, const QWidget* panel, int startY, int endY,
                       const QStringList& lines, const TPrintFont& font, bool foot);
    // The width of the page inside its margins, millimetres.
    double pageWidth() const;
};

class TZdPrintGrid : public TPrintCustomGrid {
  public:
    explicit TZdPrintGrid(TZdCustomDBGrid* grid = nullptr);
    ~TZdPrintGrid() override;
    TZdPrintGrid(const TZdPrintGrid& other) = default;

    // ---- the source: a grid (its dataset and visible columns) or a dataset (its visible
    // fields, each its display width wide); setting one clears the other, and each is cleared
    // when it goes away.
    TZdCustomDBGrid* DBGrid() const { return m_dbGrid; }
    void SetDBGrid(TZdCustomDBGrid* grid);
    erp::db::DataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(erp::db::DataSet* dataSet);
    // Print the grid once per record of this dataset (bound as "Master"): its column titles,
    // rows and totals; the detail dataset follows its master as its own link makes it. Each
    // master record starts a new page while MasterForceNewPage is on or the grid prints in
    // spans; otherwise the records follow one another on the pages. Cleared when it goes away.
    erp::db::DataSetRef MasterDataSet;
    bool MasterForceNewPage = true;

    // ---- groups, sums, rows per page
    QString GroupExpr;         // a group starts where its value changes
    QString GroupTitleExpr;    // printed at the group's head, with the column titles
    QStringList GroupSumExpr;  // lines under the span's data
    TPrintFont GroupFont{QStringLiteral("宋体"), 9};
    // "Field,expression" lines: a total (under the table) or page sum under that column; an
    // expression may begin with "<<", "||" or ">>" to align its cell. Adjacent columns with the
    // same unmarked expression share one cell.
    QStringList SumTotalColumn, SumPageColumn;
    bool SumOnEachPage = false;
    TPrintFont SumFont{QStringLiteral("宋体"), 9};
    QColor SumBColor = Qt::white;
    // "Field,title" lines: adjacent columns with one title share a header cell above theirs.
    QStringList TitleGroup;
    // Without a group: exactly so many rows per page, the last page padded with empty rows.
    int RowsPerPage = 0;
    int ExportTxtColsPerRow = 0;  // characters per line of the text output; 0: the page's
    // "Field,width" lines: these columns alone, in this order, at these widths (pixels).
    QStringList ColumnsLayout;
    // The help text of ColumnsLayout (writing it has no effect).
    static inline const QString ColumnsLayoutHint = QStringLiteral(
        "ColumnsLayout属性主要用于手工设置字段的显示顺序和宽度\r格式为：字段名,显示宽度 "
        ";如果定义此值，则打印时将按照此顺序和宽度打印\r如果不定义，则按DBGird实际显示,"
        "动态设置字段顺序和宽度");

    // Builds the report and previews it in the grid print preview (waiting until it is
    // closed) or prints it on the program's printer behind the print progress window. A
    // second call while one runs does nothing (false). PAGECOUNT in an expression makes the
    // pages first behind the window "正在预处理报表...". A build that fails is told
    // ("建立报表时，发生错误！"), as is a failed first pass ("预处理报表时，发生错误！"); an
    // error of the preview or the print reaches the caller, everything released.
    bool PrintOrPreview(bool preview) override;
    bool BuildReport() override;
    // The report through the text filter (box characters), at ExportTxtColsPerRow characters a
    // line when set; no title groups. Nothing for an empty name or source. Throws ReportError.
    void ExportToText(const QString& fileName) override;
    // The grid as an RTF document of its own (office::RtfGrid), the form panels' lines in
    // place of the grid head and foot lines. Nothing for an empty name or source, or without a
    // grid (a dataset source). Throws OfficeError, and DataSetError for a column whose field
    // the dataset has not (nothing is written then).
    void ExportToRtf(const QString& fileName) override;
    void Loaded() override {}

    // The template of each span (one when the columns fit the paper); none for a source
    // without records or columns.
    QList<erp::report::ReportTemplate> BuildTemplates();
    // The first span's template.
    erp::report::ReportTemplate BuildTemplate();
    // The pages of all spans, each told to the observer when there is one (the preview shows
    // them as they are made). Throws erp::report::ReportError when the source is closed or the
    // report cannot be laid out (ReportStopped when the observer stops it); an empty source
    // gives no page.
    erp::report::PreparedReport Prepare(erp::report::PrepareObserver* observer = nullptr);
    // Throws erp::report::ReportError when the file cannot be written.
    void ExportPdf(const QString& path);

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
    // Every column of the grid (or field of the dataset) in order, with whether it shows.
    std::vector<std::pair<PrintColumn, bool>> SourceColumns() const;

  protected:
    // The pages of the active report.
    erp::report::PreparedReport prepareActive(erp::report::PrepareObserver* observer);
    erp::db::DataSet* printDataSet() const;
    // Whether an expression of the report names PAGECOUNT (not SPANPAGECOUNT).
    bool usesPageCount() const;

  private:
    bool buildSpans();
    QPointer<TZdCustomDBGrid> m_dbGrid;
    erp::db::DataSetRef m_dataSet;
    // The records are bound to the templates under this name.
    QString m_dataSetName = QStringLiteral("Grid");
};
