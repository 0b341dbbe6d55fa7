#pragma once

#include "appfixture.h"

class BrixListbox;
class QLineEdit;
class prefsWindow;

namespace velk {
class plistDict;
}

// A fresh application with its settings loaded, no package open (no seat)
// and no main window; every window is gone afterwards.
class PrefsWindowTest : public AppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The window, made (and filled) now when none is open.
    static prefsWindow *window();
    // Whether the window has closed (its deletion has run).
    static bool closed();
    velk::plistDict &root();
};

// Replaces a field's text as the pilot would: erases it, then types.
void typeInto(QLineEdit *field, const QString &text);
// A double-click on a row of a list, as the pilot gives it.
void doubleClick(BrixListbox *list, int row);
