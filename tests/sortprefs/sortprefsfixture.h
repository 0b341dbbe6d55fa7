#pragma once

#include <functional>

#include "app/appfixture.h"
#include "sortprefs/controlrow.h"

class sortPrefs;
namespace velk {
class plistDict;
}

// A fresh application object with the sort preferences window open and
// shown offscreen; the window is gone after each test.
class SortPrefsTest : public AppTest
{
protected:
    void SetUp() override;

    sortPrefs *window = nullptr;
};

// The same with the settings read from the test profile's settings file
// first, as at start-up; the window is opened by each test.
class SortPrefsSavingTest : public AppTest
{
protected:
    void SetUp() override;

    // The window, made and opened anew when none is open.
    sortPrefs *open();
    // Saves the settings file, ends the application and starts a new one on
    // the same profile, settings globals read from the file alone.
    void restart();
    velk::plistDict &root();
    // The value text of a key in a section of the settings tree; a null
    // text when the key is missing.
    QString stored(const QString &section, const QString &key);
    QString storedType(const QString &section, const QString &key);
};

// Every row of the window's control tables, in creation order.
void forEachSpec(const std::function<void(const sortprefsform::ControlSpec &)> &visit);
