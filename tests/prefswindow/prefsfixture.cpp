/*
 * Gives each preferences test an application with loaded settings and initial globals, and helpers
 * that drive the window with mouse and key events.
 */
#include "prefsfixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "linelist/brixlistbox.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/prefswindow.h"
#include "settings/velkglobals.h"

void PrefsWindowTest::SetUp()
{
    AppTest::SetUp();
    application->loadSettings();
    VelkGlobals::resetToInitialValues();
}

void PrefsWindowTest::TearDown()
{
    // Globals outlive a test, so they are reset here as well.
    VelkGlobals::resetToInitialValues();
    AppTest::TearDown();
}

prefsWindow *PrefsWindowTest::window()
{
    return prefsWindow::instance();
}

bool PrefsWindowTest::closed()
{
    // Qt deletes a closed window later, from its event queue, so that is run before asking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return prefsWindow::openInstance() == nullptr;
}

velk::plistDict &PrefsWindowTest::root()
{
    return application->prefs->root();
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    field->del();
    field->setCursorPosition(0);
    QTest::keyClicks(field, text);
}

void doubleClick(BrixListbox *list, int row)
{
    const QPoint at = list->rowRect(row).center();
    // The single click comes first, as in a real double-click, so the row has been pressed before
    // the second event arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}
