// The View menu: the package's text files in Velk's own viewer, and the
// hotel list PDF with the default application.
#include <functional>

#include <QDir>
#include <QUrl>

#include "app/app.h"
#include "app/viewtextwindow.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "settings/prefsmodule.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

namespace {

// The last entry of a folder, in name order, whose name passes the test; a
// full path, or empty when none does or there is no folder.
QString lastEntryWhere(const QString &folder, const std::function<bool(const QString &)> &test)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QString found;
    for (const QString &name :
         dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        if (test(name))
            found = dir.filePath(name);
    }
    return found;
}

// Whether a name's sixth character is the given letter, in either case.
bool sixthCharacterIs(const QString &name, QChar letter)
{
    return name.size() >= 6 && name.at(5).toUpper() == letter.toUpper();
}

} // namespace

QString MainWindow::seatCode(const QString &packageId)
{
    if (velk::sameText(packageId.left(1), u"C"))
        return QStringLiteral("CP");
    if (velk::sameText(packageId.left(1), u"F"))
        return QStringLiteral("FO");
    return {};
}

QString MainWindow::packageTextFile(QChar kind) const
{
    const QString name =
        folderName.mid(2, 3) + seatCode(folderName) + kind + QStringLiteral(".TXT");
    return lastEntryWhere(m_month->sortOrderFolder,
                          [&name](const QString &entry) { return velk::sameText(entry, name); });
}

void MainWindow::showPackageText(QChar kind, const QString &notFound)
{
    const QString file = packageTextFile(kind);
    if (file.isEmpty())
        velk::Messages::msgBox(notFound);
    else
        viewTextWindow::showFile(file);
}

bool MainWindow::ViewSeniorityList_Action()
{
    showPackageText(u'S', QStringLiteral("No Seniority Lists have been downloaded for the "
                                         "selected domicile and seat."));
    return false;
}

bool MainWindow::ViewCoverSheet_Action()
{
    showPackageText(u'C', QStringLiteral("No Cover Sheets have been downloaded."));
    return false;
}

bool MainWindow::ViewBidAwards_Action()
{
    showPackageText(u'M', QStringLiteral("No Bid Awards have been downloaded for the selected "
                                         "domicile and seat."));
    return false;
}

bool MainWindow::ViewBidReceipt_Action()
{
    const QString receipt = lastEntryWhere(m_month->sortOrderFolder, [](const QString &name) {
        return name.contains(QStringLiteral("Receipt"), Qt::CaseInsensitive);
    });
    if (receipt.isEmpty())
        velk::Messages::msgBox(QStringLiteral("No Bid Receipts have been downloaded for the "
                                              "selected domicile and seat."));
    else
        viewTextWindow::showFile(receipt);
    return false;
}

bool MainWindow::ViewHotelList_Action()
{
    const QString list = velk::findInFolder(velk::dataRoot(), QStringLiteral("HotList.pdf"));
    if (list.isEmpty()) {
        // The hotel list is a file of its own beside the months' hotel data,
        // and the server need not offer it with every month's data.
        velk::Messages::show(
            {QStringLiteral("No hotel list has been downloaded."),
             QStringLiteral("The hotel list is the file \"Hotlist.pdf\" in %1. File > Download "
                            "Hotel Data fetches it with the month's hotel data whenever the "
                            "maker's server offers one.")
                 .arg(QDir::toNativeSeparators(velk::dataRoot())),
             {}});
        return false;
    }
    // Only a PDF goes to the default application: a file of another kind
    // under this name could be anything.
    const velk::UniqueFd file = velk::openToRead(list);
    if (!file || !velk::readFileAt(file.get(), 5).startsWith("%PDF-")) {
        velk::Messages::show({QStringLiteral("The hotel list is damaged."),
                              QStringLiteral("\"%1\" is not a PDF file. Download the hotel "
                                             "data again.")
                                  .arg(QDir::toNativeSeparators(list)),
                              {}});
        return false;
    }
    const auto couldNot = [shown = QDir::toNativeSeparators(list)] {
        velk::Messages::show({QStringLiteral("Velk could not open the hotel list."), shown, {}});
    };
    if (App().showURL)
        App().showURL(QUrl::fromLocalFile(list), couldNot);
    else
        couldNot();
    return false;
}

bool MainWindow::ViewLines_Action()
{
    prefsModule::myLinesText = true;
    viewSelectedTextFile();
    return false;
}

bool MainWindow::ViewPairings_Action()
{
    prefsModule::myPairingsText = true;
    viewSelectedTextFile();
    return false;
}

void MainWindow::viewSelectedTextFile()
{
    // Only a package id names a folder of the data root.
    QString folder;
    if (velk::isPackageId(prefsModule::myBidDataFolder))
        folder = velk::findInFolder(velk::dataRoot(), prefsModule::myBidDataFolder);
    QString file;
    if (prefsModule::myLinesText) {
        file = lastEntryWhere(folder, [](const QString &n) { return sixthCharacterIs(n, u'L'); });
        prefsModule::myLinesText = false;
    } else if (prefsModule::myPairingsText) {
        file = lastEntryWhere(folder, [](const QString &n) { return sixthCharacterIs(n, u'P'); });
        prefsModule::myPairingsText = false;
    }
    if (file.isEmpty())
        velk::Messages::msgBox(QStringLiteral("File doesn't exist."));
    else
        viewTextWindow::showFile(file);
}
