#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tenant.h"
#include "features/warehouse/select_warehouse_with_access_cubit.h"
#include "features/warehouse/select_warehouse_with_access_dialog.h"
#include "features/warehouse/select_warehouse_with_access_dropdown.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"

using namespace tallyra;

namespace {

const QString kPickerAccessPath = QStringLiteral("/tenants/tenant-s/stores/store-s/warehouses/access");
const QString kPickerStockPath = QStringLiteral("/tenants/tenant-s/products/stock");
const QString kPickerForecastPath = QStringLiteral("/tenants/tenant-s/stores/store-s/supply-forecast");

DeviceInfo pickerDeviceInfo(bool brannexDirect)
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
    info.tenantInfo.name = QStringLiteral("Sykkel AS");
    if (brannexDirect) {
        TenantExtension e;
        e.extensionCode = ExtensionCodeENUM::brannexDirect;
        e.active = true;
        e.tenantExtensionUid = QStringLiteral("ext-bd");
        info.tenantInfo.extensions.append(e);
    }
    info.storeInfo.storeUid = QStringLiteral("store-s");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-default");
    info.storeInfo.defaultReturnWarehouseUid = QStringLiteral("wh-return");
    return info;
}

QByteArray pickerFixture(const char* name) { return test::fixtureAnswer("warehouse_picker", name); }

class SelectWarehouseTest : public ::testing::Test {
protected:
    void SetUp() override { useDevice(false); }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    void useDevice(bool brannexDirect)
    {
        test::runTask(context.device().setDeviceInfo(pickerDeviceInfo(brannexDirect)));
        TenantExtensionResponse central;
        GeneralParameterResponse p;
        p.key = QStringLiteral("CENTRAL_WAREHOUSE_WAREHOUSE_UID");
        p.value = QStringLiteral("wh-central");
        central.tenantParameters.append(p);
        context.device().setCentralWarehouse(central);
    }
    WarehousePickerRepositories repositories()
    {
        auto api = test::coreApiOver(client);
        return {ProductRepository(api), StockRepository(api), WarehouseRepository(api)};
    }
    std::shared_ptr<SelectWarehouseWithAccessCubit> load(SelectWarehouseWithAccessCubit::Params params)
    {
        auto cubit = SelectWarehouseWithAccessCubit::create(repositories(), params);
        test::pumpUntil([&] {
            return !cubit->state().warehouseStockListDeviceStore.isInProgress()
                && !cubit->state().supplyForecastItem.isInProgress();
        });
        return cubit;
    }
    static QStringList uidsOf(const AsyncData<QList<WarehouseStockDetails>>& list)
    {
        QStringList out;
        for (const auto& r : list.data.value_or(QList<WarehouseStockDetails>{}))
            out << r.warehouseUid;
        return out;
    }
    QString roleSent(qsizetype i) const
    {
        return QUrlQuery(client->sent[i].url).queryItemValue(QStringLiteral("warehouseRole"));
    }
    void showWindow()
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }

    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    QWidget window;
};

SelectWarehouseWithAccessCubit::Params pickerParams(bool isReturn = false,
                                                    std::optional<QString> product = QString("prod-bike"))
{
    SelectWarehouseWithAccessCubit::Params p;
    p.accessRole = isReturn ? WarehouseAccessRoleENUM::return_ : WarehouseAccessRoleENUM::deliver;
    p.productType = ProductTypeENUM::stock;
    p.productUid = product;
    p.storeUid = QStringLiteral("store-s");
    p.isReturn = isReturn;
    p.isNow = true;
    p.enableSupplyForecast = true;
    return p;
}

