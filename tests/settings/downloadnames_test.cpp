// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

// The id is read by position: seat letter, round letter, three letters of the base, then the month
// as one hexadecimal digit. In FBHOUC the C is 12, hence December; the lower-case a of fdatla is
// 10, hence October.
TEST(DownloadNames, NamesFollowFromThePackageId)
{
    const struct
    {
        const char *id, *year;
        const char *folder, *textZip, *awards, *seat, *round, *packet, *datFolder, *position, *zip,
            *packetName;
    } cases[] = {
        {"CDDAL1.737", "2009", "CDDAL1.737", "DALCPA.ZIP", "DALCPM.TXT", "CP", "Round 1",
         "DAL2009014", "Jan09DrevDatFiles", "CAPT", "CDDAL1737.ZIP", "DALCPA"},
        {"FBHOUC.737", "2008", "FBHOUC.737", "HOUFOB.ZIP", "HOUFOW.TXT", "FO", "Round 2",
         "HOU2008125", "Dec08DrevDatFiles", "FO", "FBHOUC737.ZIP", "HOUFOB"},
        // Letters of any case name the same seat, round and month.
        {"fdatla.737", "2010", "fdatla.737", "atlFOA.ZIP", "atlFOM.TXT", "FO", "Round 1",
         "atl2010104", "Oct10DrevDatFiles", "FO", "fdatla737.ZIP", "atlFOA"},
    };
    for (const auto &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        const QString year = QString::fromLatin1(c.year);
        // Both setters write globals that are not reset between cases, so each case must overwrite
        // what the one before it left.
        DownloadNames::setDownloadNames(id);
        DownloadNames::setSubmitBidValues(id, year);
        EXPECT_EQ(VelkGlobals::newBidFolderName, QString::fromLatin1(c.folder));
        EXPECT_EQ(VelkGlobals::newBidDataFile, QString::fromLatin1(c.folder));
        EXPECT_EQ(VelkGlobals::textPacketZip, QString::fromLatin1(c.textZip));
        EXPECT_EQ(VelkGlobals::bidAwards, QString::fromLatin1(c.awards));
        EXPECT_EQ(VelkGlobals::submitBidSeat, QString::fromLatin1(c.seat));
        EXPECT_EQ(VelkGlobals::submitBidBidround, QString::fromLatin1(c.round));
        // Base, year, month in two digits, then 4 for round 1 or 5 for round 2: HOU, 2008, 12 and
        // 5.
        EXPECT_EQ(VelkGlobals::submitBidPacketID, QString::fromLatin1(c.packet));
        // The base keeps the letter case of the id.
        EXPECT_EQ(VelkGlobals::submitBidBase, id.mid(2, 3));
        EXPECT_EQ(DownloadNames::datFolderName(id, year), QString::fromLatin1(c.datFolder));
        EXPECT_EQ(prefsModule::myPosition, QString::fromLatin1(c.position));
        EXPECT_EQ(VelkGlobals::newBidZip, QString::fromLatin1(c.zip));
        EXPECT_EQ(VelkGlobals::textPacket, QString::fromLatin1(c.packetName));
    }
}

TEST(DownloadNames, AnUnknownSeatOrMonthGivesEmptyParts)
{
    EXPECT_EQ(DownloadNames::seatCode(QStringLiteral("XDATL3.737")), QString());
    EXPECT_EQ(DownloadNames::bidAwards(QStringLiteral("XDATL3.737")), QStringLiteral("ATLM.TXT"));
    // D would be month 13, so the month's name is left out while the year's two digits stay.
    EXPECT_EQ(DownloadNames::datFolderName(QStringLiteral("CDATLD.737"), QStringLiteral("2010")),
              QStringLiteral("10DrevDatFiles"));
    // In the packet id an unknown month becomes 00, which keeps the length.
    EXPECT_EQ(
        DownloadNames::submitBidPacketID(QStringLiteral("CDATLD.737"), QStringLiteral("2010")),
        QStringLiteral("ATL2010004"));
    // An unknown seat must also clear a position set by an earlier call.
    DownloadNames::setSubmitBidValues(QStringLiteral("XDATL3.737"), QStringLiteral("2010"));
    EXPECT_EQ(prefsModule::myPosition, QString());
}
