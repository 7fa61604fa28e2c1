#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "features/products/warehouse_selection_list.h"
#include "features/products/warehouse_stock_details_dropdown.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/run_task.h"
#include "support/screenshot.h"

using namespace tallyra;

namespace {

WarehouseStockDetails selectionRow(const char* store, const char* storeName, const char* uid, const char* name,
                                   qint64 stock, qint64 reserved = 0)
{
    WarehouseStockDetails d;
    d.storeUid = QLatin1String(store);
    d.storeName = QLatin1String(storeName);
    d.warehouseUid = QLatin1String(uid);
    d.warehouseName = QLatin1String(name);
    d.quantityStock = stock;
    d.quantityReserved = reserved;
    return d;
}

// The device of store "store-w", Storgata.
class WarehouseListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-w");
        info.tenantInfo.name = QStringLiteral("Demo");
        info.storeInfo.storeUid = QStringLiteral("store-w");
        info.storeInfo.name = QStringLiteral("Storgata");
        test::runTask(context.device().setDeviceInfo(info));
    }
    test::TestDeviceContext context;
};

TEST_F(WarehouseListWindow, OtherStoresFollowTheirHeadingAndQuantitiesShowInPieces)
{
    std::vector<QString> picked;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* list = new GlobalWarehouseSelectionListWidget(
        {.warehouses = {selectionRow("store-w", "Storgata", "wh-1", "Hovedlager", 250, 100),
                        selectionRow("store-w", "Storgata", "wh-2", "Bakrom", 0, 0)},
         .otherStoreWarehouses = {selectionRow("store-b", "Bryggen", "wh-9", "Bryggen Lager", 300, 50)},
         .selectedWarehouseUid = QStringLiteral("wh-1"),
         .showInStock = true,
         .showReserved = true,
         .onSelected = [&](const WarehouseStockDetails& d) { picked.push_back(d.warehouseUid); }});
    column->addWidget(list);
    window.resize(560, 300);
    test::showActive(&window);

    ASSERT_TRUE(list->headingRow());
    ASSERT_EQ(list->allRows().size(), 5);
    EXPECT_EQ(list->allRows().at(3), list->otherLocationsRow());
    const auto rows = list->rows();
    EXPECT_TRUE(rows.at(0)->isSelectedRow());
    EXPECT_FALSE(rows.at(1)->isSelectedRow());
    EXPECT_EQ(rows.at(0)->quantityCells().at(0)->text(), QStringLiteral("2,5"));
    EXPECT_EQ(rows.at(2)->quantityCells().at(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(rows.at(2)->nameLabel()->text(), QStringLiteral("Lager")) << "the store's name is not shown twice";
    ASSERT_TRUE(rows.at(2)->storeLabel());
    EXPECT_EQ(rows.at(2)->storeLabel()->text(), QStringLiteral("Bryggen"));
    EXPECT_EQ(rows.at(0)->storeLabel(), nullptr);
    const ColorTheme& c = ThemeManager::instance().palette();
    QLabel* zero = rows.at(1)->quantityCells().at(0);
    EXPECT_EQ(zero->palette().color(QPalette::WindowText), c.textMedium);
    EXPECT_EQ(zero->font().weight(), QFont::Normal);
    EXPECT_EQ(rows.at(0)->quantityCells().at(0)->font().weight(), QFont::DemiBold);

    rows.at(0)->setFocus();
    test::tap(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rows.at(1));
    EXPECT_TRUE(picked.empty()) << "moving the focus picks nothing";
    test::screenshot(&window, QStringLiteral("warehouse-selection-list"));
    test::tap(Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.back(), QStringLiteral("wh-2"));
    QTest::mouseClick(rows.at(2), Qt::LeftButton);
    EXPECT_EQ(picked.back(), QStringLiteral("wh-9"));
}

TEST_F(WarehouseListWindow, EdgeCasesOfTheRows)
{
    GlobalWarehouseSelectionListWidget empty({});
    EXPECT_EQ(empty.size(), QSize(0, 0));

    GlobalWarehouseSelectionListWidget onlyOthers(
        {.otherStoreWarehouses = {selectionRow("store-b", "Bryggen", "wh-9", "Lager", 100)}, .showInStock = true});
    ASSERT_GE(onlyOthers.allRows().size(), 2);
    EXPECT_EQ(onlyOthers.allRows().at(1), onlyOthers.otherLocationsRow()) << "first after the heading";

    GlobalWarehouseSelectionListWidget plain(
        {.warehouses = {selectionRow("store-w", "Storgata", "wh-1", "Hovedlager", 100)},
         .selectedWarehouseUid = QStringLiteral("nowhere")});
    EXPECT_EQ(plain.headingRow(), nullptr);
    EXPECT_TRUE(plain.rows().at(0)->quantityCells().isEmpty());
    EXPECT_FALSE(plain.rows().at(0)->isSelectedRow());
}

TEST_F(WarehouseListWindow, TheRowsAreClippedToTheRoundedFrameDrawnOverThem)
{
    test::ensureAppLook();
    const ColorTheme& c = ThemeManager::instance().palette();
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette back = window.palette();
    back.setColor(QPalette::Window, QColor(0xFF, 0x00, 0xFF));
    window.setPalette(back);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    // The heading first and the selected row last: both fill their corners of the frame.
    auto* list = new GlobalWarehouseSelectionListWidget(
        {.warehouses = {selectionRow("store-w", "Storgata", "wh-1", "Hovedlager", 250),
                        selectionRow("store-w", "Storgata", "wh-2", "Bakrom", 100)},
         .selectedWarehouseUid = QStringLiteral("wh-2"),
         .showInStock = true});
    column->addWidget(list);
    column->addStretch();
    window.resize(420, 220);
    test::showActive(&window);
    test::settleLayouts();
    const QImage shot = window.grab().toImage();
    const QPoint at = list->mapTo(&window, QPoint());
    const auto pixel = [&](int x, int y) { return shot.pixelColor(at + QPoint(x, y)); };
    const int w = list->width();
    const int h = list->height();
    struct Case {
        const char* name;
        QPoint point;
        QColor notThis;
    };
    for (const Case& k : QList<Case>{{"the heading's corner", {1, 1}, c.tableRowBackground},
                                     {"the selected row's corner", {w - 2, h - 2}, c.primaryBright()}}) {
        EXPECT_NE(pixel(k.point.x(), k.point.y()).rgb(), k.notThis.rgb()) << k.name;
        EXPECT_EQ(pixel(k.point.x(), k.point.y()).rgb(), QColor(0xFF, 0x00, 0xFF).rgb())
            << k.name << " shows what lies under the list";
    }
    // The frame's line lies over the rows along the edges.
    EXPECT_EQ(pixel(w / 2, h - 1).rgb(), c.outlineLight.rgb()) << "over the selected row";
    EXPECT_EQ(pixel(0, h / 2).rgb(), c.outlineLight.rgb());
    test::screenshot(&window, QStringLiteral("warehouse-selection-list-frame"));
}

TEST_F(WarehouseListWindow, TheStockDetailsDropdownLabelsOtherStoresAndShowsStockForAProduct)
{
    std::optional<WarehouseStockDetails> reported;
    WarehouseWithStockDetailsDropdown dropdown(
        {.warehouses = {selectionRow("store-w", "Storgata", "wh-1", "Hovedlager", 150),
                        selectionRow("store-b", "Bryggen", "wh-9", "Bryggen Lager", 200)},
         .selectedWarehouseUid = QStringLiteral("wh-9"),
         .productUid = QStringLiteral("p-1"),
         .onChanged = [&](const std::optional<WarehouseStockDetails>& d) { reported = d; }});
    EXPECT_EQ(dropdown.listLabel(0), QStringLiteral("Hovedlager"));
    EXPECT_EQ(dropdown.listLabel(1), QStringLiteral("Bryggen - Lager"));
    EXPECT_EQ(dropdown.value()->warehouseUid, QStringLiteral("wh-9"));
    EXPECT_EQ(dropdown.face()->state().label, QStringLiteral("Select warehouse *"));
    std::unique_ptr<QWidget> suffix(dropdown.listSuffix(0));
    ASSERT_TRUE(qobject_cast<QLabel*>(suffix.get()));
    EXPECT_EQ(qobject_cast<QLabel*>(suffix.get())->text(), QStringLiteral("1,5 in stock"));

    WarehouseWithStockDetailsDropdown noProduct(
        {.isRequired = false, .warehouses = {selectionRow("store-w", "Storgata", "wh-1", "Hovedlager", 150)}});
    EXPECT_EQ(noProduct.listSuffix(0), nullptr);
    EXPECT_FALSE(noProduct.settings().isRequired) << "offers the blank choice";
}

} // namespace
