// The data root read by name alone: months offered, old entries, the Trash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "disk/files.h"
#include "packages/packagescan.h"
#include "packagesfixture.h"
#include "support/testsupport.h"

using PackageScan::Entry;

namespace {

// Slot 0 is January, so flags at 2, 4 and 9 come out as {3, 5, 10}. The result is in ascending
// order, and expected lists have to be written that way.
QList<int> monthsOf(const std::array<bool, 12> &offered)
{
    QList<int> months;
    for (size_t i = 0; i < offered.size(); ++i) {
        if (offered[i])
            months.append(int(i) + 1);
    }
    return months;
}

// Nothing is made on disk: monthsWithPackage and oldEntries work on a list of names and folder
// flags alone.
Entry folder(const char *name)
{
    return {QString::fromLatin1(name), true};
}

Entry file(const char *name)
{
    return {QString::fromLatin1(name), false};
}

} // namespace

TEST(PackageScan, AMonthIsOfferedByAFolderOfTheChosenSeatRoundAndDomicile)
{
    // Seat, round, domicile and month come from the first six characters in either case, the month
    // as 1 to 9 or A to C, so CDATLa is October. What follows does not matter here: CDDEN2 and
    // "CDDEN4.737 old" both count. CDATL lacks a month, X is none, and CDATL7.737 is a file, so
    // these offer nothing.
    const QList<Entry> root{
        folder("CDATL3.737"), folder("cdatl5.737"),     folder("CDATLa.737"),
        file("CDATL7.737"),   folder("CBATL9.737"),     folder("FDATL1.737"),
        folder("CDATL"),      folder("CDATLX.737"),     folder("Mar10DrevDatFiles"),
        folder("CDDEN2"),     folder("CDDEN4.737 old"), folder("FBPHXC.737"),
        file("HotList.pdf"),
    };
    const struct
    {
        bool firstOfficer;
        bool secondRound;
        // Matched without regard to case; an empty one matches no package rather than all of them.
        const char *domicile;
        QList<int> months;
    } cases[] = {
        {false, false, "ATL", {3, 5, 10}},
        {false, false, "atl", {3, 5, 10}},
        {false, true, "ATL", {9}},
        {true, false, "ATL", {1}},
        {false, false, "DEN", {2, 4}},
        {true, true, "PHX", {12}},
        {false, true, "PHX", {}},
        {true, false, "PHX", {}},
        {false, false, "", {}},
        {true, true, "", {}},
    };
    for (const auto &c : cases) {
        const PackageScan::Choice choice{c.firstOfficer, c.secondRound,
                                         QString::fromLatin1(c.domicile)};
        EXPECT_EQ(monthsOf(PackageScan::monthsWithPackage(root, choice)), c.months)
            << c.firstOfficer << c.secondRound << c.domicile;
    }
}

