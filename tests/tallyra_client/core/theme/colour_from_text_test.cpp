#include <gtest/gtest.h>

#include "core/theme/color_from_string.h"

using namespace tallyra;

namespace {
const QString kEmoji = QString::fromUtf8("😀"); // one code point, two code units
} // namespace

TEST(ColourFromText, StableAndFixed)
{
    EXPECT_EQ(calculateColorFromString(QString()).alpha(), 0);
    // "A" sums to 65: (1495, 3055, 5785) mod 255 = (220, 250, 175), light, so each times 0.8.
    EXPECT_EQ(calculateColorFromString(QStringLiteral("A")), QColor(176, 200, 140));
    // "AB" sums to 131: (208, 37, 184) is dark enough to stay.
    EXPECT_EQ(calculateColorFromString(QStringLiteral("AB")), QColor(208, 37, 184));
    EXPECT_EQ(calculateColorFromString(QStringLiteral("Kari Nordmann")),
              calculateColorFromString(QStringLiteral("Kari Nordmann")));
    EXPECT_EQ(calculateColorFromString(QStringLiteral("x")).alpha(), 255);
    // A surrogate pair adds both code units: 0xD83D + 0xDE00 gives (2, 248, 41), light.
    EXPECT_EQ(calculateColorFromString(kEmoji), QColor(2, 198, 33));
}
