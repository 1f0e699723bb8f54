/*
 * Turns report templates into JSON text and back, and refuses input that does not fit the format
 * with a ReportError. Loading runs from loadFile through fromText to a ReportTemplateReader, which
 * checks the format tag and version first, then the page, then the bands with their objects, and
 * stops at the first problem. Saving runs the other way, from saveFile through toText to
 * writeReportObject. Both directions share the name tables at the top, so a name written is one
 * the reader knows. The path functions at the end build file paths and touch no file.
 */
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <algorithm>

#include "platform/report/ReportError.h"

namespace erp::report {

namespace {

// The reader compares this tag exactly, before it looks at the version or the contents.
const char* const kReportFormatTag = "erp-report";
// toText writes this number and the reader accepts 1 up to it, so raising it keeps older files
// readable.
const int kReportFormatVersion = 1;

// One row ties a band type to its name in the file and its caption; reading, writing and
// bandCaption search the same rows.
struct ReportBandTypeInfo {
    BandType type;
    const char* name;
    const char* caption;
};
// A band type without a row here would be saved with an empty type name, which the reader refuses,
// so a new BandType needs a row too.
const ReportBandTypeInfo kReportBandTypes[] = {
    {BandType::Title, "title", "报表标题"},       {BandType::PageHeader, "pageHeader", "页眉"},
    {BandType::Master, "master", "主项数据"},     {BandType::GroupHeader, "groupHeader", "分组头"},
    {BandType::Detail, "detail", "明细数据"},     {BandType::GroupFooter, "groupFooter", "分组尾"},
    {BandType::PageFooter, "pageFooter", "页脚"}, {BandType::Summary, "summary", "报表合计"},
};

// These names must agree with the chain of comparisons in readObject, as no shared table links the
// two.
const char* reportObjectKindName(ObjectKind k) {
    switch (k) {
        case ObjectKind::Text:
            return "text";
        case ObjectKind::Line:
            return "line";
        case ObjectKind::Frame:
            return "frame";
        case ObjectKind::Picture:
            return "picture";
        case ObjectKind::Ellipse:
            return "ellipse";
    }
    return "text";
}

struct ReportPenStyleInfo {
    Qt::PenStyle style;
    const char* name;
};
// The solid line has no row on purpose: a failed lookup by name gives solid, and a failed lookup
// by style gives an empty name. The check of "penStyle" in readObject relies on both.
const ReportPenStyleInfo kReportPenStyles[] = {{Qt::DashLine, "dash"},
                                               {Qt::DotLine, "dot"},
                                               {Qt::DashDotLine, "dashDot"},
                                               {Qt::DashDotDotLine, "dashDotDot"},
                                               {Qt::NoPen, "none"}};
struct ReportBrushStyleInfo {
    Qt::BrushStyle style;
    const char* name;
};
// As with the pens, the solid pattern has no row and stands for an empty name.
const ReportBrushStyleInfo kReportBrushStyles[] = {
    {Qt::HorPattern, "horizontal"},  {Qt::VerPattern, "vertical"},
    {Qt::FDiagPattern, "fdiagonal"}, {Qt::BDiagPattern, "bdiagonal"},
    {Qt::CrossPattern, "cross"},     {Qt::DiagCrossPattern, "diagCross"}};
struct ReportTextSourceInfo {
    TextSource source;
    const char* name;
};
const ReportTextSourceInfo kReportTextSources[] = {{TextSource::Template, "template"},
                                                   {TextSource::Label, "label"},
                                                   {TextSource::Expression, "expression"},
                                                   {TextSource::Field, "field"}};

// Takes exactly "#" and six hex digits in either case: "#E0e0e0" passes, "#fff" and "red" do not.
// An empty text fails too, so callers test for it first.
bool reportIsColour(const QString& s) {
    if (s.size() != 7 || s[0] != u'#') return false;
    for (qsizetype i = 1; i < 7; ++i)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(s[i])) return false;
    return true;
}

// Left is the fallback, matching what readObject takes for a missing "align".
const char* reportHAlignName(HAlign a) {
    return a == HAlign::Center ? "center" : a == HAlign::Right ? "right" : "left";
}
// Center is the fallback here, matching what readObject takes for a missing "valign".
const char* reportVAlignName(VAlign a) {
    return a == VAlign::Top ? "top" : a == VAlign::Bottom ? "bottom" : "center";
}

// Reading: every problem becomes one message naming the file and the place.
class ReportTemplateReader {
  public:
    explicit ReportTemplateReader(QString source) : source_(std::move(source)) {}

