// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/windowlist.h"
#include "appfixture.h"
#include "ffdo/enterstartdatewindowffdo.h"
#include "ffdo/ffdohooks.h"
#include "ffdo/ffdopairingwindow.h"
#include "ffdofixtures.h"
#include "pairingview/pairingwindow.h"
#include "pairingview/pairingwindowstyled.h"
#include "settings/velkglobals.h"
#include "support/textsfit.h"
#include "support/windows.h"

using namespace ffdofixtures;

namespace {

// Follows a pairing from its window through the FFDO button to the listing and the clipboard. If
// the pairing window has a start date, the listing is built at once; otherwise a dialog asks for
// the date, stores it in that pairing window and then the listing is filled.
// VelkGlobals::ffdoPairingNumber names the pairing between these steps, so tests that skip the
// button set it themselves. The fixture supplies three pairings from memory, and the expected
// listings are written out as literal text.
const QString kThreeDaysFrom0331 = QStringLiteral("03/31/2010  0101  ATL  0700  BOS  0850\n"
                                                  "03/31/2010  0102  BOS  1000  LGA  1140\n"
                                                  "04/01/2010  0103  LGA  0700  ORD  0900\n"
                                                  "04/01/2010  1104  ORD  1000  DEN  1200\n"
                                                  "04/02/2010  0105  DEN  0700  ATL  1000");

} // namespace

class FFDOPairingWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        trips = ffdofixtures::month();
        // Hands out the address of the fixture's own trips, so the source may be called only while
        // the fixture lives.
        month = [this] { return PairingMonth{&trips, nullptr, nullptr}; };
        ffdo::install();
    }
    void TearDown() override
    {
        // The hand-off is static and would carry over into the next test, as would the globals
        // reset below.
        PairingWindowStyled::handOff() = {};
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    // Without a start the pairing window has no date, and its FFDO button leads to the dialog.
    PairingWindowStyled *show(const QString &name,
                              const std::optional<velk::Date> &start = std::nullopt)
    {
        PairingWindowStyled *w = PairingWindowStyled::showPairing(name, start, month);
        QCoreApplication::processEvents();
        return w;
    }

    // Clicks near the right end of the open start-date dialog's empty field,
    // as a pilot does, types a date there and presses OK.
    void enterDate(const QString &typed)
    {
        enterStartDateWindowFFDO *dialog = enterStartDateWindowFFDO::openInstance();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(dialog);
        QLineEdit *field = dialog->startDateEditField();
        // A refused entry stays in the open dialog, and typing would otherwise add to it.
        field->clear();
        dialog->activateWindow();
        // A widget gets keyboard focus only in the active window, so the click must wait for
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Nine tenths across and halfway down: a field 100 by 20 is clicked at (90, 10).
        QTest::mouseClick(field, Qt::LeftButton, {},
                          QPoint(field->width() * 9 / 10, field->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), field);
        // The keys go to whatever holds the focus, so it is the click that must have put the
        // cursor in the field. An empty string types nothing and OK is pressed on an empty field.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        dialog->okPushButton()->click();
        QCoreApplication::processEvents();
    }

    velk::CaseInsensitiveDict<TripsRef> trips;
    PairingWindowStyled::MonthSource month;
};

