/*
 * Holds the storage behind the values that windows pass to each other, and puts them back to their
 * starting state on request. A single macro list is expanded twice with different meanings of X:
 * first into namespace-level definitions, then into assignments inside the reset function. A new
 * value needs an entry in the list as well as its extern declaration in the header; with the
 * declaration alone, code that uses it fails to link. The preprocessor splits arguments at commas
 * outside parentheses, so a type such as a two-parameter QMap must go in under an alias, as
 * OverlapRecord does.
 */
#include "velkglobals.h"

// Every member with its initial value, once: the definitions and the reset
// are both made from this list.
#define VELK_SHARED_VALUES(X)                                                                      \
    X(bool, connectNewBid, false)                                                                  \
    X(bool, connectRetrieveBidAwards, false)                                                       \
    X(bool, connectSubmitBids, false)                                                              \
    X(QString, newBidFolderName, QString())                                                        \
    X(QString, textPacketZip, QString())                                                           \
    X(QString, bidAwards, QString())                                                               \
    X(QString, submitBidBase, QString())                                                           \
    X(QString, submitBidSeat, QString())                                                           \
    X(QString, submitBidBidround, QString())                                                       \
    X(QString, submitBidPacketID, QString())                                                       \
    X(QString, employeeNumberBid, QString())                                                       \
    X(QString, domicile, QString())                                                                \
    X(QString, datFolderName, QString())                                                           \
    X(qint32, receiptNumber, 0)                                                                    \
    X(QString, viewTextWindowTitle, QString())                                                     \
    X(QString, viewTextWindowText, QString())                                                      \
    X(QString, exportiCalPairingNumber, QString())                                                 \
    X(QString, ffdoPairingNumber, QString())                                                       \
    X(QList<velk::Date>, vacationBlock1, QList<velk::Date>())                                      \
    X(QList<velk::Date>, vacationBlock2, QList<velk::Date>())                                      \
    X(QList<velk::Date>, vacationBlock3, QList<velk::Date>())                                      \
    X(QList<velk::Date>, vacationBlock4, QList<velk::Date>())                                      \
    X(QList<velk::Date>, vacationBlock5, QList<velk::Date>())                                      \
    X(QList<velk::Date>, myVacationDates, QList<velk::Date>())                                     \
    X(QStringList, sortListItems, QStringList())                                                   \
    X(QStringList, sortSortItems, QStringList())                                                   \
    X(bool, daylightSavingTime, false)                                                             \
    X(QList<OverlapRecord>, overlapData, QList<OverlapRecord>())                                   \
    X(qint32, overlapLinenumber, 0)                                                                \
    X(QStringList, overlapReleaseTime, QStringList())                                              \
    X(bool, prefsEmployeeNumber, false)                                                            \
    X(bool, autoChecking, false)                                                                   \
    X(QString, newDownload, QString())                                                             \
    X(QString, newBidDataFile, QString())                                                          \
    X(QString, newBidZip, QString())                                                               \
    X(QString, textPacket, QString())

namespace VelkGlobals {

// Turns X(qint32, receiptNumber, 0) into "qint32 receiptNumber = 0;". The type must agree with the
// extern declaration in the header, or the compiler rejects the definition.
#define VELK_DEFINE(type, name, init) type name = init;
// Has to expand inside the namespace, so that the names match their extern declarations and
// OverlapRecord is found unqualified. No semicolon follows because each expansion brings its own.
VELK_SHARED_VALUES(VELK_DEFINE)
#undef VELK_DEFINE

void resetToInitialValues()
{
// Leaves the type out on purpose: with it, each entry would declare a local variable that hides
// the global, and the reset would change nothing. The parameter stays because the list passes
// three arguments.
#define VELK_RESET(type, name, init) name = init;
    // Changes memory only, so the two sort-key lists become empty here while the settings file
    // keeps its own. The vacation blocks and their joined list are emptied together and so still
    // agree. The globals of prefsModule have their own reset and are not touched.
    VELK_SHARED_VALUES(VELK_RESET)
#undef VELK_RESET
}

} // namespace VelkGlobals
