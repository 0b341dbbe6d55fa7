// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/aboutwindow.h"
#include "app/disclaimerwindow.h"
#include "app/shortcuthelpwindow.h"
#include "app/sortingprogress.h"
#include "app/viewlinestextwindow.h"
#include "app/viewtextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "framework/files.h"
#include "mainwindow/mainwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

namespace {

// Where a control's text is drawn, in the control's own coordinates, and
// the room it has there.
struct TextPlace
{
    QRect needed;
    QRect room;
};

TextPlace placeOf(const QLabel *label)
{
    const QRect room = label->contentsRect();
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    return {label->fontMetrics().boundingRect(room, flags, label->text()), room};
}

TextPlace placeOf(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<const QCheckBox *>(button) != nullptr;
    const bool radio = qobject_cast<const QRadioButton *>(button) != nullptr;
    const QStyle::SubElement element = check   ? QStyle::SE_CheckBoxContents
                                       : radio ? QStyle::SE_RadioButtonContents
                                               : QStyle::SE_PushButtonContents;
    QRect room = button->style()->subElementRect(element, &option, button);
    // A push button's text is centred in the whole button; only its width
    // is held to the contents.
    if (!check && !radio)
        room.setHeight(button->height()), room.moveTop(0);
    const int align = check || radio ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return {button->fontMetrics().boundingRect(room, align, text), room};
}

// Every label and button of a window whose text does not fit its room, and
// every two whose texts are drawn over each other.
QStringList textFaults(QWidget *window)
{
    QStringList faults;
    struct Drawn
    {
        QString name;
        QRect rect;
    };
    QList<Drawn> drawn;
    const auto check = [&](QWidget *control, const TextPlace &place, const QString &text) {
        if (!control->isVisibleTo(window) || text.isEmpty())
            return;
        const QString name = window->objectName() + u'.' + control->objectName();
        if (!place.room.contains(place.needed))
            faults.append(name + QStringLiteral(" cut off: needs %1x%2, has %3x%4")
                                     .arg(place.needed.width())
                                     .arg(place.needed.height())
                                     .arg(place.room.width())
                                     .arg(place.room.height()));
        const QRect onWindow(control->mapTo(window, place.needed.topLeft()), place.needed.size());
        for (const Drawn &other : std::as_const(drawn)) {
            if (other.rect.intersects(onWindow))
                faults.append(name + QStringLiteral(" drawn over ") + other.name);
        }
        drawn.append({name, onWindow});
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            continue;
        check(label, placeOf(label), label->text());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        check(button, placeOf(button), button->text());
    return faults;
}

} // namespace

class TextsFitTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
    }
};

// Each shell window, as the pilot first sees it: every caption fits in this
// platform's font and none is drawn over another. VELK_SCREENSHOTS names a
// folder that receives a picture of each window.
TEST_F(TextsFitTest, EveryShellWindowsTextsFitAndStandApart)
{
    const struct
    {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"MainWindow", [] { return static_cast<QWidget *>(MainWindow::instance()); }},
        {"aboutWindow", [] { return static_cast<QWidget *>(aboutWindow::instance()); }},
        {"disclaimerWindow", [] { return static_cast<QWidget *>(disclaimerWindow::instance()); }},
        {"shortcutHelpWindow",
         [] { return static_cast<QWidget *>(shortcutHelpWindow::instance()); }},
        {"sortingProgress", [] { return static_cast<QWidget *>(new sortingProgress); }},
        {"viewTextWindow",
         [] {
             VelkGlobals::viewTextWindowTitle = QStringLiteral("ATLCPP.TXT");
             VelkGlobals::viewTextWindowText = QStringLiteral("TRIP 1001  0600 1430");
             return static_cast<QWidget *>(viewTextWindow::instance());
         }},
        {"viewLinesTextWindow",
         [] {
             velktest::writeFile(velk::dataRoot() + QStringLiteral("/CBATL3.737/ATLCPN.TXT"),
                                 "LINE 1  1001 1002 1003  85.30");
             prefsModule::myLastBidFileOpened = QStringLiteral("CBATL3.737");
             return static_cast<QWidget *>(viewLinesTextWindow::instance());
         }},
    };
    const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
    for (const auto &w : windows) {
        QWidget *window = w.open();
        ASSERT_NE(window, nullptr) << w.name;
        application->windows().bringToFront(window);
        EXPECT_EQ(textFaults(window), QStringList()) << w.name;
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(QString::fromLatin1(w.name) + ".png"));
        window->close();
        deleteAllWindows();
    }
}

// The walk itself finds what it is there to find.
TEST_F(TextsFitTest, TheWalkFindsACutOffAndAnOverlap)
{
    QWidget window;
    window.setObjectName(QStringLiteral("w"));
    window.resize(300, 200);
    auto *cut = new QLabel(QStringLiteral("A caption far too long for its label"), &window);
    cut->setObjectName(QStringLiteral("cut"));
    cut->setGeometry(10, 10, 40, 20);
    auto *upper = new QLabel(QStringLiteral("Upper"), &window);
    upper->setObjectName(QStringLiteral("upper"));
    upper->setGeometry(10, 100, 200, 30);
    auto *lower = new QLabel(QStringLiteral("Lower"), &window);
    lower->setObjectName(QStringLiteral("lower"));
    lower->setGeometry(10, 104, 200, 30);
    auto *fits = new QPushButton(QStringLiteral("Fits"), &window);
    fits->setObjectName(QStringLiteral("fits"));
    fits->setGeometry(10, 150, 200, 30);
    window.show();
    const QStringList faults = textFaults(&window);
    ASSERT_EQ(faults.size(), 2) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("w.cut cut off")));
    EXPECT_EQ(faults[1], QStringLiteral("w.lower drawn over w.upper"));
}
