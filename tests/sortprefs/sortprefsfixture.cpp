#include "sortprefsfixture.h"

#include "app/windowlist.h"
#include "sortprefs/sortprefs.h"

void SortPrefsTest::SetUp()
{
    AppTest::SetUp();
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
