// clang-format off
#include "support/testsupport.h"
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/windowlist.h"
#include "linelist/brixlistbox.h"
#include "plist/plistdict.h"
#include "prefsfixture.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/textsfit.h"
#include "support/windows.h"
#include "webbid/submitbids.h"
#include "widgets/messages.h"

namespace {

// Reads the rows through the window's own static function, so the tests compare the same texts the
// window takes from its lists.
QStringList rows(const BrixListbox *list)
{
    return prefsWindow::rowTexts(*list);
}

} // namespace

// Checks the frame first, then the places of chosen controls. Equal minimum and maximum sizes are
// what keep the pilot from resizing the dialog.
TEST_F(PrefsWindowTest, IsAFixedModalDialogOfItsDesignSizeWithoutCloseBox)
{
    prefsWindow *w = window();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->size(), QSize(464, 401));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->controlNames().size(), 46);
    EXPECT_EQ(w->prefsTabPanel()->count(), 4);
    EXPECT_EQ(w->prefsTabPanel()->geometry(), QRect(20, 14, 424, 367));
    // Places are the design's, in the window's own coordinates.
    const std::pair<QWidget *, QRect> places[] = {
        {w->FirstNameField(), {179, 78, 157, 22}}, {w->columnsDesired(), {80, 110, 130, 215}},
        {w->vacation5b(), {252, 230, 80, 22}},     {w->StaticText16(), {78, 72, 300, 20}},
        {w->saveButtonA(), {333, 343, 69, 20}},    {w->resetPushButton(), {107, 343, 69, 20}},
    };
    // A control's own geometry is relative to its parent, so its corner is mapped to the window
    // before it is compared with the design.
    for (const auto &[control, place] : places) {
        const QRect shown(control->mapTo(w, QPoint()), control->size());
        EXPECT_EQ(shown, place) << control->objectName().toStdString();
    }
    // A check box whose text needs more room here only grows across.
    const QRect calendars(w->showHotelsOnCalendarsCB()->mapTo(w, QPoint()),
                          w->showHotelsOnCalendarsCB()->size());
    EXPECT_EQ(calendars.topLeft(), QPoint(104, 252));
    EXPECT_EQ(calendars.height(), 20);
    // The design's width is the lower bound here. The corner and the height must still match
    // exactly.
    EXPECT_GE(calendars.width(), 217);
}

