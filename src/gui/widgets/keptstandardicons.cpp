#include "gui/widgets/keptstandardicons.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "gui/widgets/deferredicon.h"

namespace cantrix {

namespace {

// An icon made the first time it is drawn or measured. Qt's style makes a
// standard icon from picture files, and the first such file loads every
// image plugin; windows that are built at start-up ask for a few icons they
// show only later (the menu bar's overflow button, the find bar's close
// button), which then cost nothing before the window first shows.
class MadeWhenShown : public DeferredIconEngine {
public:
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
        const QIcon& get() {
            if (!icon) {
                icon = make();
            }
            return *icon;
        }
    };

    explicit MadeWhenShown(std::shared_ptr<Made> made) : made_(std::move(made)) {}

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        // `size` is in device pixels already.
        return made_->get().pixmap(size, 1.0, mode, state);
    }
    QString iconName() override { return made_->get().name(); }
    // A standard icon is never empty: telling so makes nothing.
    bool isNull() override { return made_->icon ? made_->icon->isNull() : false; }
    QString key() const override { return QStringLiteral("MadeWhenShown"); }
    QIconEngine* clone() const override { return new MadeWhenShown(made_); }

protected:
    const QIcon& iconFor(qreal) override { return made_->get(); }

private:
    std::shared_ptr<Made> made_;
};

// The icons asked for as windows are built and shown only later; none of
// them turns with the layout direction.
bool madeWhenShown(QStyle::StandardPixmap icon) {
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton ||
           icon == QStyle::SP_ToolBarVerticalExtensionButton ||
           icon == QStyle::SP_TitleBarCloseButton;
}

}  // namespace

QIcon KeptStandardIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                           const QWidget* widget) const {
    if (option != nullptr) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    const std::pair<int, int> key(icon, QGuiApplication::layoutDirection());
    auto kept = kept_.constFind(key);
    if (kept == kept_.cend()) {
        QIcon made;
        if (madeWhenShown(icon)) {
            auto later = std::make_shared<MadeWhenShown::Made>();
            // The icon may outlive this style (a widget keeps it): then the
            // application's style of the time makes it.
            later->make = [style = QPointer<const KeptStandardIconsStyle>(this), icon] {
                return style ? style->QProxyStyle::standardIcon(icon, nullptr, nullptr)
                             : QApplication::style()->standardIcon(icon);
            };
            made = QIcon(new MadeWhenShown(std::move(later)));
        } else {
            made = QProxyStyle::standardIcon(icon, nullptr, widget);
        }
        kept = kept_.insert(key, made);
    }
    return *kept;
}

namespace {

// The tool buttons, the buttons and the file model's icons of Qt's file
// dialog, and the print dialog's.
const QStyle::StandardPixmap kIcons[] = {
    QStyle::SP_DialogSaveButton,
    QStyle::SP_DialogCancelButton,
    QStyle::SP_DialogOpenButton,
    QStyle::SP_DialogOkButton,
    QStyle::SP_FileDialogBack,
    QStyle::SP_ArrowBack,
    QStyle::SP_ArrowForward,
    QStyle::SP_FileDialogToParent,
    QStyle::SP_FileDialogNewFolder,
    QStyle::SP_FileDialogListView,
    QStyle::SP_FileDialogDetailedView,
    QStyle::SP_FileIcon,
    QStyle::SP_FileLinkIcon,
    QStyle::SP_DirIcon,
    QStyle::SP_DirLinkIcon,
    QStyle::SP_DirOpenIcon,
    QStyle::SP_DirHomeIcon,
    QStyle::SP_ComputerIcon,
    QStyle::SP_DesktopIcon,
    QStyle::SP_TrashIcon,
    QStyle::SP_DriveHDIcon,
    QStyle::SP_DriveNetIcon,
    QStyle::SP_DriveFDIcon,
    QStyle::SP_DriveCDIcon,
    QStyle::SP_DialogApplyButton,
    QStyle::SP_DialogResetButton,
};

// Asks for one icon in each turn of the event loop, then goes.
class DialogIconsAhead : public QObject {
public:
    explicit DialogIconsAhead(QObject* parent) : QObject(parent) { askLater(); }

private:
    void askLater() {
        QTimer::singleShot(0, this, [this] { askNext(); });
    }
    void askNext() {
        if (next_ >= std::size(kIcons)) {
            deleteLater();
            return;
        }
        QApplication::style()->standardIcon(kIcons[next_++]);
        askLater();
    }

    std::size_t next_ = 0;
};

}  // namespace

void AskAheadForDialogIcons() {
    new DialogIconsAhead(qApp);
}

}  // namespace cantrix
