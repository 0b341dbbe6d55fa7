// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "linelist/brixlistbox.h"
#include "plist/plistdict.h"
#include "prefsfixture.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

// Does not trim, so a blank after a comma would become part of a column name. An empty text gives
// a list of one empty entry, not an empty list.
QStringList split(const char *joined)
{
    return QString::fromUtf8(joined).split(u',');
}

// Reads the array through the keys "0", "1" and so on up to its count. An array that is not there
// gives a single marker entry, so a failed comparison tells it apart from an array that is there
// but empty.
QStringList arrayOf(velk::plistDict &root, const QString &key)
{
    QStringList list;
    velk::plistDict *array = root.findChild(key);
    if (!array)
        return {QStringLiteral("<missing>")};
    for (int i = 0; i < array->count(); ++i)
        list.append(array->GetString(QString::number(i)));
    return list;
}

// The keys expected under "vacation". Checked together with the dictionary's count of 10, they
// show that none is missing and no other was added.
const char *const kVacationNames[] = {"vacation1a", "vacation1b", "vacation2a", "vacation2b",
                                      "vacation3a", "vacation3b", "vacation4a", "vacation4b",
                                      "vacation5a", "vacation5b"};

// Gives null when the control of that name is not a line edit, so a case has to name one of the
// window's vacation fields exactly.
QLineEdit *vacationField(prefsWindow *w, const char *name)
{
    return qobject_cast<QLineEdit *>(w->control(QString::fromUtf8(name)));
}

} // namespace

// A case that leaves out the last two values expects "Invalid date format." without a detail, as
// ShortYear and OneDigit do. When refused is nullptr, both are ignored.
struct DateCase
{
    const char *name;
    // Field name and what the pilot types, in pairs.
    QList<std::pair<const char *, const char *>> typed;
    const char *refused; // the field reported, or nullptr when Save goes through
    // What the pilot is told: the message and its detail.
    const char *message = "Invalid date format.";
    const char *detail = "";
};

class DateCheck : public PrefsWindowTest, public ::testing::WithParamInterface<DateCase>
{
};

// Types the case's texts, presses Save on the General page and follows one of two ways: either the
// window closes and everything is stored, or it stays open on the refused field and the settings
// keep their old values.
TEST_P(DateCheck, RefusesTheFirstFieldThatHoldsNoDate)
{
    const DateCase &c = GetParam();
    // The first name is on another tab than the dates. It shows whether a refused date also holds
    // back the settings that have nothing wrong with them.
    prefsModule::myFirstName = QStringLiteral("Before");
    prefsModule::myVacation3a = QStringLiteral("01/01/2010");
    prefsWindow *w = window();
    w->show();
    // Starting away from the vacation tab matters: index 2 further down can then only come from
    // the refusal turning to the page of the bad field.
    w->prefsTabPanel()->setCurrentIndex(0);
    w->FirstNameField()->setText(QStringLiteral("After"));
    for (const auto &[name, text] : c.typed)
        typeInto(vacationField(w, name), QString::fromUtf8(text));
    w->SaveButtonG()->click();
    if (!c.refused) {
        EXPECT_EQ(shownTexts(), QStringList());
        ASSERT_TRUE(closed());
        EXPECT_EQ(prefsModule::myFirstName, QStringLiteral("After"));
        return;
    }
    // Takes the whole messages instead of calling shownTexts(), because the detail has to be
    // compared as well as the text.
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(shown[0].detail, QString::fromUtf8(c.detail));
    ASSERT_FALSE(closed());
    EXPECT_EQ(w->prefsTabPanel()->currentIndex(), 2);
    EXPECT_EQ(w->focusWidget(), vacationField(w, c.refused));
    // Nothing is stored, on any tab.
    EXPECT_EQ(prefsModule::myFirstName, QStringLiteral("Before"));
    EXPECT_EQ(prefsModule::myVacation3a, QStringLiteral("01/01/2010"));
    // The refused edits still count as changes, since they are on screen and not yet stored.
    EXPECT_TRUE(w->vacationDateChange);
}

