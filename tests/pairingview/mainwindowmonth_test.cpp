// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "monthfixture.h"
#include "packagegen.h"
#include "pairingview/pairingwindow.h"
#include "pairingview/pairingwindowstyled.h"
#include "pairingview/stylegrid.h"
#include "settings/prefsmodule.h"

namespace {

// The first pairing of the package that spends a night away.
const PackageGen::Pairing *multiDay(const PackageGen::Package &package)
{
    for (const PackageGen::Pairing &p : package.pairings) {
        if (!p.reserve && p.days > 1 && !p.legs.isEmpty())
            return &p;
    }
    return nullptr;
}

} // namespace

class MainWindowMonthTest : public LoadedAppTest
{
};

// The main window's finder and month calendar open pairings through
// loadPairingStyleGrid; the pairing window reads the main window's open
// month and hotel dictionaries.
TEST_F(MainWindowMonthTest, ShowsThePairingsOfTheMainWindowsMonth)
{
    EXPECT_EQ(PairingWindowStyled::showPairing(QStringLiteral("A123"), std::nullopt), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Pairing A123 not found!")});

    const PackageGen::Package package = writeMonth(3, 12);
    prefsModule::myLastBidFileOpened = package.packageId;
    MainWindow *main = MainWindow::instance();
    ASSERT_GT(main->month().AllTrips.count(), 0);
    shownTexts();

    const PackageGen::Pairing *pairing = multiDay(package);
    ASSERT_TRUE(pairing);
    const velk::Date start(2010, 3, 5);
    main->hotelData.emplace();
    main->hotelList.emplace();
    main->hotelData->setValue(pairing->name + QStringLiteral("0305"), QStringLiteral("7"));
    main->hotelList->setValue(QStringLiteral("7"), QStringLiteral("Westin (555-0107)"));
    prefsModule::myShowHotelCheckBox = true;

    main->loadPairingStyleGrid(pairing->name.toLower(), start);
    QCoreApplication::processEvents();
    PairingWindowStyled *w = PairingWindowStyled::findOpen(pairing->name);
    ASSERT_TRUE(w);
    EXPECT_EQ(application->windows().frontWindow(), w);
    EXPECT_EQ(w->windowTitle(), pairing->name);
    EXPECT_EQ(w->trips1, main->month().AllTrips.value(pairing->name));
    EXPECT_EQ(w->pairingStyleGrid()->cellText(1, 2), QStringLiteral("5Mar"));
    QStringList hotelRows;
    for (int row = 1; row <= w->pairingStyleGrid()->rowCount(); ++row) {
        if (w->pairingStyleGrid()->columnSpan(row - 1, 0) == 13)
            hotelRows.append(w->pairingStyleGrid()->cellText(1, row));
    }
    EXPECT_EQ(hotelRows.value(0), QStringLiteral("Westin (555-0107)"));
    EXPECT_TRUE(w->iCalPairingDescription.first().endsWith(QStringLiteral("Westin (555-0107)")));
    EXPECT_TRUE(shownTexts().isEmpty());

    // From the finder a second time: the same window, brought forward.
    main->loadPairingStyleGrid(pairing->name, std::nullopt);
    EXPECT_EQ(PairingWindowStyled::findOpen(pairing->name), w);
    EXPECT_EQ(w->pairingStartDate, start);
}

// A pairing window shows one month's pairing: when the main window opens
// another month, the windows of both kinds close, and the finder then
// opens the new month's pairing afresh, without the old start date.
TEST_F(MainWindowMonthTest, OpeningAnotherMonthClosesThePairingWindowsOfTheMonthBefore)
{
    const PackageGen::Package march = writeMonth(3, 12);
    const PackageGen::Package april = writeMonth(4, 12);
    prefsModule::myLastBidFileOpened = march.packageId;
    MainWindow *main = MainWindow::instance();
    shownTexts();
    const PackageGen::Pairing *pairing = multiDay(march);
    ASSERT_TRUE(pairing);
    ASSERT_TRUE(main->month().AllTrips.hasKey(pairing->name));
    const velk::Date start(2010, 3, 5);
    main->loadPairingStyleGrid(pairing->name, start);
    main->loadListbox3PairingWindow(pairing->name, start);
    QCoreApplication::processEvents();
    const auto pairingWindows = [this] {
        QStringList shown;
        for (QWidget *w : application->windows().windows()) {
            if (w->isVisible() &&
                (qobject_cast<PairingWindowStyled *>(w) || qobject_cast<PairingWindow *>(w)))
                shown.append(QString::fromLatin1(w->metaObject()->className()) + u' ' +
                             w->windowTitle());
        }
        return shown;
    };
    ASSERT_EQ(pairingWindows(),
              (QStringList{QStringLiteral("PairingWindow ") + pairing->name,
                           QStringLiteral("PairingWindowStyled ") + pairing->name}));

    prefsModule::myLastBidFileOpened = april.packageId;
    main->openAnotherBid();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->folderName, april.packageId);
    EXPECT_EQ(pairingWindows(), QStringList());

    // The same name now shows April's pairing, without March's date.
    ASSERT_TRUE(main->month().AllTrips.hasKey(pairing->name));
    main->loadPairingStyleGrid(pairing->name, std::nullopt);
    PairingWindowStyled *w = PairingWindowStyled::findOpen(pairing->name);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pairingStyleGrid()->cellText(1, 2), QString());
    EXPECT_EQ(w->pairingStartDate, std::nullopt);
    EXPECT_EQ(shownTexts(), QStringList());
}
