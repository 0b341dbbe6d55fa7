#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "packagegen.h"

// The sample profile a new user starts Velk on: a generated month with its
// hotel data, a settings file that opens it ranked by a few sort keys,
// constraints and points, and the files of the maker's FTP server that the
// demo plays on 127.0.0.1. The profile is made once; what the pilot changes
// in it is kept from one start to the next.
namespace DemoProfile {

// The account of the demo's FTP server; scripts/run starts tools/ftpserver.py
// with the same.
inline constexpr const char *kFtpUser = "velkdemo";
inline constexpr const char *kFtpPassword = "demo";

// A bid month and the year Velk gives it.
struct BidMonth
{
    int month = 0;
    int year = 0;
};

// The month whose bids a pilot prepares on the given day: next month while
// its bidding, which closes at noon on the 9th, is still ahead, else the
// month after; its year is the one Velk gives a package of that month
// opened that day.
BidMonth demoMonth(const QDate &today);

// The month's hotel file: a header, one hotel per overnight city, and the
// hotels of the nights of every pairing start that the lines fly.
QByteArray hotelFile(const PackageGen::Package &package, int year, int month);

// The hotel list the demo's FTP server offers as "Hotlist.pdf": a PDF of
// the month's hotels, one line each, as the hotel file lists them.
QByteArray hotelListPdf(const PackageGen::Package &package);

// Offers a package's hotel data on the demo's FTP server: its hotel file
// joins the month's others offered so far (under <profile>/ftp-hotels), and
// the month's archive in <profile>/ftp/Velk/assets is made again from them
// all, so that Download Hotel Data brings the hotels of every package the
// demo has given. Answers the reason on failure.
std::optional<QString> offerHotelData(const QString &profile, const PackageGen::Package &package,
                                      int year, int month);

// What prepare did.
struct Outcome
{
    QString failure;   // empty when everything was written
    QStringList notes; // what was made, kept or set aside, one line each
};

// Readies the profile for a start on the package's month:
// - the package folder under <profile>/data/Velk is written when it is
//   missing; one left from the same month of another year (its "Sort
//   Order" says so) goes to the Trash first; the support files New Bid
//   brings with a package of its kind (PackageGen::supportFiles: the cover
//   sheet, seniority list, lines and pairings texts) join it where missing;
// - the month's hotel-data folder beside it is written when it has no hotel
//   file;
// - <profile>/config/Velk.plist gets the sample ranking only when it does
//   not exist; it is pointed at a newly written package, and at the FTP
//   server when one is given ("127.0.0.1:2121"); everything else in it stays;
// - <profile>/ftp, the FTP server's folder, gets "Velk/assets" afresh: the
//   month's hotel archive as the hotel download asks for it (offerHotelData,
//   starting anew), the hotel list "Hotlist.pdf" and the release notes of a
//   newer version.
Outcome prepare(const PackageGen::Package &package, int year, int month, const QString &profile,
                const QString &ftpServer = QString());

} // namespace DemoProfile
