/*
 * Asks for a language file and shows language errors in Qt dialogs, turning paths from the file
 * system's bytes into QString and back.
 */
#include "gui/lang/langdialogs.h"

#include <QFile>
#include <QFileDialog>

#include "gui/widgets/messagebox.h"

namespace cantrix {

QtLanguageRecovery::QtLanguageRecovery(std::function<QWidget*()> parent,
                                       std::function<void(const std::string&)> setLangFile)
    : parent_(std::move(parent)), setLangFile_(std::move(setLangFile)) {}

void QtLanguageRecovery::showError(const std::string& message) {
    ShowErrorMessage(parent_(), QFile::decodeName(QByteArray::fromStdString(message)));
}

// Cancelling and an empty choice both give no value, so a returned path is never empty.
std::optional<std::string> QtLanguageRecovery::chooseLanguageFile() {
    QFileDialog dialog(parent_(), QString(), QString(),
                       QStringLiteral("Tallowmere Language Files (*.LNG *.lng)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // These two calls must come before exec(), which returns only once the dialog has closed.
    KeepOverStayOnTopWindows(&dialog);
    CentreWhileOwnerHidden(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString file = dialog.selectedFiles().constFirst();
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(file).toStdString();
}

}  // namespace cantrix
