#include "gui/widgets/keptstandardicons.h"

#include <QApplication>
#include <QTimer>
#include <iterator>

namespace cantrix {

QIcon KeptStandardIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                           const QWidget* widget) const {
    if (option != nullptr) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    const std::pair<int, int> key(icon, QGuiApplication::layoutDirection());
    auto kept = kept_.constFind(key);
    if (kept == kept_.cend()) {
        kept = kept_.insert(key, QProxyStyle::standardIcon(icon, nullptr, widget));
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
