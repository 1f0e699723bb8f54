#pragma once
// TRMFormReport: the report engine's form report of a query window's grid. It prints the
// grid's visible columns like the grid report (spans, the footer sums under the table, a
// row-number column "No" when asked, each row as tall as its wrapped texts need), under the
// window's own heading lines and over its footer line on every page. "打印报表" asks the print
// dialog first; "打印预览" shows the standard preview (with "查找" and "页面设置"), the window
// waiting, disabled, until it is closed.

#include "zdlib/uZdPrintGrid.h"

class QWidget;

class TRMFormReport : public TZdPrintGrid {
  public:
    explicit TRMFormReport(TZdCustomDBGrid* grid);

    using TPrintCustomGrid::PageFooter;
    using TPrintCustomGrid::PageHeader;
    using TPrintCustomGrid::RowNumbers;
    using TPrintCustomGrid::Stretch;
    using TPrintCustomGrid::Title;
    using TPrintCustomGrid::WordWrap;

    // Preview or print for the form that owns the report (Owner).
    bool PrintOrPreview(bool preview) override;
    // Asks the printer, pages and copies and prints them; false when nothing printed. A
    // report that cannot be made is told ("建立报表时，发生错误！").
    bool Print(QWidget* parent = nullptr);
    // Shows the standard preview over the form `parent`, which waits until it is closed:
    // disabled, or in a modal window under the preview standing modally over it. Returns once
    // the pages are made; "页面设置" makes the report again on the paper chosen, in its
    // orientation. Nothing while another preview of a grid is open.
    void Preview(QWidget* parent = nullptr);
};
