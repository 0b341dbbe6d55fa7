// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <stdexcept>

#include <QPushButton>

#include "sortprefs/handlerguard.h"
#include "widgets/messages.h"

namespace {

// Checks that an exception thrown by a button's handler or by a single step ends as a shown
// message and does not spread to the caller. Handlers supplies one slot that works and one that
// throws, wired up through connectGuarded(), while guarded() is called directly with lambdas.
// shown() takes the messages out of a shared list, so each call returns those since the last one,
// and a first call in a test drops leftovers.
QStringList shown()
{
    QStringList texts;
    for (const velk::Message &m : velk::Messages::takeShown())
        texts.append(m.text);
    return texts;
}

class Handlers : public QObject
{
public:
    // Counts runs of works() alone.
    int ran = 0;
    void works() { ++ran; }
    void fails() { throw std::runtime_error("the list has no row 7"); }
};

} // namespace

TEST(HandlerGuard, AFailingHandlerIsReportedAndTheNextClickStillRuns)
{
    shown();
    Handlers handlers;
    QPushButton failing;
    QPushButton working;
    sortprefs::connectGuarded(&handlers, &failing, &QPushButton::clicked, "clearYes_Action",
                              &Handlers::fails);
    sortprefs::connectGuarded(&handlers, &working, &QPushButton::clicked, "clearNo_Action",
                              &Handlers::works);
    failing.click();
    EXPECT_EQ(shown(), QStringList{"clearYes_Action: the list has no row 7"});
    working.click();
    failing.click();
    EXPECT_EQ(handlers.ran, 1);
    // The second failure is reported too, so a handler stays connected after it has thrown.
    EXPECT_EQ(shown().size(), 1);
}

TEST(HandlerGuard, AStepReportsByNameAloneOrWithItsReason)
{
    shown();
    const auto broken = [] { throw std::out_of_range("index 9"); };
    EXPECT_FALSE(sortprefs::guarded("loadPointsPrefs", sortprefs::Report::Name, broken));
    EXPECT_FALSE(sortprefs::guarded("Save", sortprefs::Report::NameAndReason, broken));
    EXPECT_TRUE(sortprefs::guarded("Save", sortprefs::Report::NameAndReason, [] {}));
    // Three calls leave two messages, since the step that succeeds reports nothing.
    EXPECT_EQ(shown(), QStringList({"loadPointsPrefs", "Save: index 9"}));
}