TEST(PackageScan, AHotelFolderNamesItsMonthByItsFirstThreeLetters)
{
    const struct
    {
        const char *name;
        // 0 means no month was recognised. Case and whatever follows the third letter are ignored,
        // so "may" and "Sept" are both read, while "Ja" is too short.
        qint32 month;
    } cases[] = {
        {"Jan10DrevDatFiles", 1},
        {"may", 5},
        {"DEC09DrevDatFiles", 12},
        {"Sept", 9},
        {"Ja", 0},
        {"", 0},
        {"Foo10DrevDatFiles", 0},
        {"1an", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackageScan::monthAbrToInteger(QString::fromLatin1(c.name)), c.month) << c.name;
}

// Packages first, then hotel folders, each in the root's order; the three
// months around today stay, whatever their year, and so does what is open.
TEST(PackageScan, OldEntriesAreThoseOutsideTheMonthsAroundToday)
{
    // Names ending in 737 are taken as packages here, even a plain file, and are old when they
    // hold no month, as with CDATLZ.737. Mar10Drev.737 passes as a package and as a hotel folder,
    // so it is answered twice. HotList.pdf and CDATL6 pass as neither.
    const QList<Entry> root{
        folder("CDATL1.737"),        folder("CDATL2.737"),
        folder("CDATLC.737"),        folder("cdatlb.737"),
        folder("CDATLA.737"),        folder("cdatla.737"),
        file("CDATL6.737"),          folder("XX737"),
        folder("CDATLZ.737"),        folder("Mar10Drev.737"),
        folder("Jan10DrevDatFiles"), folder("feb10drevDatFiles"),
        folder("Dec09DrevDatFiles"), folder("Nov09DrevDatFiles"),
        folder("Oct09DrevDatFiles"), folder("Xyz10DrevDatFiles"),
        file("HotList.pdf"),         folder("CDATL6"),
    };
    const struct
    {
        // On 31 January 2011 the months kept are 12, 1 and 2: the window crosses the turn of the
        // year, and a 31st does not skip February.
        QDate today;
        // Compared in exact case: with CDATLA.737 open, cdatla.737 is still old. An open name
        // stays even without a readable month, as Xyz10DrevDatFiles does in June.
        QStringList open;
        QStringList old;
    } cases[] = {
        {QDate(2011, 1, 31),
         {},
         {"cdatlb.737", "CDATLA.737", "cdatla.737", "CDATL6.737", "XX737", "CDATLZ.737",
          "Mar10Drev.737", "Mar10Drev.737", "Nov09DrevDatFiles", "Oct09DrevDatFiles",
          "Xyz10DrevDatFiles"}},
        {QDate(2010, 12, 1),
         {"CDATLA.737"},
         {"CDATL2.737", "cdatla.737", "CDATL6.737", "XX737", "CDATLZ.737", "Mar10Drev.737",
          "Mar10Drev.737", "feb10drevDatFiles", "Oct09DrevDatFiles", "Xyz10DrevDatFiles"}},
        {QDate(2010, 6, 15),
         {"CDATL6.737", "Xyz10DrevDatFiles"},
         {"CDATL1.737", "CDATL2.737", "CDATLC.737", "cdatlb.737", "CDATLA.737", "cdatla.737",
          "XX737", "CDATLZ.737", "Mar10Drev.737", "Mar10Drev.737", "Jan10DrevDatFiles",
          "feb10drevDatFiles", "Dec09DrevDatFiles", "Nov09DrevDatFiles", "Oct09DrevDatFiles"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackageScan::oldEntries(root, c.today, c.open), c.old)
            << c.today.toString().toStdString();
}

// A package New Bid set aside when it replaced it is old by the month of its
// id, like the package; a name that only looks like one is no package.
TEST(PackageScan, APackageKeptAsideIsOldByTheMonthOfItsId)
{
    const struct
    {
        const char *name;
        // False covers two cases with the same empty answer: a month of 12, 1 or 2, kept on 3
        // January 2011, and a name of the wrong form. A missing space or closing bracket, or Z for
        // the month, is enough to leave the entry alone, though a bare CDATLZ.737 counts as old.
        bool old;
    } cases[] = {
        {"CDATL6.737 (replaced 2010-06-02 09.15.00)", true},
        {"cdatl9.737 (replaced 2010-09-30 18.00.01)", true},
        {"FBPHXA.737 (replaced 2010-10-01 07.00.00)", true},
        {"CDATLC.737 (replaced 2010-12-20 10.00.00)", false},
        {"CDATL1.737 (replaced 2011-01-02 10.00.00)", false},
        {"fdatl2.737 (replaced 2011-01-03 08.00.00)", false},
        {"CDATL6.737 old", false},
        {"CDATL6.737 (replaced 2010-06-02 09.15.00", false},
        {"CDATL6.737(replaced 2010-06-02 09.15.00)", false},
        {"CDATLZ.737 (replaced 2010-06-02 09.15.00)", false},
        {"XDATL6.737 (replaced 2010-06-02 09.15.00)", false},
    };
    for (const auto &c : cases) {
        const QStringList expected =
            c.old ? QStringList{QString::fromLatin1(c.name)} : QStringList();
        EXPECT_EQ(PackageScan::oldEntries({folder(c.name)}, QDate(2011, 1, 3), {}), expected)
            << c.name;
    }
}

// Only the entry of exactly the name moves, a link as itself; what cannot
// move stays and is answered; nothing is deleted.
TEST(PackageScan, EntriesGoToTheTrashByTheirExactNames)
{
    // The checks below look in the Trash under fixed names, and an entry left by an earlier test
    // could push a new one to another name.
    removeTrash();
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("root"));
    const QString target = scratch.filePath(QStringLiteral("target"));
    velktest::writeFile(root + QStringLiteral("/CDATL1.737/TRIPS"), "upper");
    // Differs from the folder above only in case, so the file system must tell the two apart.
    velktest::writeFile(root + QStringLiteral("/cdatl1.737/TRIPS"), "lower");
    velktest::writeFile(root + QStringLiteral("/CDATL2.737/TRIPS"), "open");
    velktest::writeFile(root + QStringLiteral("/Oct09DrevDatFiles/PATL10.dat"), "hotels");
    velktest::writeFile(target + QStringLiteral("/TRIPS"), "elsewhere");
    ASSERT_TRUE(QFile::link(target, root + QStringLiteral("/CDATL4.737")));
    // The target is never made, so this link dangles; it is the one entry whose move fails.
    ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("gone")),
                            root + QStringLiteral("/CDATL5.737")));

    // CDATL2.737 is asked for but also named as open in the last argument, so it stays without
    // counting as a failure. Gone.737 is not in the root and is passed over in silence.
    const QStringList failures = PackageScan::moveToTrash(
        root,
        {"CDATL1.737", "CDATL2.737", "CDATL4.737", "CDATL5.737", "Gone.737", "Oct09DrevDatFiles"},
        {"CDATL2.737"});

    ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("CDATL5.737: ")))
        << failures.join(u'\n').toStdString();
    QStringList left;
    for (const Entry &e : PackageScan::listFolder(root))
        left.append(e.name);
    EXPECT_EQ(left, QStringList({"CDATL2.737", "CDATL5.737", "cdatl1.737"}));
    EXPECT_EQ(velktest::readFile(root + QStringLiteral("/cdatl1.737/TRIPS")), "lower");

    EXPECT_EQ(velktest::readFile(trashFiles() + QStringLiteral("/CDATL1.737/TRIPS")), "upper");
    // The link itself has moved, not the folder it points to.
    EXPECT_TRUE(QFileInfo(trashFiles() + QStringLiteral("/CDATL4.737")).isSymLink());
    EXPECT_EQ(velktest::readFile(target + QStringLiteral("/TRIPS")), "elsewhere");
    EXPECT_TRUE(QFileInfo::exists(trashFiles() + QStringLiteral("/Oct09DrevDatFiles/PATL10.dat")));
    removeTrash();
}
