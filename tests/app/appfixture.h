#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QMainWindow>
#include <QRect>
#include <QString>

#include "app/app.h"
#include "support/testsupport.h"

// Readable geometry in failure messages.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << p.x() << ',' << p.y();
}

class QAction;
class QMenu;

// A fresh application object per test, on a profile without settings file
// or data root and with the settings globals at their initial values; every
// window is gone afterwards.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A document window that shows the menu bar, shown and in front.
    QMainWindow *documentWindow(const QString &title);
    // A window of another kind (floating window or dialog), shown and in front.
    QWidget *otherWindow(const QString &title, Qt::WindowType kind);
    // The item's action after the menus were brought up to date.
    QAction *item(const QString &name);
    // The visible Window menu captions, top to bottom.
    QStringList windowMenuCaptions();

    std::unique_ptr<app> application;
};

// An application whose settings were loaded from the test profile; the
// settings globals are back at their initial values afterwards.
class LoadedAppTest : public AppTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Deletes every window, runs pending deletions.
void deleteAllWindows();
// The settings file of the test profile.
QString settingsFile();
// The texts of the messages shown since the last call.
QStringList shownTexts();