TEST_F(SelectWarehouseTest, RowsAreSplitByStoreAndTheStoresPreferredWarehouseLeads)
{
    struct Case {
        bool isReturn;
        QStringList own;
    };
    const Case cases[] = {{false, {"wh-default", "wh-back", "wh-return"}},
                          {true, {"wh-return", "wh-back", "wh-default"}}};
    for (const Case& c : cases) {
        client->sent.clear();
        client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
        client->script("POST", kPickerStockPath, 200, pickerFixture("stock_bike.json"));
        auto cubit = load(pickerParams(c.isReturn));
        const auto& s = cubit->state();
        ASSERT_TRUE(s.warehouseStockListDeviceStore.isComplete())
            << s.warehouseStockListDeviceStore.error.value_or("").toStdString();
        EXPECT_EQ(uidsOf(s.warehouseStockListDeviceStore), c.own) << c.isReturn;
        EXPECT_EQ(uidsOf(s.warehouseStockListOtherStores), (QStringList{"wh-b1", "wh-central"}));
        EXPECT_EQ(roleSent(0), c.isReturn ? "RETURN" : "DELIVER");
        ASSERT_GE(client->sent.size(), 2);
        EXPECT_EQ(
            client->sent[1].bodyText().value_or(""),
            R"({"productUids":["prod-bike"],"warehouseUids":["wh-back","wh-b1","wh-default","wh-return","wh-central"]})");
        EXPECT_TRUE(s.supplyForecastItem.isIdle()) << "no brannexDirect, no forecast read";
        EXPECT_EQ(client->sent.size(), 2);
        cubit->close();
    }
}

TEST_F(SelectWarehouseTest, UntickingDeliverOnPaymentReservesAndReturnModeKeepsItsRole)
{
    struct Case {
        bool isReturn;
        const char* afterUntick;
        const char* afterTick;
    };
    const Case cases[] = {{false, "RESERVE", "DELIVER"}, {true, "RETURN", "RETURN"}};
    for (const Case& c : cases) {
        client->sent.clear();
        client->answer = test::RecordingClient::respond(200, pickerFixture("access_deliver.json"));
        auto cubit = load(pickerParams(c.isReturn, std::nullopt));
        ASSERT_TRUE(cubit->state().warehouseStockListDeviceStore.isComplete());
        int reloads = 0;
        QObject::connect(cubit.get(), &CubitBase::changed, &window,
                         [&] { reloads += cubit->state().warehouseStockListDeviceStore.isInProgress(); });
        cubit->onDeliverNowChanged(false);
        EXPECT_EQ(reloads, 1) << "a reload shows the working view";
        test::pumpUntil([&] { return cubit->state().warehouseStockListDeviceStore.isComplete(); });
        EXPECT_FALSE(cubit->state().isNow);
        EXPECT_EQ(roleSent(1), c.afterUntick);
        cubit->onDeliverNowChanged(true);
        test::pumpUntil([&] { return cubit->state().warehouseStockListDeviceStore.isComplete(); });
        EXPECT_EQ(roleSent(2), c.afterTick);
        // Without a product there is no stock read: rows come from the access list with zero stock.
        EXPECT_EQ(client->sent.size(), 3);
        EXPECT_EQ(cubit->state().warehouseStockListCombined().size(), 5);
        cubit->close();
    }
}

TEST_F(SelectWarehouseTest, NoRowsOrAFailedReadShowSomethingWentWrong)
{
    client->script("GET", kPickerAccessPath, 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})");
    auto empty = load(pickerParams(false, std::nullopt));
    EXPECT_TRUE(empty->state().warehouseStockListDeviceStore.isError());
    EXPECT_EQ(empty->state().warehouseStockListDeviceStore.error, "Something went wrong");
    empty->close();

    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    client->script("POST", kPickerStockPath, 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})");
    auto noStockEntry = load(pickerParams());
    EXPECT_EQ(noStockEntry->state().warehouseStockListDeviceStore.error, "Something went wrong");
    noStockEntry->close();

    client->script("GET", kPickerAccessPath, 403, R"({"code":"ErrForbidden","message":"No access to the warehouses"})");
    auto refused = load(pickerParams());
    EXPECT_EQ(refused->state().warehouseStockListDeviceStore.error, "No access to the warehouses");
    refused->close();
}

TEST_F(SelectWarehouseTest, TheForecastShowsOnlyOnTheCentralWarehouseWithBrannexDirect)
{
    useDevice(true);
    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    client->script("POST", kPickerStockPath, 200, pickerFixture("stock_bike.json"));
    client->script("POST", kPickerForecastPath, 200, pickerFixture("forecast_bike.json"));
    auto cubit = load(pickerParams());
    ASSERT_TRUE(cubit->state().supplyForecastItem.isComplete());
    EXPECT_EQ(client->sent.last().bodyText().value_or(""),
              R"({"products":[{"productUid":"prod-bike","quantity":100}]})");
    EXPECT_EQ(cubit->state().supplyForecastItem.data->confirmedQuantity, 500);
    EXPECT_TRUE(cubit->state().supplyForecastItemForWarehouse("wh-central"));
    EXPECT_FALSE(cubit->state().supplyForecastItemForWarehouse("wh-default"));
    cubit->close();
}

