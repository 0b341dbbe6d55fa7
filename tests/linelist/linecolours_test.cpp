#include <gtest/gtest.h>

#include <QLabel>

#include "linelist/linecolours.h"
#include "linelisttestsupport.h"
#include "model/lines.h"
#include "support/testsupport.h"

namespace {

struct MarkCase
{
    const char *lock;
    const char *constraint;
    QColor expected;
};

class LineNumberColour : public ::testing::TestWithParam<MarkCase>
{
};

// Line numbers with gaps: the label's number names the line, not its place.
TEST_P(LineNumberColour, ColoursBothLabelsByTheMarksOfTheNumberedLine)
{
    linelist::LineArray lines{velktest::makeLine(1), velktest::makeLine(5), velktest::makeLine(9)};
    lines[1]->myLock = QString::fromLatin1(GetParam().lock);
    lines[1]->myConstraintString = QString::fromLatin1(GetParam().constraint);
    lines[2]->myLock = QStringLiteral("B"); // the line at place 5 - 1 if counted by place
    QLabel caption, number;
    number.setText(QStringLiteral("5"));
    linelist::setLineNumberColors(caption, number, lines);
    EXPECT_EQ(number.palette().color(QPalette::WindowText), GetParam().expected);
    EXPECT_EQ(caption.palette().color(QPalette::WindowText), GetParam().expected);
}

// The first case has both marks and shows that the bottom lock wins over the constraint. The
// second shows that a lower-case "b" counts as well, while "L" alone gives black.
INSTANTIATE_TEST_SUITE_P(Marks, LineNumberColour,
                         ::testing::Values(MarkCase{"B", "C", {139, 69, 19}},
                                           MarkCase{"b", "", {139, 69, 19}},
                                           MarkCase{"", "C", {190, 0, 0}},
                                           MarkCase{"L", "", {0, 0, 0}}));

// The plain test can share the suite name because the parameterized tests are registered under the
// prefix "Marks/".
TEST(LineNumberColour, NumberOfNoLineChangesNothing)
{
    linelist::LineArray lines{velktest::makeLine(1), velktest::makeLine(2)};
    lines[1]->myLock = QStringLiteral("B");
    for (const char *text : {"", "7", "x"}) {
        QLabel caption, number;
        number.setText(QString::fromLatin1(text));
        const QColor before = number.palette().color(QPalette::WindowText);
        linelist::setLineNumberColors(caption, number, lines);
        EXPECT_EQ(number.palette().color(QPalette::WindowText), before) << text;
    }
}

} // namespace
