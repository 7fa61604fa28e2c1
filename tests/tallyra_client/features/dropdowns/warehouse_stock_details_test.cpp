/*
 * Runs one table of stock rows through three selectors that split a warehouse name into store and
 * place, seen from the user's own store "s1". A row of that store gets no store name and keeps its
 * full name.
 */
#include <gtest/gtest.h>

#include <QString>
#include <optional>

#include "features/dropdowns/warehouse_stock_details_extensions.h"

using namespace tallyra;

TEST(WarehouseNames, OwnAndOtherStores)
{
    // A local type is accepted because the selectors are templates that need just these members.
    struct Stock {
        QString storeUid, storeName, warehouseName;
    };
    const QString own = QStringLiteral("s1");
    // Only whole leading words equal to the store name go: "North North Shelf" gives "Shelf",
    // while "Northern hall" and "Main North store" stay.
    struct Case {
        Stock stock;
        std::optional<QString> storeName;
        const char* name;
        const char* label;
    } cases[] = {
        {{"s1", "Oslo", "Oslo Back room"}, std::nullopt, "Oslo Back room", "Oslo Back room"},
        {{"s2", "North", "North Back room"}, QStringLiteral("North"), "Back room", "North - Back room"},
        {{"s2", "North", "Main North store"}, QStringLiteral("North"), "Main North store", "North - Main North store"},
        {{"s2", "North", "North North Shelf"}, QStringLiteral("North"), "Shelf", "North - Shelf"}, // every occurrence
        {{"s2", "North", "Northern hall"}, QStringLiteral("North"), "Northern hall", "North - Northern hall"},
        {{"s2", "", "Back room"}, QString(), "Back room", " - Back room"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WarehouseStockDetailsX::selectWarehouseItemStoreName(c.stock, own), c.storeName) << c.name;
        EXPECT_EQ(WarehouseStockDetailsX::selectWarehouseItemName(c.stock, own), QString::fromUtf8(c.name));
        EXPECT_EQ(WarehouseStockDetailsX::selectWarehouseItemLabel(c.stock, own), QString::fromUtf8(c.label));
    }
}
