// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>

#include "widgets/fixedfont.h"

// The choice is made from the families a machine lists and which of them
// draw with a fixed pitch; each case is one such machine.
TEST(FixedPitchFamily, PreferredThenInstalledThenAnyFixedPitchFamily)
{
    const struct
    {
        const char *name;
        QStringList preferred;
        QStringList families;
        QStringList fixedPitch;
        QString chosen;
    } cases[] = {
        {"a Mac", {"Monaco"}, {"Courier", "Helvetica", "Monaco"}, {"Courier", "Monaco"}, "Monaco"},
        {"preferred in another case",
         {"Monaco"},
         {"Courier", "monaco"},
         {"Courier", "monaco"},
         "monaco"},
        {"no Monaco: the installed face",
         {"Monaco"},
         {"Bitstream Charter", "DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono"},
         {"DejaVu Sans Mono", "Liberation Mono"},
         "DejaVu Sans Mono"},
        {"neither: the first fixed-pitch family",
         {"Monaco"},
         {"Cantarell", "Liberation Mono", "Noto Sans Mono"},
         {"Liberation Mono", "Noto Sans Mono"},
         "Liberation Mono"},
        // A name alone is not enough: the face must draw with a fixed pitch.
        {"a proportional face named as preferred",
         {"Courier"},
         {"Courier", "DejaVu Sans", "Noto Sans Mono"},
         {"Noto Sans Mono"},
         "Noto Sans Mono"},
        {"second preference",
         {"Monaco", "Courier"},
         {"Courier", "Menlo"},
         {"Courier", "Menlo"},
         "Courier"},
        {"no fixed-pitch face", {"Monaco"}, {"DejaVu Sans", "Cantarell"}, {}, ""},
        {"no fonts", {"Monaco"}, {}, {}, ""},
    };
    for (const auto &c : cases) {
        const QSet<QString> fixed(c.fixedPitch.begin(), c.fixedPitch.end());
        EXPECT_EQ(
            velk::fixedPitchFamily(c.preferred, c.families,
                                   [&](const QString &family) { return fixed.contains(family); }),
            c.chosen)
            << c.name;
    }
}

// The font handed out is one the font database calls fixed-pitch, as
// drawn (the setup script installs such a face).
TEST(FixedPitchFont, IsDrawnWithAFixedPitch)
{
    for (const QString &preferred : {QStringLiteral("Monaco"), QStringLiteral("Courier")}) {
        QFont font = velk::fixedPitchFont({preferred});
        font.setPixelSize(12);
        EXPECT_TRUE(QFontDatabase::isFixedPitch(QFontInfo(font).family()))
            << QFontInfo(font).family().toStdString();
        EXPECT_TRUE(QFontInfo(font).fixedPitch()) << preferred.toStdString();
        EXPECT_FALSE(font.bold() || font.italic() || font.underline());
    }
}