class SelectWarehouseDialogTest : public SelectWarehouseTest {
protected:
    struct Probe {
        bool closed = false;
        std::optional<SelectWarehouseResult> result;
        QCoro::Task<void> run(QCoro::Task<std::optional<SelectWarehouseResult>> dialog)
        {
            result = co_await std::move(dialog);
            closed = true;
        }
    } probe;
    QCoro::Task<void> running;

    void openPicker(SelectWarehouseWithAccessDialogOptions o)
    {
        showWindow();
        running = probe.run(SelectWarehouseWithAccessDialog::open(&window, repositories(), o));
        test::pumpEvents(50);
    }
    QStringList tileTitles() const
    {
        QStringList out;
        for (auto* t : DialogHost::of(&window)->top()->findChildren<GlobalListTileWidget*>("warehouseTile"))
            out << t->options().title.value_or(QString());
        return out;
    }
    QWidget* named(const char* name) const { return DialogHost::of(&window)->top()->findChild<QWidget*>(name); }
};

SelectWarehouseWithAccessDialogOptions pickerDialogOptions()
{
    SelectWarehouseWithAccessDialogOptions o;
    o.productUid = QStringLiteral("prod-bike");
    o.storeUid = QStringLiteral("store-s");
    o.subtitle = QStringLiteral("Trek Marlin 5, 1 pcs");
    return o;
}

TEST_F(SelectWarehouseDialogTest, TilesShowStockAndOtherLocationsAndEnterChooses)
{
    useDevice(true);
    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    client->script("POST", kPickerStockPath, 200, pickerFixture("stock_bike.json"));
    client->script("POST", kPickerForecastPath, 200, pickerFixture("forecast_bike.json"));
    openPicker(pickerDialogOptions());
    EXPECT_EQ(tileTitles(), (QStringList{"Butikk", "Bakrom", "Retur", "Bryggen - Lager", "Sentral - Sentrallager"}));
    ASSERT_TRUE(named("warehouseOtherLocations"));
    EXPECT_EQ(static_cast<QLabel*>(named("warehouseOtherLocations"))->text(), "Warehouses other locations");
    EXPECT_FALSE(named("warehouseNoStockNote")->isVisible()) << "Bakrom has 1,5 in stock";
    test::screenshot(&window, "select_warehouse_with_stock");
    auto tiles = DialogHost::of(&window)->top()->findChildren<GlobalListTileWidget*>("warehouseTile");
    for (auto* t : tiles)
        if (t->property("warehouseUid") == "wh-back")
            t->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return probe.closed; }));
    ASSERT_TRUE(probe.result);
    EXPECT_EQ(probe.result->warehouse.uid, "wh-back");
    EXPECT_EQ(probe.result->warehouse.name, "Bakrom");
    EXPECT_TRUE(probe.result->isNow);
}

TEST_F(SelectWarehouseDialogTest, WithoutStockTheNoteAsksToReserveAndGoesWhenUnticked)
{
    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    client->script("POST", kPickerStockPath, 200, pickerFixture("stock_bike_none.json"));
    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    client->script("POST", kPickerStockPath, 200, pickerFixture("stock_bike_none.json"));
    openPicker(pickerDialogOptions());
    ASSERT_TRUE(named("warehouseNoStockNote"));
    EXPECT_TRUE(named("warehouseNoStockNote")->isVisible());
    test::screenshot(&window, "select_warehouse_no_stock");
    auto* box = static_cast<GlobalCheckboxWidget*>(named("warehouseDeliverNow"));
    QTest::mouseClick(box->box(), Qt::LeftButton);
    test::pumpUntil([&] { return tileTitles().size() == 3; });
    EXPECT_FALSE(named("warehouseNoStockNote")->isVisible());
    EXPECT_EQ(roleSent(2), "RESERVE");
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return probe.closed; }));
    EXPECT_FALSE(probe.result);
}

