#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "platform/report/ReportTemplate.h"

namespace erp::report {

// One thing drawn on a prepared page, in page coordinates (mm).
struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;  // for a line: from topLeft to bottomRight
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    bool wrap = true;
    QString borders;
    double pen = 0.2;
    QByteArray picture;
    // When the text is one numeric value, the number and its format: a
    // spreadsheet export writes it as a number.
    bool isNumber = false;
    double number = 0;
    QString numberFormat;
    QString fill;   // background "#rrggbb"; empty: transparent
    QString color;  // text colour; empty: black
    // For the text export: how the text was made (a label's own text, an expression,
    // a field) and whether its width is its own.
    TextSource source = TextSource::Template;
    bool autoSize = false;
    bool operator==(const PreparedItem&) const = default;
};

}  // namespace erp::report

// Every member moves by its bytes: a page's list grows without moving item by item.
Q_DECLARE_TYPEINFO(erp::report::PreparedItem, Q_RELOCATABLE_TYPE);

namespace erp::report {

struct PreparedPage {
    QSizeF size;  // mm
    QList<PreparedItem> items;
    bool operator==(const PreparedPage&) const = default;
};

// The pages of a prepared report, kept in memory. As a stream (a file or a
// byte array) it is zlib-compressed.
struct PreparedReport {
    QString name;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    bool operator==(const PreparedReport&) const = default;

    QByteArray toStream() const;
    // Throws ReportError on data that is not a prepared report.
    static PreparedReport fromStream(const QByteArray& data);
    void saveFile(const QString& path) const;
    static PreparedReport loadFile(const QString& path);
};

}  // namespace erp::report
