#pragma once
// TZdPrintGrid: the grid report. The visible columns of a grid (or a list of output columns)
// become a template of the report engine: the heading lines and the column titles at the top
// of every page, a row-number column "No", one line per record with the texts the grid shows,
// and the footer lines at the bottom of every page. The report is printed, previewed or written
// to PDF through platform/report; every record of the dataset is read (a result read page by
// page is read to its end).
//
// Contract: the caller sets the heading and footer lines (text, font, alignment), the page
// options if it wants others, and calls Print / Preview / ExportPdf (or Prepare for the pages).
// Column widths follow the screen widths, stretched or shrunk to fill the page; a grid wider
// than a portrait page prints on landscape paper. Numbers stand right-aligned. Nothing of the
// grid or its dataset changes: the dataset is back on its record afterwards.

#include <QList>
#include <QString>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "zdlib/uZddbTrans.h"

class QWidget;
class TZdCustomDBGrid;

namespace erp::db {
class DataSet;
}

class TZdPrintGrid {
  public:
    explicit TZdPrintGrid(TZdCustomDBGrid* grid = nullptr) : Grid(grid) {}

    struct TextLine {
        QString Text;
        erp::report::FontSpec Font;
        erp::report::HAlign Align = erp::report::HAlign::Left;
        bool Expression = false;  // the text may hold [PAGE], [PAGES], [DATE] ...
    };

    TZdCustomDBGrid* Grid = nullptr;
    // Without a grid: the dataset and the columns to print (the master lists). The
    // template then reads each column's FieldName of the dataset bound as DataSetName.
    erp::db::DataSet* DataSet = nullptr;
    ZdOutputColumns Columns;
    QString DataSetName = QStringLiteral("Grid");  // the name the records are bound under

    QString Title;               // the report's name (preview caption, PDF title)
    QList<TextLine> PageHeader;  // above the column titles, on every page
    QList<TextLine> PageFooter;  // at the bottom of every page
    // Page margins in millimetres: left, top, right, bottom.
    double MarginLeft = 25, MarginTop = 25, MarginRight = 29, MarginBottom = 25;
    bool RowNumbers = true;  // the column "No"
    bool GridLines = true;
    bool WordWrap = true;
    erp::report::FontSpec BodyFont;  // titles and records

    // The template over the current columns (of the grid, else Columns).
    erp::report::ReportTemplate BuildTemplate() const;
    // The pages. Throws erp::report::ReportError when the report cannot be laid out.
    erp::report::PreparedReport Prepare() const;
    // Each reports a failure to the user; Print and Preview go through the dialog facade.
    bool Print(QWidget* parent = nullptr) const;
    void Preview(QWidget* parent = nullptr) const;
    // Throws erp::report::ReportError when the file cannot be written.
    void ExportPdf(const QString& path) const;

  private:
    ZdOutputColumns printColumns() const;
    erp::db::DataSet* printDataSet() const;
};
