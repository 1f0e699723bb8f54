#pragma once

// A report template: page set-up, bands and the objects on them.
//
// The template file (".rmf") is a UTF-8 JSON document of our own, written
// indented with one property per line so that a change reads well in a diff:
//
//   {
//     "format": "erp-report", "version": 1, "name": "进货单",
//     "page": { "width": 210, "height": 297,               all lengths in mm
//               "left": 10, "top": 10, "right": 10, "bottom": 10 },
//     "bands": [
//       { "type": "title" | "pageHeader" | "master" | "groupHeader" | "detail" |
//                 "groupFooter" | "pageFooter" | "summary",
//         "height": 30, "dataset": "Rprintdlt",            (master and detail bands)
//         "expression": "Rprintdlt.Dept", "newPage": true, (group header: a group starts
//                                                          where the expression changes)
//         "rowsPerPage": 10, "pad": true,                  (detail band: a page break after
//                                                          so many rows; empty rows fill the
//                                                          last page, one fewer when a
//                                                          summary follows)
//         "stretch": true,                                 (data band: a row as tall as its
//                                                          wrapped texts need)
//         "objects": [
//           { "kind": "text" | "line" | "frame" | "picture" | "ellipse",
//             "x": 0, "y": 0, "w": 60, "h": 8,             relative to the band
//             "text": "单号：[RPrintmst.单号]",            text objects
//             "font": { "family": "", "size": 10, "bold": false, "italic": false,
//                       "underline": false },
//             "align": "left" | "center" | "right", "valign": "top" | "center" | "bottom",
//             "borders": "LTRB" (any of the four sides), "pen": 0.2 (mm),
//             "format": "#,##0.00" or "yyyy-MM-dd", "wrap": true,
//             "source": "template" | "label" | "expression" | "field",
//             "fill": "#e0e0e0", "color": "#800000",      background (none: transparent)
//                                                          and text colour (none: black)
//             "autoSize": true,                            the text's width is its own
//             "scope": "report" | "page" | "group",        of aggregates; none: by band
//             "penStyle": "dash", "brush": "cross",         frames and ellipses, below
//             "picture": "<PNG, base64>" }                  picture objects
//         ] } ] }
//
// The source of a text object says how its text is read:
//   template   (the default) plain text with expressions in square brackets, below;
//   label      the text as it stands;
//   expression the whole text is one expression (ReportExpr.h), "format" its mask;
//   field      "Dataset.Field" (or "Field" of the band's dataset): the field's text.
// Template texts mix plain text with expressions in square brackets:
//   [Dataset.Field]   a field of the dataset's current row (CJK names welcome);
//   [Field]           a field of the band's own dataset;
//   [SUM(Dataset.Field)], COUNT, AVG, MIN, MAX    over all rows of the dataset;
//   [PAGESUM(Dataset.Field)]                      over the rows printed on this page;
//   [PAGE], [PAGES], [LINE] (row number in the band), [DATE], [TIME];
//   [expression|format]  formats this one value; "[[" is a literal "[";
//   [any other expression] as ReportExpr.h reads it ([RMB(X.Sums)], ['第'+PAGENUM+'页']).
// Aggregates of an expression run over the rows of the detail band's dataset: in a
// group footer those of the group, in the page footer those of the page, elsewhere
// all of them ("scope" chooses otherwise).
// A line runs from (x, y) to (x + w, y + h); a frame is a rectangle; an ellipse fills its
// rectangle (a circle is an ellipse in a square). A frame and an ellipse draw their outline in
// "color" with "pen" and their inside in "fill": "penStyle" is the outline's dashes ("dash",
// "dot", "dashDot", "dashDotDot"; "none" draws no outline; none: solid) and "brush" hatches the
// inside in the fill colour ("horizontal", "vertical", "fdiagonal", "bdiagonal", "cross",
// "diagCross"; none: solid).

#include <QByteArray>
#include <QList>
#include <QString>
#include <Qt>

