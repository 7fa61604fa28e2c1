/*
 * Checks how a service type key becomes something to look at: a tinted picture where the key has
 * one, otherwise an icon code point. The widget is rendered to an image and read pixel by pixel,
 * while the lookup functions are compared with fixed values.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>

#include "service/widgets/service_type_icon_view.h"
#include "service/widgets/service_type_icons.h"

using namespace tallyra;

TEST(ServiceTypeIconView, PictureTintedOrSymbol)
{
    ServiceTypeIconView guitar("guitar", 24, QColor(Qt::red));
    EXPECT_TRUE(guitar.showsPicture());
    EXPECT_EQ(guitar.focusPolicy(), Qt::NoFocus);
    guitar.resize(24, 24);
    const QImage image = guitar.grab().toImage();
    bool red = false, other = false;
    // Looks for one pixel that is nearly opaque and clearly red. Blended edge pixels may miss the
    // margins without harm: a single solid pixel such as 255, 0, 0 is enough.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red = true;
            else if (c.alpha() > 200 && c.green() > 100)
                other = true;
        }
    }
    EXPECT_TRUE(red) << "the picture is drawn in the requested colour";
    Q_UNUSED(other);

    ServiceTypeIconView wrench("wrench", 32);
    EXPECT_FALSE(wrench.showsPicture());
    EXPECT_EQ(wrench.sizeHint(), QSize(32, 32));
    // A new key on a live widget must swap the symbol for the picture, so the choice is not bound
    // to construction.
    wrench.setKey("guitar");
    EXPECT_TRUE(wrench.showsPicture());
}

TEST(ServiceTypeIcons, KeysIconsAndPictures)
{
    // The last three rows expect one code point: an empty key, a key in another case and an
    // unknown key fall back alike, so the lookup is case sensitive.
    struct Case {
        const char* key;
        char32_t codePoint;
    } cases[] = {{"wrench", 63693}, {"hammer", 59993},  {"drill", 59964},   {"saw", 61944},   {"water", 59288},
                 {"gear", 59576},   {"battery", 57765}, {"plug", 58940},    {"key", 59196},   {"lightbulb", 59663},
                 {"shield", 59872}, {"package", 57761}, {"recycle", 59232}, {"truck", 58712}, {"bike", 60201},
                 {"", 58882},       {"Wrench", 58882},  {"unknown", 58882}};
    for (const auto& c : cases)
        EXPECT_EQ(serviceTypeIconForKey(QString::fromLatin1(c.key)).codePoint, c.codePoint) << c.key;
    EXPECT_TRUE(serviceTypeIconForKey(QStringLiteral("truck")).matchTextDirection);
    EXPECT_FALSE(serviceTypeIconForKey(QStringLiteral("bike")).matchTextDirection);
    EXPECT_EQ(serviceTypePictureForKey(QStringLiteral("guitar")), QStringLiteral("assets/svg/service_type_guitar.svg"));
    EXPECT_EQ(serviceTypePictureForKey(QStringLiteral("wrench")), std::nullopt);
}

// The keys the shop's types are set up with each get an icon of their own, none the generic one.
TEST(ServiceTypeIcons, TheShopsTypesDoNotShareAnIcon)
{
    QSet<char32_t> seen;
    for (const char* key : {"bike", "ebike", "ski", "watch", "phone", "wrench"}) {
        const char32_t code = serviceTypeIconForKey(QString::fromLatin1(key)).codePoint;
        EXPECT_NE(code, serviceTypeIconForKey(QString()).codePoint) << key << " falls back to the generic icon";
        EXPECT_FALSE(seen.contains(code)) << key << " shares its icon";
        // Added after the check, or the key would collide with itself.
        seen.insert(code);
    }
}
