#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

#include "gui/export/songbook.h"

class QButtonGroup;
class QGroupBox;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QTimer;

namespace cantrix {

class LanguageSlice;
class PagePrinter;
class SettingsStore;
class SongBrowser;

// The songbook dialog: what goes in (the selected album, the list in its
// order, or every album), the form (a PDF or an HTML folder), and Save or
// Print. The book is made on a thread of its own; a progress window with a
// Cancel button shows when it takes longer than half a second.
class SongbookDialog : public QDialog {
    Q_OBJECT
public:
    SongbookDialog(const SongBrowser& browser, const SettingsStore& store,
                   const QStringList& messageTexts, QWidget* parent);
    ~SongbookDialog() override;

    // Opens the dialog for the library as it is shown now; `albumFirst`
    // preselects the selected album (the list's pop-up menu on a header).
    void openFor(bool albumFirst);
    void applyTexts(const LanguageSlice& texts);

    // Makes the book of the dialog's choices into `path` (a PDF file or an
    // HTML folder) without asking for a name; what Save does once it has one.
    void saveTo(const QString& path);
    // Prints the book of the dialog's choices on `printer`.
    void printOn(std::unique_ptr<PagePrinter> printer);
    // What the last book made came to.
    const SongbookResult& lastResult() const { return result_; }
    // Whether a book is being made.
    bool busy() const { return worker_.joinable(); }

    QRadioButton* albumChoice() const { return RadioAlbum; }
    QRadioButton* listChoice() const { return RadioList; }
    QRadioButton* allAlbumsChoice() const { return RadioAllAlbums; }
    QRadioButton* pdfChoice() const { return RadioPdf; }
    QRadioButton* htmlChoice() const { return RadioHtml; }

signals:
    // A book was made, cancelled or failed (after its message was shown).
    void finished(cantrix::SongbookOutcome outcome);

private:
    void SaveButtonClick();
    void PrintButtonClick();
    SongbookSource source() const;
    void start(std::function<SongbookResult(SongbookProgress&)> make);
    void poll();
    void done();

    const SongBrowser& browser_;
    const SettingsStore& store_;
    const QStringList& messageTexts_;

    QGroupBox* GroupScope;         // what goes in
    QRadioButton* RadioAlbum;      // the selected album
    QRadioButton* RadioList;       // the list in its order
    QRadioButton* RadioAllAlbums;  // every album in album order
    QGroupBox* GroupForm;          // the form
    QRadioButton* RadioPdf;        // a PDF document
    QRadioButton* RadioHtml;       // an HTML folder
    QPushButton* ButtonSave;       // save
    QPushButton* ButtonPrint;      // print
    QPushButton* ButtonCancel;     // close the dialog

    QString contentsText_ = QStringLiteral("Contents");
    QString noAlbumText_ = QStringLiteral("Songs without an album");
    QString progressText_ = QStringLiteral("Making the songbook...");
    QString saveTitleText_ = QStringLiteral("Save Songbook As...");
    QString failedText_ = QStringLiteral("The songbook could not be made:");
    QString cancelText_ = QStringLiteral("Cancel");

    std::thread worker_;
    std::unique_ptr<SongbookProgress> progress_;
    std::unique_ptr<PagePrinter> printer_;
    SongbookResult result_;
    QProgressDialog* progressWindow_ = nullptr;
    QTimer* pollTimer_ = nullptr;
};

}  // namespace cantrix
