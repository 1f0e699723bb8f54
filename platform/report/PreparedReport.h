#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSizeF>
#include <QString>

#include "platform/report/ReportTemplate.h"

namespace erp::report {

// How a prepared item is drawn. The items a template object makes on every
// row share one: a page of a long report holds only the texts and places.
struct ItemStyle : QSharedData {
    ObjectKind kind = ObjectKind::Text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    bool wrap = true;
    QString borders;
    double pen = 0.2;
    QByteArray picture;
    QString fill;   // background "#rrggbb"; empty: transparent
    QString color;  // text colour; empty: black
    // For the text export: how the text was made (a label's own text, an expression,
    // a field) and whether its width is its own.
    TextSource source = TextSource::Template;
    bool autoSize = false;
    bool labelLines = false;  // laid out as a grid print label (ReportObject::labelLines)
    QString penStyle;         // a frame's or an ellipse's outline (ReportObject::penStyle)
    QString brush;            // a frame's or an ellipse's hatching (ReportObject::brush)
    bool operator==(const ItemStyle& o) const {
        return kind == o.kind && font == o.font && align == o.align && valign == o.valign &&
               wrap == o.wrap && borders == o.borders && pen == o.pen && picture == o.picture &&
               fill == o.fill && color == o.color && source == o.source && autoSize == o.autoSize &&
               labelLines == o.labelLines && penStyle == o.penStyle && brush == o.brush;
    }
};

// The style of an item made without one: a text, left and centred, no frame.
const QSharedDataPointer<ItemStyle>& defaultItemStyle();

// One thing drawn on a prepared page, in page coordinates (mm). `style` is
// shared; writing through it (style->font.size = 9) gives the item its own.
struct PreparedItem {
    QRectF rect;  // for a line: from topLeft to bottomRight
    QString text;
    QSharedDataPointer<ItemStyle> style = defaultItemStyle();
    // When the text is one numeric value, the number and its format: a
    // spreadsheet export writes it as a number.
    bool isNumber = false;
    double number = 0;
    QString numberFormat;
    bool operator==(const PreparedItem& o) const {
        return rect == o.rect && text == o.text && isNumber == o.isNumber && number == o.number &&
               numberFormat == o.numberFormat && (style == o.style || *style == *o.style);
    }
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

// A page put on other paper (its width and height give the orientation): the page, its
// texts, lines and pictures, scaled as a whole to fit inside the paper's margins, at the
// margins' top left corner.
PreparedPage placedOnPaper(const PreparedPage& page, const PageSetup& paper);
PreparedReport placedOnPaper(const PreparedReport& report, const PageSetup& paper);

}  // namespace erp::report
