// The folder a package download is unpacked in, and the start-up sweep of
// the ones a Velk left behind.
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/staging.h"

// A Velk that starts while another makes a download's folder never removes
// it: the folder is held from the moment it bears the name the start-up
// sweep looks for. A folder a Velk left behind is still removed by the
// next sweep.
TEST(StagingFolderTest, AFolderBeingMadeIsNeverSweptAway)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QString left;
    {
        velk::StagingFolder killed(root.path());
        ASSERT_TRUE(killed.isValid());
        killed.setAutoRemove(false);
        left = killed.path();
    }
    QString made;
    QStringList sweptMeanwhile;
    velk::setStagingMadeForTest([&](const QString &folder) {
        made = folder;
        sweptMeanwhile = velk::removeLeftStagingFolders(root.path());
    });
    const velk::StagingFolder staging(root.path());
    velk::setStagingMadeForTest({});

    ASSERT_FALSE(made.isEmpty());
    EXPECT_FALSE(sweptMeanwhile.contains(QFileInfo(made).fileName()));
    ASSERT_TRUE(staging.isValid());
    EXPECT_EQ(staging.path(), made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    velktest::writeFile(made + QStringLiteral("/CDATL3.737"), "the archive arriving");

    // The next sweep takes the folder left behind and leaves the one in use.
    const QStringList swept = velk::removeLeftStagingFolders(root.path());
    EXPECT_EQ(swept, QStringList{QFileInfo(left).fileName()});
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(velktest::readFile(made + QStringLiteral("/CDATL3.737")),
              QByteArray("the archive arriving"));
}
