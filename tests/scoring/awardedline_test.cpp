/*
 * Checks that marking a line from a list of rows either toggles one line's mark or refuses with a
 * message. A parameterised suite feeds in unusable selections and compares the message, the return
 * value and the marks, while a plain test runs good selections in sequence on one set of lines.
 * Shown messages collect in storage that outlives a single call, so both tests drain it before the
 * first call they check.
 */
#include <gtest/gtest.h>

#include "model/lines.h"
#include "scoring/awardedline.h"
#include "widgets/messages.h"

namespace {

using scoring::ListRow;

// The tag equals the list index, so position i in the result of marks() belongs to the line with
// tag i.
QList<std::shared_ptr<Lines>> fourLines()
{
    QList<std::shared_ptr<Lines>> lines;
    for (qint32 i = 0; i < 4; ++i) {
        lines.append(std::make_shared<Lines>(QString(80, u' ')));
        lines.last()->myCellTag = i;
    }
    return lines;
}

QList<bool> marks(const QList<std::shared_ptr<Lines>> &lines)
{
    QList<bool> out;
    for (const auto &line : lines)
        out.append(line->myMarkedLine);
    return out;
}

struct RefusalCase
{
    const char *name;
    QList<ListRow> rows;
    const char *message;
    qint32 tag;
};

// With no row selected the expected return is -1. With two selected it is the later row's tag, 3
// and not 2, although nothing gets marked.
const RefusalCase kRefusals[] = {
    {"an empty list", {}, "There are no lines to Mark.", -1},
    {"no selection", {{false, 2}, {false, 0}}, "You must select a line to Mark .", -1},
    {"two selected rows",
     {{true, 2}, {false, 0}, {true, 3}},
     "You may only select one line to Mark.",
     3},
};

class MarkAwardedLineRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(MarkAwardedLineRefusal, ShowsWhyAndMarksNothing)
{
    const RefusalCase &c = GetParam();
    const auto lines = fourLines();
    // A mark set beforehand reveals a refusal that clears or toggles existing marks.
    lines[1]->myMarkedLine = true;
    velk::Messages::takeShown();
    EXPECT_EQ(scoring::markAwardedLine(c.rows, lines), c.tag);
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(marks(lines), (QList<bool>{false, true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Rows, MarkAwardedLineRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::to_string(info.index); });

TEST(MarkAwardedLine, TogglesTheMarkOfTheSelectedRowsLine)
{
    const auto lines = fourLines();
    // Rows in bid order: the row's tag names the line, not the row's place.
    const QList<ListRow> rowsB = {{false, 3}, {true, 1}, {false, 0}, {false, 2}};
    // The selected row is at place 3 but carries tag 2, so going by place would mark the wrong
    // line.
    const QList<ListRow> rowsA = {{false, 3}, {false, 1}, {false, 0}, {true, 2}};
    velk::Messages::takeShown();

    EXPECT_EQ(scoring::markAwardedLine(rowsA, lines), 2);
    EXPECT_EQ(marks(lines), (QList<bool>{false, false, true, false}));
    EXPECT_EQ(scoring::markAwardedLine(rowsB, lines), 1);
    EXPECT_EQ(marks(lines), (QList<bool>{false, true, true, false})) << "the first mark stays";
    EXPECT_EQ(scoring::markAwardedLine(rowsA, lines), 2);
    EXPECT_EQ(marks(lines), (QList<bool>{false, true, false, false})) << "marking twice unmarks";
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

} // namespace
