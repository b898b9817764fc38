#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/library/titlestore.h"
#include "gui/companions/playerfollower.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/listfontdialog.h"
#include "gui/widgets/messagebox.h"
#include "modelfixture.h"
#include "platform/printing.h"
#include "platform/windowlist.h"
#include "testsupport.h"

namespace cantrix {
namespace {

// One player window whose title the test sets.
class OnePlayerWindow : public WindowList {
public:
    explicit OnePlayerWindow(std::string* title) : title_(title) {}
    std::vector<TopLevelWindow> topLevelWindows(const std::vector<unsigned long>&) override {
        return {{*title_, "Winamp v1.x"}};
    }

private:
    std::string* title_;
};

// The follower and its window on the model, the owner standing in for the
// main window; the player shows the title of song 5, which is not selected.
struct Follower : test::Model {
    std::string playerTitle;
    TWinampHookWin window{&owner, browser, store};
    PlayerFollower follower{&owner, browser, std::make_unique<OnePlayerWindow>(&playerTitle),
                            nullptr};

    Follower() {
        follower.setHookWindow(&window);
        playerTitle = std::string(browser.TitleIndex()[4]) + " - Winamp";
        owner.show();
    }
};

// A poll while a dialog or message box of the program is open offers
// nothing: the offer would come up behind it, and the dialog could not be
// left. The first poll after it closes offers the song.
TEST(FollowerOffer, NothingWhileAModalDialogIsOpenAndAtTheNextPollAfterIt) {
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> dialogs = {
        {"message box", [](QWidget* parent) { ShowPlainMessage(parent, QStringLiteral("Hello")); }},
        {"error box", [](QWidget* parent) { ShowErrorMessage(parent, QStringLiteral("Wrong")); }},
        {"file dialog",
         [](QWidget* parent) {
             QFileDialog dialog(parent);
             dialog.setAcceptMode(QFileDialog::AcceptSave);
             dialog.setOption(QFileDialog::DontUseNativeDialog);
             dialog.exec();
         }},
        {"font dialog", [](QWidget* parent) { ChooseListFont(parent, WinFont{}, parent->font()); }},
        {"print dialog",
         [](QWidget* parent) {
             QTextDocument document(QStringLiteral("Page"));
             PrintWithDialog(document, QStringLiteral("Page"), parent);
         }},
    };
    for (const auto& [kind, run] : dialogs) {
        SCOPED_TRACE(kind);
        Follower f;
        bool offeredDuring = true;
        bool polled = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || !dialog->isVisible() || polled) {
                return;
            }
            polled = true;
            f.follower.Timer2Timer();
            offeredDuring = f.window.isVisible();
            f.window.closeModal();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        poll.start();
        run(&f.owner);
        poll.stop();
        ASSERT_TRUE(polled);
        EXPECT_FALSE(offeredDuring);
        EXPECT_TRUE(f.owner.isEnabled());
        f.follower.Timer2Timer();
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_FALSE(f.owner.isEnabled());
    }
}

}  // namespace
}  // namespace cantrix
