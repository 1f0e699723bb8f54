#pragma once
// The dataset writers of the data output: delimited text, an HTML table, a dBASE table, a
// word-processor table and an Excel sheet. Each writes the columns it is given (the grid's
// visible columns, in the grid's order) over every record of the dataset, and leaves the
// dataset on the record it stood on. No widget header here: the grid side collects the columns.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DataSetRef.h"
#include "platform/office/ExcelGridSheet.h"
#include "platform/office/OfficeFile.h"
#include "platform/office/RtfWriter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

// One output column: the title caption, the field it shows (by name; a name that matches no
// field of the dataset gives empty cells) and its width on screen in pixels.
struct ZdOutputColumn {
    QString Caption;
    QString FieldName;
    int Width = 64;
};
using ZdOutputColumns = std::vector<ZdOutputColumn>;

// The refusal of the text writer (no dataset, or a closed one).
using TZdDBToTextError = erp::Refusal;

// Where a walk over the records leaves the dataset: on the record the user was on (selecting
// all), after its last record (the text, HTML, dBASE and word-processor outputs and the chart's
// last row and total), or on its first record (the Excel outputs).
enum class ZdWalkEnd { Back, AfterLast, First };

// Walks every record from the first (posting a pending edit first) and leaves the dataset as
// `end` says; when the visit throws, on the record the user was on (on the first record for
// ZdWalkEnd::First). With `detach` the controls are disabled for the walk and enabled again in
// every case; without it the grid and the bound controls follow the walk record by record.
void ZdWalkDataSet(erp::db::DataSet& ds, const std::function<void()>& visit,
                   ZdWalkEnd end = ZdWalkEnd::Back, bool detach = true);

// Delimited text: one line per record, every value in double quotes (quotes inside doubled),
// no caption line. A column of a binary-object kind (a blob, a memo, a picture, a formatted
// memo, an OLE object, typed binary) writes the byte count of its content, the content going
// to a ".mem" file beside it (a memo's text in the file's code page).
class TZdDatasetToText {
  public:
    // Cleared when that dataset is destroyed.
    erp::db::DataSetRef Dataset;
    QChar Delimiter = QLatin1Char('\t');
    erp::office::TextEncoding Encoding = erp::office::TextEncoding::Gbk;
    // What the last Execute could not write as it stood (the characters the code page has
    // not, written as "?"), one line each for the user.
    QStringList Notices;
    // Writes the file (".txt" added when the name has none) and returns the path written.
    // Throws TZdDBToTextError when there is no dataset or it is closed, OfficeError when a file
    // cannot be written.
    QString Execute(const ZdOutputColumns& columns, const QString& fileName);
};

class TZdDataSetToHTML;
// Called per cell before it is written (row 1 = the caption row, columns from 1) with the
// writer as sender; may set the attribute text of the tag and change the cell's text (which
// is escaped when written). An empty value reaches it as "&nbsp", the table's blank.
using THTMLFormatCellEvent =
    std::function<void(TZdDataSetToHTML* sender, int cellRow, int cellColumn,
                       const QString& fieldName, QString& customAttrs, QString& cellData)>;

// An HTML file with a bordered table: a caption row and one row per record. Captions and values
// are escaped; an empty cell shows "&nbsp".
class TZdDataSetToHTML {
  public:
    // Cleared when that dataset is destroyed.
    erp::db::DataSetRef DataSet;
    QStringList Header;  // replaces the default head when not empty
    QStringList Footer;  // replaces the default foot when not empty
    THTMLFormatCellEvent OnFormatCell;
    // UTF-8, marked at the file's start: every character survives (the currency sign "¥" has
    // no place in the Chinese code page) and a browser reads it so without a declaration.
    erp::office::TextEncoding Encoding = erp::office::TextEncoding::Utf8;
    // The document's lines (for the file and for tests).
    QStringList Lines(const ZdOutputColumns& columns);
    // Writes the file under the name as given.
    void Execute(const ZdOutputColumns& columns, const QString& fileName);
};

// A dBASE table of all the dataset's fields, in their order, the values copied by position:
// text, numbers, dates (a date-time as its date) and logicals keep their types, a memo and
// binary content (pictures, raw bytes) go whole to the memo file beside the table.
class TZdDataSetToDBF {
  public:
    // The dataset to copy; cleared when that dataset is destroyed.
    erp::db::DataSetRef DataSet;
    // What the last Execute cut, rounded or replaced (office/DbfTable.h), one line each for
    // the user; the field definitions stay as they are.
    QStringList Notices;
    // Throws TZdDBToTextError without an open dataset, OfficeError when the table cannot be
    // written.
    void Execute(const QString& fileName);
};

// The word-processor table of the columns: captions, then one row per record (Booleans as
// "是"/"否", other values as the field's text).
erp::office::WordTable ZdWordTable(erp::db::DataSet& ds, const ZdOutputColumns& columns,
                                   const QString& title, const QString& footer);

// The sheet of the Excel outputs: captions with the grid's widths, typed values (never
// formulas) formatted by the field's type, the records marked by a field CorvaneID; it opens on
// column 2 of the row after the last record.
erp::office::GridSheetData ZdGridSheet(erp::db::DataSet& ds, const ZdOutputColumns& columns,
                                       const QString& title, const QString& footer, bool borders);
// How the Excel exporters size the sheet's columns: `cwOwnerWidth` the grid's widths (the
// default), `cwDefault` `ColumnWidth` characters each, `cwAutoFit` the widest caption or value.
enum TStyleColumnWidth { cwDefault, cwOwnerWidth, cwAutoFit };
void ZdApplyColumnWidth(erp::office::GridSheetData& data, TStyleColumnWidth style, int columnWidth);
// Writes one sheet to an .xlsx file. Throws OfficeError.
void ZdSaveGridWorkbook(const erp::office::GridSheetData& data, const QString& path);

// The printer writer: the records as plain lines on pages. Every page begins with the header
// lines centred, two blank lines, the title centred in the title font, two blank lines and the
// column captions in bold; then one line per record; the footer lines stand 10 mm above the
// paper's bottom edge of every page. Margins in millimetres. The pages go to the report
// engine's preview, print dialog or PDF (platform/report).
class TZdDatasetToPrinter {
  public:
    // Cleared when that dataset is destroyed.
    erp::db::DataSetRef DataSet;
    QString Title;
    QStringList Header, Footer;
    double LeftMargin = 10, TopMargin = 5;
    erp::report::FontSpec BodyFont{QStringLiteral("Arial"), 10};
    erp::report::FontSpec TitleFont{QStringLiteral("Arial"), 16, true};
    // The columns (empty: the dataset's visible fields, each its display width wide).
    erp::report::ReportTemplate BuildTemplate(const ZdOutputColumns& columns = {}) const;
    // The pages, the dataset back on its record. Throws ReportError when there is no dataset,
    // it is closed, or the lines do not fit the page.
    erp::report::PreparedReport Prepare(const ZdOutputColumns& columns = {}) const;
};
