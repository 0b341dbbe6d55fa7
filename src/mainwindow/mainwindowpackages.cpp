// Leaving the month on screen: the settings and its files saved first, the
// pilot asked only where a failure would lose his edits; then, for a
// package chosen on disk, that one opened in its place.
#include <QLabel>

#include "app/app.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

bool MainWindow::saveBeforeLeaving(Leaving leaving)
{
    // The settings first: the month's disk, which may not answer, holds up
    // nothing else. Quit and a close end their time in memory; Open Bid and
    // New Bid keep them there, and a later leave tells a failure.
    const bool closing = leaving == Leaving::Quit || leaving == Leaving::Close;
    std::optional<QString> settings;
    if (App().prefs && !App().settingsLetGo())
        settings = prefsModule::saveChangedPrefs(*App().prefs);
    if (!closing)
        settings.reset();
    // A month whose bid order is as it opened or was last written loses
    // nothing by a failure.
    const MonthSaved month = savePackageFiles(velk::Unchanged::AsLastSeenAndStanding);
    QStringList failed = month.toTell();
    if (settings)
        failed.append(*settings);
    if (failed.isEmpty())
        return true;
    // His edited bid order was written and only the overlap data, which
    // every save computes from the package again, was not: nothing of his
    // is lost, he is told so and the command goes on.
    if (!month.orderLost && !settings) {
        velk::Message told;
        told.text = QStringLiteral("Your changes were saved. Only the overlap data, which Velk "
                                   "computes from the bid package, could not be written.");
        told.detail = failed.join(u'\n');
        told.note = true;
        velk::Messages::show(told);
        return true;
    }
    if (!goOnWithoutSaving(leaving, failed))
        return false;
    // The pilot let the settings go: no later close of this Quit (the lines
    // text view's) asks about them again.
    if (settings)
        App().letSettingsGo();
    return true;
}

bool MainWindow::goOnWithoutSaving(Leaving leaving, const QStringList &failed)
{
    struct Choice
    {
        const char *question;
        const char *action;
    };
    static constexpr Choice kChoices[] = {
        {"Quit without saving them?", "Quit Without Saving"},
        {"Close the month without saving them?", "Close Without Saving"},
        {"Open the other month without saving them?", "Open Without Saving"},
        {"Go on to a new month without saving them?", "Continue Without Saving"},
    };
    const Choice &choice = kChoices[static_cast<int>(leaving)];
    return velk::Messages::confirmDiscard(QStringLiteral("Velk could not save your changes. ") +
                                              QString::fromLatin1(choice.question),
                                          failed.join(u'\n'), QString::fromLatin1(choice.action));
}

bool MainWindow::savePackageFilesOrTell()
{
    return saveBeforeLeaving(Leaving::OpenBid);
}

void MainWindow::closeForLinesTextView()
{
    m_closingForLinesTextView = true;
    close();
    m_closingForLinesTextView = false;
}

void MainWindow::openAnotherBid()
{
    if (!folderName.isEmpty()) {
        const QString id = prefsModule::myLastBidFileOpened;
        const QString folder =
            velk::isPackageId(id) ? velk::findInFolder(velk::dataRoot(), id) : QString();
        // A month that is not opened (a disk that does not answer, a folder
        // another user may change) is said so; the month on screen stays,
        // and stays the one to open next time.
        if (const std::optional<QString> why =
                folder.isEmpty() ? std::nullopt : whyMonthIsNotOpened(folder)) {
            prefsModule::myLastBidFileOpened = folderName;
            velk::Messages::msgBox(*why);
            return;
        }
        if (folder.isEmpty() || velk::findInFolder(folder, QStringLiteral("TRIPS")).isEmpty()) {
            prefsModule::myLastBidFileOpened = folderName;
            velk::Messages::msgBox(QStringLiteral("No bid data files found for month selected."));
            return;
        }
    }
    LineNumber->clear();
    openBid();
}
