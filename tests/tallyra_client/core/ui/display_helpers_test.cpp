#include <gtest/gtest.h>

#include <QStringList>

#include "core/ui/display_helpers.h"

using namespace tallyra;

TEST(DisplayHelpers, StoreNamesLabelsAndAssets)
{
    struct Case {
        const char* store;
        const char* tenant;
        const char* shown;
    } cases[] = {
        {"Tallyra Oslo", "Tallyra", "Oslo"},
        {"Outlet Tallyra Bergen", "Tallyra", "Outlet Bergen"}, // also in the middle
        {"Tallyra", "Tallyra", "Tallyra"},                     // no following space
        {"TallyraOslo", "Tallyra", "TallyraOslo"},
        {"Tallyra Tallyra Oslo", "Tallyra", "Tallyra Oslo"}, // the first occurrence only
        {"Bergen sentrum", "", "Bergen sentrum"},            // no tenant name, nothing removed
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatStoreName(QString::fromUtf8(c.store), QString::fromUtf8(c.tenant)), QString::fromUtf8(c.shown))
            << c.store;

    EXPECT_EQ(requiredFieldLabel(std::nullopt), std::nullopt);
    EXPECT_EQ(requiredFieldLabel(QString()), QStringLiteral(" *"));
    EXPECT_EQ(requiredFieldLabel(QStringLiteral("Name")), QStringLiteral("Name *"));
    EXPECT_EQ(requiredFieldLabel(QStringLiteral("Name"), false), QStringLiteral("Name"));

    EXPECT_EQ(ImageAssets::all().size(), 7);
    EXPECT_EQ(loginBackgroundImages(),
              (QStringList{"assets/images/bg--woman-in-messy-store.jpg", "assets/images/bg--fancy-appleish-store.jpg",
                           "assets/images/bg--modern-appleish-store-seaview.jpg",
                           "assets/images/bg--wooden-store-alternate.jpg", "assets/images/bg--wooden-store.jpg"}));
}
