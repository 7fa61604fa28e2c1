// The order filter sheet with real clicks: its sections per preset, the deviations panel, "Only
// show mine", Reset with its focus, a failed product-group read and the variant product picker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/tenant_repository.h"
#include "features/filter/filter_list_items.h"
#include "features/filter/single_filter_list_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_filter_dialog.h"
#include "features/products/search/order_product_filter.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "order_search_test_support.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"

using namespace tallyra;

namespace {

// No rows but a total of 42, so the count on the submit button can come only from the paging and
// not from the number of items.
const QByteArray kFilterDialogNoOrders = R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":42}})";

QByteArray filterDialogStore(const char* uid, const char* name)
{
    // The wire fixture fills the remaining fields; only the uid, the name and the organization are
    // set here. The uid has to match the one in the fixture's own list, which the presets are
    // built with.
    api::Json store = test::loadWireFixture("tenant", "store.json");
    store["storeUid"] = uid;
    store["name"] = name;
    store["organizationUid"] = "org-own";
    return QByteArray::fromStdString(test::onePage(api::Json::array({store})).dump());
}

QByteArray filterDialogUsers()
{
    // Only the uid and the names differ between the users; the other fields are the same fixed
    // values for both.
    auto user = [](const char* uid, const char* first, const char* last) {
        return api::Json{{"createdAt", "2026-01-01T00:00:00Z"},
                         {"displayName", std::string(first) + " " + last},
                         {"email", ""},
                         {"externalId", ""},
                         {"firstname", first},
                         {"lastAccessed", "2026-01-01T00:00:00Z"},
                         {"lastModifiedAt", "2026-01-01T00:00:00Z"},
                         {"lastname", last},
                         {"mobile", ""},
                         {"pinLocked", false},
                         {"tenantUid", "tenant-demo"},
                         {"tenantName", "Demo Sport AS"},
                         {"tenantUserUid", uid},
                         {"userCode", "1001"},
                         {"languageCode", "nb"},
                         {"permissions", api::Json::object()}};
    };
    // user-me is also the signed-in user of SetUp, and user-ola is the other seller in the test of
    // the only-mine box.
    return QByteArray::fromStdString(
        test::onePage(api::Json::array({user("user-me", "Kari", "Nordmann"), user("user-ola", "Ola", "Hansen")}))
            .dump());
}

// A product search the test answers by hand: it keeps each request and completes when closed.
struct FakeProductSearches {
    // One opened search: what the picker asked for, and the completer that ends it.
    struct Shown {
        OrderProductSearchRequest request;
        Completer<std::optional<Product>> closed;
    };
    // Shared pointers keep an entry valid for both the waiting coroutine and the test while the
    // list grows. Finished searches stay in the list, so a test can still look at the first one
    // after the second has opened.
    QList<std::shared_ptr<Shown>> shown;