// Sets some settings and leaves others alone, then reads the controls before the window is ever
// shown: filling must be done by the time the window is handed out. What was left alone has to
// show as empty or unchecked.
TEST_F(PrefsWindowTest, OpensFilledFromTheSettingsOnTheStoredTab)
{
    using namespace prefsModule;
    myFirstName = QStringLiteral("Ann");
    // The quote and the markup signs must come through as plain characters.
    myLastName = QStringLiteral("O'Neil <b>");
    // The number is kept as text, otherwise its leading zero would be lost.
    myEmployeeNumber = QStringLiteral("012345");
    myShowHotelCalendarCheckBox = true;
    myAutoCheckForUpdates = true;
    myVacation2a = QStringLiteral("03/10/2010");
    myVacation5b = QStringLiteral("12/31/2010");
    myAvoidance2 = QStringLiteral("222222");
    myPrefsTabPanel = 2;
    VelkGlobals::submitBidSeat = QStringLiteral("fo");

    prefsWindow *w = window();
    EXPECT_EQ(w->prefsTabPanel()->currentIndex(), 2);
    EXPECT_EQ(w->FirstNameField()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(w->LastNameField()->text(), QStringLiteral("O'Neil <b>"));
    EXPECT_EQ(w->EmployeeNumberField()->text(), QStringLiteral("012345"));
    EXPECT_FALSE(w->showHotelsOnPairingsCB()->isChecked());
    EXPECT_TRUE(w->showHotelsOnCalendarsCB()->isChecked());
    EXPECT_FALSE(w->checkForNewHotelDataCB()->isChecked());
    EXPECT_TRUE(w->checkForUpdatesCB()->isChecked());
    EXPECT_EQ(w->vacation2a()->text(), QStringLiteral("03/10/2010"));
    EXPECT_EQ(w->vacation5b()->text(), QStringLiteral("12/31/2010"));
    EXPECT_EQ(w->avoidance1()->text(), QString());
    EXPECT_EQ(w->avoidance2()->text(), QStringLiteral("222222"));
    // Filling the fields is no change of the pilot's.
    EXPECT_FALSE(w->columnChange);
    EXPECT_FALSE(w->vacationDateChange);
}

// A stored selection and the two lists the window must show for it. Order counts in both.
struct ListsCase
{
    const char *name;
    QStringList stored;
    QStringList selected;
    QStringList available;
};

class OpeningLists : public PrefsWindowTest, public ::testing::WithParamInterface<ListsCase>
{
};

TEST_P(OpeningLists, ShowTheStoredSelectionAndOfferTheRest)
{
    // The count is a setting of its own beside the list, so the two are set together and agree.
    prefsModule::myColumnsDesired = GetParam().stored;
    prefsModule::myColumnsDesiredListCount = qint32(GetParam().stored.size());
    // The stored offer is never consulted.
    prefsModule::myColumnsAvailable = {QStringLiteral("Stale")};
    prefsWindow *w = window();
    EXPECT_EQ(rows(w->columnsDesired()), GetParam().selected);
    EXPECT_EQ(rows(w->columnsAvailable()), GetParam().available);
}

// With nothing stored, the ten default columns are selected and 13 are offered. In the second case
// the selection keeps its stored order and its spelling "line", and "Line" is not offered, so
// columns are matched without regard to case. TAFB is selected there and therefore missing from
// the offer.
INSTANTIATE_TEST_SUITE_P(
    Stored, OpeningLists,
    ::testing::Values(
        ListsCase{
            "None",
            {},
            QString("Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay").split(u','),
            QString("DH,CPay,Legs,MLegs,OffV,P/Day,P/Duty,P/Hour,P/TAFB,PayT,PayV,Points,VPay")
                .split(u',')},
        ListsCase{"ReorderedWithOtherCase", QString("Pay,line,Lock,TAFB").split(u','),
                  QString("Pay,line,Lock,TAFB").split(u','),
                  QString("Ord,A/P,Off,Trips,T234,Chgs,Blk,DH,CPay,Legs,MLegs,OffV,P/Day,P/Duty,"
                          "P/Hour,P/TAFB,PayT,PayV,Points,VPay")
                      .split(u',')}),
    [](const auto &info) { return std::string(info.param.name); });

struct SeatCase
{
    const char *name;
    const char *seat;
    // True when the notice is expected in place of the fields.
    bool captain;
};

class AvoidanceTab : public PrefsWindowTest, public ::testing::WithParamInterface<SeatCase>
{
};

// Both sides are checked for each seat: the fields with their label, and the notice, which is
// shown with its text for a captain and is hidden and empty otherwise.
TEST_P(AvoidanceTab, GivesWayToANoticeForACaptainOnly)
{
    prefsModule::myAvoidance1 = QStringLiteral("111111");
    prefsModule::myAvoidance3 = QStringLiteral("333333");
    VelkGlobals::submitBidSeat = QString::fromUtf8(GetParam().seat);
    prefsWindow *w = window();
    // The avoidance page has to be the one shown, since isVisible() is false for everything on a
    // page that is not, and the check could not tell the seats apart.
    w->prefsTabPanel()->setCurrentIndex(3);
    w->show();
    const bool captain = GetParam().captain;
    for (QWidget *c :
         {static_cast<QWidget *>(w->avoidance1()), static_cast<QWidget *>(w->avoidance3()),
          static_cast<QWidget *>(w->StaticText13())}) {
        EXPECT_EQ(c->isVisible(), !captain) << c->objectName().toStdString();
        EXPECT_EQ(c->isEnabled(), !captain) << c->objectName().toStdString();
    }
    EXPECT_EQ(w->StaticText16()->isVisible(), captain);
    EXPECT_EQ(w->StaticText16()->text(),
              captain ? QStringLiteral("Avoidance bids not available for Captains.") : QString());
    // Hidden or not, the fields hold the stored pilots, so that a Save keeps them.
    EXPECT_EQ(w->avoidance1()->text(), QStringLiteral("111111"));
    EXPECT_EQ(w->avoidance3()->text(), QStringLiteral("333333"));
    EXPECT_EQ(w->StaticText13()->text(), QStringLiteral("Avoid pilot 1:"));
    EXPECT_FALSE(w->StaticText15()->toolTip().contains(QStringLiteral("Butthead")));
}

// The captain's seat is recognised in either case of letters. An empty seat does not count as a
// captain's, so the fields stay.
INSTANTIATE_TEST_SUITE_P(Seats, AvoidanceTab,
                         ::testing::Values(SeatCase{"Captain", "CP", true},
                                           SeatCase{"CaptainInLowerCase", "cp", true},
                                           SeatCase{"FirstOfficer", "FO", false},
                                           SeatCase{"NoPackage", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The tab shown is no edit that Cancel throws away: it is stored on closing, both in prefsModule
// and in a dictionary of its own, and the next window opens on it.
TEST_F(PrefsWindowTest, CloseKeepsTheTabShownForTheNextOpening)
{
    prefsWindow *w = window();
    w->show();
    w->prefsTabPanel()->setCurrentIndex(2);
    w->CancelButtonV()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(prefsModule::myPrefsTabPanel, 2);
    EXPECT_EQ(root()
                  .child(QStringLiteral("Last Prefs TabPanel used"))
                  .GetInteger(QStringLiteral("prefsTabPanel"), -1),
              2);
    EXPECT_EQ(window()->prefsTabPanel()->currentIndex(), 2);
}

// Runs both keys on each of the four tabs, eight windows in all, since the page shown must not
// change what the keys do.
TEST_F(PrefsWindowTest, ReturnSavesAndEscapeCancelsOnEveryTab)
{
    for (int tab = 0; tab < 4; ++tab) {
        for (const bool save : {true, false}) {
            // Set anew each time, because the Return before it has stored "After".
            prefsModule::myFirstName = QStringLiteral("Before");
            prefsWindow *w = window();
            w->show();
            w->prefsTabPanel()->setCurrentIndex(tab);
            // The field is filled directly, whether or not its page is the one shown, so the same
            // edit serves for all tabs.
            w->FirstNameField()->setText(QStringLiteral("After"));
            QTest::keyClick(w, save ? Qt::Key_Return : Qt::Key_Escape);
            ASSERT_TRUE(closed()) << "tab " << tab;
            EXPECT_EQ(prefsModule::myFirstName,
                      save ? QStringLiteral("After") : QStringLiteral("Before"))
                << "tab " << tab;
            // Holds after Return and after Escape alike.
            EXPECT_EQ(prefsModule::myPrefsTabPanel, tab);
        }
    }
    EXPECT_EQ(shownTexts(), QStringList());
}

TEST_F(PrefsWindowTest, MasksTakeDigitsInTheirShape)
{
    prefsWindow *w = window();
    struct Typing
    {
        QLineEdit *field;
        const char *typed;
        const char *kept;
    };
    // Characters the mask does not take are skipped and digits beyond its end are dropped:
    // "12a3-4567" keeps 123456 and loses the 7. In the date the mask supplies the separators, so
    // 0307201099 becomes 03/07/2010 and the last 99 is lost. The last name has no mask and keeps
    // everything.
    const Typing typings[] = {
        {w->EmployeeNumberField(), "12a3-4567", "123456"},
        {w->avoidance2(), "9x87654321", "987654"},
        {w->vacation1a(), "0307201099", "03/07/2010"},
        {w->LastNameField(), "Any text, however long it is.", "Any text, however long it is."},
    };
    for (const Typing &t : typings) {
        typeInto(t.field, QString::fromUtf8(t.typed));
        EXPECT_EQ(t.field->text(), QString::fromUtf8(t.kept)) << t.typed;
    }
}

// The pilot clicks anywhere into a masked field and types: the digits go
// from the field's first free place on, whatever place he clicked.
TEST_F(PrefsWindowTest, TypingAfterAClickIntoAMaskedFieldStartsAtItsFirstFreePlace)
{
    prefsWindow *w = window();
    w->show();
    w->activateWindow();
    // The application has no focus widget until the window is active, and the clicks below are
    // judged by that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Click
    {
        QLineEdit *field;
        int tab;
        const char *before; // the field's text before the click
        double at;          // where across the field he clicks, 0 to 1
        const char *typed;
        const char *kept;
    };
    // Empty fields are clicked near either end and in the middle. Two start partly filled: 34
    // typed after "12" gives 1234, and 152027 after "03/" gives 03/15/2027, so typing goes on
    // after what is there.
    const Click clicks[] = {
        {w->EmployeeNumberField(), 0, "", 0.5, "123456", "123456"},
        {w->EmployeeNumberField(), 0, "", 0.95, "42", "42"},
        {w->EmployeeNumberField(), 0, "12", 0.9, "34", "1234"},
        {w->vacation1a(), 2, "", 0.5, "01022027", "01/02/2027"},
        {w->vacation3b(), 2, "", 0.9, "12312027", "12/31/2027"},
        {w->vacation5a(), 2, "", 0.1, "07042027", "07/04/2027"},
        {w->vacation2a(), 2, "03/", 0.8, "152027", "03/15/2027"},
        {w->avoidance1(), 3, "", 0.2, "654321", "654321"},
    };
    for (const Click &c : clicks) {
        w->prefsTabPanel()->setCurrentIndex(c.tab);
        // Takes the focus out of the field first. The first three cases use the same field, and
        // without this the later clicks would land in one that already had the focus.
        w->prefsTabPanel()->setFocus();
        c.field->setText(QString::fromUtf8(c.before));
        const QPoint place(int(c.field->width() * c.at), c.field->height() / 2);
        QTest::mouseClick(c.field, Qt::LeftButton, {}, place);
        // Stops here if the click gave the focus elsewhere, since the keys go to whatever widget
        // has it.
        ASSERT_EQ(QApplication::focusWidget(), c.field) << c.typed;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.kept))
            << c.field->objectName().toStdString() << " clicked at " << c.at;
    }
}

// An empty vacation field shows the form a date is typed in, until the
// pilot types into it; the employee number field shows its bare mask.
TEST_F(PrefsWindowTest, EmptyVacationFieldsShowTheFormOfADate)
{
    // Drawn pictures are compared, not only the placeholder property, because a masked field could
    // hold a form without ever painting it. Each field is set against a twin that differs from it
    // only in having no form.
    prefsWindow *w = window();
    w->show();
    // A field of the same mask, place, font and alignment that shows no form.
    const auto bareTwin = [](QLineEdit *field, const char *mask) {
        auto *twin = new QLineEdit(field->parentWidget());
        // The part after the semicolon makes a space the character shown for a free place, so the
        // empty twin shows just the separators.
        twin->setInputMask(QString::fromLatin1(mask) + QStringLiteral("; "));
        twin->setFont(field->font());
        twin->setAlignment(field->alignment());
        // The twin lies exactly over the field, with the same size and parent, so that the two
        // pictures can be compared point by point.
        twin->setGeometry(field->geometry());
        twin->show();
        return twin;
    };
    const struct
    {
        QLineEdit *field;
        int tab;
        const char *mask;
        const char *form;
    } cases[] = {
        {w->vacation1a(), 2, "00/00/0000", "mm/dd/yyyy"},
        {w->vacation5b(), 2, "00/00/0000", "mm/dd/yyyy"},
        {w->EmployeeNumberField(), 0, "000000", ""},
    };
    for (const auto &c : cases) {
        w->prefsTabPanel()->setCurrentIndex(c.tab);
        QLineEdit *twin = bareTwin(c.field, c.mask);
        const bool showsForm = *c.form != 0;
        EXPECT_EQ(c.field->placeholderText(), QString::fromUtf8(c.form));
        // For the dates the pictures must differ, which shows that the form is painted. For the
        // employee number, whose form is empty, they must be equal.
        EXPECT_EQ(c.field->grab().toImage() != twin->grab().toImage(), showsForm)
            << c.field->objectName().toStdString();
        // Typed into, the field shows what was typed like any other.
        typeInto(c.field, QStringLiteral("12312027"));
        typeInto(twin, QStringLiteral("12312027"));
        // Neither field may have the focus when the pictures are taken, or a cursor in one of them
        // could make them differ.
        w->prefsTabPanel()->setFocus();
        EXPECT_EQ(c.field->grab().toImage(), twin->grab().toImage())
            << c.field->objectName().toStdString();
        // Removed before the next round, since it covers the field and would stay on the page
        // until the window goes.
        delete twin;
    }
    // The loop left both dates filled and the first page shown. Emptying one gives a picture with
    // a form beside a typed date.
    w->vacation1a()->clear();
    w->prefsTabPanel()->setCurrentIndex(2);
    velktest::savePicture(w->grab(), QStringLiteral("prefswindow-vacation-forms"));
}

// Opens the window in two ways, from the submission dialog and by its menu command. The first goes
// to the avoidance page whatever tab is stored, the second follows the stored tab.
TEST_F(PrefsWindowTest, TheSubmissionDialogOpensItOnTheFirstAvoidanceField)
{
    VelkGlobals::submitBidSeat = QStringLiteral("FO");
    // A stored tab other than the avoidance one, so that index 3 below can only come from the
    // dialog's request.
    prefsModule::myPrefsTabPanel = 1;
    // The command is not available until install() has been called, so this must be checked first.
    EXPECT_FALSE(application->isAvailable(QStringLiteral("EditPreferences")));
    prefsWindow::install(*application);
    EXPECT_TRUE(application->isAvailable(QStringLiteral("EditPreferences")));
    submitBidsFO *submission = submitBidsFO::instance();
    submission->show();
    application->windows().bringToFront(submission);
    submission->change2()->click();
    prefsWindow *w = prefsWindow::openInstance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->prefsTabPanel()->currentIndex(), 3);
    EXPECT_EQ(w->focusWidget(), w->avoidance1());

    // From the menu the stored tab shows.
    w->cancelButtonA()->click();
    ASSERT_TRUE(closed());
    submission->close();
    // Closing the window stored the avoidance tab as the last one shown, so the setting is put
    // back before the second opening.
    prefsModule::myPrefsTabPanel = 1;
    application->dispatch(QStringLiteral("EditPreferences"));
    ASSERT_NE(prefsWindow::openInstance(), nullptr);
    EXPECT_EQ(prefsWindow::openInstance()->prefsTabPanel()->currentIndex(), 1);
}

TEST_F(PrefsWindowTest, EveryCaptionFitsItsControl)
{
    // Both seats are needed, because the avoidance page shows a notice for the captain and the
    // fields for the first officer.
    for (const char *seat : {"CP", "FO"}) {
        VelkGlobals::submitBidSeat = QString::fromUtf8(seat);
        prefsWindow *w = window();
        w->show();
        for (int tab = 0; tab < 4; ++tab) {
            w->prefsTabPanel()->setCurrentIndex(tab);
            velktest::savePicture(w->grab(),
                                  QStringLiteral("prefswindow-%1-tab%2").arg(seat).arg(tab));
            EXPECT_EQ(velktest::textFaults(w), QStringList()) << seat << " tab " << tab;
            for (const BrixListbox *list : w->findChildren<BrixListbox *>()) {
                // Lists on the pages not shown are passed over. Each gets its turn when the outer
                // loop reaches its tab.
                if (list->isVisibleTo(w)) {
                    EXPECT_EQ(velktest::cellFaults(list), QStringList()) << seat << " tab " << tab;
                }
            }
        }
        const QTabBar *tabs = w->prefsTabPanel()->tabBar();
        // The last tab must end within the panel, or the row of tabs would not fit its width.
        EXPECT_LE(tabs->tabRect(3).right(), w->prefsTabPanel()->width());
        // The lists' headings fit above their one column.
        for (BrixListbox *list : {w->columnsAvailable(), w->columnsDesired()})
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->Heading(0)),
                      list->ColumnWidth(0));
        // Closed before the next round, because the seat is read for a new window.
        w->close();
        ASSERT_TRUE(closed());
    }
}

