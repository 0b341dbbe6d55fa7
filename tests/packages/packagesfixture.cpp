/*
 * Puts each package test on an application with a fixed clock and an empty Trash, then takes back
 * the clock source and the global settings, which would otherwise outlast the test. The writers
 * put files straight under the data root, from a whole generated package to a lone text file. The
 * free functions and the event filter look at the outcome: root names, Trash, loading windows and
 * window texts.
 */
#include "packagesfixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QStandardPaths>

#include "disk/files.h"
#include "packagegen.h"
#include "packages/loadingbiddata.h"
#include "packages/packagecommands.h"
#include "settings/velkglobals.h"
#include "support/textsfit.h"
#include "support/windows.h"
#include "text/clock.h"

void PackagesTest::SetUp()
{
    AppTest::SetUp();
    application->loadSettings();
    PackageCommands::install(*application);
    setToday(QDate(2010, 12, 15));
    removeTrash();
}

void PackagesTest::TearDown()
{
    velk::Clock::setSource({});
    VelkGlobals::resetToInitialValues();
    AppTest::TearDown();
    removeTrash();
}

void PackagesTest::setToday(QDate date)
{
    // The date is captured by value because the clock calls this after setToday has returned; the
    // time stands still at 10:30.
    velk::Clock::setSource([date] { return QDateTime(date, QTime(10, 30)); });
}

void PackagesTest::makeFolder(const QString &name)
{
    velktest::writeFile(velk::dataRoot() + u'/' + name + QStringLiteral("/README"), name.toUtf8());
}

void PackagesTest::makeFile(const QString &name)
{
    velktest::writeFile(velk::dataRoot() + u'/' + name, name.toUtf8());
}

QString PackagesTest::writePackage(int month, QChar seat, QChar round, const QString &domicile)
{
    PackageGen::Options options;
    options.pairings = 30;
    // The open-package tests count on twelve lines: they move row 11 to the top.
    options.lines = 12;
    options.month = month;
    options.seat = seat;
    options.round = round;
    options.domicile = domicile;
    QDir().mkpath(velk::dataRoot());
    const PackageGen::Package package = PackageGen::generate(options);
    // The answer holds a value when writing failed. ASSERT cannot stand in a function that returns
    // a value, hence EXPECT.
    EXPECT_FALSE(PackageGen::writePackage(package, velk::dataRoot()).has_value());
    return package.packageId;
}

QString PackagesTest::writeLinesText(const QString &packageId, const QByteArray &text)
{
    // CBATL9.737 gives ATLCPN.TXT, and FBPHXC.737 gives PHXFON.TXT.
    const QString seat = packageId.startsWith(u'F') ? QStringLiteral("FO") : QStringLiteral("CP");
    velktest::writeFile(velk::dataRoot() + u'/' + packageId + u'/' + packageId.mid(2, 3) + seat +
                            QStringLiteral("N.TXT"),
                        text);
    return packageId;
}

QStringList dataRootNames()
{
    // System lets broken links be listed; without Hidden, names starting with a dot are left out.
    return QDir(velk::dataRoot())
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString trashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

void removeTrash()
{
    QDir(QFileInfo(trashFiles()).absolutePath()).removeRecursively();
}

LoadingWindowCount::LoadingWindowCount()
{
    qApp->installEventFilter(this);
}

LoadingWindowCount::~LoadingWindowCount()
{
    qApp->removeEventFilter(this);
}

bool LoadingWindowCount::eventFilter(QObject *watched, QEvent *event)
{
    // A window shown twice counts twice. Returning false lets the event go on to its receiver.
    if (event->type() == QEvent::Show && qobject_cast<loadingBidData *>(watched))
        ++shown;
    return false;
}

void expectTextsFit(QWidget *window, const QString &picture)
{
    velktest::savePicture(window->grab(), picture);
    EXPECT_EQ(velktest::textFaults(window), QStringList());
    // Box titles are drawn by the box itself, beside its frame's corner.
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        // A title 84 pixels wide needs a box of at least 100.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()) + 16, box->width())
            << box->objectName().toStdString();
    }
}