TEST_F(SelectWarehouseDialogTest, ANoStockProductIsConfirmedWithoutAWarehouse)
{
    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    client->script("POST", kPickerStockPath, 200, pickerFixture("stock_bike.json"));
    SelectWarehouseWithAccessDialogOptions o = pickerDialogOptions();
    o.productType = ProductTypeENUM::noStock;
    o.subtitle.reset();
    openPicker(o);
    EXPECT_TRUE(tileTitles().isEmpty());
    EXPECT_EQ(DialogHost::of(&window)->top()->findChild<GlobalDialog*>()->options().dialogTitle, "Delivery");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return probe.closed; }));
    ASSERT_TRUE(probe.result);
    EXPECT_EQ(probe.result->warehouse.uid, "");
    EXPECT_EQ(probe.result->warehouse.name, "");
    EXPECT_TRUE(probe.result->isNow);
}

class SelectWarehouseDropdownTest : public SelectWarehouseTest {
protected:
    SelectWarehouseWithAccessDropdown* placeDropdown(SelectWarehouseWithAccessDropdownOptions o)
    {
        showWindow();
        auto* column = new QVBoxLayout(&window);
        auto* field = new SelectWarehouseWithAccessDropdown(repositories().warehouses, std::move(o));
        field->setFixedWidth(420);
        column->addWidget(field, 0, Qt::AlignTop | Qt::AlignLeft);
        test::pumpEvents(20);
        return field;
    }
    static QStringList labelsOf(GlobalDropDownButtonBase* field)
    {
        QStringList out;
        for (int i = 0; i < field->listCount(); ++i)
            out << field->listLabel(i);
        return out;
    }
};

TEST_F(SelectWarehouseDropdownTest, ListsTheAccessibleWarehousesWithoutStockAndChoosesByKeys)
{
    client->script("GET", kPickerAccessPath, 200, pickerFixture("access_deliver.json"));
    std::optional<WarehouseStockDetails> chosen;
    int calls = 0;
    auto* dropdown = placeDropdown({.storeUid = QStringLiteral("store-s"),
                                    .accessRole = WarehouseAccessRoleENUM::receive,
                                    .onChanged =
                                        [&](const std::optional<WarehouseStockDetails>& row) {
                                            chosen = row;
                                            ++calls;
                                        },
                                    .selectedWarehouseUid = QStringLiteral("wh-default")});
    ASSERT_TRUE(test::pumpUntil([&] { return dropdown->showsWarehouses(); }));
    GlobalDropDownButtonBase* field = dropdown->field();
    EXPECT_EQ(labelsOf(field), (QStringList{"Butikk", "Bakrom", "Retur", "Bryggen - Lager", "Sentral - Sentrallager"}));
    EXPECT_EQ(field->face()->shownText(), "Butikk");
    EXPECT_EQ(field->face()->state().label, "Select warehouse *");
    EXPECT_EQ(field->listSuffix(0), nullptr) << "no product, no stock figures";
    EXPECT_FALSE(field->settings().disabled);
    ASSERT_EQ(client->sent.size(), 1) << "the access list only";
    EXPECT_EQ(roleSent(0), "RECEIVE");

    field->face()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return field->isMenuOpen() && field->menu(); }));
    test::pumpEvents(150);
    test::screenshot(&window, "select_warehouse_dropdown_menu");
    // The search field has the focus (five items): the first arrow moves into the rows.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !field->isMenuOpen(); }));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->warehouseUid, "wh-return");
    EXPECT_EQ(field->face()->shownText(), "Retur");
}

TEST_F(SelectWarehouseDropdownTest, AFailedReadLeavesTheEmptyRequiredField)
{
    client->script("GET", kPickerAccessPath, 403, R"({"code":"ErrForbidden","message":"No access to the warehouses"})");
    auto* dropdown = placeDropdown({.storeUid = QStringLiteral("store-s")});
    test::pumpUntil([&] { return dropdown->cubit().state().warehouseStockListDeviceStore.isError(); });
    EXPECT_EQ(dropdown->cubit().state().warehouseStockListDeviceStore.error, "No access to the warehouses");
    EXPECT_FALSE(dropdown->showsWarehouses());
    EXPECT_EQ(dropdown->field()->listCount(), 0);
    EXPECT_EQ(dropdown->field()->face()->state().label, "Select warehouse *");
    EXPECT_FALSE(dropdown->field()->settings().disabled);
    EXPECT_EQ(roleSent(0), "DELIVER");
}

} // namespace
