/*
 * Tests the help commands from the key press or menu item to the book, topic or address that
 * opens. Most tests write two tiny books into a program directory, start the program on it, and
 * identify the book by the help window's title and the page by its topic name. Preparing the files
 * and starting the program are separate steps, so a test can replace or remove a book in between.
 * Addresses meant for the desktop are caught by handlers that live only as long as the catching
 * object.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "gui/app/programwindows.h"
#include "gui/library/songlistview.h"
#include "gui/shell/helpwin.h"
#include "gui/shell/infowin.h"
#include "testsupport.h"

namespace cantrix {

// Catches the addresses the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object for the whole process, with the slot given by its name. Qt finds
    // "open" through the meta-object, so the class needs Q_OBJECT and the slot must keep that
    // name.
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "mailto"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
        }
    }
    // The registration holds a pointer to this object, so it has to be withdrawn before the object
    // goes.
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }
    // Addresses in the order they were opened, which the tests compare as a whole list.
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

namespace {

using test::Control;

// Two tiny books that tell themselves apart by their title.
const std::string kEnglishBook =
    "CANTRIX HELP 1\r\n"
    "Title: English book\r\n"
    "Code page: 1252\r\n"
    "@top Top\r\n"
    "See [[second]].\r\n"
    "@second Second\r\n"
    "Back to [[top|the top]].\r\n";
// Its topics are named differently from those of the English book, so a test can tell by the topic
// alone which book is open. It sets a caption for the contents button but none for the back
// button, which lets a test see the default caption too.
const std::string kRussianBook =
    "CANTRIX HELP 1\r\n"
    "Title: \xD0\xF3\xF1\xF1\xEA\xE0\xFF\r\n"  // "Русская" in code page 1251
    "Code page: 1251\r\n"
    "Contents button: \xD1\xEE\xE4\xE5\xF0\xE6\xE0\xED\xE8\xE5\r\n"
    "@start \xCD\xE0\xF7\xE0\xEB\xEE\r\n"
    "\xD2\xE5\xEA\xF1\xF2 [[other]]\r\n"
    "@other Other\r\n"
    "x\r\n";

// Russian.lng with its first text, the language name, replaced.
std::string russianNamed(const std::string& name) {
    QFile f(QStringLiteral(CANTRIX_SOURCE_DIR "/data/Lang/Russian.lng"));
    f.open(QIODevice::ReadOnly);
    std::string bytes = f.readAll().toStdString();
    const std::string russian = "\xD0\xD3\xD1\xD1\xCA\xC8\xC9";
    // The line breaks on both sides make sure that the whole line matches and not the same word
    // inside a longer text. The replacement starts two bytes further on, which keeps the leading
    // break, and the new name may have another length.
    const std::size_t at = bytes.find("\r\n" + russian + "\r\n");
    // Going on with the file unchanged would let a test run on the wrong language name, so the
    // helper stops here.
    if (at == std::string::npos) {
        throw std::runtime_error("no language name in Russian.lng");
    }
    return bytes.replace(at + 2, russian.size(), name);
}

// The constructor only writes files; start() builds the program on them. Whatever a test changes
// in the directory has to be changed between the two. The directory is declared first and so
// outlives the windows.
struct Started {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    explicit Started(const std::string& langFile = "Lang\\English.lng") {
        // The settings name the language file with a backslash, while the tests write the same
        // file with a forward slash.
        dir.write(QStringLiteral("Cantrix.dat"),
                  test::SettingsFile([&](SettingsSnapshot& s) { s.langFile = langFile; }));
        dir.write(QStringLiteral("ENGCANTRIX.HLP"), kEnglishBook);
        dir.write(QStringLiteral("RUSCANTRIX.HLP"), kRussianBook);
    }
    // Has to run before book() or topic(), which both go through the windows it creates.
    TCantrixWin& start() {
        windows = std::make_unique<ProgramWindows>(dir.path());
        windows->main().show();
        return windows->main();
    }
    // The book the help window shows, by its title, and the topic shown.
    QString book() const {
        // Gives an empty string while there is no help window or it is hidden, so a title left
        // over from an earlier book is not taken for an open one.
        THelpWin* help = windows->main().helpWindow();
        return help != nullptr && help->isVisible() ? help->windowTitle() : QString();
    }
    // Needs a help window that has been created; unlike book() it does not check for one.
    std::string topic() const { return windows->main().helpWindow()->currentTopic(); }
};

// Counts the F1 key presses that reach a control (the shortcut override
// that asks it first is no press).
class F1Counter : public QObject {
public:
    int count = 0;

protected:
    // Returning false passes the event on, so counting does not change what the control does. The
    // cast is valid because the event type is tested first.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            ++count;
        }
        return false;
    }
};

TEST(Help, F1OpensTheBookOfTheInterfaceLanguageAtItsContentsPage) {
    // The second case takes the Russian file with its language name in lower case and expects the
    // English book, so the choice depends on the exact spelling of the name, not on the language
    // of the texts or the file name.
    const struct {
        const char* what;
        std::string nameBytes;  // empty: the shipped file unchanged
        const char* langFile;
        QString book;
        std::string topic;
    } cases[] = {
        {"РУССКИЙ", "", "Lang\\Russian.lng", QStringLiteral("Русская"), "start"},
        {"русский", "\xF0\xF3\xF1\xF1\xEA\xE8\xE9", "Lang\\Lower.lng",
         QStringLiteral("English book"), "top"},
        {"English", "", "Lang\\English.lng", QStringLiteral("English book"), "top"},
    };
    for (const auto& c : cases) {
        Started p(c.langFile);
        if (!c.nameBytes.empty()) {
            // Written before start(), because the settings already name this file.
            p.dir.write(QStringLiteral("Lang/Lower.lng"), russianNamed(c.nameBytes));
        }
        TCantrixWin& w = p.start();
        w.activateWindow();
        // Shortcuts work only in the active window, so the key press has to wait for the
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << c.what;
        auto* list = Control<SongListView>(&w, "ListBox1");
        list->setFocus();
        F1Counter counter;
        // The filter sits on the focused control, the place where F1 would arrive if no shortcut
        // took it.
        list->installEventFilter(&counter);
        QTest::keyClick(list, Qt::Key_F1);
        EXPECT_EQ(p.book(), c.book) << c.what;
        EXPECT_EQ(p.topic(), c.topic) << c.what;
        // The shortcut took the key; the list never saw it as a key press.
        EXPECT_EQ(counter.count, 0) << c.what;
        list->removeEventFilter(&counter);
    }
}

TEST(Help, MenuCommandsOpenTheirBookAtTheContentsPageEveryTime) {
    Started p;
    TCantrixWin& w = p.start();
    // The interface is English here, so this shows that the menu command picks its book regardless
    // of the language.
    Control<QAction>(&w, "Help2")->trigger();
    EXPECT_EQ(p.book(), QStringLiteral("Русская"));
    EXPECT_EQ(p.topic(), "start");
    // The pointer is used again after the other book is opened: the same window is reused for
    // both.
    THelpWin* help = w.helpWindow();
    // The Russian book's own button caption, decoded with its code page.
    EXPECT_EQ(Control<QPushButton>(help, "ContentsButton")->text(), QStringLiteral("Содержание"));
    EXPECT_EQ(Control<QPushButton>(help, "BackButton")->text(), QStringLiteral("Back"));

    Control<QAction>(&w, "EnglishHelp1")->trigger();
    EXPECT_EQ(p.book(), QStringLiteral("English book"));
    EXPECT_EQ(p.topic(), "top");
    // Leaves the contents page first; otherwise the second command could do nothing and the test
    // would still pass.
    help->showTopic("second");
    Control<QAction>(&w, "EnglishHelp1")->trigger();
    EXPECT_EQ(p.topic(), "top");
    // A fresh book has no history.
    EXPECT_FALSE(Control<QPushButton>(help, "BackButton")->isEnabled());
    // The window is an ordinary one of its own: resizable, not modal, and
    // usable while the main window is disabled.
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    // A window of fixed size would have equal limits.
    EXPECT_NE(help->minimumSize(), help->maximumSize());
    w.setEnabled(false);
    EXPECT_TRUE(help->isEnabled());
    w.setEnabled(true);
}

// The help window opens centred over the main window where that is on the
// screen, otherwise centred on the screen, in the same place every time, and
// carries the program's icon.
TEST(Help, OpensCentredOverTheMainWindowWhereThatIsOnTheScreen) {
    const struct {
        const char* where;
        bool onScreen;
    } cases[] = {{"on the screen", true}, {"off the screen", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Started p;
        TCantrixWin& w = p.start();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Off the screen's centre, by less than the room the help window
        // leaves on the screen.
        const QPoint mainCentre =
            c.onScreen ? area.center() + QPoint(25, 30) : area.bottomRight() + QPoint(2000, 2000);
        // The position is that of the frame's top left corner, so half the frame size is taken off
        // the wanted centre. For a frame of 400 by 300 that is 200 and 150.
        w.move(mainCentre - QPoint(w.frameGeometry().width() / 2, w.frameGeometry().height() / 2));
        // Checks that the window really went where it was moved, since the expected place of the
        // help window depends on it.
        ASSERT_EQ(area.intersects(w.frameGeometry()), c.onScreen);
        w.openHelpFile(HelpBook::English);
        THelpWin* help = w.helpWindow();
        ASSERT_TRUE(help->isVisible());
        const QRect frame = help->frameGeometry();
        // The centre lies 25 pixels to the right and 30 below that of the screen, so a help window
        // centred there fits only if it is narrower by twice 25 and lower by twice 30. If this
        // fails, the position below proves nothing.
        ASSERT_LT(frame.width(), area.width() - 50);
        ASSERT_LT(frame.height(), area.height() - 60);
        EXPECT_TRUE(area.contains(frame));
        const QPoint expected = c.onScreen ? w.frameGeometry().center() : area.center();
        // The distance is the sum of both axes. The 2 pixels leave room for rounding when odd
        // sizes are halved.
        EXPECT_LE((frame.center() - expected).manhattanLength(), 2)
            << frame.center().x() << "," << frame.center().y() << " for " << expected.x() << ","
            << expected.y();
        // Icons cannot be compared directly, so both are drawn at the same size and compared as
        // images.
        EXPECT_EQ(help->windowIcon().pixmap(32).toImage(), w.windowIcon().pixmap(32).toImage());
        // Closed and opened again, framed by now: the same place.
        help->close();
        w.openHelpFile(HelpBook::English);
        EXPECT_EQ(help->frameGeometry().topLeft(), frame.topLeft())
            << help->frameGeometry().x() << "," << help->frameGeometry().y() << " first "
            << frame.x() << "," << frame.y();
    }
}

TEST(Help, LinksBackAndContentsNavigateTheTopics) {
    Started p;
    TCantrixWin& w = p.start();
    w.openHelpFile(HelpBook::English);
    THelpWin* help = w.helpWindow();
    auto* view = Control<QTextBrowser>(help, "TopicView");
    auto* back = Control<QPushButton>(help, "BackButton");
    auto* list = Control<QListWidget>(help, "TopicList");
    // A link without its own text shows the title of its target, here "Second" for [[second]]. A
    // link with a bar shows what follows the bar.
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("See Second.")));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);

    // Calls the view's handler with the address a topic link carries, in place of a click at a
    // position in the text.
    help->TopicViewAnchorClicked(QUrl(QStringLiteral("topic:second")));
    EXPECT_EQ(p.topic(), "second");
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Back to the top.")));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(back->isEnabled());
    // An address that is not a topic, or a topic the book lacks, changes nothing.
    help->TopicViewAnchorClicked(QUrl(QStringLiteral("https://tallowmere.example/")));
    help->TopicViewAnchorClicked(QUrl(QStringLiteral("topic:missing")));
    EXPECT_EQ(p.topic(), "second");

    back->click();
    EXPECT_EQ(p.topic(), "top");
    // The one step back used up the history, so the button is disabled again.
    EXPECT_FALSE(back->isEnabled());

    list->setCurrentRow(1);
    // Changing the row from code does not emit the click signal, so the test emits it.
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(p.topic(), "second");
    Control<QPushButton>(help, "ContentsButton")->click();
    EXPECT_EQ(p.topic(), "top");
    // The contents button counts as a step in the history: going back from the contents page
    // returns to the topic shown before.
    back->click();
    EXPECT_EQ(p.topic(), "second");
}

TEST(Help, AMissingOrDamagedBookIsReportedAndNothingOpens) {
    const struct {
        const char* what;
        std::string bytes;  // empty: no file
        QString says;
    } cases[] = {
        {"missing", "", QStringLiteral("cannot be opened")},
        {"not a help file", "just text\r\n", QStringLiteral("not a help file")},
        {"dangling link", "CANTRIX HELP 1\r\n@a A\r\n[[b]]\r\n", QStringLiteral("in line 3")},
    };
    for (const auto& c : cases) {
        Started p;
        if (c.bytes.empty()) {
            p.dir.remove(QStringLiteral("ENGCANTRIX.HLP"));
        } else {
            p.dir.write(QStringLiteral("ENGCANTRIX.HLP"), c.bytes);
        }
        TCantrixWin& w = p.start();
        test::ModalAnswerer answers;
        // The message box is modal, so the answer has to be arranged before the command that shows
        // it.
        answers.thenPress(QMessageBox::Ok);
        Control<QAction>(&w, "EnglishHelp1")->trigger();
        ASSERT_EQ(answers.texts.size(), 1) << c.what;
        EXPECT_EQ(answers.kinds.at(0), QStringLiteral("error")) << c.what;
        EXPECT_TRUE(answers.texts.at(0).contains(QStringLiteral("\"ENGCANTRIX.HLP\"")))
            << answers.texts.at(0).toStdString();
        EXPECT_TRUE(answers.texts.at(0).contains(c.says)) << answers.texts.at(0).toStdString();
        // The failed book must not leave a help window on the screen.
        EXPECT_EQ(p.book(), QString()) << c.what;
        // The other book still opens.
        Control<QAction>(&w, "Help2")->trigger();
        EXPECT_EQ(p.book(), QStringLiteral("Русская")) << c.what;
    }
}

TEST(Help, TheShippedBooksOpenDecodedWithTheirCodePage) {
    Started p;
    for (const char* name : {"ENGCANTRIX.HLP", "RUSCANTRIX.HLP"}) {
        // The constructor has already written the tiny books under these names, and QFile::copy
        // does not overwrite a file that exists.
        QFile::remove(p.dir.file(QLatin1String(name)));
        QFile::copy(QStringLiteral(CANTRIX_SOURCE_DIR "/data/") + QLatin1String(name),
                    p.dir.file(QLatin1String(name)));
    }
    TCantrixWin& w = p.start();
    w.Help2Click();
    EXPECT_EQ(p.book(), QStringLiteral("Справка The Cantrix"));
    EXPECT_EQ(p.topic(), "contents");
    EXPECT_TRUE(Control<QTextBrowser>(w.helpWindow(), "TopicView")
                    ->toPlainText()
                    .contains(QStringLiteral("Добро пожаловать")));
    w.EnglishHelp1Click();
    EXPECT_EQ(p.book(), QStringLiteral("The Cantrix Help"));
    EXPECT_EQ(p.topic(), "contents");
}

TEST(Help, TheWebForumAndMailCommandsOpenTheirAddresses) {
    Started p;
    TCantrixWin& w = p.start();
    // Must exist before the commands run, or they would hand the addresses to the real desktop.
    UrlCatcher urls;
    // The order of the commands is the order of the addresses expected below.
    for (const char* item : {"GotoofficialWebsite1", "forum1", "EngForum1", "Mailtoauthors1"}) {
        Control<QAction>(&w, item)->trigger();
    }
    EXPECT_EQ(urls.opened, (QStringList{
                               QStringLiteral("https://tallowmere.example/"),
                               QStringLiteral("https://tallowmere.example/forum/index.php"),
                               QStringLiteral("https://tallowmere.example/eng/forum/index.php"),
                               QStringLiteral("mailto:support@tallowmere.example?subject=Feedback "
                                              "Request"),
                           }));
}

// The About window's buttons run the same commands as the help menu.
TEST(Help, TheAboutWindowsButtonsOpenTheBooksAndTheWebSite) {
    Started p;
    TCantrixWin& w = p.start();
    TInfoWin* about = p.windows->secondary().InfoWin;
    // The About window is open from here on, so the books are opened beside a modal window and not
    // just from the main window.
    about->openModal();
    UrlCatcher urls;
    Control<QAbstractButton>(about, "SpeedButton2")->click();
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("https://tallowmere.example/")});
    Control<QAbstractButton>(about, "SpeedButton4")->click();
    EXPECT_EQ(p.book(), QStringLiteral("Русская"));
    Control<QAbstractButton>(about, "SpeedButton3")->click();
    EXPECT_EQ(p.book(), QStringLiteral("English book"));
    EXPECT_EQ(p.topic(), "top");
    // The help window stays usable beside the About window.
    EXPECT_TRUE(w.helpWindow()->isEnabled());
    about->closeModal();
}

}  // namespace
}  // namespace cantrix

#include "help_test.moc"
