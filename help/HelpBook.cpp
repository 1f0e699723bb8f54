/*
 * Opens a compiled Qt help collection read-only and answers questions about its pages: which
 * exist, what they hold, which belongs to a window and which match a search. The constructor sets
 * valid_ only once the engine is set up and a documentation namespace is registered. Without it
 * the lookups come back empty, except that a title falls back to the file name. A search runs over
 * pages() and takes each body from text(), which keeps the plain text for later searches.
 */
#include "help/HelpBook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

namespace erp::help {

namespace {

// The static sits inside the function, so it is built at first use and does not depend on the
// order in which globals are initialised.
QString& collectionOverride() {
    static QString file;
    return file;
}

// The pages' virtual folder in the compiled help.
const QString kFolder = QStringLiteral("doc");

}  // namespace

QString CollectionFile() {
    if (!collectionOverride().isEmpty()) return collectionOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/lantuo.qhc");
}

void SetCollectionFileOverride(const QString& file) {
    collectionOverride() = file;
}

// Each early return leaves valid_ false. When the file does not exist engine_ stays null too, so
// engine() may only be used after isValid().
HelpBook::HelpBook(const QString& collectionFile) {
    if (!QFileInfo::exists(collectionFile)) return;
    engine_ = std::make_unique<QHelpEngine>(collectionFile);
    // Has to be set before setupData(), which opens the collection.
    engine_->setReadOnly(true);
    // The index and contents are read from the compiled pages; nothing is written.
    engine_->setUsesFilterEngine(true);
    if (!engine_->setupData()) return;
    const QStringList spaces = engine_->registeredDocumentations();
    if (spaces.isEmpty()) return;
    // Only the first registered namespace is used; pageUrl() and pages() do not look into a second
    // one.
    namespace_ = spaces.first();
    valid_ = true;
}

// Defined here because the header only declares QHelpEngine, and unique_ptr needs the complete
// type to delete it.
HelpBook::~HelpBook() = default;

bool HelpBook::isValid() const {
    return valid_;
}

QUrl HelpBook::pageUrl(const QString& name) const {
    if (!valid_ || name.isEmpty()) return {};
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(namespace_);
    url.setPath(QLatin1Char('/') + kFolder + QLatin1Char('/') + name);
    return engine_->findFile(url).isValid() ? url : QUrl();
}

QList<QUrl> HelpBook::pages() const {
    if (!valid_) return {};
    QList<QUrl> out = engine_->files(namespace_, QStringList(), QStringLiteral("htm"));
    // The order by path also decides the order of equally ranked hits in search().
    std::sort(out.begin(), out.end(),
              [](const QUrl& a, const QUrl& b) { return a.path() < b.path(); });
    return out;
}

bool HelpBook::holds(const QUrl& url) const {
    if (!valid_) return false;
    QUrl file = url;
    file.setFragment({});
    if (!engine_->findFile(file).isValid()) return false;
    if (!url.hasFragment() || url.fragment().isEmpty()) return true;
    const QString page = QString::fromUtf8(data(file));
    // Escaped so that a dot or bracket in the anchor is matched literally.
    const QString anchor = QRegularExpression::escape(url.fragment());
    return page.contains(
        QRegularExpression(QStringLiteral("(id|name)=\"") + anchor + QLatin1Char('"')));
}

QByteArray HelpBook::data(const QUrl& url) const {
    if (!valid_) return {};
    QUrl file = url;
    file.setFragment({});
    return engine_->fileData(file);
}

QString HelpBook::title(const QUrl& url) const {
    static const QRegularExpression titleTag(QStringLiteral("<title>(.*?)</title>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = titleTag.match(QString::fromUtf8(data(url)));
    return m.hasMatch() ? m.captured(1).trimmed() : url.fileName();
}

QString HelpBook::text(const QUrl& url) const {
    QUrl file = url;
    file.setFragment({});
    // Keyed without the fragment, so "jhd.htm#a" and "jhd.htm" share one entry.
    auto it = textCache_.constFind(file);
    if (it != textCache_.constEnd()) return *it;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(data(file)));
    const QString plain = doc.toPlainText();
    textCache_.insert(file, plain);
    return plain;
}

QUrl HelpBook::windowPage(const QString& formClass, const QString& helpPage) const {
    if (!valid_) return {};
    QUrl own;
    if (!formClass.isEmpty()) {
        const QList<QHelpLink> links = engine_->documentsForIdentifier(formClass);
        if (!links.isEmpty()) own = links.first().url;
    }
    if (helpPage.isEmpty()) return own;
    const QUrl topic = pageUrl(helpPage);
    // With the topic "jhd.htm", an index link "jhd.htm#x" wins because it is the same page at a
    // closer place, while a link into another page loses to the topic.
    if (!topic.isValid()) return own;
    // The window's section of its topic page, when the page has one.
    if (own.isValid() && own.fileName() == topic.fileName()) return own;
    return topic;
}

QList<HelpBook::Hit> HelpBook::search(const QString& query) const {
    const QStringList words = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<Hit> hits;
    if (words.isEmpty()) return hits;
    for (const QUrl& url : pages()) {
        const QString body = text(url);
        const QString head = title(url);
        int count = 0;
        bool all = true;
        bool titled = false;
        for (const QString& word : words) {
            const int n = body.count(word, Qt::CaseInsensitive);
            const bool t = head.contains(word, Qt::CaseInsensitive);
            // One word found in neither text nor title drops the page. A word found only in the
            // title adds 0 to the count but still sets titled.
            if (n == 0 && !t) {
                all = false;
                break;
            }
            count += n;
            titled = titled || t;
        }
        if (!all) continue;
        hits.append({url, head, count, titled});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.inTitle != b.inTitle) return a.inTitle;
        return a.count > b.count;
    });
    return hits;
}

}  // namespace erp::help
