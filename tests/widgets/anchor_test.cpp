// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QWidget>

#include "widgets/anchor.h"

TEST(LockToEdges, AControlKeepsItsDistancesToTheLockedEdges)
{
    const QSize design(300, 200);
    const QRect control(20, 30, 100, 40); // 180 from the right, 130 from the bottom
    const struct
    {
        Qt::Edges edges;
        QRect grown; // in a parent of 400 x 260
    } cases[] = {
        {Qt::LeftEdge | Qt::TopEdge, QRect(20, 30, 100, 40)},
        {Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, QRect(20, 30, 200, 100)},
        {Qt::RightEdge | Qt::BottomEdge, QRect(120, 90, 100, 40)},
        {Qt::LeftEdge | Qt::BottomEdge, QRect(20, 90, 100, 40)},
    };
    for (const auto &c : cases) {
        QWidget parent;
        parent.resize(design);
        parent.show(); // a hidden widget gets its resize events when it shows
        auto *child = new QWidget(&parent);
        child->setGeometry(control);
        velk::lockToEdges(child, c.edges, design);
        EXPECT_EQ(child->geometry(), control);
        parent.resize(400, 260);
        EXPECT_EQ(child->geometry(), c.grown);
        parent.resize(design);
        EXPECT_EQ(child->geometry(), control);
    }
}

TEST(LockToEdges, ADesignSizeOtherThanTheParentsPlacesTheControlAtOnce)
{
    // The parent is already larger than its design when the lock is made.
    QWidget parent;
    parent.resize(500, 400);
    auto *child = new QWidget(&parent);
    child->setGeometry(2, 3, 769, 668);
    velk::lockToEdges(child, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
                      QSize(775, 674));
    EXPECT_EQ(child->geometry(), QRect(2, 3, 494, 394));
}