    // Static, with all it needs as parameters, because parameters live in the coroutine frame. A
    // lambda coroutine would reach its captures through the lambda object, which may be gone when
    // it resumes.
    static QCoro::Task<std::optional<Product>> show(FakeProductSearches* self, OrderProductSearchRequest request)
    {
        auto s = std::make_shared<Shown>();
        s->request = std::move(request);
        self->shown.append(s);
        // Waits here until the test completes the entry, as an open dialog waits for its user.
        co_return co_await s->closed;
    }
    OrderProductSearchOpener opener()
    {
        // A plain lambda that only starts the coroutine. It captures this object, so the object
        // must outlive every use of the opener.
        return [this](QWidget*, OrderProductSearchRequest request) { return show(this, std::move(request)); };
    }
    // The row action of the latest search on that product.
    void select(const Product& p)
    {
        // Needs at least one search shown. The latest one is meant, so after a main product has
        // led to a second search, the same call answers the variant search.
        auto s = shown.last();
        // The picker gets the product together with a way to close the search, and decides itself
        // when to close it and with which result.
        s->request.onSelect(p, [s](std::optional<Product> v) { s->closed.complete(v); });
    }
};

// Opens the real filter sheet over a real cubit and repositories, with a recording client below
// them. Clicks go through the widgets, and results are read both from the cubit's filter and from
// what the sheet shows. openWith has to come first in each test, since the cubit and the sheet do
// not exist before it.
class OrderSearchFilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The product section asks the registered picker; here it runs on the hand-answered searches.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        // The picker's own logic runs as usual; only the search dialogs and the product info it
        // would open are replaced, the latter by a list of uids.
        openers.onSelectProductFilter = [this](QWidget* context) {
            return onSelectProductFilter(context, searches.opener(),
                                         [this](QWidget*, const QString& uid) { infoShown << uid; });
        };
        TallyraUser me;
        me.username = QStringLiteral("1001");
        TenantUser tu;
        // The uid the only-mine box adds to and takes from the seller filter.
        tu.tenantUserUid = QStringLiteral("user-me");
        me.tenantUser = tu;
        device.user().setUser(me);
        // Answers the order searches; openWith scripts the stores and the users by path.
        client->answer = test::RecordingClient::respond(200, kFilterDialogNoOrders);
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // The sheet works on the cubit, so it is closed before the cubit is.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // Null when a test stopped before openWith had built it.
        if (cubit)
            cubit->close();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    }
    // The preset is built after the device context, as a list builds it.
    void openWith(bool deviations, const std::function<OrderSearchFilter()>& preset,
                  std::optional<QList<OrderOrderStateENUM>> states = {})
    {
        test::useOrderSearchDevice(device, deviations);
        OrderSearchFilter filter = preset();
        // Scripted before the sheet is opened, so the answers are in place when it reads its
        // stores and sellers.
        client->script("GET", "/tenants/tenant-demo/stores", 200, filterDialogStore("store-own", "Storgata"));
        client->script("GET", "/tenants/tenant-demo/users", 200, filterDialogUsers());
        cubit = OrderInfinitePaginationSearchCubit::create(std::move(filter), orders, products,
                                                           QStringLiteral("createdAt"));
        // Loads the first page before the sheet opens, so the total is there for its submit
        // button.
        spawn(cubit->onFetchPage(1));
        test::pumpEvents(10);
        OrderSearchFilterDialogOptions o;
        o.cubit = cubit;
        // The options carry plain pointers to fixture members, which must outlive the sheet.
        o.storeRepository = &stores;
        o.tenantRepository = &tenants;
        o.visibleOrderStates = std::move(states);
        spawn(OrderSearchFilterDialog::open(&window, std::move(o)), QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return dialog() != nullptr; }));
        test::pumpEvents(50);
        // The sheet slides in from the window's left edge within 200 ms.
        ASSERT_LT(dialog()->frame()->mapTo(&window, QPoint(0, 0)).x(), 0);
        // The whole slide time, after which the sheet stands at its final place and can be
        // clicked.
        vc->advance(200);
        test::pumpEvents(10);
        ASSERT_EQ(dialog()->frame()->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
    }
    // Only on open layers: a closed dialog is deleted later and would be found first.
    OrderSearchFilterDialog* dialog() const { return named<OrderSearchFilterDialog>(QString()); }
    // Finds a widget by type and name on the layers that are still open. A null name leaves the
    // choice to the type alone, which is how dialog() uses it.
    template <class W = QWidget>
    W* named(const QString& name) const
    {
        const QList<DialogLayer*> layers = DialogHost::of(&window)->layers();
        // From the topmost layer down, so a dialog over the sheet is searched before the sheet
        // itself.
        for (auto it = layers.crbegin(); it != layers.crend(); ++it)
            if (!(*it)->isFinished())
                if (W* w = (*it)->findChild<W*>(name))
                    return w;
        return nullptr;
    }
    // Null when the sheet has no such box, which click reports as a failure.
    GlobalCheckboxListTileWidget* box(const QString& name) const { return named<GlobalCheckboxListTileWidget>(name); }
    void click(GlobalCheckboxListTileWidget* b)
    {
        ASSERT_NE(b, nullptr);
        // The sheet's entries scroll, and a row outside the visible part is brought into view
        // before it is clicked.
        if (auto* scroll = named<QScrollArea>("globalFilterDialogEntries")) {
            scroll->ensureWidgetVisible(b->row());
            test::pumpEvents(5);
        }
        // The click lands on the row of the tile, as a user may hit the label and not just the
        // box.
        QTest::mouseClick(b->row(), Qt::LeftButton);
        test::pumpEvents(10);
    }
    QStringList boxNamesIn(const QString& column) const
    {
        QStringList out;
        // Needs the section to exist. The names come in the order of the child widgets, so
        // comparisons check the sequence as well.
        for (auto* b : named(column)->findChildren<GlobalCheckboxListTileWidget*>())
            out << b->objectName();
        return out;
    }
    // The filter as the cubit holds it: it proves that a click got through, while the boxes show
    // only what the sheet draws.
    const OrderSearchFilter& filter() const { return cubit->state().filter; }
    bool focusInside(QWidget* w) const
    {
        QWidget* f = QApplication::focusWidget();
        // isAncestorOf is false for the widget itself, hence the separate comparison. A missing
        // widget or no focus at all counts as false.
        return w && f && (f == w || w->isAncestorOf(f));
    }

    // Construction follows this order and destruction reverses it: the client comes before the
    // API, the API before the repositories, and the cubit, declared after the repositories it
    // uses, goes before them.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api = test::coreApiOver(client);
    OrderRepository orders{api};
    ProductRepository products{api};
    StoreRepository stores{api};
    TenantRepository tenants{api};
    FeatureDialogOpeners openers;
    FakeProductSearches searches;
    QStringList infoShown;
    QWidget window;
    std::shared_ptr<OrderInfinitePaginationSearchCubit> cubit;
    // The store every preset is limited to, the same uid that openWith's store answer carries.
    const QList<QString> own{QStringLiteral("store-own")};
};

