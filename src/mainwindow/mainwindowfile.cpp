// The File menu's commands on the open month: saving the bid order,
// submitting it, fetching the awards and the month's hotel data, and the
// start-up checks that follow the first opening.
#include "downloads/downloadcommands.h"
#include "downloads/hotelprogress.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "text/textvalue.h"
#include "webbid/webbid.h"

bool MainWindow::FileSave_Action()
{
    // A month not opened whole has no bid order of the pilot's to write.
    if (!m_monthComplete)
        return false;
    m_month->storeSortOrder(m_lineList->rowTags());
    if (m_month->saveSortOrder())
        m_sortOrderAsSaved = m_month->sortOrderBytes(m_month->sortOrder);
    return false;
}

QStringList MainWindow::bidLineNumbers() const
{
    // The rows' lines, top to bottom: the bid does not depend on which
    // columns the list shows.
    QStringList numbers;
    for (const qint32 tag : m_lineList->rowTags()) {
        if (tag >= 0 && tag < m_month->AllLines.size())
            numbers.append(velk::format(m_month->AllLines.at(tag)->myLineNumber, u"#"));
    }
    return numbers;
}

bool MainWindow::FileSubmitBid_Action()
{
    WebBid::submitBid(bidLineNumbers());
    return false;
}

bool MainWindow::FileRetrieveAwards_Action()
{
    WebBid::retrieveAwards();
    return false;
}

bool MainWindow::FileDownloadHotel_Action()
{
    FileDownloadHotel(!selectedFolder.isEmpty());
    return false;
}

void MainWindow::startAutomaticChecks()
{
    autoCheckForUpdates();
    autoDownloadHotelFiles(!selectedFolder.isEmpty());
}

void MainWindow::connectDownloads()
{
    // New hotel data of the open month goes straight into its dictionaries.
    hotelProgress::hotelDataArrived = [](const QString &hotelFile) {
        if (MainWindow *w = openInstance())
            w->readHotelDrev(hotelFile);
    };
}