    // Since this never returns, the code after a failed check may rely on what was checked, such
    // as the band info pointer in read. The exception also means that no half-read template
    // reaches the caller.
    [[noreturn]] void fail(const QString& what) const {
        QString where = source_.isEmpty() ? QString() : QStringLiteral("“%1”").arg(source_);
        throw ReportError(QStringLiteral("报表文件%1已损坏或格式不对：%2").arg(where, what));
    }

    // A missing key gives `def` without a range check. A null counts as present and is refused as
    // not being a number.
    double number(const QJsonObject& o, const char* key, double def, double min, double max,
                  const QString& place) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return def;
        if (!v.isDouble()) fail(QStringLiteral("%1 的 %2 不是数字").arg(place, key));
        double d = v.toDouble();
        // Both bounds are allowed. Written as a negated "inside" test, it would refuse a NaN as
        // well, which "d < min || d > max" would let through.
        if (!(d >= min && d <= max))
            fail(QStringLiteral("%1 的 %2 超出范围（%3）").arg(place, key).arg(d));
        return d;
    }
    // Here null counts as missing, unlike in number and flag. The caller gets an empty text in
    // both cases and cannot tell them from an empty value.
    QString text(const QJsonObject& o, const char* key, const QString& place) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return {};
        if (!v.isString()) fail(QStringLiteral("%1 的 %2 不是文字").arg(place, key));
        return v.toString();
    }
    // Only true and false are taken; 0, 1 or "true" in quotes is an error.
    bool flag(const QJsonObject& o, const char* key, bool def, const QString& place) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return def;
        if (!v.isBool()) fail(QStringLiteral("%1 的 %2 不是 true/false").arg(place, key));
        return v.toBool();
    }
    // A missing value is not an object either, so whatever is read through this without a prior
    // test, such as the page, is required.
    QJsonObject object(const QJsonValue& v, const QString& place) const {
        if (!v.isObject()) fail(QStringLiteral("%1 不是对象").arg(place));
        return v.toObject();
    }

    // Reads each field whatever the kind, so values a kind does not use survive. The defaults are
    // those given here, not those of ReportObject: an object without "w" and "h" gets 0 by 0 mm,
    // not 40 by 6.
    ReportObject readObject(const QJsonObject& o, const QString& place) const {
        ReportObject r;
        QString kind = text(o, "kind", place);
        if (kind == "text")
            r.kind = ObjectKind::Text;
        else if (kind == "line")
            r.kind = ObjectKind::Line;
        else if (kind == "frame")
            r.kind = ObjectKind::Frame;
        else if (kind == "picture")
            r.kind = ObjectKind::Picture;
        else if (kind == "ellipse")
            r.kind = ObjectKind::Ellipse;
        else
            fail(QStringLiteral("%1 的种类“%2”未知").arg(place, kind));
        const double big = 5000;
        r.x = number(o, "x", 0, -big, big, place);
        r.y = number(o, "y", 0, -big, big, place);
        // A line may run to the left or upwards, so its extent can be negative: x 50 with w -20
        // ends at 30. The other kinds need a width and height of at least 0.
        r.w = number(o, "w", 0, r.kind == ObjectKind::Line ? -big : 0, big, place);
        r.h = number(o, "h", 0, r.kind == ObjectKind::Line ? -big : 0, big, place);
        r.text = text(o, "text", place);
        // Without a "font" key the FontSpec defaults stay; a font object that lacks "size" gets
        // the same 10 points.
        if (o.contains("font")) {
            QJsonObject f = object(o.value("font"), place + QStringLiteral(" 的字体"));
            r.font.family = text(f, "family", place);
            r.font.size = number(f, "size", 10, 1, 500, place);
            r.font.bold = flag(f, "bold", false, place);
            r.font.italic = flag(f, "italic", false, place);
            r.font.underline = flag(f, "underline", false, place);
            r.font.strikeOut = flag(f, "strikeout", false, place);
        }
        QString align = text(o, "align", place);
        if (align.isEmpty() || align == "left")
            r.align = HAlign::Left;
        else if (align == "center")
            r.align = HAlign::Center;
        else if (align == "right")
            r.align = HAlign::Right;
        else
            fail(QStringLiteral("%1 的对齐“%2”未知").arg(place, align));
        QString valign = text(o, "valign", place);
        if (valign.isEmpty() || valign == "center")
            r.valign = VAlign::Center;
        else if (valign == "top")
            r.valign = VAlign::Top;
        else if (valign == "bottom")
            r.valign = VAlign::Bottom;
        else
            fail(QStringLiteral("%1 的垂直对齐“%2”未知").arg(place, valign));
        r.borders = text(o, "borders", place);
        // Only the letters are checked, not their order or repetition: "BL" and "LL" pass, "l"
        // does not.
        for (QChar c : r.borders)
            if (!QStringLiteral("LTRB").contains(c))
                fail(QStringLiteral("%1 的边框“%2”只能由 L、T、R、B 组成").arg(place, r.borders));
        r.pen = number(o, "pen", 0.2, 0, 20, place);
        r.format = text(o, "format", place);
        r.wrap = flag(o, "wrap", true, place);
        QString source = text(o, "source", place);
        // An empty source is known from the start and leaves the default, TextSource::Template.
        bool knownSource = source.isEmpty();
        for (const auto& i : kReportTextSources)
            if (source == QLatin1String(i.name)) {
                r.source = i.source;
                knownSource = true;
            }
        if (!knownSource) fail(QStringLiteral("%1 的文字来源“%2”未知").arg(place, source));
        r.fill = text(o, "fill", place);
        r.color = text(o, "color", place);
        for (const QString& c : {r.fill, r.color})
            if (!c.isEmpty() && !reportIsColour(c))
                fail(QStringLiteral("%1 的颜色“%2”应写作 #rrggbb").arg(place, c));
        r.autoSize = flag(o, "autoSize", false, place);
        r.figure = flag(o, "figure", false, place);
        r.labelLines = flag(o, "labelLines", false, place);
        r.penStyle = text(o, "penStyle", place);
        // An unknown name reads as solid, whose name is empty, so converting there and back
        // exposes it: "dash" comes back as "dash", while "wavy" comes back empty and is refused.
        // "solid" is refused the same way; a solid outline is written by leaving the name out.
        if (!r.penStyle.isEmpty() && reportPenStyleName(reportPenStyle(r.penStyle)) != r.penStyle)
            fail(QStringLiteral("%1 的线型“%2”未知").arg(place, r.penStyle));
        r.brush = text(o, "brush", place);
        // The same round trip as for the outline: "cross" returns unchanged, an unknown name
        // returns empty.
        if (!r.brush.isEmpty() && reportBrushStyleName(reportBrushStyle(r.brush)) != r.brush)
            fail(QStringLiteral("%1 的填充样式“%2”未知").arg(place, r.brush));
        r.scope = text(o, "scope", place);
        if (!r.scope.isEmpty() && r.scope != QLatin1String("report") &&
            r.scope != QLatin1String("page") && r.scope != QLatin1String("group"))
            fail(QStringLiteral("%1 的合计范围“%2”未知").arg(place, r.scope));
        QString pic = text(o, "picture", place);
        if (!pic.isEmpty()) {
            // Without the abort option the decoder would skip illegal characters and return
            // altered bytes instead of reporting an error. Whether the bytes form an image is not
            // tested here.
            auto decoded = QByteArray::fromBase64Encoding(pic.toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) fail(QStringLiteral("%1 的图片数据不是 base64").arg(place));
            r.picture = *decoded;
        }
        return r;
    }

    // The tag and version are tested before any content, so that some other JSON file is reported
    // as not being a template rather than as one with a missing field.
    ReportTemplate read(const QByteArray& bytes) const {
        QJsonParseError err;
        QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        if (err.error != QJsonParseError::NoError)
            fail(QStringLiteral("第 %1 个字符处：%2").arg(err.offset).arg(err.errorString()));
        if (!doc.isObject()) fail(QStringLiteral("内容不是报表模板"));
        QJsonObject root = doc.object();
        if (root.value("format").toString() != QLatin1String(kReportFormatTag))
            fail(QStringLiteral("内容不是报表模板"));
        // A version that is missing, not a number or not whole becomes -1 and is refused by the
        // next test.
        int version = root.value("version").toInt(-1);
        if (version < 1 || version > kReportFormatVersion)
            fail(QStringLiteral("模板版本 %1 不受支持").arg(version));

        ReportTemplate t;
        t.name = text(root, "name", QStringLiteral("报表"));
        QString pagePlace = QStringLiteral("页面设置");
        QJsonObject page = object(root.value("page"), pagePlace);
        t.page.width = number(page, "width", 210, 20, 2000, pagePlace);
        t.page.height = number(page, "height", 297, 20, 5000, pagePlace);
        t.page.left = number(page, "left", 10, 0, 500, pagePlace);
        t.page.top = number(page, "top", 10, 0, 500, pagePlace);
        t.page.right = number(page, "right", 10, 0, 500, pagePlace);
        t.page.bottom = number(page, "bottom", 10, 0, 500, pagePlace);
        // Margins that use up the paper exactly are refused too, since nothing would be left to
        // print on. The default margins count: a page 20 mm wide must give smaller ones, because
        // 10 + 10 is not less than 20.
        if (t.page.left + t.page.right >= t.page.width ||
            t.page.top + t.page.bottom >= t.page.height)
            fail(QStringLiteral("页边距大于纸张"));

        QJsonValue bandsValue = root.value("bands");
        if (!bandsValue.isArray()) fail(QStringLiteral("缺少带区列表 bands"));
        for (const QJsonValue& bv : bandsValue.toArray()) {
            // Every earlier pass added exactly one band or threw, so the size plus one is this
            // band's position in the file, counted from 1. It serves until the type is known and
            // can name the band.
            QString place = QStringLiteral("带区 %1").arg(t.bands.size() + 1);
            QJsonObject b = object(bv, place);
            QString typeName = text(b, "type", place);
            const ReportBandTypeInfo* info = nullptr;
            for (const auto& i : kReportBandTypes)
                if (typeName == QLatin1String(i.name)) info = &i;
            if (!info) fail(QStringLiteral("%1 的类型“%2”未知").arg(place, typeName));
            place = QStringLiteral("带区“%1”").arg(typeName);
            // This must come before addBand, which returns an existing band: a second one of the
            // same type would otherwise overwrite the first one's settings and add its objects to
            // it.
            if (t.band(info->type)) fail(QStringLiteral("%1 出现了两次").arg(place));
            // The reference is used only within this pass, before the next addBand can move the
            // bands. The file may list bands in any order; addBand sorts them in.
            ReportBand& band = t.addBand(info->type);
            band.height = number(b, "height", 8, 0, 5000, place);
            band.dataset = text(b, "dataset", place);
            band.expression = text(b, "expression", place);
            band.newPage = flag(b, "newPage", false, place);
            // A fraction is cut off: 10.7 becomes 10, and 0.5 becomes 0, which sets no limit.
            band.rowsPerPage = int(number(b, "rowsPerPage", 0, 0, 100000, place));
            band.pad = flag(b, "pad", false, place);
            band.stretch = flag(b, "stretch", false, place);
            // A band without "objects" is allowed and stays empty, as toArray gives an empty array
            // for a missing value. A null is refused.
            QJsonValue objects = b.value("objects");
            if (!objects.isUndefined() && !objects.isArray())
                fail(QStringLiteral("%1 的 objects 不是列表").arg(place));
            for (const QJsonValue& ov : objects.toArray()) {
                QString oplace =
                    QStringLiteral("%1 的第 %2 个对象").arg(place).arg(band.objects.size() + 1);
                band.objects.append(readObject(object(ov, oplace), oplace));
            }
        }
        return t;
    }

  private:
    // Used only in messages; may be empty when the text did not come from a file.
    QString source_;
};

