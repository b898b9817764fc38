/*
 * Lets the user pick a songbook's scope and form, then has the book made on a worker thread while
 * the interface stays live. Save and Print both end in start(), which takes a callable holding its
 * own copy of the source, closes the dialog, opens a progress window and launches the thread. The
 * two threads share one SongbookProgress: the worker gets it to count in, poll() reads it on a
 * timer, and the progress window sets its cancel flag. The worker's result comes back as a queued
 * call, so done() runs on the dialog's thread, joins the worker, cleans up and emits finished.
 */
#include "gui/export/songbookdialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/app/settingsstore.h"
#include "gui/export/songexport.h"
#include "gui/lang/interfacetable.h"
#include "gui/lang/messages.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/messagebox.h"
#include "platform/printing.h"

namespace cantrix {

// The browser, settings store and message texts are kept as references and read again for later
// books, so all three must outlive the dialog.
SongbookDialog::SongbookDialog(const SongBrowser& browser, const SettingsStore& store,
                               const QStringList& messageTexts, QWidget* parent)
    : QDialog(parent), browser_(browser), store_(store), messageTexts_(messageTexts) {
    setObjectName(QStringLiteral("SongbookDialog"));
    setWindowTitle(QStringLiteral("Songbook"));
    setWindowModality(Qt::WindowModal);

    // Radio buttons under one parent exclude each other, so giving each group box its own buttons
    // keeps the scope choice independent of the form choice.
    GroupScope = new QGroupBox(QStringLiteral("What goes in"), this);
    RadioAlbum = new QRadioButton(QStringLiteral("The selected &album"), GroupScope);
    RadioList = new QRadioButton(QStringLiteral("All songs in the &list's order"), GroupScope);
    RadioAllAlbums = new QRadioButton(QStringLiteral("All albums in al&bum order"), GroupScope);
    auto* scopeLayout = new QVBoxLayout(GroupScope);
    for (QRadioButton* r : {RadioAlbum, RadioList, RadioAllAlbums}) {
        scopeLayout->addWidget(r);
    }
    GroupForm = new QGroupBox(QStringLiteral("Form"), this);
    RadioPdf = new QRadioButton(QStringLiteral("&PDF document"), GroupForm);
    RadioHtml = new QRadioButton(QStringLiteral("&HTML folder"), GroupForm);
    auto* formLayout = new QVBoxLayout(GroupForm);
    formLayout->addWidget(RadioPdf);
    formLayout->addWidget(RadioHtml);
    RadioAllAlbums->setChecked(true);
    RadioPdf->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    ButtonSave = buttons->addButton(QStringLiteral("&Save..."), QDialogButtonBox::AcceptRole);
    ButtonPrint = buttons->addButton(QStringLiteral("P&rint..."), QDialogButtonBox::ActionRole);
    ButtonCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ButtonSave->setDefault(true);
    connect(ButtonSave, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Print makes a PDF-like book on paper: the HTML form has nothing to print.
    connect(RadioHtml, &QRadioButton::toggled, this,
            [this](bool html) { ButtonPrint->setEnabled(!html); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupScope);
    layout->addWidget(GroupForm);
    layout->addWidget(buttons);

    // The timer runs only while a book is being made: start() starts it and done() stops it.
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(30);
    connect(pollTimer_, &QTimer::timeout, this, [this] { poll(); });
}

// Destroying a thread that is still joinable ends the program, so a running book is told to cancel
// and then waited for. The wait lasts until the book's function returns. The worker uses this
// object and progress_, so both have to live until the join.
SongbookDialog::~SongbookDialog() {
    if (worker_.joinable()) {
        progress_->cancel.store(true);
        worker_.join();
    }
}

// Only the positions present in the slice are applied; a missing one leaves the text already
// there, at first the English default.
void SongbookDialog::applyTexts(const LanguageSlice& t) {
    auto set = [&t](int position, auto apply) {
        if (t.contains(position)) {
            apply(t.text(position));
        }
    };
    set(kSongbookTitleText, [this](const QString& s) { setWindowTitle(s); });
    set(kSongbookScopeText, [this](const QString& s) { GroupScope->setTitle(s); });
    set(kSongbookAlbumText, [this](const QString& s) { RadioAlbum->setText(s); });
    set(kSongbookListText, [this](const QString& s) { RadioList->setText(s); });
    set(kSongbookAllAlbumsText, [this](const QString& s) { RadioAllAlbums->setText(s); });
    set(kSongbookFormText, [this](const QString& s) { GroupForm->setTitle(s); });
    set(kSongbookPdfText, [this](const QString& s) { RadioPdf->setText(s); });
    set(kSongbookHtmlText, [this](const QString& s) { RadioHtml->setText(s); });
    set(kSongbookSaveText, [this](const QString& s) { ButtonSave->setText(s); });
    set(kSongbookPrintText, [this](const QString& s) { ButtonPrint->setText(s); });
    set(kSongbookCancelText, [this](const QString& s) {
        ButtonCancel->setText(s);
        // Kept as well for the progress window's own Cancel button, which is created anew for each
        // book.
        cancelText_ = s;
    });
    set(kSongbookContentsText, [this](const QString& s) { contentsText_ = s; });
    set(kSongbookNoAlbumText, [this](const QString& s) { noAlbumText_ = s; });
    set(kSongbookProgressText, [this](const QString& s) { progressText_ = s; });
    set(kSongbookSaveTitleText, [this](const QString& s) { saveTitleText_ = s; });
    set(kSongbookFailedText, [this](const QString& s) { failedText_ = s; });
}

void SongbookDialog::openFor(bool albumFirst) {
    // The selected album is there to choose only when a row of an album is
    // selected in album order.
    const bool hasAlbum =
        !browser_.byNames() && AlbumGroupOfRow(browser_.entries(), browser_.selectedRow()).end > 0;
    RadioAlbum->setEnabled(hasAlbum);
    // Three cases: the album is preselected when asked for and available; a leftover album choice
    // that no longer applies falls back to all albums; otherwise the choice from the last opening
    // stays.
    if (albumFirst && hasAlbum) {
        RadioAlbum->setChecked(true);
    } else if (RadioAlbum->isChecked() && !hasAlbum) {
        RadioAllAlbums->setChecked(true);
    }
    ButtonSave->setEnabled(!busy());
    // Repeats the rule of the HTML button's toggled handler, because enabling Print by busy()
    // alone would offer it for the HTML form too.
    ButtonPrint->setEnabled(!busy() && !RadioHtml->isChecked());
    open();
}

SongbookSource SongbookDialog::source() const {
    const SongbookScope scope = RadioAlbum->isChecked()  ? SongbookScope::SelectedAlbum
                                : RadioList->isChecked() ? SongbookScope::ListOrder
                                                         : SongbookScope::AllAlbums;
    SongbookSource s = SongbookSourceOf(browser_, store_, scope);
    s.contentsHeading = contentsText_;
    s.noAlbumHeading = noAlbumText_;
    return s;
}

void SongbookDialog::SaveButtonClick() {
    const bool html = RadioHtml->isChecked();
    // The dialog's own overwrite question is turned off because the name may still change below:
    // "Hymns" becomes "Hymns.pdf", and it is that file which must be asked about.
    QString chosen = QFileDialog::getSaveFileName(
        this, saveTitleText_, QStringLiteral("The Cantrix"),
        html ? QStringLiteral("HTML folder (*)") : QStringLiteral("PDF Document (*.pdf *.PDF)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) {
        return;
    }
    // Only the last part of the path is searched for a dot, so "/my.songs/Hymns" still gets the
    // suffix while "Hymns.v2" is kept as typed.
    if (!html && !chosen.section(QLatin1Char('/'), -1).contains(QLatin1Char('.'))) {
        chosen += QStringLiteral(".pdf");
    }
    // A PDF replaces a file only when the user says so; into an existing
    // folder the book's files go beside the user's own.
    if (!html && QFile::exists(chosen) &&
        !AskYesNoCancel(this, Messages(messageTexts_).overwriteQuestion(chosen))) {
        return;
    }
    saveTo(chosen);
}

void SongbookDialog::PrintButtonClick() {
    std::unique_ptr<PagePrinter> printer = ChoosePagePrinter(PrintJobTitle(), this);
    // Without a printer nothing starts, and the dialog stays open with its choices.
    if (printer == nullptr) {
        return;
    }
    printOn(std::move(printer));
}

void SongbookDialog::saveTo(const QString& path) {
    // Taken here, on the calling thread, and captured by value, so that the worker never reads the
    // browser or the radio buttons.
    const SongbookSource s = source();
    if (RadioHtml->isChecked()) {
        start([s, path](SongbookProgress& p) { return WriteSongbookHtml(s, path, p); });
    } else {
        start([s, path](SongbookProgress& p) { return WriteSongbookPdf(s, path, p); });
    }
}

void SongbookDialog::printOn(std::unique_ptr<PagePrinter> printer) {
    printer_ = std::move(printer);
    const SongbookSource s = source();
    // The callable gets a plain pointer because std::function needs something copyable, which a
    // unique_ptr is not. printer_ keeps ownership until done() has joined the worker.
    PagePrinter* on = printer_.get();
    start([s, on](SongbookProgress& p) { return PrintSongbook(s, *on, p); });
}

void SongbookDialog::start(std::function<SongbookResult(SongbookProgress&)> make) {
    // The thread counts as busy until done() joins it, even if its work has ended. Assigning to a
    // joinable std::thread would end the program.
    if (busy()) {
        return;
    }
    accept();
    progress_ = std::make_unique<SongbookProgress>();
    // Its parent is the dialog's parent, since the dialog itself has just been hidden by accept().
    progressWindow_ = new QProgressDialog(progressText_, cancelText_, 0, 1000, parentWidget());
    progressWindow_->setObjectName(QStringLiteral("SongbookProgress"));
    progressWindow_->setWindowTitle(windowTitle());
    progressWindow_->setWindowModality(Qt::WindowModal);
    progressWindow_->setMinimumDuration(500);
    progressWindow_->setAutoClose(false);
    progressWindow_->setAutoReset(false);
    progressWindow_->setValue(0);
    SongbookProgress* progress = progress_.get();
    // Its Cancel button, Escape and its close box all stop the work.
    connect(progressWindow_, &QProgressDialog::canceled, this,
            [progress] { progress->cancel.store(true); });
    connect(progressWindow_, &QDialog::rejected, this,
            [progress] { progress->cancel.store(true); });
    // The worker does not write result_ itself: the queued call moves the result in on the
    // dialog's thread, where lastResult() can read it without a lock.
    worker_ = std::thread([this, make = std::move(make), progress] {
        SongbookResult r = make(*progress);
        QMetaObject::invokeMethod(
            this,
            [this, r = std::move(r)]() mutable {
                result_ = std::move(r);
                done();
            },
            Qt::QueuedConnection);
    });
    pollTimer_->start();
}

void SongbookDialog::poll() {
    if (progressWindow_ == nullptr || progress_ == nullptr) {
        return;
    }
    // At least 1, to keep the division below defined when the total is 0.
    const int total = std::max(1, progress_->total.load());
    // Scaled to 0..999 in long long so that the product cannot overflow an int: 3 done of 12 gives
    // 3 * 999 / 12 = 249. The bar's maximum of 1000 is not reached here, even when done passes
    // total.
    const int value =
        static_cast<int>(static_cast<long long>(progress_->done.load()) * 999 / total);
    // For a modal progress window setValue() processes events, so done() may run inside this call
    // and clear progressWindow_; nothing after it may use the window.
    progressWindow_->setValue(std::clamp(value, 0, 999));
}

// The join comes before the printer is released, because the worker prints through a plain pointer
// to it.
void SongbookDialog::done() {
    pollTimer_->stop();
    if (worker_.joinable()) {
        worker_.join();
    }
    printer_.reset();  // a print job goes to the printer as its printer goes
    if (progressWindow_ != nullptr) {
        // Closing emits canceled, which sets the flag in progress_ once more. That object
        // therefore stays until the next start() replaces it, and the outcome is already in
        // result_.
        progressWindow_->close();
        // Deleted later rather than at once, as this may be running inside the window's own
        // setValue() called from poll().
        progressWindow_->deleteLater();
        progressWindow_ = nullptr;
    }
    const SongbookOutcome outcome = result_.outcome;
    // Only a failure brings up a message; a cancelled book is reported by the signal alone.
    if (outcome == SongbookOutcome::Failed) {
        ShowErrorMessage(parentWidget(), failedText_ + QLatin1Char('\n') + result_.error);
    }
    emit finished(outcome);
}

}  // namespace cantrix
