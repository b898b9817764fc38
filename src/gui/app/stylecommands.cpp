// The main window's commands that open the style dialog.

#include "gui/app/cantrixwin.h"
#include "gui/shell/stylechangewin.h"

namespace cantrix {

void TCantrixWin::wireStyleCommands() {
    connect(ui_.ChangeSongsFont1, &QAction::triggered, this, [this] { ChangeSongsFont1Click(); });
    connect(ui_.Changesongstyle1, &QAction::triggered, this, [this] { Changesongstyle1Click(); });
    connect(ui_.ChooseProgramLanguage1, &QAction::triggered, this,
            [this] { ChooseProgramLanguage1Click(); });
}

// Opening the dialog fills it from this window's settings; the tab is
// chosen after that.
void TCantrixWin::openStyleDialog(TStyleChangeWin::Tab tab) {
    TStyleChangeWin* dialog = secondaryWindows().StyleChangeWin;
    if (dialog == nullptr || !isEnabled()) {
        return;
    }
    dialog->openModal();
    dialog->showTab(tab);
}

QWidget* TCantrixWin::languageDialogParent() {
    if (windows_.StyleChangeWin != nullptr && windows_.StyleChangeWin->isVisible()) {
        return windows_.StyleChangeWin;
    }
    return this;
}

}  // namespace cantrix