// Values that are left out are those the reader restores by its defaults, so an omission here and
// the default in readObject must change together. The order of the assignments does not matter, as
// QJsonObject keeps its keys sorted.
QJsonObject writeReportObject(const ReportObject& o) {
    QJsonObject j;
    j["kind"] = reportObjectKindName(o.kind);
    j["x"] = o.x;
    j["y"] = o.y;
    j["w"] = o.w;
    j["h"] = o.h;
    if (o.kind == ObjectKind::Text) {
        j["text"] = o.text;
        QJsonObject font{{"family", o.font.family},
                         {"size", o.font.size},
                         {"bold", o.font.bold},
                         {"italic", o.font.italic},
                         {"underline", o.font.underline}};
        // Written only when set, unlike the other font flags; the reader takes a missing one as
        // false.
        if (o.font.strikeOut) font["strikeout"] = true;
        j["font"] = font;
        j["align"] = reportHAlignName(o.align);
        j["valign"] = reportVAlignName(o.valign);
        j["format"] = o.format;
        j["wrap"] = o.wrap;
        // The default source is left out; any other is written by its name in the table.
        if (o.source != TextSource::Template)
            for (const auto& i : kReportTextSources)
                if (i.source == o.source) j["source"] = i.name;
        if (!o.fill.isEmpty()) j["fill"] = o.fill;
        if (!o.color.isEmpty()) j["color"] = o.color;
        if (o.autoSize) j["autoSize"] = true;
        if (o.figure) j["figure"] = true;
        if (o.labelLines) j["labelLines"] = true;
        if (!o.scope.isEmpty()) j["scope"] = o.scope;
    }
    if (o.kind != ObjectKind::Line) j["borders"] = o.borders;
    j["pen"] = o.pen;
    if (o.kind != ObjectKind::Text) {
        if (!o.fill.isEmpty()) j["fill"] = o.fill;
        if (!o.color.isEmpty()) j["color"] = o.color;
    }
    if (!o.penStyle.isEmpty()) j["penStyle"] = o.penStyle;
    if (!o.brush.isEmpty()) j["brush"] = o.brush;
    // Written even when empty; the reader takes an empty text as no picture and skips decoding.
    if (o.kind == ObjectKind::Picture) j["picture"] = QString::fromLatin1(o.picture.toBase64());
    // Fields a kind does not use are kept when they carry something, so that
    // changing an object's kind in the designer loses nothing on a save.
    if (o.kind != ObjectKind::Text && !o.text.isEmpty()) j["text"] = o.text;
    if (o.kind != ObjectKind::Picture && !o.picture.isEmpty())
        j["picture"] = QString::fromLatin1(o.picture.toBase64());
    return j;
}

}  // namespace

