#pragma once

// The system's help: Chinese pages written for this system, compiled with the
// program into the folder "help" beside the executable (lantuo.qhc with the
// pages in lantuo.qch). The contents list the pages; the index lists every
// window by its caption, with the window's class as the keyword's id, so the
// page of a window is found by its class.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QHelpEngine;

namespace erp::help {

// The installed collection: "help/lantuo.qhc" in the folder of the executable
// (never the current folder), or the file the override names.
QString CollectionFile();
// Tests point the help at the build's collection; empty: the installed one.
void SetCollectionFileOverride(const QString& file);

// The page name of the start page.
inline constexpr const char* kStartPage = "index.htm";

class HelpBook {
  public:
    explicit HelpBook(const QString& collectionFile = CollectionFile());
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    // Whether the collection was found and holds the pages.
    bool isValid() const;
    QHelpEngine* engine() const { return engine_.get(); }

    // The address of a page by its name ("jhd.htm"); invalid when the help has no such page.
    QUrl pageUrl(const QString& name) const;
    QUrl startPage() const { return pageUrl(QString::fromLatin1(kStartPage)); }
    // Every page (htm) of the help, by its address.
    QList<QUrl> pages() const;
    // Whether the help holds the file (a page, a picture, the style sheet); a
    // fragment must name an anchor of the page.
    bool holds(const QUrl& url) const;
    QByteArray data(const QUrl& url) const;
    // A page's title and its text without tags.
    QString title(const QUrl& url) const;
    QString text(const QUrl& url) const;

    // The page of a window: the page of its help topic when it has one, else the
    // page the index gives for its class; opened at the window's own section when
    // that page has one. Invalid when neither is in the help.
    QUrl windowPage(const QString& formClass, const QString& helpPage) const;

    // Full-text search: the pages whose title or text holds every word of the
    // query (words split at spaces; Chinese is matched as written, without
    // regard to letter case), pages with a word in their title first, then by
    // the number of occurrences.
    struct Hit {
        QUrl url;
        QString title;
        int count = 0;         // occurrences in the text
        bool inTitle = false;  // a word stands in the title
    };
    QList<Hit> search(const QString& query) const;

  private:
    std::unique_ptr<QHelpEngine> engine_;
    QString namespace_;
    bool valid_ = false;
    mutable QHash<QUrl, QString> textCache_;
};

}  // namespace erp::help
