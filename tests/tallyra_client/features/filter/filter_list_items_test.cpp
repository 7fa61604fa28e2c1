/*
 * Builds the entries of the filter panel and checks what they offer and what they report back.
 * Lists of stores and suppliers are loaded through real repositories over a client that replays
 * scripted answers, so the tests cover the request, the paging, the order and the error view
 * together. The fixture supplies a device tied to a tenant, a store and a default warehouse, on
 * which the order of stores and the select-all default rest. Sorting and labelling are also tested
 * on their own, without widgets, and the last test puts several entries into one panel.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/filter/filter_list_items.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qt_warnings.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/date_range_field.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/list_tiles.h"

using namespace tallyra;

namespace {

// The hand-written store record with another uid and name.
QByteArray filterStoreJson(const char* uid, const char* name)
{
    api::Json store = test::loadWireFixture("tenant", "store.json");
    store["storeUid"] = uid;
    store["name"] = name;
    store["organizationUid"] = "org-f";
    return QByteArray::fromStdString(store.dump());
}

QByteArray filterSupplierJson(int n)
{
    // The number is padded to three digits and fills both places marked %1, so 7 gives "Supplier
    // 007" and "sup-007". With the padding, order by name equals order by number up to 999.
    return QStringLiteral(
               R"({"address":"","city":"","contactEmail":"","contactName":"","countryCode":"NO",)"
               R"("createdAt":"2026-01-01T00:00:00Z","email":"","externalId":"","lastModifiedAt":"2026-01-01T00:00:00Z",)"
               R"("name":"Supplier %1","phone":"","postalCode":"","supplierUid":"sup-%1","vatNumber":"",)"
               R"("active":true,"bankInfo":{"accountNumber":"","bankName":"","iban":"","swift":"","giroAccountNumber":""},"fixedDiscountRate":0,)"
               R"("currency":"NOK","freightPercentage":0})")
        .arg(n, 3, 10, QLatin1Char('0'))
        .toUtf8();
}

// The total counts the items of all pages together, not those of this one. The page size in the
// answer is fixed at 100, whatever the request asked for.
QByteArray filterPage(const QList<QByteArray>& items, int page, int total)
{
    QByteArray body = "{\"items\":[";
    // The comma goes before every item but the first, so an empty list still gives valid JSON.
    for (int i = 0; i < items.size(); ++i)
        body += (i ? "," : "") + items.at(i);
    return body + "],\"paging\":{\"pageNumber\":" + QByteArray::number(page)
        + ",\"pageSize\":100,\"totalCount\":" + QByteArray::number(total) + "}}";
}

// The device of store "store-f" (default warehouse "wh-main") of tenant "tenant-f".
class FilterEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-f");
        info.tenantInfo.name = QStringLiteral("Demo");
        info.storeInfo.storeUid = QStringLiteral("store-f");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.organizationUid = QStringLiteral("org-f");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-main");
        // Waits for the device info to be set, so a test body starts with the tenant and store
        // already in place.
        test::runTask(context.device().setDeviceInfo(info));
        client = std::make_shared<test::RecordingClient>();
        api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    }
    // Gives the labels in the order in which the entry lists its choices, which is what the
    // sorting tests compare.
    static QStringList labelsOf(ExpansionListFilterItemBase* entry)
    {
        QStringList out;
        for (int i = 0; i < entry->choiceCount(); ++i)
            out.append(entry->choiceLabel(i));
        return out;
    }

    // Declared first, so the virtual clock is in force before the other members are made and is
    // removed after them.
    ScopedVirtualClock clock;
    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client;
    std::shared_ptr<api::CoreApi> api;
};

TEST(ExpansionListFilterItem, SelectAllNarrowsToTheDefaultOrClearsAndFillsTheChoicesWhileTicked)
{
    KeyRouter::instance().install();
    // Each call of onValuesChanged adds one list, so the size shows how often it fired and the
    // last element what it reported.
    std::vector<QStringList> values;
    QStringList toggled;
    auto options = [&](int active, std::optional<QString> defaultItem) {
        ExpansionListFilterItemOptions<QString> o;
        o.title = QStringLiteral("Shops");
        o.activeCount = active;
        o.items = {QStringLiteral("Storgata"), QStringLiteral("Bryggen")};
        // The count is captured by value because it is a parameter and is gone once the options
        // are returned. The recorders live in the test body, so references to them are fine.
        o.isChecked = [active](const QString& s) { return active > 0 && s == u"Bryggen"; };
        o.onToggle = [&](const QString& s) { toggled.append(s); };
        o.onValuesChanged = [&](const QStringList& keys) { values.push_back(keys); };
        o.itemLabel = [](const QString& s) { return s; };
        // Keys differ from labels on purpose: a result of "storgata" proves that the callback
        // passes keys.
        o.itemKey = [](const QString& s) { return s.toLower(); };
        o.defaultItem = defaultItem;
        return o;
    };
    ExpansionListFilterItem<QString> all(options(0, QStringLiteral("Storgata")));
    // An active count of 0 means that nothing is singled out, and the entry shows this as
    // select-all being ticked.
    EXPECT_TRUE(all.isSelectAllTicked());
    QColor half = ThemeManager::instance().palette().primary;
    half.setAlphaF(0.5);
    for (GlobalCheckboxListTileWidget* box : all.choiceBoxes())
        EXPECT_EQ(box->mark()->fillColor(), half) << "included through select-all";
    all.choiceBoxes().at(1)->row()->click();
    EXPECT_EQ(toggled, QStringList({"Bryggen"})) << "only that choice";
    // Unticking select-all has to leave some choice behind, so it reports the default item alone.
    // The earlier click on a single choice reported nothing here, which is why the list has
    // exactly one element.
    all.selectAllBox()->row()->click();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.back(), QStringList({"storgata"})) << "narrowed to the default";

    // The same click without a default has nothing to narrow to.
    ExpansionListFilterItem<QString> noDefault(options(0, std::nullopt));
    noDefault.selectAllBox()->row()->click();
    EXPECT_EQ(values.back(), QStringList()) << "no default: an empty list";

    // With one active choice, select-all starts unticked and the boxes lose the half-strength fill
    // that marks inclusion through it.
    ExpansionListFilterItem<QString> some(options(1, QStringLiteral("Storgata")));
    EXPECT_FALSE(some.isSelectAllTicked());
    EXPECT_NE(some.choiceBoxes().at(0)->mark()->fillColor(), half);
    // Ticking select-all clears the choice even though a default is given; the default matters
    // only when unticking.
    some.selectAllBox()->row()->click();
    EXPECT_EQ(values.back(), QStringList()) << "an unticked box always clears";
    EXPECT_EQ(some.header()->bubble()->text(), QStringLiteral("1"));
}

TEST(ExpansionListFilterItem, AGroupThatStartsAgainGetsItsHeadingAgain)
{
    ExpansionListFilterItemOptions<QString> o;
    o.title = QStringLiteral("Status");
    // The groups run A, A, B, A and none. A heading is due whenever the group differs from the one
    // before, so A appears twice, and the last item gets none.
    o.items = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1"), QStringLiteral("a3"),
               QStringLiteral("x")};
    o.itemLabel = [](const QString& s) { return s; };
    o.itemKey = [](const QString& s) { return s; };
    o.itemGroup = [](const QString& s) -> std::optional<QString> {
        if (s == u"x")
            return std::nullopt;
        return s.left(1).toUpper();
    };
    ExpansionListFilterItem<QString> entry(o);
    EXPECT_EQ(entry.groupHeadings(), QStringList({"A", "B", "A"}));
}

TEST_F(FilterEntries, StoresComeWithTheDevicesStoreFirstAndSelectAllNarrowsToIt)
{
    // The stores arrive in neither expected order. The device's own store, last in the answer,
    // must move to the front, and the others follow by name, Aker before Bryggen.
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-f/stores"), 200,
                   filterPage({filterStoreJson("store-b", "Bryggen"), filterStoreJson("store-a", "Aker"),
                               filterStoreJson("store-f", "Storgata")},
                              1, 3));
    // The entry is given a plain pointer to the repository, so the repository is declared first
    // and outlives it.
    StoreRepository stores(api);
    std::vector<QStringList> values;
    StoreFilterListItem entry({.repository = &stores,
                               .defaultStoreUid = QStringLiteral("store-f"),
                               .onValuesChanged = [&](const QStringList& v) { values.push_back(v); }});
    ASSERT_TRUE(entry.entry());
    EXPECT_EQ(labelsOf(entry.entry()), QStringList({"Storgata", "Aker", "Bryggen"}));
    entry.entry()->selectAllBox()->row()->click();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.back(), QStringList({"store-f"}));
    // The organization in the query comes from the device's store info, not from anything passed
    // to the entry.
    const QUrlQuery query(client->sent.first().url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sortBy")), QStringLiteral("name"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("storeOrganizationUid")), QStringLiteral("org-f"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("pageSize")), QStringLiteral("50"));
}

TEST_F(FilterEntries, EverySupplierOfEveryPageIsListedAndSelectAllEmptiesTheChoice)
{
    // The first page holds 100 of the 130 suppliers and the second the other 30. The total tells
    // the loader that one page is not enough, and the two scripted answers for the same path are
    // used in the order they were added.
    QList<QByteArray> first, second;
    for (int i = 1; i <= 100; ++i)
        first.append(filterSupplierJson(i));
    for (int i = 101; i <= 130; ++i)
        second.append(filterSupplierJson(i));
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-f/suppliers"), 200,
                   filterPage(first, 1, 130));
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-f/suppliers"), 200,
                   filterPage(second, 2, 130));
    SupplierRepository suppliers(api);
    std::vector<QStringList> values;
    SupplierFilterListItem entry(
        {.repository = &suppliers, .onValuesChanged = [&](const QStringList& v) { values.push_back(v); }});
    ASSERT_TRUE(entry.entry());
    EXPECT_EQ(entry.entry()->choiceCount(), 130);
    // Index 129 is the last choice, so the second page was appended after the first.
    EXPECT_EQ(entry.entry()->choiceLabel(129), QStringLiteral("Supplier 130"));
    // A list that has finished loading must not pull the focus to itself.
    EXPECT_FALSE(entry.entry()->header()->row()->hasFocus());
    entry.entry()->selectAllBox()->row()->click();
    // No default was given, so unticking select-all reports an empty list.
    EXPECT_EQ(values.back(), QStringList());
    EXPECT_TRUE(entry.entry()->isSelectAllTicked()) << "still ticked: the dialog gives no new count";
}

TEST_F(FilterEntries, AFailedListShowsTheErrorViewInPlaceOfTheEntry)
{
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-f/suppliers"), 500,
                   R"({"code":"ErrInternal","message":"down"})");
    SupplierRepository suppliers(api);
    SupplierFilterListItem entry({.repository = &suppliers});
    // No entry is built when loading fails; content() then gives the widget that took its place.
    EXPECT_EQ(entry.entry(), nullptr);
    auto* error = qobject_cast<GlobalErrorWidget*>(entry.content());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->buttons().isEmpty()) << "no retry";
}

TEST(FilterEntryOrder, SellersWithTheSignedInUserFirstAndWarehousesByPlaceDefaultAndName)
{
    auto user = [](const char* uid, const char* name) {
        TenantUser u;
        u.tenantUserUid = QLatin1String(uid);
        u.displayName = QLatin1String(name);
        return u;
    };
    // The user with uid "u-2" is Ola, who comes first despite the alphabet; the rest follow by
    // name.
    QStringList names;
    for (const TenantUser& u : TenantUserFilterListItem::sortedUsers(
             {user("u-1", "Emma"), user("u-2", "Ola"), user("u-3", "Anne"), user("u-4", "Kari")},
             QStringLiteral("u-2")))
        names.append(u.displayName);
    EXPECT_EQ(names, QStringList({"Ola", "Anne", "Emma", "Kari"}));

    auto access = [](const char* store, const char* storeName, const char* uid, const char* name) {
        WarehouseAccess a;
        a.storeUid = QLatin1String(store);
        a.storeName = QLatin1String(storeName);
        a.warehouseUid = QLatin1String(uid);
        a.warehouseName = QLatin1String(name);
        return a;
    };
    // Warehouses of the given store come first, and among them the default one, so "Hovedlager"
    // precedes "Bakrom". Those of other stores follow by store name.
    const QList<WarehouseAccess> sorted = WarehouseFilterListItem::sortedWarehouses(
        {access("store-b", "Bryggen", "wh-b", "Bryggen Lager"), access("store-f", "Storgata", "wh-back", "Bakrom"),
         access("store-f", "Storgata", "wh-main", "Hovedlager"), access("store-a", "Aker", "wh-a", "Aker")},
        QStringLiteral("store-f"), QStringLiteral("wh-main"));
    // A warehouse of the own store is labelled by its name alone. For another store the label is
    // "store - warehouse", with the store's name dropped from the front of the warehouse's:
    // "Bryggen Lager" becomes "Bryggen - Lager". When the two names are equal nothing is dropped,
    // hence "Aker - Aker".
    QStringList labels;
    for (const WarehouseAccess& a : sorted)
        labels.append(WarehouseFilterListItem::warehouseLabel(a, QStringLiteral("store-f")));
    EXPECT_EQ(labels, QStringList({"Hovedlager", "Bakrom", "Aker - Aker", "Bryggen - Lager"}));
}

TEST_F(FilterEntries, ThePeriodEntryIsBuiltAfreshWhenAResetChangesItsType)
{
    // Fixes the local time zone, so that "today" and "this week" do not depend on the machine
    // running the test.
    ScopedLocalTimeZone zone{QTimeZone("Europe/Oslo")};
    // The first build has no field to let go of: nothing is posted to a null receiver.
    test::QtWarningsRecorder warnings;
    // Takes this week's dates but marks them as custom. The type, not the dates, decides whether
    // the field has a from and a to part.
    DateRange custom = toDateRange(DateRangeIntervalTypeENUM::thisWeek);
    custom.type = DateRangeIntervalTypeENUM::custom;
    DateRangeFilterListItem entry(
        {.title = QStringLiteral("Date created"), .intervalTypes = currentAndPastDates, .value = custom});
    // Kept only to compare addresses: after the type changes, the field must be a different
    // object.
    GlobalDateRangeFieldWidget* before = entry.field();
    ASSERT_TRUE(before->fromField());
    entry.setValue(custom);
    EXPECT_EQ(entry.field(), before) << "the same type keeps the field";
    // A custom range has a from field and "today" has none, so the old widget cannot simply take
    // the new value and is replaced.
    entry.setValue(DateRange::today());
    EXPECT_NE(entry.field(), before);
    EXPECT_EQ(entry.field()->fromField(), nullptr);
    EXPECT_EQ(entry.field()->value(), DateRange::today());
    EXPECT_EQ(warnings.unexpected(), QStringList());
}

TEST_F(FilterEntries, AFilterPanelWithCountBubbles)
{
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-f/stores"), 200,
                   filterPage({filterStoreJson("store-b", "Bryggen"), filterStoreJson("store-f", "Storgata")}, 1, 2));
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-f/suppliers"), 200,
                   filterPage({filterSupplierJson(1), filterSupplierJson(2)}, 1, 2));
    StoreRepository stores(api);
    SupplierRepository suppliers(api);
    // Declared after the repositories and so destroyed before them, together with the entries it
    // owns, which were given pointers to those repositories.
    QWidget panel;
    panel.resize(420, 520);
    auto* column = new QVBoxLayout(&panel);
    column->setAlignment(Qt::AlignTop);
    // The checked store is "store-b". The device's own store is listed first, so this one ends up
    // at index 1, where its box is checked below.
    auto* storeEntry = new StoreFilterListItem({.repository = &stores,
                                                .activeCount = 1,
                                                .defaultStoreUid = QStringLiteral("store-f"),
                                                .isChecked = [](const Store& s) { return s.storeUid == u"store-b"; }});
    column->addWidget(storeEntry);
    column->addWidget(new SupplierFilterListItem({.repository = &suppliers, .activeCount = 0}));
    column->addWidget(new DateRangeFilterListItem(
        {.title = QStringLiteral("Date created"), .intervalTypes = currentAndPastDates, .value = DateRange::today()}));
    test::showActive(&panel);
    ASSERT_TRUE(storeEntry->entry());
    QTest::mouseClick(storeEntry->entry()->header()->row(), Qt::LeftButton);
    // The opening of the panel runs on the virtual clock and does not progress by itself; the
    // steps after it let the layout catch up before the height is measured.
    clock->advance(250);
    tallyra::test::settle();
    EXPECT_TRUE(storeEntry->entry()->isExpanded());
    test::pumpEvents(30);
    // The body holds the select-all row and two stores: three rows of at least 40 pixels, so 120
    // or more.
    EXPECT_GE(storeEntry->entry()->panels()->bodyBox(0)->height(), 3 * 40) << "the whole body shows";
    EXPECT_TRUE(storeEntry->entry()->choiceBoxes().at(1)->value().value_or(false));
    test::screenshot(&panel, QStringLiteral("filter-panel-count-bubbles"));
}

} // namespace
