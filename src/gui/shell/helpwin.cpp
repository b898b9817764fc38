/*
 * Shows a help document in a window of its own, with the topic list beside the page of the current
 * topic. showDocument takes the document over, picks its code page, resets the history and opens
 * the contents topic. List rows, links in the page and both buttons then all lead to showTopic,
 * which keeps the page, the selected row, the history and the Back button in step. Topics are
 * rendered to HTML by topicHtml each time they are shown.
 */
#include "gui/shell/helpwin.h"

#include <QShortcut>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/bitmaps.h"
#include "platform/codepage.h"

namespace cantrix {

namespace {

// Links between topics are shown as "topic:<id>" addresses.
const QString kTopicScheme = QStringLiteral("topic");

}  // namespace

THelpWin::THelpWin() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("HelpWin"));
    setWindowIcon(ProgramIcon());
    resize(720, 520);
    // Escape closes the help window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("CloseKey"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The buttons get no captions here; showDocument sets them from the document's own texts.
    ContentsButton = new QPushButton(this);
    ContentsButton->setObjectName(QStringLiteral("ContentsButton"));
    BackButton = new QPushButton(this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    TopicList = new QListWidget(this);
    TopicList->setObjectName(QStringLiteral("TopicList"));
    TopicView = new QTextBrowser(this);
    TopicView->setObjectName(QStringLiteral("TopicView"));
    // Links are followed here, never handed to the desktop.
    TopicView->setOpenLinks(false);
    TopicView->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addStretch(1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(TopicList);
    splitter->addWidget(TopicView);
    // Extra width goes to the page at index 1, while the starting sizes, 200 + 520, fill the 720
    // pixels set above.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 520});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(ContentsButton, &QPushButton::clicked, this, [this] { ContentsButtonClick(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { BackButtonClick(); });
    connect(TopicView, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { TopicViewAnchorClicked(url); });
    connect(TopicList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        showTopic(item->data(Qt::UserRole).toString().toStdString());
    });
    // One click may emit both signals where the desktop activates on a single click. The second
    // showTopic then finds the id already current and adds nothing to the history.
    connect(TopicList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        showTopic(item->data(Qt::UserRole).toString().toStdString());
    });
    BackButton->setEnabled(false);
}

QString THelpWin::decode(const std::string& bytes) const {
    return Page->decode(bytes);
}

void THelpWin::showDocument(HelpDocument document) {
    Document = std::move(document);
    // Page must be set before the first decode below, since every caption, title and paragraph
    // goes through it. A code page of 0 selects the ANSI one.
    Page = Document.codePage == 0 ? &CodePage::ansi() : &CodePage::get(Document.codePage);
    // The remembered ids belong to the previous document, so Back must not reach them.
    History.clear();
    CurrentTopic.clear();
    ContentsButton->setText(decode(Document.contentsButton));
    BackButton->setText(decode(Document.backButton));
    fillTopicList();
    // Without topics there is no contents topic to open, so this returns first and the window
    // title stays as it was.
    if (Document.topics.empty()) {
        TopicView->clear();
        BackButton->setEnabled(false);
        return;
    }
    const std::string& title = Document.title.empty() ? Document.contents().title : Document.title;
    setWindowTitle(decode(title));
    showTopic(Document.contents().id, false);
}

void THelpWin::fillTopicList() {
    TopicList->clear();
    for (const HelpTopic& topic : Document.topics) {
        auto* item = new QListWidgetItem(decode(topic.title), TopicList);
        item->setData(Qt::UserRole, QString::fromLatin1(topic.id.data(),
                                                        static_cast<qsizetype>(topic.id.size())));
    }
}

void THelpWin::showTopic(const std::string& id, bool remember) {
    const HelpTopic* topic = Document.find(id);
    if (topic == nullptr) {
        return;
    }
    // Showing A, B, then C with remember set leaves A, B in the history. Showing the current topic
    // again adds nothing, so Back never appears to do nothing.
    if (remember && !CurrentTopic.empty() && CurrentTopic != id) {
        History.push_back(CurrentTopic);
    }
    CurrentTopic = id;
    TopicView->setHtml(topicHtml(*topic));
    // The topic's offset in Document.topics is also its row, because fillTopicList adds rows in
    // that order: the third topic gives row 2.
    const auto index = static_cast<int>(topic - Document.topics.data());
    {
        const QSignalBlocker quiet(TopicList);
        TopicList->setCurrentRow(index);
    }
    BackButton->setEnabled(!History.empty());
}

QString THelpWin::topicHtml(const HelpTopic& topic) const {
    QString html =
        QStringLiteral("<h2>") + decode(topic.title).toHtmlEscaped() + QStringLiteral("</h2>");
    bool inList = false;
    for (const HelpParagraph& paragraph : topic.paragraphs) {
        const bool item = paragraph.kind == HelpParagraph::Kind::Item;
        // Tags are written only where a run of items starts or ends: Text, Item, Item, Text opens
        // one list before the first item and closes it before the last paragraph.
        if (item != inList) {
            html += item ? QStringLiteral("<ul>") : QStringLiteral("</ul>");
            inList = item;
        }
        QString text;
        for (const HelpSpan& span : paragraph.spans) {
            // Decoded first, then escaped, so that a "<" in the help text is displayed and not
            // read as markup.
            const QString shown = decode(span.text).toHtmlEscaped();
            if (span.link.empty()) {
                text += shown;
            } else {
                // The three values are filled in by one call, so a "%1" within the shown text is
                // left alone.
                text += QStringLiteral("<a href=\"%1:%2\">%3</a>")
                            .arg(kTopicScheme, QString::fromLatin1(span.link.data()), shown);
            }
        }
        switch (paragraph.kind) {
            case HelpParagraph::Kind::Heading:
                html += QStringLiteral("<h3>") + text + QStringLiteral("</h3>");
                break;
            case HelpParagraph::Kind::Item:
                html += QStringLiteral("<li>") + text + QStringLiteral("</li>");
                break;
            case HelpParagraph::Kind::Text:
                html += QStringLiteral("<p>") + text + QStringLiteral("</p>");
                break;
        }
    }
    // A topic ending in an item has no later paragraph to close its list.
    if (inList) {
        html += QStringLiteral("</ul>");
    }
    return html;
}

void THelpWin::ContentsButtonClick() {
    if (!Document.topics.empty()) {
        showTopic(Document.contents().id);
    }
}

void THelpWin::BackButtonClick() {
    if (History.empty()) {
        return;
    }
    // Copied because pop_back destroys the element, while showTopic takes its id by reference.
    const std::string previous = History.back();
    History.pop_back();
    // Not remembered, or the topic being left would go onto the history and Back would swing
    // between two topics.
    showTopic(previous, false);
}

void THelpWin::TopicViewAnchorClicked(const QUrl& url) {
    // A link to "topic:intro" has the scheme "topic" and the path "intro", which is the id. Other
    // schemes are ignored, and showTopic ignores an id it can't find.
    if (url.scheme() == kTopicScheme) {
        showTopic(url.path().toStdString());
    }
}

}  // namespace cantrix