// A type without a row gives an empty text.
QString bandTypeName(BandType type) {
    for (const auto& i : kReportBandTypes)
        if (i.type == type) return QString::fromLatin1(i.name);
    return {};
}

// An empty or unknown name falls through to solid without an error; refusing unknown names is left
// to readObject.
Qt::PenStyle reportPenStyle(const QString& name) {
    for (const auto& i : kReportPenStyles)
        if (name == QLatin1String(i.name)) return i.style;
    return Qt::SolidLine;
}

Qt::BrushStyle reportBrushStyle(const QString& name) {
    for (const auto& i : kReportBrushStyles)
        if (name == QLatin1String(i.name)) return i.style;
    return Qt::SolidPattern;
}

QString reportPenStyleName(Qt::PenStyle style) {
    for (const auto& i : kReportPenStyles)
        if (style == i.style) return QString::fromLatin1(i.name);
    return {};
}

QString reportBrushStyleName(Qt::BrushStyle style) {
    for (const auto& i : kReportBrushStyles)
        if (style == i.style) return QString::fromLatin1(i.name);
    return {};
}

// The captions hold Chinese text in UTF-8, so fromLatin1, enough for the plain names, would garble
// them.
QString bandCaption(BandType type) {
    for (const auto& i : kReportBandTypes)
        if (i.type == type) return QString::fromUtf8(i.caption);
    return {};
}

