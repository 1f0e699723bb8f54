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
//       { "type": "title" | "pageHeader" | "master" | "detail" | "pageFooter" | "summary",
//         "height": 30, "dataset": "Rprintdlt",            (master and detail bands)
//         "objects": [
//           { "kind": "text" | "line" | "frame" | "picture",
//             "x": 0, "y": 0, "w": 60, "h": 8,             relative to the band
//             "text": "单号：[RPrintmst.单号]",            text objects
//             "font": { "family": "", "size": 10, "bold": false, "italic": false,
//                       "underline": false },
//             "align": "left" | "center" | "right", "valign": "top" | "center" | "bottom",
//             "borders": "LTRB" (any of the four sides), "pen": 0.2 (mm),
//             "format": "#,##0.00" or "yyyy-MM-dd", "wrap": true,
//             "picture": "<PNG, base64>" }                  picture objects
//         ] } ] }
//
// Text objects mix plain text with expressions in square brackets:
//   [Dataset.Field]   a field of the dataset's current row (CJK names welcome);
//   [Field]           a field of the band's own dataset;
//   [SUM(Dataset.Field)], COUNT, AVG, MIN, MAX    over all rows of the dataset;
//   [PAGESUM(Dataset.Field)]                      over the rows printed on this page;
//   [PAGE], [PAGES], [LINE] (row number in the band), [DATE], [TIME];
//   [expression|format]  formats this one value; "[[" is a literal "[".
// A line runs from (x, y) to (x + w, y + h); a frame is a rectangle.

#include <QByteArray>
#include <QList>
#include <QString>

namespace erp::report {

enum class BandType { Title, PageHeader, Master, Detail, PageFooter, Summary };
enum class ObjectKind { Text, Line, Frame, Picture };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct FontSpec {
    QString family;  // empty: the system's CJK font
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    double x = 0, y = 0, w = 40, h = 6;  // mm, relative to the band
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    QString borders;  // subset of "LTRB"
    double pen = 0.2;  // mm
    QString format;
    bool wrap = true;
    QByteArray picture;  // PNG (or any format QImage reads)
    bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
    BandType type = BandType::Detail;
    double height = 8;  // mm
    QString dataset;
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
    // Adds the band in its place (or returns the one already there).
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

// The path of a template file: `name` + ".rmf" in `reportDir`. Only plain
// names are accepted (letters and digits, no separators, no ".."); anything
// else throws ReportError.
QString templatePath(const QString& reportDir, const QString& name);
bool isPlainTemplateName(const QString& name);

}  // namespace erp::report
