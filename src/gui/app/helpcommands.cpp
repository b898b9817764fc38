// The main window's Help menu: the help books (also on F1), the maker's web
// pages and mail, and the About window.

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cstring>

#include "core/export/maker.h"
#include "gui/app/cantrixwin.h"
#include "gui/shell/helpwin.h"
#include "gui/shell/infowin.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/modalwindow.h"
#include "platform/desktoplinks.h"

namespace cantrix {

void TCantrixWin::About1Click() {
    if (TInfoWin* about = secondaryWindows().InfoWin; about != nullptr && isEnabled()) {
        about->openModal();
    }
}

void TCantrixWin::wireHelpCommands() {
    connect(ui_.EnglishHelp1, &QAction::triggered, this, [this] { EnglishHelp1Click(); });
    connect(ui_.Help2, &QAction::triggered, this, [this] { Help2Click(); });
    connect(ui_.GotoofficialWebsite1, &QAction::triggered, this,
            [this] { GotoofficialWebsite1Click(); });
    connect(ui_.forum1, &QAction::triggered, this, [this] { forum1Click(); });
    connect(ui_.EngForum1, &QAction::triggered, this, [this] { EngForum1Click(); });
    connect(ui_.Mailtoauthors1, &QAction::triggered, this, [this] { Mailtoauthors1Click(); });
    // F1 anywhere in this window asks for help; a shortcut takes the key
    // before any control sees it.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("FormHelpShortcut"));
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { FormHelp(); });
}

void TCantrixWin::FormHelp() {
    openHelpFile(HelpBookForLanguage(LanguageName));
}

void TCantrixWin::openHelpFile(HelpBook book, QWidget* owner) {
    const std::string_view name = HelpFileName(book);
    HelpReadResult read = ReadHelpFile(ProgramDir_ + std::string(name));
    if (!read.ok()) {
        QString reason = QString::fromLatin1(HelpErrorText(read.error).data());
        if (read.systemError != 0) {
            reason += QStringLiteral(" (") +
                      QString::fromLocal8Bit(std::strerror(read.systemError)) + QStringLiteral(")");
        }
        if (read.line != 0) {
            reason += QStringLiteral(" in line %1").arg(read.line);
        }
        ShowErrorMessage(
            owner != nullptr ? owner : this,
            QStringLiteral("The help file \"%1\" cannot be shown: %2.")
                .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                     reason));
        return;
    }
    if (!helpWin_) {
        helpWin_ = std::make_unique<THelpWin>();
    }
    helpWin_->showDocument(std::move(read.document));
    if (!helpWin_->isVisible()) {
        // It opens centred over this window where that is on the screen,
        // otherwise centred on the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            QSize size = helpWin_->frameGeometry().size();
            if (WindowFrameOf(*helpWin_).isNull()) {
                // Not framed yet (its first showing): the window manager
                // frames it as it framed this window, and places it by its
                // frame.
                size = size.grownBy(WindowFrameOf(*this));
            }
            QPoint at = CentredTopLeft(area, size);
            if (isVisible() && !isMinimized() && area.intersects(frameGeometry())) {
                // Over this window, kept on the screen where it fits.
                at = frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
                at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
                at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
            }
            helpWin_->move(at);
        }
    }
    helpWin_->show();
    helpWin_->raise();
    helpWin_->activateWindow();
}

void TCantrixWin::GotoofficialWebsite1Click() {
    OpenAddress(kMakerWebSite);
}

void TCantrixWin::forum1Click() {
    OpenAddress(kMakerForum);
}

void TCantrixWin::EngForum1Click() {
    OpenAddress(kMakerEngForum);
}

void TCantrixWin::Mailtoauthors1Click() {
    OpenAddress("mailto:" + std::string(kMakerSupportMail) + std::string(kMakerMailQuery));
}

}  // namespace cantrix