// The pointer leads into the list and is good only until a band is added or removed; null when the
// template has no such band.
ReportBand* ReportTemplate::band(BandType type) {
    for (auto& b : bands)
        if (b.type == type) return &b;
    return nullptr;
}

const ReportBand* ReportTemplate::band(BandType type) const {
    for (const auto& b : bands)
        if (b.type == type) return &b;
    return nullptr;
}

// Keeps the list in the order of the BandType values with one band per type, so the order of that
// enum is also the order in the file. A new band has the defaults of ReportBand.
ReportBand& ReportTemplate::addBand(BandType type) {
    if (ReportBand* b = band(type)) return *b;
    // Finds the first band of a later type and inserts before it: with title, detail and summary
    // present, a master goes before the detail. When there is none, the band goes to the end.
    auto at = std::find_if(bands.begin(), bands.end(),
                           [type](const ReportBand& b) { return int(b.type) > int(type); });
    ReportBand nb;
    nb.type = type;
    return *bands.insert(at, nb);
}

// Gives UTF-8 text. Band settings at their defaults are left out, and read fills in the same
// values.
QByteArray ReportTemplate::toText() const {
    QJsonObject root;
    root["format"] = kReportFormatTag;
    root["version"] = kReportFormatVersion;
    root["name"] = name;
    root["page"] =
        QJsonObject{{"width", page.width}, {"height", page.height}, {"left", page.left},
                    {"top", page.top},     {"right", page.right},   {"bottom", page.bottom}};
    QJsonArray jb;
    for (const ReportBand& b : bands) {
        QJsonObject o;
        o["type"] = bandTypeName(b.type);
        o["height"] = b.height;
        if (!b.dataset.isEmpty()) o["dataset"] = b.dataset;
        if (!b.expression.isEmpty()) o["expression"] = b.expression;
        if (b.newPage) o["newPage"] = true;
        // 0 is the reader's default, so leaving it out loses nothing.
        if (b.rowsPerPage > 0) o["rowsPerPage"] = b.rowsPerPage;
        if (b.pad) o["pad"] = true;
        if (b.stretch) o["stretch"] = true;
        QJsonArray objs;
        for (const ReportObject& ob : b.objects) objs.append(writeReportObject(ob));
        o["objects"] = objs;
        jb.append(o);
    }
    root["bands"] = jb;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportTemplate ReportTemplate::fromText(const QByteArray& text, const QString& source) {
    return ReportTemplateReader(source).read(text);
}

ReportTemplate ReportTemplate::loadFile(const QString& path) {
    QFileInfo info(path);
    // A folder of that name is also reported as a file that does not exist.
    if (!info.exists() || !info.isFile())
        throw ReportError(
            QStringLiteral("报表文件“%1”不存在。").arg(QDir::toNativeSeparators(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("报表文件“%1”无法读取：%2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()));
    // Tested before readAll, so that a huge file is not brought into memory. The limit is
    // 67,108,864 bytes, and a file of exactly that size is still read.
    if (f.size() > 64 * 1024 * 1024)
        throw ReportError(QStringLiteral("报表文件“%1”过大，不是报表模板。").arg(path));
    // Messages about the contents name the file without its folder.
    return fromText(f.readAll(), info.fileName());
}

void ReportTemplate::saveFile(const QString& path) const {
    QSaveFile f(path);
    QByteArray text = toText();
    // The order counts: commit, which puts the new file in place of the old one, is reached only
    // after the whole text was written. On an earlier failure the QSaveFile drops its temporary
    // file when it goes out of scope and the old template stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw ReportError(QStringLiteral("报表文件“%1”保存失败：%2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()));
}

// Letters of any script pass, so "进货单" is accepted, while a dot, slash, hyphen, underscore or
// space is not. Each UTF-16 unit is tested alone, so characters made of a surrogate pair are
// refused. The length limit counts those units as well.
bool isPlainTemplateName(const QString& name) {
    if (name.isEmpty() || name.size() > 100) return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber()) return false;
    return true;
}

QString templatePath(const QString& reportDir, const QString& name) {
    // With no dots or separators in the name, the path cannot leave reportDir. Whether the file
    // exists is not tested.
    if (!isPlainTemplateName(name))
        throw ReportError(QStringLiteral("报表文件名“%1”不合法：只能由字母和数字组成。").arg(name));
    return QDir(reportDir).filePath(name + QStringLiteral(".rmf"));
}

QString templateFilePath(const QString& reportDir, const QString& fileName) {
    QString stem = fileName.trimmed();
    // Removes one ending in any letter case and leaves the rest to templatePath: " GoodsIn.RMF "
    // gives "GoodsIn.rmf". "A.rmf.rmf" keeps a dot and ".rmf" leaves nothing, so both are refused.
    if (stem.endsWith(QStringLiteral(".rmf"), Qt::CaseInsensitive)) stem.chop(4);
    return templatePath(reportDir, stem);
}

}  // namespace erp::report