// With a start date the FFDO button lists the pairing at once; Copy puts
// the text, as the pilot left it, on the clipboard and keeps the window.
TEST_F(FFDOPairingWindowTest, ListsThePairingAndCopiesWhatTheTextAreaHolds)
{
    // Asked for in lower case; the dictionary ignores case, and the number handed on below is the
    // pairing's own "A123".
    PairingWindowStyled *w = show(QStringLiteral("a123"), velk::Date(2010, 3, 31));
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->FFDO()->isEnabled());
    w->FFDO()->click();
    EXPECT_EQ(VelkGlobals::ffdoPairingNumber, QStringLiteral("A123"));
    FFDOPairingWindow *ffdo = FFDOPairingWindow::openInstance();
    ASSERT_TRUE(ffdo);
    EXPECT_FALSE(enterStartDateWindowFFDO::openInstance());
    EXPECT_EQ(ffdo->windowTitle(), QStringLiteral("FFDO Pairing A123"));
    // One row per leg, the deadhead 0102 included. The date moves on with each duty day, so day 2
    // of a pairing starting 03/31 falls on 04/01.
    EXPECT_EQ(ffdo->EditField1()->toPlainText(), kThreeDaysFrom0331);
    // QFontInfo tells which font is really used, not just the one requested; the columns line up
    // only in fixed pitch.
    EXPECT_TRUE(QFontInfo(ffdo->EditField1()->font()).fixedPitch());

    // A known text first, so that the copy itself must have changed the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ffdo->copyPushButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kThreeDaysFrom0331);
    ffdo->EditField1()->setPlainText(QStringLiteral("edited"));
    ffdo->copyPushButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("edited"));
    EXPECT_TRUE(ffdo->isVisible());
    EXPECT_TRUE(shownTexts().isEmpty());

    // Asked again while open: the same window, not rebuilt.
    w->FFDO()->click();
    EXPECT_EQ(FFDOPairingWindow::openInstance(), ffdo);
    // The edit surviving shows that the second request did not rebuild the text.
    EXPECT_EQ(ffdo->EditField1()->toPlainText(), QStringLiteral("edited"));

    // Done ends it; the next request builds the listing afresh.
    ffdo->donePushButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FFDOPairingWindow::openInstance());
    w->FFDO()->click();
    ASSERT_TRUE(FFDOPairingWindow::openInstance());
    EXPECT_EQ(FFDOPairingWindow::openInstance()->EditField1()->toPlainText(), kThreeDaysFrom0331);

    // Escape presses Done.
    QTest::keyClick(FFDOPairingWindow::openInstance(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(FFDOPairingWindow::openInstance());
}

// The typed date goes to the pairing being copied, even when another
// pairing's window lies behind it.
TEST_F(FFDOPairingWindowTest, TheStartDateGoesToTheWindowOfThePairingBeingCopied)
{
    // Neither window has a date, so one stored in the wrong window would show.
    PairingWindowStyled *behind = show(QStringLiteral("A123"));
    PairingWindowStyled *front = show(QStringLiteral("C300"));
    ASSERT_TRUE(behind && front);
    front->FFDO()->click();
    EXPECT_FALSE(FFDOPairingWindow::openInstance());
    enterStartDateWindowFFDO *dialog = enterStartDateWindowFFDO::openInstance();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enter Start Date"));

    // An entry to type and the one message it must bring. "13452010" has eight digits but no month
    // 13, and "0505" lacks a year.
    struct Refusal
    {
        const char *typed;
        const char *message;
    };
    for (const Refusal &r :
         {Refusal{"", "Please enter a date."}, Refusal{"13452010", "Invalid date format"},
          Refusal{"0505", "Invalid date format"}}) {
        enterDate(str(r.typed));
        // Reading clears the messages, so each pass sees just its own.
        EXPECT_EQ(shownTexts(), QStringList{str(r.message)}) << r.typed;
        // The same dialog stays open for another try, with no date stored and no listing opened.
        EXPECT_EQ(enterStartDateWindowFFDO::openInstance(), dialog);
        EXPECT_FALSE(front->pairingStartDate.has_value());
        EXPECT_FALSE(FFDOPairingWindow::openInstance());
    }

    enterDate(QStringLiteral("02282012"));
    EXPECT_FALSE(enterStartDateWindowFFDO::openInstance());
    // The digits are read as month, day, year: 02, 28, 2012.
    EXPECT_EQ(front->pairingStartDate, velk::Date(2012, 2, 28));
    EXPECT_FALSE(behind->pairingStartDate.has_value());
    // Accepting the date opens the listing without a second click on the button.
    FFDOPairingWindow *ffdo = FFDOPairingWindow::openInstance();
    ASSERT_TRUE(ffdo);
    EXPECT_EQ(ffdo->windowTitle(), QStringLiteral("FFDO Pairing C300"));
    // The fixture's flight "777" is padded to four digits, and its times are minutes of the day:
    // 540 is 0900 and 630 is 1030.
    EXPECT_EQ(ffdo->EditField1()->toPlainText(),
              QStringLiteral("02/28/2012  0777  ATL  0900  DFW  1030"));
    EXPECT_TRUE(shownTexts().isEmpty());
}

// An FFDO window opened for a pairing without a date waits empty behind the
// dialog, and fills once the date is given.
TEST_F(FFDOPairingWindowTest, AnEmptyListingIsBuiltOnceTheDateIsGiven)
{
    PairingWindowStyled *w = show(QStringLiteral("A123"));
    ASSERT_TRUE(w);
    // Stands in for the button. The lower-case number still finds the open A123 window, or no
    // dialog would appear.
    VelkGlobals::ffdoPairingNumber = QStringLiteral("a123");
    FFDOPairingWindow *ffdo = FFDOPairingWindow::showInstance();
    EXPECT_EQ(ffdo->windowTitle(), QStringLiteral("FFDO Pairing A123"));
    EXPECT_TRUE(ffdo->EditField1()->toPlainText().isEmpty());
    ASSERT_TRUE(enterStartDateWindowFFDO::openInstance());

    // Cancel stores nothing and leaves the waiting window as it was.
    enterStartDateWindowFFDO::openInstance()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(enterStartDateWindowFFDO::openInstance());
    EXPECT_FALSE(w->pairingStartDate.has_value());
    EXPECT_EQ(FFDOPairingWindow::openInstance(), ffdo);

    // A dialog asked for again starts with an empty field.
    enterStartDateWindowFFDO::showInstance();
    enterDate(QStringLiteral("03312010"));
    // The waiting window is filled in place, not replaced.
    EXPECT_EQ(FFDOPairingWindow::openInstance(), ffdo);
    EXPECT_EQ(ffdo->EditField1()->toPlainText(), kThreeDaysFrom0331);
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 3, 31));
}

