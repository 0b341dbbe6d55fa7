#include "sorting/sortcommands.h"

#include "sorting/resets.h"
#include "widgets/messages.h"

namespace resets {

namespace {

void call(const std::function<void()> &step)
{
    if (step)
        step();
}

} // namespace

bool SortClearSortPrefs(velk::plistDict &root, const std::function<void()> &refill)
{
    if (!velk::Messages::confirmDiscard(
            QStringLiteral("Are you sure you want to clear your Sort Prefs?"),
            QStringLiteral("This will reset the Sort Prefs to the default values and "
                           "resort by line number. The Constraints and Points will not "
                           "be affected. "),
            QStringLiteral("Clear")))
        return false;
    clearSortPrefs(root);
    call(refill);
    return true;
}

bool sortClearConstraints(velk::plistDict &root, const std::function<void()> &refill)
{
    if (!velk::Messages::confirmDiscard(
            QStringLiteral("Are you sure you want to clear your Constraints?"),
            QStringLiteral("This will reset the Constraints to the default values and "
                           "resort. The Sort Prefs and Points will not be affected. "),
            QStringLiteral("Clear")))
        return false;
    clearConstraints(root);
    call(refill);
    return true;
}

bool SortResetAll(velk::plistDict &root, const std::function<void()> &clearPoints,
                  const std::function<void()> &refill)
{
    if (!velk::Messages::confirmDiscard(
            QStringLiteral("Are you sure you want to Reset?"),
            QStringLiteral("This will clear the Sort Prefs and Constraints, reset the "
                           "Points to zero and resort by line number."),
            QStringLiteral("Reset")))
        return false;
    resetAll(root, clearPoints, refill);
    return true;
}

void resetAll(velk::plistDict &root, const std::function<void()> &clearPoints,
              const std::function<void()> &refill)
{
    clearSortPrefs(root);
    clearConstraints(root);
    call(clearPoints);
    call(refill);
}

} // namespace resets