TEST_F(OrderSearchFilterDialogTest, TheConfirmedListOffersOnlyOpenAndConfirmed)
{
    // The list of visible states limits the boxes offered, while the preset decides which of them
    // start ticked.
    openWith(
        false, [this] { return OrderSearchFilter::confirmedOrders(own); },
        QList{OrderOrderStateENUM::open, OrderOrderStateENUM::confirmed});
    EXPECT_EQ(boxNamesIn("orderFilterOrderStates"),
              QStringList({"orderFilterOrderStates-open", "orderFilterOrderStates-confirmed"}));
    EXPECT_EQ(boxNamesIn("orderFilterTypes"), QStringList({"orderFilterTypes-offer", "orderFilterTypes-order"}));
    EXPECT_EQ(named("orderFilterSettledAt"), nullptr) << "the preset hides the paid date";
    EXPECT_EQ(named("orderDeviationsFilter"), nullptr);
    EXPECT_TRUE(box("orderFilterOrderStates-confirmed")->value().value_or(false));
    EXPECT_TRUE(focusInside(named("orderFilterCreatedAt"))) << "Date created takes the focus";

    click(box("orderFilterOrderStates-open"));
    // A newly ticked state is added at the end: the preset's confirmed comes first and open
    // second, although the sheet shows them the other way round.
    EXPECT_EQ(filter().orderStates.value, (QList{OrderOrderStateENUM::confirmed, OrderOrderStateENUM::open}));
    EXPECT_TRUE(box("orderFilterOrderStates-open")->value().value_or(false)) << "the sheet shows the change";
    // The total of the search answer, which held no items.
    EXPECT_EQ(dialog()->frame()->submitText(), "View (42)");
}