// Dates are typed with or without separators. 13452010 reads as 13/45/2010, where the month is
// reported before the day, and the bad 02/30/2010 in vacation4a stays unmentioned because
// vacation2b comes first. 1231201 leaves a year of three digits, which is a fault of form and not
// of the calendar. An end before its start, 12/20/2011 to 01/05/2009, is accepted.
INSTANTIATE_TEST_SUITE_P(
    Fields, DateCheck,
    ::testing::Values(DateCase{"AllEmpty", {{"vacation3a", ""}}, nullptr},
                      DateCase{"EndBeforeStartInAnotherYear",
                               {{"vacation1a", "12/20/2011"}, {"vacation1b", "01/05/2009"}},
                               nullptr},
                      DateCase{"FirstOfTwoBadFields",
                               {{"vacation2b", "13452010"}, {"vacation4a", "02302010"}},
                               "vacation2b",
                               "Invalid date.",
                               "There is no month 13."},
                      DateCase{"NoSuchDay",
                               {{"vacation3a", "02302027"}},
                               "vacation3a",
                               "Invalid date.",
                               "February 2027 has no day 30."},
                      DateCase{"ShortYear", {{"vacation5b", "1231201"}}, "vacation5b"},
                      DateCase{"OneDigit", {{"vacation1a", "1"}}, "vacation1a"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each Save stops at the first bad field, so two bad fields take two refusals. The three Saves are
// pressed on three different pages, which shows that each button checks the vacation dates,
// whatever page it belongs to.
TEST_F(PrefsWindowTest, ACorrectedFieldLetsTheNextBadOneBeReported)
{
    prefsWindow *w = window();
    w->show();
    typeInto(w->vacation2b(), QStringLiteral("99992010"));
    typeInto(w->vacation4a(), QStringLiteral("02302010"));
    w->SaveButtonV()->click();
    EXPECT_EQ(w->focusWidget(), w->vacation2b());
    typeInto(w->vacation2b(), QStringLiteral("03152010"));
    w->SaveButtonC()->click();
    EXPECT_EQ(w->focusWidget(), w->vacation4a());
    // One message for each refused Save. Typing the correction adds none.
    EXPECT_EQ(shownTexts().size(), 2);
    typeInto(w->vacation4a(), QStringLiteral("03012010"));
    w->saveButtonA()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(prefsModule::myVacation2b, QStringLiteral("03/15/2010"));
    EXPECT_EQ(prefsModule::myVacation4a, QStringLiteral("03/01/2010"));
}

// A period is kept whole: a long vacation is saved as typed, one longer than
// a year (a mistyped year) is refused at its end field.
TEST_F(PrefsWindowTest, APeriodLongerThanAYearIsRefusedAndALongOneSaved)
{
    prefsWindow *w = window();
    w->show();
    // 42 days across two months, counting both ends. This pair is in order, and only the third one
    // stops the Save.
    typeInto(w->vacation1a(), QStringLiteral("11202010"));
    typeInto(w->vacation1b(), QStringLiteral("12312010"));
    // 12/20/2009 to 12/31/2010 is 377 days counting both ends, twelve more than a year.
    typeInto(w->vacation3a(), QStringLiteral("12202009"));
    typeInto(w->vacation3b(), QStringLiteral("12312010"));
    w->SaveButtonG()->click();
    EXPECT_EQ(shownTexts(),
              QStringList(QStringLiteral("A vacation period can be at most a year long.")));
    ASSERT_FALSE(closed());
    EXPECT_EQ(w->prefsTabPanel()->currentIndex(), 2);
    EXPECT_EQ(w->focusWidget(), w->vacation3b());
    // The first period was in order, yet it is not stored either: a refusal holds back the good
    // pairs too.
    EXPECT_EQ(prefsModule::myVacation1a, QString());

    // A whole leap year is a year.
    typeInto(w->vacation3a(), QStringLiteral("01012012"));
    // 366 days counting both ends, so a limit of 365 days counted that way would wrongly refuse
    // it.
    typeInto(w->vacation3b(), QStringLiteral("12312012"));
    w->SaveButtonV()->click();
    // Empty although a message was shown before: reading the texts after the refusal also took
    // them away, so only new ones would appear here.
    EXPECT_EQ(shownTexts(), QStringList());
    ASSERT_TRUE(closed());
    EXPECT_EQ(prefsModule::myVacation1a, QStringLiteral("11/20/2010"));
    EXPECT_EQ(prefsModule::myVacation1b, QStringLiteral("12/31/2010"));
    EXPECT_EQ(prefsModule::myVacation3b, QStringLiteral("12/31/2012"));
}

struct SeatCase
{
    const char *name;
    const char *seat;
    // Whether a number typed into avoidance3 reaches the stored settings. This is not the same as
    // whether the field can be typed into.
    bool writesAvoidance;
};

class SavedSettings : public PrefsWindowTest, public ::testing::WithParamInterface<SeatCase>
{
};

// Saves twice over settings that already hold values, then checks the stored dictionaries key by
// key: what the window writes, what it must leave alone and what must not pile up.
TEST_P(SavedSettings, WriteTheWindowsKeys)
{
    velk::plistDict &r = root();
    // A key the window does not know. It has to survive, so the "general" dictionary must be
    // updated and not replaced.
    r.child(QStringLiteral("general")).SetString(QStringLiteral("keptKey"), QStringLiteral("kept"));
    velk::plistDict &stored = r.child(QStringLiteral("avoidance"));
    // The avoidance numbers are set both in the stored dictionary and in prefsModule, so that the
    // two agree before the window opens.
    stored.SetString(QStringLiteral("avoidance1"), QStringLiteral("111111"));
    stored.SetString(QStringLiteral("avoidance2"), QStringLiteral("222222"));
    stored.SetString(QStringLiteral("avoidance3"), QString());
    prefsModule::myAvoidance1 = QStringLiteral("111111");
    prefsModule::myAvoidance2 = QStringLiteral("222222");
    prefsModule::myVacation5b = QStringLiteral("//");
    VelkGlobals::submitBidSeat = QString::fromUtf8(GetParam().seat);

    // Two saves in a row leave one of everything.
    for (int save = 0; save < 2; ++save) {
        // The window closes on every Save, so each round opens a new one, filled from what the
        // round before stored.
        prefsWindow *w = window();
        w->show();
        typeInto(w->FirstNameField(), QStringLiteral("Ann"));
        typeInto(w->EmployeeNumberField(), QStringLiteral("012345"));
        w->showHotelsOnPairingsCB()->setChecked(true);
        w->checkForUpdatesCB()->setChecked(true);
        typeInto(w->vacation1a(), QStringLiteral("03102010"));
        typeInto(w->vacation1b(), QStringLiteral("03142010"));
        // isHidden() is true only for a field hidden itself, while isVisible() would also be false
        // when its tab is not the one shown.
        if (!w->avoidance3()->isHidden())
            typeInto(w->avoidance3(), QStringLiteral("333333"));
        w->columnsAvailable()->setListIndex(0); // "DH"
        w->columnsAvailable_DoubleClick();
        w->SaveButtonG()->click();
        ASSERT_TRUE(closed());
    }
    EXPECT_EQ(shownTexts(), QStringList());

    velk::plistDict &general = r.child(QStringLiteral("general"));
    EXPECT_EQ(general.GetString(QStringLiteral("FirstNameField")), QStringLiteral("Ann"));
    // The fallback "none" proves that the key was written with an empty text. A missing key would
    // give "none". The booleans below use the opposite of the expected value in the same way.
    EXPECT_EQ(general.GetString(QStringLiteral("LastNameField"), QStringLiteral("none")),
              QString());
    EXPECT_EQ(general.GetString(QStringLiteral("EmployeeNumberField")), QStringLiteral("012345"));
    EXPECT_EQ(general.GetType(QStringLiteral("showHotelCheckBox")), QStringLiteral("boolean"));
    EXPECT_TRUE(general.GetBoolean(QStringLiteral("showHotelCheckBox"), false));
    EXPECT_FALSE(general.GetBoolean(QStringLiteral("showHotelCalendarCheckBox"), true));
    EXPECT_FALSE(general.GetBoolean(QStringLiteral("autoCheckHotelData"), true));
    EXPECT_TRUE(general.GetBoolean(QStringLiteral("autoCheckForUpdates"), false));
    EXPECT_EQ(general.GetString(QStringLiteral("keptKey")), QStringLiteral("kept"));

    // The first save chose "DH", the second "CPay", each at the end.
    const QStringList desired = split("Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay,DH,CPay");
    EXPECT_EQ(arrayOf(r, QStringLiteral("columnsDesired")), desired);
    EXPECT_EQ(r.GetInteger(QStringLiteral("columnsDesiredListCount")), 12);
    const QStringList available = arrayOf(r, QStringLiteral("columnsAvailable"));
    // The first opening has no stored selection and offers 13 columns, without TAFB. The second
    // starts from 11 stored ones and offers 13 again, now with TAFB at the end. Moving CPay over
    // leaves 12.
    EXPECT_EQ(available.size(), 12);
    EXPECT_EQ(available.first(), QStringLiteral("Legs"));
    EXPECT_EQ(available.last(), QStringLiteral("TAFB"));
    EXPECT_EQ(r.GetInteger(QStringLiteral("columnsAvailableListCount")), 12);
    EXPECT_EQ(prefsModule::myColumnsDesired, desired);

    velk::plistDict &vacation = r.child(QStringLiteral("vacation"));
    EXPECT_EQ(vacation.count(), 10);
    for (const char *name : kVacationNames)
        EXPECT_EQ(vacation.GetType(QString::fromUtf8(name)), QStringLiteral("string")) << name;
    EXPECT_EQ(vacation.GetString(QStringLiteral("vacation1a")), QStringLiteral("03/10/2010"));
    EXPECT_EQ(vacation.GetString(QStringLiteral("vacation1b")), QStringLiteral("03/14/2010"));
    // An empty masked field is an empty text, whatever its separators.
    EXPECT_EQ(vacation.GetString(QStringLiteral("vacation5b"), QStringLiteral("none")), QString());
    EXPECT_EQ(prefsModule::myVacation5b, QString());

    velk::plistDict *avoidance = r.findChild(QStringLiteral("avoidance"));
    ASSERT_NE(avoidance, nullptr);
    // Still three entries after two saves, for every seat.
    EXPECT_EQ(avoidance->count(), 3);
    EXPECT_EQ(avoidance->GetString(QStringLiteral("avoidance1")), QStringLiteral("111111"));
    EXPECT_EQ(avoidance->GetString(QStringLiteral("avoidance2")), QStringLiteral("222222"));
    // With an empty seat the field is not hidden and 333333 is typed into it, yet the stored text
    // stays empty. Only the first officer's number is written.
    const QString third = GetParam().writesAvoidance ? QStringLiteral("333333") : QString();
    EXPECT_EQ(avoidance->GetString(QStringLiteral("avoidance3")), third);
    EXPECT_EQ(prefsModule::myAvoidance1, QStringLiteral("111111"));
}

INSTANTIATE_TEST_SUITE_P(Seats, SavedSettings,
                         ::testing::Values(SeatCase{"FirstOfficer", "fo", true},
                                           SeatCase{"Captain", "CP", false},
                                           SeatCase{"NoPackage", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrefsWindowTest, CancelStoresNothing)
{
    prefsModule::myLastName = QStringLiteral("Before");
    prefsWindow *w = window();
    w->show();
    typeInto(w->LastNameField(), QStringLiteral("After"));
    typeInto(w->vacation1a(), QStringLiteral("03102010"));
    w->columnsAvailable()->setListIndex(0);
    w->columnsAvailable_DoubleClick();
    w->CancelButtonC()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(prefsModule::myLastName, QStringLiteral("Before"));
    EXPECT_EQ(prefsModule::myVacation1a, QString());
    // The column was moved in the window's own lists only. The setting stays empty, which is why
    // the window opened next shows the ten default columns again.
    EXPECT_TRUE(prefsModule::myColumnsDesired.isEmpty());
    EXPECT_NE(root().child(QStringLiteral("general")).GetString(QStringLiteral("LastNameField")),
              QStringLiteral("After"));
    prefsWindow *again = window();
    EXPECT_EQ(again->LastNameField()->text(), QStringLiteral("Before"));
    EXPECT_EQ(again->columnsDesired()->ListCount(), 10);
}

TEST_F(PrefsWindowTest, WithEveryColumnSelectedTheOfferIsStoredEmpty)
{
    prefsWindow *w = window();
    w->show();
    BrixListbox *available = w->columnsAvailable();
    // Ends only because each double click takes the row out of the offer. It runs 13 times, and
    // the 10 default columns plus these 13 give the 23 counted below.
    while (available->ListCount() > 0) {
        available->setListIndex(0);
        w->columnsAvailable_DoubleClick();
    }
    w->SaveButtonC()->click();
    ASSERT_TRUE(closed());
    // The fallback of -1 tells a stored zero from a count that was never written.
    EXPECT_EQ(root().GetInteger(QStringLiteral("columnsAvailableListCount"), -1), 0);
    velk::plistDict *offer = root().findChild(QStringLiteral("columnsAvailable"));
    // An empty offer must still be stored as an array with no entries, not left out.
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isArray());
    EXPECT_EQ(offer->count(), 0);
    EXPECT_EQ(root().GetInteger(QStringLiteral("columnsDesiredListCount")), 23);
    EXPECT_EQ(arrayOf(root(), QStringLiteral("columnsDesired")).size(), 23);
}
