#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The rules of the web bid service client that need no window: the job of
// the next connection, the names of a new package, the service's address,
// and how answers and receipts are judged.
namespace WebBid {

// What the next connection does. The three job flags of VelkGlobals hold
// it; at most one is set once a dialog's OK has chosen the job.
enum class Job { None, NewBid, RetrieveBidAwards, SubmitBids };

// Sets the job's flag and clears the other two (a dialog's OK).
void setJob(Job job);
// Clears every job flag (a cancelled dialog, a failed logon).
void clearJob();
// The first job whose flag is set, in the order new package, awards,
// submission; its flag is cleared, the others stay.
Job takeJob();
// The job takeJob would take, without clearing anything.
Job nextJob();

// The choices of the new-package dialog.
struct NewBidChoice
{
    bool captain = true;
    bool monthly = true;
    QString domicile; // empty when no row is selected
    int month = 0;    // 1 to 12; 0 when none is selected
};

// "1" to "9", "A", "B", "C" for January to December; empty otherwise.
QString monthCharacter(int month);
// Seat letter, round letter, domicile, month character, ".737".
QString packageIdFor(const NewBidChoice &choice);
// Domicile, "CP" or "FO", "A" (monthly) or "B", ".ZIP".
QString supportArchiveFor(const NewBidChoice &choice);
// Whether a support archive name is safe as a file name in a package folder.
bool isSupportArchiveName(const QString &name);
// Whether an award file name is safe as a file name in a package folder.
bool isAwardsName(const QString &name);

// The service's one URL on a host setting ("name" or "name:port"); empty
// when the setting is not a plain host name or address.
QString serviceUrl(const QString &host);

// An answer that begins with "ERROR" (any letter case): the service's
// refusal, shown word for word.
bool isRefusal(const QString &text);
// An HTML page (a proxy's or a server's error page) in place of the
// service's own answer.
bool isPage(const QByteArray &body, const QString &contentType);

// A receipt is the service's when it begins with the bidder number and the
// number does not go on with another digit. An empty bidder number accepts
// nothing.
bool receiptAccepted(const QString &receipt, const QString &bidder);

// The bid: line numbers in bid order joined with ",".
QString bidChoices(const QStringList &lineNumbers);

// A byte count as the transfer windows show it: "512B", "1,000B", "40K",
// "1.5MB", "2.0GB".
QString formatBytes(double bytes);

// The folder of the open package (the data root's child named by
// prefsModule::myBidDataFolder); empty when no package folder is open.
QString openPackageFolder();

} // namespace WebBid