TEST_F(OrderSearchFilterDialogTest, SettledOrdersSheet)
{
    openWith(true, [this] { return OrderSearchFilter::settledOrders(own); });
    // The sections the settled preset leaves visible; the two checks below name sections it hides.
    for (const char* name :
         {"orderFilterCreatedAt", "orderFilterSettledAt", "orderFilterStores", "orderFilterSellers",
          "orderFilterPayment", "orderFilterCanceledColumn", "orderFilterProduct", "orderDeviationsFilter"})
        EXPECT_NE(named(name), nullptr) << name;
    EXPECT_EQ(named("orderFilterProductGroups"), nullptr);
    EXPECT_EQ(named("orderFilterOrderStates"), nullptr);
    auto* deviations = named<OrderDeviationsFilterListItem>("orderDeviationsFilter");
    ASSERT_NE(deviations, nullptr);
    EXPECT_FALSE(deviations->isExpanded()) << "closed while the switch is off";
    // Opens the panel by its header, which works although the switch is still off.
    QTest::mouseClick(deviations->header()->row(), Qt::LeftButton);
    test::pumpEvents(50);
    // Time for the panel to finish opening before its boxes are used.
    vc->advance(300);
    EXPECT_TRUE(deviations->isExpanded());
    ASSERT_EQ(deviations->typeBoxes().size(), 8);
    for (auto* t : deviations->typeBoxes())
        EXPECT_FALSE(t->row()->isEnabled()) << "types wait for the switch";
    // The switch sets the filter and makes the types clickable in one step.
    click(deviations->switchBox());
    EXPECT_TRUE(filter().onlyShowWithDeviations.value);
    EXPECT_TRUE(deviations->typeBoxes().first()->row()->isEnabled());
    // Index 4 is the missing-stock type, as the next check shows; a change in the order of the
    // types breaks this line.
    click(deviations->typeBoxes().at(4));
    EXPECT_EQ(filter().deviationTypes.value, QList{OrderDeviationTypeENUM::stockIsMissing});
    EXPECT_NE(deviations->header()->bubble(), nullptr);
    // Switching off has to clear the chosen type too, in the filter as well as in its box;
    // otherwise it would come back unseen when the switch is turned on again.
    click(deviations->switchBox());
    EXPECT_TRUE(filter().deviationTypes.value.isEmpty()) << "switching off clears the types";
    EXPECT_FALSE(deviations->typeBoxes().at(4)->value().value_or(true));
    // On again so that the screenshot shows the types enabled, and the height is measured with the
    // panel open.
    click(deviations->switchBox());
    test::pumpEvents(30);
    test::screenshot(dialog()->frame(), QStringLiteral("order_filter_settled"));
    // Even with the deviations panel open the sheet may not grow past the window, which is 720
    // high.
    EXPECT_LE(dialog()->frame()->height(), 720);
}