// Controls that stand together on a tab show their texts in one size: no
// caption is made smaller than its neighbours' to fit its control.
TEST_F(PrefsWindowTest, NeighboursShowTheirTextsInOneSize)
{
    prefsWindow *w = window();
    w->show();
    // The first name of each group sets the size that the others must have.
    const QList<QStringList> groups = {
        {"staticText1", "staticText2", "staticText3", "FirstNameField"},
        {"showHotelsOnPairingsCB", "showHotelsOnCalendarsCB", "checkForNewHotelDataCB",
         "checkForUpdatesCB"},
        {"StaticText6", "columnsDesired", "columnsAvailable", "resetPushButton"},
    };
    for (const QStringList &group : groups) {
        QStringList sizes;
        QStringList expected;
        ASSERT_NE(w->control(group.first()), nullptr);
        // QFontInfo gives the size of the font really used, in pixels, so fonts set in points and
        // in pixels can be compared.
        const int first = QFontInfo(w->control(group.first())->font()).pixelSize();
        for (const QString &name : group) {
            QWidget *control = w->control(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            // The name goes with the size, so that a failed comparison of the lists shows which
            // control is out of step.
            sizes.append(name + u' ' + QString::number(QFontInfo(control->font()).pixelSize()));
            expected.append(name + u' ' + QString::number(first));
        }
        EXPECT_EQ(sizes, expected);
    }
    // The names' labels keep one left edge, and none reaches its field.
    for (const char *label : {"staticText1", "staticText2", "staticText3"}) {
        EXPECT_EQ(w->control(QString::fromLatin1(label))->x(), w->staticText1()->x()) << label;
        EXPECT_LT(w->control(QString::fromLatin1(label))->geometry().right(),
                  w->FirstNameField()->x())
            << label;
    }
}

// Tab walks the General page top to bottom, the name fields and then the
// check boxes as they stand, and only then Cancel and Save; Shift+Tab
// walks back the same way.
TEST_F(PrefsWindowTest, TabWalksTheGeneralPageTopToBottomThenItsButtons)
{
    prefsWindow *w = window();
    // The page is chosen before the window is shown, so the walk does not depend on the stored
    // tab.
    w->prefsTabPanel()->setCurrentIndex(0);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QStringList order{
        "FirstNameField",         "LastNameField",           "EmployeeNumberField",
        "showHotelsOnPairingsCB", "showHotelsOnCalendarsCB", "checkForNewHotelDataCB",
        "checkForUpdatesCB",      "CancelButtonG",           "SaveButtonG"};
    // The order is that of the places on the page.
    for (qsizetype i = 1; i < order.size() - 1; ++i) {
        const QWidget *above = w->findChild<QWidget *>(order[i - 1]);
        const QWidget *below = w->findChild<QWidget *>(order[i]);
        EXPECT_LT(above->mapTo(w, QPoint()).y(), below->mapTo(w, QPoint()).y())
            << order[i].toStdString();
    }
    // Eight steps lead from one end of the nine controls to the other. Every key goes to the
    // widget that has the focus at that moment, and a step that leaves none is recorded as an
    // empty name.
    const auto walk = [w](Qt::KeyboardModifiers modifiers) {
        QStringList reached;
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            reached.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                       : QString());
        }
        return reached;
    };
    w->FirstNameField()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->FirstNameField());
    // Starts on the first name and must end on SaveButtonG. The walk back relies on that, as it
    // begins where this one stopped.
    EXPECT_EQ(walk(Qt::NoModifier), order.mid(1));
    // The first eight names reversed: SaveButtonG is left out because the walk back starts on it
    // and records only what it reaches.
    QStringList back = order.mid(0, 8);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk(Qt::ShiftModifier), back);
    velktest::savePicture(w->grab(), QStringLiteral("velk-prefswindow-general"));
}