namespace erp::report {

enum class BandType {
    Title,
    PageHeader,
    Master,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    Summary
};
enum class TextSource { Template, Label, Expression, Field };
enum class ObjectKind { Text, Line, Frame, Picture, Ellipse };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct FontSpec {
    QString family;    // empty: the system's CJK font
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontSpec&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    double x = 0, y = 0, w = 40, h = 6;  // mm, relative to the band
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    QString borders;   // subset of "LTRB"
    double pen = 0.2;  // mm
    QString format;
    bool wrap = true;
    QByteArray picture;  // PNG (or any format QImage reads)
    TextSource source = TextSource::Template;
    QString fill;   // background colour "#rrggbb"; empty: transparent
    QString color;  // text colour "#rrggbb"; empty: black
    bool autoSize = false;
    QString scope;  // "report", "page" or "group"; empty: by the band
    // The text shows one figure as its column displays it ("-1,234.50"): the
    // prepared item is that number (a spreadsheet cell of a number; never
    // printed without its sign or digits).
    bool figure = false;
    // The lines are laid out as the grid print's labels lay theirs out: split at each line
    // end, wrapped after a blank or "-" (a word wider than the text split by characters, only
    // the first line without "wrap"), centred in the height, inset 0.7 mm after the left frame
    // or 1.1 mm before the right one, and printed while they fit.
    bool labelLines = false;
    QString penStyle;  // a frame's or an ellipse's outline dashes; empty: solid
    QString brush;     // a frame's or an ellipse's hatching of "fill"; empty: solid
    bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
    BandType type = BandType::Detail;
    double height = 8;  // mm
    QString dataset;
    QString expression;    // group header: the group's expression
    bool newPage = false;  // group header: every group after the first on a new page
    int rowsPerPage = 0;   // detail band: 0 fills the pages
    bool pad = false;      // detail band with rowsPerPage: empty rows fill the last page
    // Data band: a row grows to hold its wrapped texts whole (as the prepare measures them,
    // PrepareOptions::textHeight); the objects that reach its foot grow with it.
    bool stretch = false;
    QList<ReportObject> objects;
    bool operator==(const ReportBand&) const = default;
};

struct PageSetup {
    double width = 210, height = 297;  // mm
    double left = 10, top = 10, right = 10, bottom = 10;
    bool operator==(const PageSetup&) const = default;
};

struct ReportTemplate {
    QString name;
    PageSetup page;
    QList<ReportBand> bands;  // at most one band of each type, kept in BandType order

    bool operator==(const ReportTemplate&) const = default;

    ReportBand* band(BandType type);
    const ReportBand* band(BandType type) const;
    // Adds the band in its place (or returns the one already there). The reference
    // holds until the next band is added: adding one may move the others.
    ReportBand& addBand(BandType type);

    // The file text; fromText throws ReportError (naming `source`) on anything
    // that is not a well-formed template.
    QByteArray toText() const;
    static ReportTemplate fromText(const QByteArray& text, const QString& source = {});

    // Throws ReportError: a missing, unreadable or corrupt file is refused.
    static ReportTemplate loadFile(const QString& path);
    // Writes through a temporary file, so a failed save never leaves half a template.
    void saveFile(const QString& path) const;
};

QString bandTypeName(BandType type);  // "title", "pageHeader", ...
QString bandCaption(BandType type);   // the designer's caption: "报表标题", ...

// The outline dashes and hatchings by their names in a template ("dash", "cross"; empty: solid);
// an unknown name reads as solid. The names of the toolkit's styles: empty for a solid one or a
// style without a name.
Qt::PenStyle reportPenStyle(const QString& name);
Qt::BrushStyle reportBrushStyle(const QString& name);
QString reportPenStyleName(Qt::PenStyle style);
QString reportBrushStyleName(Qt::BrushStyle style);

// The path of a template file: `name` + ".rmf" in `reportDir`. Only plain
// names are accepted (letters and digits, no separators, no ".."); anything
// else throws ReportError.
QString templatePath(const QString& reportDir, const QString& name);
// The same for a template's file name, with or without its ".rmf" ("GoodsIn.rmf").
QString templateFilePath(const QString& reportDir, const QString& fileName);
bool isPlainTemplateName(const QString& name);

}  // namespace erp::report
