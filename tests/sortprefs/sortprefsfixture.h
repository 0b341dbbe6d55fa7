#pragma once

#include <functional>

#include "app/appfixture.h"
#include "sortprefs/controlrow.h"

class sortPrefs;

// A fresh application object with the sort preferences window open and
// shown offscreen; the window is gone after each test.
class SortPrefsTest : public AppTest
{
protected:
    void SetUp() override;

    sortPrefs *window = nullptr;
};

// Every row of the window's control tables, in creation order.
void forEachSpec(const std::function<void(const sortprefsform::ControlSpec &)> &visit);
