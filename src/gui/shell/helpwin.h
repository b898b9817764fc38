#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "core/shell/helpfile.h"

class QListWidget;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace cantrix {

class CodePage;

// The help window: a normal, resizable window that shows one help book, a
// topic at a time, with links between topics, a list of every topic, a
// button back to the contents page and one back to the topic shown before.
// It has no parent widget, so that it stays usable while the main window is
// disabled by a secondary window.
class THelpWin : public QWidget {
    Q_OBJECT
public:
    THelpWin();

    // Shows `document` at its contents page, with a fresh history; the texts
    // are decoded with the book's code page.
    void showDocument(HelpDocument document);
    // Shows the topic with this id (nothing happens for an unknown id); the
    // topic shown before goes on the history when `remember` is set.
    void showTopic(const std::string& id, bool remember = true);
    const HelpDocument& document() const { return Document; }
    // The id of the topic shown; empty before any book.
    const std::string& currentTopic() const { return CurrentTopic; }

    void ContentsButtonClick();
    void BackButtonClick();
    void TopicViewAnchorClicked(const QUrl& url);

private:
    QString decode(const std::string& bytes) const;
    // The topic as the browser shows it.
    QString topicHtml(const HelpTopic& topic) const;
    void fillTopicList();

    QPushButton* ContentsButton;  // back to the contents page
    QPushButton* BackButton;      // back to the topic shown before
    QListWidget* TopicList;       // every topic of the book, contents first
    QTextBrowser* TopicView;      // the topic's text with its links

    HelpDocument Document;
    const CodePage* Page = nullptr;
    std::string CurrentTopic;
    // The topics shown before the current one, the latest last.
    std::vector<std::string> History;
};

}  // namespace cantrix
