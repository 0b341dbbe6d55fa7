#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velktest {

// The data home of the test profile, which holds the pilot's Trash.
QString dataHome();
// The names in a folder, hidden ones too, in name order.
QStringList namesIn(const QString &folder);
// This user's id, as a Trash of another disk names his folder.
QString uid();

} // namespace velktest

// Each test starts and ends without a pilot's Trash, and has a folder of
// its own for the entries it moves.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static void clearTrash();

    QTemporaryDir folder;
};