TEST_F(OrderSearchFilterDialogTest, TheDeviationListShowsItsTypesOnlyWithTheExtension)
{
    openWith(false, [this] { return OrderSearchFilter::deviationsList(own); });
    EXPECT_EQ(named("orderDeviationsFilter"), nullptr) << "switch hidden and on, types hidden";
    // Becomes null when the sheet is destroyed, which tells a deleted sheet from one that is
    // merely closed.
    QPointer<OrderSearchFilterDialog> first = dialog();
    DialogHost::of(&window)->closeAll();
    test::pumpUntil([&] {
        // The closed sheet is deleted later, so its deletion is delivered by hand while waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    });
    // openWith puts a new cubit in the member and TearDown closes only that one, so the first is
    // closed here.
    cubit->close();

    // The same preset again, so what differs from the first sheet comes from the extension alone.
    openWith(true, [this] { return OrderSearchFilter::deviationsList(own); });
    auto* deviations = named<OrderDeviationsFilterListItem>("orderDeviationsFilter");
    ASSERT_NE(deviations, nullptr);
    EXPECT_EQ(deviations->switchBox(), nullptr) << "only the types";
    EXPECT_TRUE(deviations->isExpanded()) << "open: the hidden switch is on";
    ASSERT_EQ(deviations->typeBoxes().size(), 8);
    EXPECT_TRUE(deviations->typeBoxes().first()->row()->isEnabled());
    // Works at once, with no switch to turn on first, because the preset already has it on.
    click(deviations->typeBoxes().first());
    EXPECT_EQ(filter().deviationTypes.value, QList{OrderDeviationTypeENUM::deliveryDateLate});
    test::pumpEvents(30);
    test::screenshot(dialog()->frame(), QStringLiteral("order_filter_deviations"));
}

TEST_F(OrderSearchFilterDialogTest, OnlyShowMineWithTheUserAndAnotherSeller)
{
    // The box is ticked only when the signed-in user is the one seller chosen. The test goes
    // through no seller, user-me, user-me with user-ola, and user-ola alone; only the second ticks
    // it.
    openWith(false, [this] { return OrderSearchFilter::confirmedOrders(own); });
    auto* mine = box("orderFilterOnlyMine");
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->value().value_or(true));
    click(mine);
    EXPECT_EQ(filter().tenantUserUids.value, QList<QString>{"user-me"});
    EXPECT_TRUE(mine->value().value_or(false));
    // Set through the cubit and not by clicking sellers, so this also checks that the box follows
    // a change made elsewhere.
    cubit->onTenantUserFilterChanged({QStringLiteral("user-me"), QStringLiteral("user-ola")});
    test::pumpEvents(10);
    EXPECT_FALSE(mine->value().value_or(true)) << "two sellers are not only mine";
    // The box is unticked here, yet the click removes the signed-in user: what counts is whether
    // user-me is among the sellers, not what the box shows.
    click(mine);
    EXPECT_EQ(filter().tenantUserUids.value, QList<QString>{"user-ola"}) << "the signed-in user goes, the other stays";
    EXPECT_FALSE(mine->value().value_or(true));
}

TEST_F(OrderSearchFilterDialogTest, ResetRestoresTheCreatedAtPresetAndRefocusesDateCreated)
{
    // A created date is added to the preset because a reset to an empty filter, or one that loses
    // the date, would otherwise be harder to tell from the right result.
    const OrderSearchFilter preset =
        OrderSearchFilter::settledOrders(own).copyWith({.createdAt = Wrapped<DateRange>{DateRange::today()}});
    openWith(false, [preset] { return preset; });
    // Two changes of different kinds, a replaced date and a toggled box, so the reset has to undo
    // both.
    cubit->onCreatedAtFilterChanged(toDateRange(DateRangeIntervalTypeENUM::previousWeek));
    cubit->onToggleOnlyShowUnpaidOrders();
    test::pumpEvents(10);
    // Moves the focus away from the created date, where it starts. The check below confirms it, as
    // otherwise the last check could pass without the reset doing anything.
    box("orderFilterUnpaid")->row()->setFocus();
    ASSERT_FALSE(focusInside(named("orderFilterCreatedAt")));
    QTest::mouseClick(named<GlobalButton>("globalFilterDialogReset"), Qt::LeftButton);
    test::pumpEvents(30);
    // Compares the whole filter, so a field the reset left changed is noticed even if no box shows
    // it.
    EXPECT_TRUE(filter() == preset) << "the preset, not an empty filter";
    EXPECT_EQ(filter().createdAt.value.value->type, DateRangeIntervalTypeENUM::today);
    EXPECT_FALSE(box("orderFilterUnpaid")->value().value_or(true));
    EXPECT_TRUE(focusInside(named("orderFilterCreatedAt"))) << "Date created has the focus again";
}

TEST_F(OrderSearchFilterDialogTest, AFailedProductGroupReadLeavesTheRestWorking)
{
    // Scripted before openWith, so the failure is already in place when the sheet reads its
    // groups.
    client->script("GET", "/tenants/tenant-demo/product-groups", 500,
                   R"({"code":"ErrInternal","message":"Groups are down"})");
    openWith(false, [this] { return OrderSearchFilter::soldNotDelivered(own); });
    ASSERT_TRUE(test::pumpUntil([&] { return named("orderFilterProductGroupsError") != nullptr; }));
    // Gathers all the labels of the error, so the test depends on the text and not on which label
    // holds it.
    QStringList texts;
    for (auto* l : named("orderFilterProductGroupsError")->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Unable to get product groups")) << texts.join(" | ").toStdString();
    // A click in another section still reaches the filter, so the failed read stays within its
    // own.
    click(box("orderFilterStockStatuses-notInStock"));
    EXPECT_EQ(filter().stockStatuses.value, QList{OrderStockStatusENUM::notInStock});
}

TEST_F(OrderSearchFilterDialogTest, AChosenVariantLandsInTheFilter)
{
    openWith(false, [this] { return OrderSearchFilter::confirmedOrders(own); });
    auto* entry = named<SingleProductFilterListItem>("orderFilterProduct");
    ASSERT_NE(entry, nullptr);
    // Clicking an open panel would close it, so the header is clicked only when needed.
    if (!entry->isExpanded())
        QTest::mouseClick(entry->header()->row(), Qt::LeftButton);
    vc->advance(300);
    test::pumpEvents(20);
    ASSERT_NE(entry->selectButton(), nullptr);
    QTest::mouseClick(entry->selectButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return searches.shown.size() == 1; }));
    EXPECT_EQ(searches.shown[0]->request.title, "Select product");
    // The first search uses the general product filter of the order search; the second below is
    // narrowed to the variants.
    EXPECT_TRUE(searches.shown[0]->request.filter == ProductSearchFilter::orderSearchFilter());

    Product bike;
    bike.productUid = QStringLiteral("bike");
    bike.name = QStringLiteral("Terrengsykkel");
    // Having variants is what makes the picker ask a second time instead of taking this product.
    bike.variantProductUids = {QStringLiteral("bike-s"), QStringLiteral("bike-m")};
    // Showing a product only opens its info: the search stays open and can still be answered
    // below.
    searches.shown[0]->request.onShow(bike);
    EXPECT_EQ(infoShown, QStringList{"bike"});
    // Answers the first search with the main product, which opens the variant search and puts
    // nothing in the filter yet.
    searches.select(bike);
    ASSERT_TRUE(test::pumpUntil([&] { return searches.shown.size() == 2; }));
    // A reference into the entry, which stays valid because the list keeps it by shared pointer.
    const auto& variants = searches.shown[1]->request;
    EXPECT_EQ(variants.title, "Select variant");
    EXPECT_EQ(variants.dialogWidth, 1000);
    EXPECT_EQ(variants.dialogHeightShare, 0.6);
    // Only bike-s and bike-m may be offered, the uids taken from the chosen main product.
    EXPECT_TRUE(variants.filter == ProductSearchFilter::orderSearchFilterVariants(bike.variantProductUids));

    Product medium;
    medium.productUid = QStringLiteral("bike-m");
    medium.name = QStringLiteral("Terrengsykkel M");
    medium.variantParentProductUid = bike.productUid;
    // The latest search is now the variant search, so this click answers the second question.
    searches.select(medium);
    ASSERT_TRUE(test::pumpUntil([&] { return !filter().products.value.isEmpty(); }));
    EXPECT_EQ(filter().products.value, QList{medium}) << "the variant, not its main product";
    // The test itself answered only the variant search last; the first one has to be ended as
    // well, or its dialog would stay open behind the sheet.
    EXPECT_TRUE(searches.shown[0]->closed.isCompleted()) << "both searches closed";
}

