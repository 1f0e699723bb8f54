/*
 * Supplies the data and the template of a goods receipt, and reads finished PDFs back as text for
 * comparison. The fixture fills three in-memory sources when it is built, and receiptPages() makes
 * the template, binds the sources by name and prepares the pages. Reports are given pointers to
 * these sources, so the fixture has to stay alive while such a report is in use. The PDF helpers
 * stand apart from it and depend on an external tool, so a test should ask reportHasPdfTools()
 * before it relies on the page texts.
 */
#pragma once

// Fixture datasets and a receipt-like template for the report engine tests.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/report/ReportEngine.h"

namespace erp::report {

// Text of a PDF through pdftotext (poppler-utils); pages split on form feeds.
inline QStringList reportPdfPages(const QString& pdf) {
    QProcess p;
    // "-layout" keeps the columns in place, and the final "-" sends the text to standard output,
    // where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A tool that cannot be started, runs longer than 60 seconds or returns an error gives an
    // empty list, not an exception.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    // Each page ends with a form feed, so two pages split into three parts, the last one empty.
    // Only that last part is dropped; an empty page in the middle keeps its place and the page
    // indexes stay right.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

inline bool reportHasPdfTools() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

// Takes a copy and removes all white space from it, so that comparisons do not depend on the
// spacing of the layout: "第 1 页" becomes "第1页".
inline QString squeeze(QString s) {
    return s.remove(QRegularExpression(QStringLiteral("\\s+")));
}

class ReportFixture {
  public:
    // The template refers to these column names in its brackets, so a column renamed here must be
    // renamed there too.
    erp::report::MemorySource master{{"单号", "日期", "供应商", "经办人"}, {}};
    erp::report::MemorySource lines{{"商品编号", "商品名称", "单位", "数量", "单价", "金额"}, {}};
    erp::report::MemorySource title{{"公司名称", "地址", "电话"}, {}};

    // `lineCount` lines; line i has quantity i at 10.5, amount i * 10.5.
    explicit ReportFixture(int lineCount) {
        master.addRow({"JH260314001", "2026-03-14", "华东机电供应公司", "张三"});
        title.addRow({"蓝天商贸有限公司", "上海市浦东新区科苑路88号", "021-5888 1234"});
        for (int i = 1; i <= lineCount; ++i)
            lines.addRow({QString::asprintf("SP%03d", i), "商品" + chineseNumber(i) + "号", "个", i,
                          10.5, i * 10.5});
    }

    void bindAll(erp::report::Report& r) {
        // These names must match the datasets written in receiptTemplate().
        r.bind("RPrintmst", &master);
        r.bind("Rprintdlt", &lines);
        r.bind("RTitle", &title);
    }

    // The receipt's pages.
    erp::report::PreparedReport receiptPages() {
        erp::report::Report r(receiptTemplate());
        bindAll(r);
        return r.prepare();
    }

    static QString chineseNumber(int n) {  // 1 .. 99
        static const QString digits = QStringLiteral("零一二三四五六七八九");
        QString s;
        if (n >= 10) {
            // A single ten is written without its one: 12 gives 十二, but 35 gives 三十五.
            if (n / 10 > 1) s += digits[n / 10];
            s += QStringLiteral("十");
            // No zero is written after the tens, so 20 gives 二十.
            if (n % 10) s += digits[n % 10];
            return s;
        }
        return QString(digits[n]);
    }

    static QByteArray logoPng() {
        QImage img(80, 40, QImage::Format_ARGB32);
        img.fill(QColor(30, 90, 160));
        QPainter p(&img);
        p.fillRect(10, 10, 60, 20, Qt::white);
        // The painter must let go of the image before it is saved.
        p.end();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    }

    // A5 landscape (210 x 148 mm, 10 mm margins): a 30 mm title, an 8 mm page
    // header, 8 mm lines, a 10 mm summary and a 10 mm page footer. The first
    // page takes 10 lines, the next ones 13 each.
    erp::report::ReportTemplate receiptTemplate() const {
        ReportTemplate t;
        t.name = "进货单";
        // Of 148 mm, 128 are left between the margins. The first page loses 30 + 8 + 10 to title,
        // header and footer, and 80 mm hold 10 lines; later pages keep 110 mm, enough for 13.
        t.page = {210, 148, 10, 10, 10, 10};
        auto text = [](double x, double y, double w, double h, const QString& s) {
            ReportObject o;
            o.x = x, o.y = y, o.w = w, o.h = h, o.text = s;
            return o;
        };

        ReportBand& head = t.addBand(BandType::Title);
        head.height = 30;
        ReportObject corp = text(0, 0, 190, 8, "[RTitle.公司名称]");
        corp.align = HAlign::Center;
        corp.font.size = 14;
        corp.font.bold = true;
        head.objects << corp;
        ReportObject caption = text(0, 8, 190, 10, "进货单");
        caption.align = HAlign::Center;
        caption.font.size = 18;
        caption.font.bold = true;
        caption.font.underline = true;
        head.objects << caption;
        head.objects << text(0, 21, 60, 7, "单号：[RPrintmst.单号]")
                     << text(60, 21, 60, 7, "日期：[RPrintmst.日期|yyyy年MM月dd日]")
                     << text(120, 21, 70, 7, "供应商：[RPrintmst.供应商]");

        // The widths add up to 190 mm, the page width between the margins. A column made wider has
        // to take its space from another.
        struct Col {
            const char* caption;
            const char* expr;
            double w;
            HAlign align;
        } cols[] = {{"序号", "[LINE]", 12, HAlign::Center},
                    {"商品编号", "[Rprintdlt.商品编号]", 28, HAlign::Left},
                    {"商品名称", "[Rprintdlt.商品名称]", 60, HAlign::Left},
                    {"单位", "[Rprintdlt.单位]", 15, HAlign::Center},
                    {"数量", "[Rprintdlt.数量]", 20, HAlign::Right},
                    {"单价", "[Rprintdlt.单价|0.00]", 25, HAlign::Right},
                    {"金额", "[Rprintdlt.金额|#,##0.00]", 30, HAlign::Right}};
        // Both bands first: adding a band may move the others.
        t.addBand(BandType::PageHeader);
        t.addBand(BandType::Detail);
        // Fetched by type after both bands exist, because a reference taken from the first addBand
        // could be stale by now.
        ReportBand& header = *t.band(BandType::PageHeader);
        header.height = 8;
        ReportBand& detail = *t.band(BandType::Detail);
        detail.height = 8;
        detail.dataset = "Rprintdlt";
        double x = 0;
        for (const Col& c : cols) {
            ReportObject h = text(x, 0, c.w, 8, QString::fromUtf8(c.caption));
            h.align = HAlign::Center;
            h.font.bold = true;
            h.borders = "LTRB";
            header.objects << h;
            ReportObject d = text(x, 0, c.w, 8, QString::fromUtf8(c.expr));
            d.align = c.align;
            d.borders = "LTRB";
            detail.objects << d;
            // Header and detail cells share this running left edge, which keeps each caption above
            // its column.
            x += c.w;
        }

        ReportBand& summary = t.addBand(BandType::Summary);
        summary.height = 10;
        ReportObject total = text(100, 1, 90, 8, "合计金额：[SUM(Rprintdlt.金额)|#,##0.00]");
        total.align = HAlign::Right;
        total.font.bold = true;
        summary.objects << total << text(0, 1, 40, 8, "笔数：[COUNT(Rprintdlt.金额)]")
                        << text(40, 1, 60, 8, "经办人：[RPrintmst.经办人]");

        ReportBand& footer = t.addBand(BandType::PageFooter);
        footer.height = 10;
        ReportObject rule;
        rule.kind = ObjectKind::Line;
        rule.x = 0, rule.y = 1, rule.w = 190, rule.h = 0;
        // PAGESUM takes in the rows of the current page only, unlike the SUM in the summary. The
        // rule before it is a line of zero height, hence horizontal.
        footer.objects << rule << text(0, 2, 90, 7, "本页小计：[PAGESUM(Rprintdlt.金额)|#,##0.00]");
        ReportObject pageNo = text(100, 2, 90, 7, "第[PAGE]页 共[PAGES]页");
        pageNo.align = HAlign::Right;
        footer.objects << pageNo;
        return t;
    }
};

}  // namespace erp::report