// With no window of the pairing open there is nothing to list or date.
TEST_F(FFDOPairingWindowTest, NoPairingWindowLeavesTheListingEmpty)
{
    VelkGlobals::ffdoPairingNumber = QStringLiteral("A123");
    FFDOPairingWindow *ffdo = FFDOPairingWindow::showInstance();
    EXPECT_EQ(ffdo->windowTitle(), QStringLiteral("FFDO Pairing A123"));
    EXPECT_TRUE(ffdo->EditField1()->toPlainText().isEmpty());
    EXPECT_FALSE(enterStartDateWindowFFDO::openInstance());

    // Opened directly, since the listing did not ask for it. A valid date still closes the dialog
    // without a message, though no window can take it.
    enterStartDateWindowFFDO::showInstance();
    enterDate(QStringLiteral("03312010"));
    EXPECT_FALSE(enterStartDateWindowFFDO::openInstance());
    EXPECT_TRUE(ffdo->EditField1()->toPlainText().isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(FFDOPairingWindowTest, WindowsKeepTheirDesignSizesAndTheirTextsFit)
{
    PairingWindowStyled *w = show(QStringLiteral("A123"), velk::Date(2010, 3, 31));
    w->FFDO()->click();
    FFDOPairingWindow *ffdo = FFDOPairingWindow::openInstance();
    ASSERT_TRUE(ffdo);
    EXPECT_EQ(ffdo->size(), FFDOPairingWindow::kDesignSize);
    EXPECT_EQ(velktest::textFaults(ffdo), QStringList());
    // Every leg line shows whole in the text area.
    const QFontMetrics metrics(ffdo->EditField1()->font());
    // The first row stands for all five: each has 38 characters, equally wide in a fixed-pitch
    // font. The viewport is the area left for text inside the frame.
    EXPECT_LE(metrics.horizontalAdvance(kThreeDaysFrom0331.section(u'\n', 0, 0)),
              ffdo->EditField1()->viewport()->width());
    velktest::savePicture(ffdo->grab(), QStringLiteral("ffdo-pairing"));
    ffdo->close();

    enterStartDateWindowFFDO *dialog = enterStartDateWindowFFDO::showInstance();
    EXPECT_EQ(dialog->size(), enterStartDateWindowFFDO::kDesignSize);
    EXPECT_EQ(velktest::textFaults(dialog), QStringList());
    velktest::savePicture(dialog->grab(), QStringLiteral("ffdo-startdate"));
}

// The list-box pairing window hands its own pairing and date to the copy,
// with no grid window of the pairing open.
TEST_F(FFDOPairingWindowTest, TheListBoxPairingWindowCopiesWithoutAGridWindow)
{
    // Built directly, not through showPairing, so no PairingWindowStyled exists that could be
    // found by number.
    auto *listBox = new PairingWindow;
    listBox->displayPairing(trips.value(QStringLiteral("C300")), std::nullopt);
    application->windows().bringToFront(listBox);
    QCoreApplication::processEvents();
    ASSERT_TRUE(listBox->FFDOPushButton()->isEnabled());

    listBox->FFDOPushButton()->click();
    EXPECT_EQ(VelkGlobals::ffdoPairingNumber, QStringLiteral("C300"));
    ASSERT_TRUE(enterStartDateWindowFFDO::openInstance());
    enterDate(QStringLiteral("12312010"));
    // The date lands in the list-box window itself, which the listing then reads it from.
    EXPECT_EQ(listBox->pairingStartDate, velk::Date(2010, 12, 31));
    FFDOPairingWindow *ffdo = FFDOPairingWindow::openInstance();
    ASSERT_TRUE(ffdo);
    EXPECT_EQ(ffdo->windowTitle(), QStringLiteral("FFDO Pairing C300"));
    EXPECT_EQ(ffdo->EditField1()->toPlainText(),
              QStringLiteral("12/31/2010  0777  ATL  0900  DFW  1030"));
    EXPECT_TRUE(shownTexts().isEmpty());
}