TEST_F(OrderSearchFilterDialogTest, TheProductGroupTreeTicksASubtreeAndHalfTicksItsParents)
{
    // A group tree in which pg-bikes holds pg-mtb, and pg-mtb holds pg-hardtail and pg-full.
    // Scripted before the sheet opens, since it reads the groups then.
    client->script("GET", "/tenants/tenant-demo/product-groups", 200,
                   test::fixtureAnswer("products", "product_group_tree_page.json"));
    openWith(false, [this] { return OrderSearchFilter::soldNotDelivered(own); });
    ProductGroupFilterWidget* tree = nullptr;
    // The condition also stores the tree it finds, so the pointer is set as soon as the wait
    // succeeds.
    ASSERT_TRUE(
        test::pumpUntil([&] { return (tree = named<ProductGroupFilterWidget>("orderFilterProductGroupTree")); }));
    EXPECT_EQ(named("orderFilterProductGroupsError"), nullptr);
    // Looked up anew on each call, because tiles appear while groups are expanded; null for a
    // group that is not shown.
    auto groupTile = [&](const char* uid) {
        return tree->findChild<GlobalCheckboxListTileWidget*>(QString::fromLatin1(uid));
    };
    // The groups of the latest order search sent after the first of them.
    auto sentGroupUids = [&](qsizetype from) {
        // Runs backwards from the newest request and stops at the given index. Requests without a
        // body or without groups are passed over, and an empty array means no such search was
        // sent.
        for (qsizetype i = client->sent.size() - 1; i >= from; --i)
            if (const auto body = client->sent.at(i).bodyText())
                if (QJsonDocument::fromJson(body->toUtf8()).object().contains("productGroupUids"))
                    return QJsonDocument::fromJson(body->toUtf8()).object().value("productGroupUids").toArray();
        return QJsonArray{};
    };
    auto expandGroup = [&](const char* uid) {
        // The expand button sits beside the tile and not in it, so it is sought from the tile's
        // parent.
        QTest::mouseClick(groupTile(uid)->parentWidget()->findChild<QToolButton*>("productGroupExpand"),
                          Qt::LeftButton);
    };
    // The tree starts closed; its top-level tiles can be reached only after the header has been
    // clicked.
    QTest::mouseClick(tree->header()->row(), Qt::LeftButton);
    ASSERT_TRUE(
        test::pumpUntil([&] { return tree->cubit().state().expandedGroups.contains(kProductGroupListExpandedKey); }));
    vc->advance(300);
    ASSERT_NE(groupTile("pg-bikes"), nullptr);
    // One level at a time: the tile of a child group is waited for before the next expand button
    // is sought.
    expandGroup("pg-bikes");
    ASSERT_TRUE(test::pumpUntil([&] { return groupTile("pg-mtb") != nullptr; }));
    expandGroup("pg-mtb");
    ASSERT_TRUE(test::pumpUntil([&] { return groupTile("pg-hardtail") != nullptr; }));

    // Marks where the requests of the clicks begin, so the searches made while opening are
    // ignored.
    const qsizetype sentBefore = client->sent.size();
    click(groupTile("pg-hardtail"));
    ASSERT_TRUE(test::pumpUntil([&] { return filter().productGroups.value.size() == 1; }));
    EXPECT_EQ(filter().productGroups.value.first().productGroupUid, "pg-hardtail");
    // A box has three values: true is ticked, false is not, and no value is half ticked, shown by
    // a group of which only a part is chosen.
    EXPECT_EQ(groupTile("pg-hardtail")->value(), true);
    EXPECT_EQ(groupTile("pg-mtb")->value(), std::nullopt) << "half ticked";
    EXPECT_EQ(groupTile("pg-bikes")->value(), std::nullopt) << "half ticked";
    ASSERT_NE(tree->header()->bubble(), nullptr);
    // The bubble counts the chosen groups; the two half-ticked parents are not counted.
    EXPECT_EQ(tree->header()->bubble()->text(), "1");
    // The clock stands still unless it is moved, so a search held back by a timer would not go out
    // without this.
    vc->advance(300);
    ASSERT_TRUE(test::pumpUntil([&] { return sentGroupUids(sentBefore) == QJsonArray{"pg-hardtail"}; }))
        << "the search asks for the ticked group";

    // The other child completes the middle group, which goes to the search alone.
    click(groupTile("pg-full"));
    // The tile is checked for null on each round before its value is read, so the wait also holds
    // if the tiles are replaced meanwhile.
    ASSERT_TRUE(test::pumpUntil([&] { return groupTile("pg-mtb") && groupTile("pg-mtb")->value() == true; }));
    EXPECT_EQ(groupTile("pg-bikes")->value(), std::nullopt) << "the city bikes are not chosen";
    // The newest search counts, so the earlier one for pg-hardtail does not get in the way. With
    // pg-hardtail and pg-full both ticked, the request names their parent pg-mtb and neither
    // child.
    vc->advance(300);
    ASSERT_TRUE(test::pumpUntil([&] { return sentGroupUids(sentBefore) == QJsonArray{"pg-mtb"}; }))
        << "only the top-most chosen group is sent";
}

} // namespace
