#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <vector>

#include "core/library/pagefind.h"

namespace cantrix {

class LanguageSlice;
class PageView;
class SettingsStore;
class SongBrowser;

// The find bar under the page (Ctrl+F): finds words on the page shown, as
// opposed to the search window, which finds songs. Typing marks every
// occurrence at once and selects the first from where the user stands;
// Enter and F3 go to the next, Shift+Enter and Shift+F3 to the previous, and
// "n of m" says where the user is. Escape closes it and takes the marks
// away. Letters are compared in the code page of the lyrics font, without
// regard to case unless "Match case" is ticked.
class PageFindBar : public QFrame {
    Q_OBJECT
public:
    PageFindBar(SongBrowser& browser, const SettingsStore& store, PageView& page,
                QWidget* parent = nullptr);

    void applyTexts(const LanguageSlice& texts);

    // Shows the bar with the focus in its field. A selection on the page
    // within one line (the words the search window found, say) becomes the
    // text to find; otherwise the last text stays, selected.
    void openBar();
    // Hides the bar, removes the marks and gives the page the focus.
    void closeBar();
    // The next (previous) occurrence, round the end of the page; the bar
    // opens first when it is closed.
    void findNext();
    void findPrevious();

    const std::vector<PageMatch>& matches() const { return matches_; }
    int currentMatch() const { return current_; }
    QString countText() const { return Label2->text(); }
    QLineEdit* field() const { return Edit1; }
    QCheckBox* matchCaseBox() const { return CheckBox1; }

signals:
    // The bar was shown or hidden: the page gives it room under itself.
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Finds the field's text on the page again and stands on the occurrence
    // at or after the selection's start.
    void refind();
    void step(bool forward);
    void selectCurrent();
    void showCount();

    QLabel* Label1;        // "Find:"
    QLineEdit* Edit1;      // the text to find
    QToolButton* Button1;  // previous occurrence
    QToolButton* Button2;  // next occurrence
    QCheckBox* CheckBox1;  // match case
    QLabel* Label2;        // "n of m" or "No matches"
    QToolButton* Button3;  // close the bar
    QString countPattern_ = QStringLiteral("%1 of %2");
    QString noMatchesText_ = QStringLiteral("No matches");

    SongBrowser& browser_;
    const SettingsStore& store_;
    PageView& page_;
    std::vector<PageMatch> matches_;
    int current_ = -1;
};

}  // namespace cantrix
