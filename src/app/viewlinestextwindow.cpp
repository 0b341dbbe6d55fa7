#include "viewlinestextwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

#include "app.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "menubar1.h"
#include "menuhandlers.h"
#include "plist/plist.h"
#include "settings/prefsmodule.h"
#include "shortcuthelpwindow.h"
#include "text/records.h"
#include "text/textvalue.h"
#include "viewtextwindow.h"
#include "widgets/messages.h"
#include "windowlist.h"
#include "windowplacement.h"

namespace {

constexpr QRect kEditField1{2, 3, 769, 668};
const QString kSettingsEntry = QStringLiteral("viewLinesTextWindow");

QPointer<viewLinesTextWindow> &slot()
{
    static QPointer<viewLinesTextWindow> window;
    return window;
}

// The kind letter of a package text file: the sixth character of its name,
// after the three-letter domicile and the two-letter seat code.
bool isKind(const QString &fileName, char16_t kind)
{
    return fileName.size() >= 6 && velk::sameText(fileName.mid(5, 1), QStringView(&kind, 1));
}

} // namespace

viewLinesTextWindow *viewLinesTextWindow::instance()
{
    if (!slot()) {
        auto *view = new viewLinesTextWindow;
        slot() = view;
        view->Event_Open();
        if (view->m_closed)
            return nullptr;
    }
    return slot();
}

viewLinesTextWindow *viewLinesTextWindow::openInstance()
{
    return slot();
}

viewLinesTextWindow::viewLinesTextWindow()
{
    setObjectName(QStringLiteral("viewLinesTextWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    App().menuBar().install(this);
    setWindowTitle(QStringLiteral("Untitled"));
    auto *content = new QWidget(this);
    content->setMinimumSize(kMinimumSize);
    setCentralWidget(content);

    m_editField1 = new QPlainTextEdit(content);
    m_editField1->setObjectName(QStringLiteral("EditField1"));
    m_editField1->setGeometry(kEditField1);
    m_editField1->setReadOnly(true);
    m_editField1->setTabChangesFocus(true);
    // The file's columns stay as they are: no wrapping, a horizontal scroll bar.
    m_editField1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUpFileTextArea(m_editField1, kDesignSize);

    setContentSize(this, kDesignSize);
    AddMenuHandlers();
}

void viewLinesTextWindow::AddMenuHandlers()
{
    MenuHandlers &h = *MenuHandlers::of(this);
    h.add(QStringLiteral("ViewCoverSheet"), [this] { return ViewCoverSheet_Action(); });
    // The help the main window offers is here too.
    h.add(QStringLiteral("SupportKeyboardShortcuts"),
          [this] { return SupportKeyboardShortcuts_Action(); });
}

void viewLinesTextWindow::Event_Open()
{
    if (App().prefs)
        restoreWindowEntry(App().prefs->root(), kSettingsEntry, *this);
    openLinesTextFile();
}

void viewLinesTextWindow::openLinesTextFile()
{
    // Every refill starts without a cover sheet, so that View > "Cover Sheet"
    // never opens the one of the package shown before.
    coverSheet.clear();
    QString linesFile;
    const QString &packageId = prefsModule::myLastBidFileOpened;
    const QString dataRoot = velk::dataRoot();
    // Only a real package id becomes part of a path.
    const QString packageFolder = velk::isPackageId(packageId) && QFileInfo(dataRoot).isDir()
                                      ? velk::findInFolder(dataRoot, packageId)
                                      : QString();
    // A month that is not opened (a disk that does not answer, a folder
    // another user may change) is said so.
    if (const std::optional<QString> why = packageFolder.isEmpty()
                                               ? std::nullopt
                                               : MainWindow::whyMonthIsNotOpened(packageFolder)) {
        close();
        MainWindow::tellMonthNotOpened(packageFolder, *why);
        return;
    }
    if (!packageFolder.isEmpty() && QFileInfo(packageFolder).isDir()) {
        const QFileInfoList items =
            QDir(packageFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        // The last match of each kind in name order wins.
        for (const QFileInfo &item : items) {
            if (isKind(item.fileName(), u'N'))
                linesFile = item.absoluteFilePath();
            if (isKind(item.fileName(), u'R'))
                coverSheet = item.absoluteFilePath();
        }
    }
    if (linesFile.isEmpty()) {
        close();
        velk::Messages::show(velk::Message{QStringLiteral("File doesn't exist."),
                                           QDir::toNativeSeparators(expectedLinesFile()),
                                           {}});
        return;
    }
    QString text;
    try {
        text = velk::readMacRomanText(linesFile);
    } catch (const velk::FileError &e) {
        close();
        velk::Messages::msgBox(QString::fromUtf8(e.what()));
        return;
    }
    setWindowTitle(QFileInfo(linesFile).fileName());
    m_editField1->setPlainText(text);
}

QString viewLinesTextWindow::expectedLinesFile()
{
    // The lines text of a package is named from its domicile and seat: the
    // captain's of ATL is "ATLCPN.TXT", the first officer's "ATLFON.TXT".
    const QString &packageId = prefsModule::myLastBidFileOpened;
    const QString root = velk::dataRoot();
    if (!velk::isPackageId(packageId))
        return root;
    const QString seat =
        velk::sameText(packageId.left(1), u"F") ? QStringLiteral("FO") : QStringLiteral("CP");
    return QDir(root).filePath(packageId + u'/' + packageId.mid(2, 3) + seat +
                               QStringLiteral("N.TXT"));
}

bool viewLinesTextWindow::ViewCoverSheet_Action()
{
    if (coverSheet.isEmpty())
        velk::Messages::msgBox(QStringLiteral("No Cover Sheets have been downloaded."));
    else
        viewTextWindow::showFile(coverSheet);
    return false;
}

bool viewLinesTextWindow::SupportKeyboardShortcuts_Action()
{
    App().windows().bringToFront(shortcutHelpWindow::instance());
    return false;
}

void viewLinesTextWindow::closeEvent(QCloseEvent *event)
{
    if (App().prefs) {
        storeWindowEntry(App().prefs->root(), kSettingsEntry, *this);
        // The settings are written where they changed. On Quit this is a
        // last save: a change of the pilot's it cannot write is asked about,
        // as the main window's close asks; once he let the settings go, no
        // later close writes or asks again. An end from outside has said
        // already what it could not save: nothing is said again. Any other
        // close leaves the settings to the month's window where it stays (a
        // monthly month opened in the view's place), which writes them at
        // its own close; without it, a change of his that cannot be written
        // is told.
        const bool ending = App().endingFromOutside();
        const bool lastOfQuit = App().quitting() && !ending;
        const std::optional<QString> failed = lastOfQuit && App().settingsLetGo()
                                                  ? std::nullopt
                                                  : prefsModule::saveChangedPrefs(*App().prefs);
        if (failed && lastOfQuit) {
            if (!MainWindow::goOnWithoutSaving(MainWindow::Leaving::Quit, {*failed})) {
                event->ignore();
                return;
            }
            App().letSettingsGo();
        } else if (failed && !ending && !MainWindow::openInstance()) {
            velk::Messages::warning(*failed);
        }
    }
    m_closed = true;
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
