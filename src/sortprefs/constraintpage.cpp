// The Constraints tab's pages at work: toggles that name their state, the
// trip-length menus and their labels, the overnight-city marks and their
// clear buttons, and the load and store of the tab's settings.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "captionfit.h"
#include "handlerguard.h"
#include "settingbindings.h"
#include "settings/prefsmodule.h"
#include "sortprefs.h"
#include "text/checked.h"
#include "widgets/messages.h"

using namespace sortprefs;

namespace {

constexpr int kYesColumn = 0;
constexpr int kNoColumn = 2;
const QColor kLimitColour(255, 0, 0);

// A trip-length button with the label beside it and the limit it keeps.
struct TripLength
{
    const char *button;
    const char *label;
    qint32 *limit;
};

const TripLength kTripLengths[] = {
    {"turnsBevelButton", "turnsStaticText", &prefsModule::myTurnsBevelButton},
    {"twoDaysBevelButton", "twoDayStaticText", &prefsModule::myTwoDaysBevelButton},
    {"threeDaysBevelButton", "threeDayStaticText", &prefsModule::myThreeDaysBevelButton},
    {"fourDaysBevelButton", "fourDayStaticText", &prefsModule::myFourDaysBevelButton},
};

// The limit a menu value stands for: k is the number k - 1, 0 and below no
// limit (an empty text).
QString limitText(qint32 menuValue)
{
    return menuValue > 0 ? QString::number(menuValue - 1) : QString();
}

void setCaption(QPushButton *toggle, const char *pressed, const char *released)
{
    toggle->setText(QString::fromLatin1(toggle->isChecked() ? pressed : released));
    sortprefsform::fitCaption(toggle);
}

void clearColumn(QTableWidget *list, int column)
{
    for (int row = 0; row < list->rowCount(); ++row)
        list->item(row, column)->setCheckState(Qt::Unchecked);
}

} // namespace

void sortPrefs::connectConstraintPages()
{
    const auto onClick = [this](const char *button, const char *name,
                                void (sortPrefs::*handler)()) {
        connectGuarded(this, control<QPushButton>(QString::fromLatin1(button)),
                       &QPushButton::clicked, name, handler);
    };
    onClick("anyBevelButton", "anyBevelButton_Action", &sortPrefs::anyBevelButton_Action);
    onClick("overnightBevelButton", "overnightBevelButton_Action",
            &sortPrefs::overnightBevelButton_Action);
    onClick("payBevelButton", "payBevelButton_Action", &sortPrefs::payBevelButton_Action);
    for (const TripLength &trip : kTripLengths) {
        const QString name = QString::fromLatin1(trip.button);
        connect(control<QPushButton>(name)->menu(), &QMenu::triggered, this,
                [this, name](QAction *chosen) {
                    guarded("tripLengthBevelButton_Action", Report::NameAndReason,
                            [&] { tripLengthBevelButton_Action(name, chosen->data().toInt()); });
                });
    }
    onClick("clearYesBevelButton", "clearYesBevelButton_Action",
            &sortPrefs::clearYesBevelButton_Action);
    onClick("clearNoBevelButton", "clearNoBevelButton_Action",
            &sortPrefs::clearNoBevelButton_Action);
    onClick("clearAllBevelButton", "clearAllBevelButton_Action",
            &sortPrefs::clearAllBevelButton_Action);
}

void sortPrefs::loadConstraintPrefs()
{
    // A stored value that its control cannot show is reported, and that
    // control keeps the form's state; the rest still load, so that the next
    // Save does not clear settings that were never shown.
    for (const Binding &row : constraintBindings()) {
        try {
            loadSetting(*this, row);
        } catch (const velk::OutOfBounds &) {
            velk::Messages::msgBox(QStringLiteral("loadConstraintPrefs: the stored value of ") +
                                   QString::fromLatin1(row.control) +
                                   QStringLiteral(" is not one it offers."));
        }
    }
}

void sortPrefs::storeConstraintPrefs()
{
    for (const Binding &row : constraintBindings())
        storeSetting(*this, row);
}

void sortPrefs::loadTripLengthStaticText()
{
    guarded("loadTripLengthStaticText", Report::Name, [this] {
        for (const TripLength &trip : kTripLengths) {
            auto *label = control<QLabel>(QString::fromLatin1(trip.label));
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, kLimitColour);
            label->setPalette(colours);
            label->setText(limitText(*trip.limit));
        }
    });
}

void sortPrefs::anyBevelButton_Action()
{
    setCaption(control<QPushButton>(QStringLiteral("anyBevelButton")), "All Pairings",
               "Any Pairing");
}

void sortPrefs::overnightBevelButton_Action()
{
    setCaption(control<QPushButton>(QStringLiteral("overnightBevelButton")), "On", "Off");
}

void sortPrefs::payBevelButton_Action()
{
    setCaption(control<QPushButton>(QStringLiteral("payBevelButton")), "On", "Off");
}

void sortPrefs::tripLengthBevelButton_Action(const QString &button, qint32 chosen)
{
    for (const TripLength &trip : kTripLengths) {
        if (button != QLatin1String(trip.button))
            continue;
        setMenuValue(*control<QPushButton>(button), chosen);
        control<QLabel>(QString::fromLatin1(trip.label))->setText(limitText(chosen));
    }
}

void sortPrefs::clearYesBevelButton_Action()
{
    clearColumn(control<QTableWidget>(QStringLiteral("overnightCitiesListBox")), kYesColumn);
}

void sortPrefs::clearNoBevelButton_Action()
{
    clearColumn(control<QTableWidget>(QStringLiteral("overnightCitiesListBox")), kNoColumn);
}

void sortPrefs::clearAllBevelButton_Action()
{
    auto *list = control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
    clearColumn(list, kYesColumn);
    clearColumn(list, kNoColumn);
}
