// Opening a bid month: the package folder found under the data root, its
// pairings and lines read, the bid month and year fixed, the hotel file
// read, every line's values computed and the list filled.
#include <cerrno>
#include <exception>
#include <memory>
#include <utility>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/app.h"
#include "app/profileowner.h"
#include "app/windowlist.h"
#include "calendar/monthcalendar.h"
#include "disk/files.h"
#include "disk/newitems.h"
#include "disk/staging.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/hotelfile.h"
#include "model/packagedamage.h"
#include "model/packagenames.h"
#include "packages/loadingbiddata.h"
#include "pairingview/openpairing.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/overlapdata.h"
#include "text/records.h"
#include "widgets/messages.h"

namespace {

// Runs its action when the scope ends, however it ends.
template <typename F> class ScopeExit
{
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    Q_DISABLE_COPY_MOVE(ScopeExit)

private:
    F m_f;
};

const QString kNoBidData = QStringLiteral("No bid data files found for month selected.");

// The month folder the pilot was last told is not opened, until the next
// open of a main window takes it.
QString s_monthTold;

} // namespace

QList<QWidget *> MainWindow::controlsOfAnOpen() const
{
    return {sortPrefsBevelButton, resortBevelButton, topBevelButton,
            trashBevelButton,     ComboBox1,         PairingOnLinesPopup};
}

void MainWindow::openBid()
{
    // Whatever happens below, the controls work again afterwards.
    const QList<QWidget *> controls = controlsOfAnOpen();
    for (QWidget *w : controls)
        w->setEnabled(false);
    const ScopeExit enableAgain([&controls] {
        for (QWidget *w : controls)
            w->setEnabled(true);
    });
    try {
        openBidSteps();
    } catch (const std::exception &e) {
        m_monthComplete = false;
        velk::Messages::show({QStringLiteral("openBid method"), QString::fromUtf8(e.what()), {}});
    }
}

void MainWindow::openBidSteps()
{
    const velk::Date today = velk::Date::now();
    const QString root = velk::dataRoot();
    // Made with the folders it lies in, each with the owner's rights
    // whatever the umask.
    if (!QFileInfo(root).isDir() && !velk::makeFolderPath(root))
        throw velk::FileError(
            QStringLiteral("Could not make the folder \"%1\".").arg(root).toStdString());
    // Counted by name alone: no link there is followed.
    QStringList rootItems = velk::entryNames(root);
    // The downloads' lock file is no item of the pilot's.
    rootItems.removeOne(QLatin1StringView(velk::kDownloadsLock));
    const qsizetype items = rootItems.size();

    // Only a package id names a package folder; a month that is not found
    // is not stood in for by the one opened before.
    QString folder;
    const QString told = std::exchange(s_monthTold, QString());
    if (velk::isPackageId(prefsModule::myLastBidFileOpened)) {
        folder = velk::findInFolder(root, prefsModule::myLastBidFileOpened);
        // A month that is not opened (a disk that does not answer, a folder
        // another user may change) is said so, once, and a month on screen
        // stays.
        if (const std::optional<QString> why =
                folder.isEmpty() ? std::nullopt : whyMonthIsNotOpened(folder)) {
            if (folder != told)
                velk::Messages::msgBox(*why);
            if (!folderName.isEmpty()) {
                prefsModule::myLastBidFileOpened = folderName;
                return;
            }
            setWindowTitle(QStringLiteral(" Velk"));
            clearMonth();
            return;
        }
        if (!QFileInfo(folder).isDir())
            folder.clear();
    }
    selectedFolder = folder;
    if (folder.isEmpty()) {
        // No month is open: the title names none, not even the one the
        // settings remember from the last close.
        setWindowTitle(QStringLiteral(" Velk"));
        clearMonth();
        folderName.clear();
        offerPackages(items);
        return;
    }
    openPackage(folder, today);
}

std::optional<QString> MainWindow::whyMonthIsNotOpened(const QString &folder)
{
    const QString month = QFileInfo(folder).fileName();
    if (velk::reachedWithin(folder) == velk::Reached::NoAnswer)
        return QStringLiteral("The bid month %1 cannot be opened: the disk it is kept on does not "
                              "answer.")
            .arg(month);
    if (const std::optional<std::string> why = velk::monthNotRootsAlone(
            QFile::encodeName(month).toStdString(), QFile::encodeName(folder).toStdString()))
        return QFile::decodeName(QByteArray::fromStdString(*why));
    return std::nullopt;
}

void MainWindow::tellMonthNotOpened(const QString &folder, const QString &why)
{
    s_monthTold = folder;
    velk::Messages::msgBox(why);
}

void MainWindow::clearMonth()
{
    m_monthComplete = false;
    m_sortOrderAsSaved.reset();
    // A pairing window left open would show, print and export the old
    // month's pairing under a name the new month may give another.
    openpairing::closeAll();
    *m_month = BidMonth();
    m_month->pairingNumberInComboBox = [this] { pairingNumberInComboBox(); };
    ListBox1->DeleteAllRows();
    Calendar1->ClearEvents();
    PairingOnLinesPopup->clear();
    hotelHeader.reset();
    hotelList.reset();
    hotelData.reset();
}

