// clang-format off
#include "support/testsupport.h"
#include "support/windows.h"
// clang-format on

#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "app/sortingprogress.h"

namespace {

// Runs the deferred deletes of windows closed with WA_DeleteOnClose.
void flushDeletes()
{
    // processEvents() leaves deferred deletes pending, so they are sent by type; the null receiver
    // covers every object that has one posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(SortingProgress, ShowsIndeterminateProgressWhileItsScopeLasts)
{
    // Declared outside the inner scope so it can be checked after the progress object is gone. A
    // QPointer turns null only when the window is destroyed, not when it is merely hidden.
    QPointer<sortingProgress> shown;
    {
        SortingProgressShown progress;
        shown = progress.window();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->isModal());
        EXPECT_TRUE(shown->windowTitle().isEmpty());
        EXPECT_EQ(shown->size(), sortingProgress::kDesignSize);
        EXPECT_EQ(shown->minimumSize(), sortingProgress::kDesignSize);

        QProgressBar *bar = shown->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->geometry(), sortingProgress::kProgressBar1);
        // QProgressBar shows a busy indicator instead of a percentage when its minimum and maximum
        // are both 0.
        EXPECT_EQ(bar->maximum(), 0);
        QLabel *label = shown->findChild<QLabel *>(QStringLiteral("StaticText1"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->geometry(), sortingProgress::kStaticText1);
        EXPECT_EQ(label->text(), QStringLiteral("Sorting..."));
        EXPECT_EQ(label->font().pointSize(), 12);
        const QFontMetrics metrics(label->font());
        // Measured with the label's own font, so a font too wide or tall for the fixed label
        // geometry fails here instead of clipping the text.
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
        EXPECT_LE(metrics.height(), label->height());
        velktest::savePicture(shown->grab(), QStringLiteral("velk-sortingProgress"));
    }
    flushDeletes();
    EXPECT_FALSE(shown);
}

TEST(SortingProgress, ClosesWhenTheWorkFails)
{
    QPointer<sortingProgress> shown;
    try {
        SortingProgressShown progress;
        shown = progress.window();
        // Unwinding destroys progress before the handler is entered, so the window has to close
        // without any normal end of scope.
        throw std::runtime_error("sort failed");
    } catch (const std::runtime_error &) {
        // the window must be gone below
    }
    flushDeletes();
    EXPECT_FALSE(shown);
}

TEST(SortingProgress, EveryResortHasItsOwnWindow)
{
    QPointer<sortingProgress> first;
    {
        SortingProgressShown progress;
        first = progress.window();
    }
    SortingProgressShown second;
    // Compared before the flush, because once the first window is deleted its pointer is null and
    // the comparison would prove nothing.
    EXPECT_NE(second.window(), first.data());
    EXPECT_TRUE(second.window()->isVisible());
    flushDeletes();
    EXPECT_FALSE(first);
}

TEST(SortingProgress, GrowsButDoesNotShrinkAndKeepsItsControlsInPlace)
{
    SortingProgressShown progress;
    sortingProgress *w = progress.window();
    w->resize(600, 300);
    EXPECT_EQ(w->size(), QSize(600, 300));
    EXPECT_EQ(w->ProgressBar1()->geometry(), sortingProgress::kProgressBar1);
    EXPECT_EQ(w->StaticText1()->geometry(), sortingProgress::kStaticText1);
    // QWidget::resize() clamps to the minimum size, so asking for 200 by 50 has to end at exactly
    // kDesignSize.
    w->resize(200, 50);
    EXPECT_EQ(w->size(), sortingProgress::kDesignSize);
}
