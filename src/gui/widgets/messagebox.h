#pragma once

#include <QString>

class QWidget;

namespace cantrix {

// The application's title: the caption of its message boxes.
inline constexpr const char* kApplicationTitle = "The Cantrix";

// The program's message boxes, all modal. Texts may break lines with CR.

// Information: the application's title as caption, one OK button, no icon.
void ShowPlainMessage(QWidget* parent, const QString& text);
// The overwrite question: confirmation icon, Yes, No and Cancel. True only
// for Yes.
bool AskYesNoCancel(QWidget* parent, const QString& text);
// An error: error icon, one OK button.
void ShowErrorMessage(QWidget* parent, const QString& text);
// Start-up: the splash stays above every other window, so a box shown under
// it could be neither seen nor answered. While a window that stays on top is
// shown, `dialog` (not shown yet) is made to stay on top as well; opened after
// that window, it opens over it. Every box above does this.
void KeepOverStayOnTopWindows(QWidget* dialog);
// Start-up: a dialog opened before its window is on the screen would open
// by the hidden window's corner; it opens in the middle of the screen instead,
// where the windows open. Every box above does this.
void CentreWhileOwnerHidden(QWidget* dialog);
// A file that opened but could not be read: the system's text for `error`
// (an errno value) in an error box.
void ShowReadError(QWidget* parent, int error);

}  // namespace cantrix