void MainWindow::openPackage(const QString &folder, const velk::Date &today)
{
    clearMonth();
    BidMonth &month = *m_month;
    month.sortOrderFolder = folder;
    month.selectedBidDataFolder = folder;
    folderName = QFileInfo(folder).fileName();
    month.folderMonthNumber = PackageNames::monthFromFolder(folderName);
    prefsModule::myBidDataFolder = folderName;

    // A stored year wins; a file without one (or none at all) leaves the
    // year to the clock.
    month.bidYear = 0;
    month.getSortOrder();
    overlap::readOverlapOnDisk(month);
    if (month.bidYear <= 0)
        month.bidYear = PackageNames::bidYearFor(month.folderMonthNumber, today.date());

    velk::Date monthStart = today;
    monthStart.setDay(1);
    monthStart.setMonth(month.folderMonthNumber);
    monthStart.setYear(month.bidYear);
    month.bidMonth = PackageNames::monthName(monthStart.month());
    prefsModule::myBidYear = QString::number(month.bidYear);
    if (App().prefs)
        App().prefs->root().SetString(QStringLiteral("bidYear"), prefsModule::myBidYear);
    VelkGlobals::datFolderName = DownloadNames::datFolderName(folderName, prefsModule::myBidYear);

    const QString trips = velk::findInFolder(folder, QStringLiteral("TRIPS"));
    if (trips.isEmpty()) {
        // A folder that cannot be listed holds no "TRIPS" for us either:
        // the pilot hears why, not that his month has no bid data.
        if (const velk::UniqueFd listed = velk::openFolder(folder); !listed) {
            const int error = errno;
            velk::Messages::msgBox(
                QStringLiteral("The bid data folder \"%1\" could not be read: %2.")
                    .arg(QDir::toNativeSeparators(folder), velk::diskReason(error)));
            return;
        }
        velk::Messages::msgBox(kNoBidData);
        return;
    }
    StaticTextLine->hide();
    LineNumber->hide();
    // The loading window closes however the loading ends.
    std::unique_ptr<loadingBidData> loading = std::make_unique<loadingBidData>(this);
    loading->ProgressBar1()->setMaximum(0);
    loading->showNow();
    const ScopeExit closeLoading([&loading] { loading->close(); });

    month.readTripsFile(trips);
    const QString ps = velk::findInFolder(folder, QStringLiteral("PS"));
    if (ps.isEmpty())
        throw velk::FileError(QStringLiteral("The lines file \"PS\" is missing from \"%1\".")
                                  .arg(folderName)
                                  .toStdString());
    // The lines reader applies "Sort Order" again, year and all; a file
    // without a year keeps the one fixed above.
    const qint32 bidYear = month.bidYear;
    month.readPSFile(ps);
    if (month.bidYear <= 0)
        month.bidYear = bidYear;
    month.mainWindowName(folderName);
    setWindowTitle(month.title);
    setCalendarDate = monthStart;
    Calendar1->SetDate(setCalendarDate);
    DownloadNames::setSubmitBidValues(folderName, prefsModule::myBidYear);
    readHotelDrev(HotelFile::getHotelFile(folder));
    // Vacation, line values, points and pay, in the order the ranking needs.
    month.computeLineValues();
    const bool listed = m_lineList->loadList1A();

    loadingDataStaticText->hide();
    loadingProgressWheel->hide();
    LineNumber->show();
    m_monthComplete = listed;
    // What a later save would lose is what differs from the month as it
    // opened.
    if (listed)
        m_sortOrderAsSaved = month.sortOrderBytes(m_lineList->rowTags());
    tellDamagedData();
}

void MainWindow::tellDamagedData()
{
    // Told once per open, in the words the check of a downloaded package
    // uses; the month opens with what could be read.
    const BidMonth &month = *m_month;
    const QStringList damage = PackageDamage::sentences(month);
    if (damage.isEmpty())
        return;
    QString text;
    if (month.tripsRecords.damaged() || month.psRecords.damaged())
        text = QStringLiteral("The files of this bid package are damaged. The month shows what "
                              "could be read of them.");
    else if (!month.missingPairings.isEmpty())
        text = corruptBidData();
    else
        text = QStringLiteral("Some pairings of this bid package are damaged.");
    velk::Messages::show({text, damage.join(u'\n'), {}});
}

void MainWindow::readHotelDrev(const QString &file)
{
    auto read = HotelFile::readHotelDrev(file);
    if (!read) {
        hotelHeader.reset();
        hotelList.reset();
        hotelData.reset();
        return;
    }
    hotelHeader = std::move(read->hotelHeader);
    hotelList = std::move(read->hotelList);
    hotelData = std::move(read->hotelData);
}

void MainWindow::offerPackages(qsizetype dataRootItems)
{
    const auto askForNew = [] {
        VelkGlobals::connectNewBid = true;
        if (App().neighbours.showNewBid)
            App().neighbours.showNewBid();
    };
    // The question is about this window: at the start it is shown first, and
    // the question stands over it and holds it, so that neither a click into
    // it nor its menus get ahead of the answer.
    if (!isVisible())
        App().windows().bringToFront(this);
    if (dataRootItems > 1) {
        velk::Message ask{
            QStringLiteral("Would you like to open an existing bid month or new month?"),
            QString(),
            {QStringLiteral("New"), QStringLiteral("Existing"), QStringLiteral("Cancel")}};
        ask.note = true;
        ask.over = this;
        const int answer = velk::Messages::show(ask);
        if (answer == 0)
            askForNew();
        else if (answer == 1 && App().neighbours.showOpenExistingBid)
            App().neighbours.showOpenExistingBid();
        return;
    }
    if (velk::Messages::confirm(QStringLiteral("No bid data files found."),
                                QStringLiteral("Would you like to download the bid data?"),
                                QStringLiteral("OK"), this))
        askForNew();
}
