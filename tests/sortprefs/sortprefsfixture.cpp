/*
 * Prepares the application for the sort preferences tests and gives them access to its settings.
 * Each fixture lets AppTest set up first, then resets the globals, and the window is made last, so
 * it opens on initial values or on those loadSettings read. A restart replaces the application
 * object, so windows and settings references taken earlier must be fetched again.
 */
#include "sortprefsfixture.h"

#include "app/windowlist.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sortprefs/sortprefs.h"

void SortPrefsTest::SetUp()
{
    AppTest::SetUp();
    // The window opens on the initial sort keys, whatever a test before
    // chose.
    VelkGlobals::resetToInitialValues();
    window = sortPrefs::instance();
    application->windows().bringToFront(window);
}

void forEachSpec(const std::function<void(const sortprefsform::ControlSpec &)> &visit)
{
    using namespace sortprefsform;
    for (const auto &table :
         {windowControls(), sortTabControls(), constraintControls(), pointsControls()}) {
        for (const ControlSpec &spec : table)
            visit(spec);
    }
}

void SortPrefsSavingTest::SetUp()
{
    AppTest::SetUp();
    VelkGlobals::resetToInitialValues();
    application->loadSettings();
}

sortPrefs *SortPrefsSavingTest::open()
{
    sortPrefs *window = sortPrefs::instance();
    application->windows().bringToFront(window);
    return window;
}

void SortPrefsSavingTest::restart()
{
    deleteAllWindows();
    // A failed save leaves this function only; the calling test runs on with the old application.
    ASSERT_TRUE(prefsModule::savePrefs(*application->prefs));
    application.reset();
    prefsModule::resetToInitialValues();
    // Without these resets, values left in memory could pass for values read from the file.
    VelkGlobals::resetToInitialValues();
    application = std::make_unique<app>();
    application->loadSettings();
}

velk::plistDict &SortPrefsSavingTest::root()
{
    return application->prefs->root();
}

QString SortPrefsSavingTest::stored(const QString &section, const QString &key)
{
    const velk::plistDict *node = root().findChild(section);
    if (!node || !node->values().hasKey(key))
        return QString();
    return node->values().value(key);
}

QString SortPrefsSavingTest::storedType(const QString &section, const QString &key)
{
    const velk::plistDict *node = root().findChild(section);
    return node ? node->GetType(key) : QString();
}
