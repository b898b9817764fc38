#include "gui/widgets/savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QStandardPaths>

namespace cantrix {

namespace {

// The folder of the file chosen last in this run; empty at first.
QString& lastFolder() {
    static QString folder;
    return folder;
}

// Icons and type names by the file's name alone. Qt's own provider reads the
// start of every file it lists to tell its type, on the GUI thread: in a large
// folder, or on a slow disk, the window stalls while a path is typed or a
// folder opens.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) {
            return QFileIconProvider::icon(info);
        }
        const QMimeType mime = typeOf(info);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull()) {
            themed = QIcon::fromTheme(mime.genericIconName());
        }
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        return typeOf(info).comment();
    }

private:
    // Looked up once for each extension in a listing: the database tries a
    // name it has no extension for against every one of its wildcard
    // patterns, each compiled on the spot, and a folder holds many files
    // of one kind.
    QMimeType typeOf(const QFileInfo& info) const {
        const QString extension = info.completeSuffix().toLower();
        if (extension.isEmpty()) {
            return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        }
        auto known = byExtension_.constFind(extension);
        if (known == byExtension_.cend()) {
            known = byExtension_.insert(extension,
                                        mimeTypes_.mimeTypeForFile(QStringLiteral("x.") + extension,
                                                                   QMimeDatabase::MatchExtension));
        }
        return *known;
    }

    QMimeDatabase mimeTypes_;
    mutable QHash<QString, QMimeType> byExtension_;
};

// Qt's own dialog reads a name field with a double quote in it as a list of
// quoted names ("a" "b"). A save takes one name: the text as typed. A native
// dialog (of a desktop's platform theme) has no such field and gives its one
// name as it is.
class OneNameSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The file the user chose, as typed when the field held a quote.
    QString chosen() const {
        if (!typed_.isEmpty()) {
            return typed_;
        }
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.front();
    }

    void accept() override {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr || !edit->text().contains(QLatin1Char('"'))) {
            QFileDialog::accept();
            return;
        }
        QString name = edit->text();
        if (name.startsWith(QLatin1String("~/"))) {
            name = QDir::homePath() + name.mid(1);
        }
        typed_ = QDir::cleanPath(directory().absoluteFilePath(name));
        QDialog::accept();
    }

private:
    QString typed_;
};

}  // namespace

QString SaveDialogStartFolder() {
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) {
        return lastFolder();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

void RememberSaveFolder(const QString& folder) {
    lastFolder() = folder;
}

void RememberSavedFile(const QString& path) {
    RememberSaveFolder(QFileInfo(path).absolutePath());
}

void ForgetLastSaveFolder() {
    lastFolder().clear();
}

QString AskSaveFileName(QWidget* parent, const SaveQuestion& question) {
    // Qt's dialog writes its state to its settings file when it is destroyed,
    // and waits for the disk to take it: it is deleted once the caller has
    // done the save and control is back in the event loop, not in the same
    // stretch of work.
    auto* dialog =
        new OneNameSaveDialog(parent, question.caption, SaveDialogStartFolder(), question.filters);
    const auto goLater = qScopeGuard([dialog] { dialog->deleteLater(); });
    // The provider outlives the dialog's file model, which goes with the
    // dialog's children.
    auto* icons = new NameOnlyIconProvider;
    QObject::connect(dialog, &QObject::destroyed, [icons] { delete icons; });
    dialog->setIconProvider(icons);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!question.defaultSuffix.isEmpty()) {
        dialog->setDefaultSuffix(question.defaultSuffix);
    }
    dialog->selectFile(question.initialName);
    if (dialog->exec() != QDialog::Accepted) {
        return {};
    }
    return dialog->chosen();
}

}  // namespace cantrix
