#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/store_repository.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/notifications/search/notification_search_view.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/notifications/notification_list_item_body.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

DeviceInfo notificationSearchDevice()
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-n");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.tenantInfo.countryCode = QStringLiteral("NO");
    info.storeInfo.storeUid = QStringLiteral("store-n");
    info.storeInfo.organizationUid = QStringLiteral("organization-n");
    info.storeInfo.name = QStringLiteral("Storgata");
    return info;
}

NotificationListResponse notificationFixturePage()
{
    return NotificationListResponse::fromTallyraCore(
        api::NotificationListResponse::fromJson(loadWireFixture("notifications", "notifications_page.json")));
}

// The body as sent, without the keys the wire record writes as null (no filter).
api::Json notificationBodyWithoutNulls(const api::Json& body)
{
    api::Json out = api::Json::object();
    for (auto it = body.begin(); it != body.end(); ++it)
        if (!it.value().is_null())
            out[it.key()] = it.value();
    return out;
}

// Answers every search with the fixture page and keeps what was asked.
struct FakeNotificationSearch {
    QList<api::Json> bodies;
    QList<qint64> pages;
    QList<std::optional<QString>> sortKeys;
    QStringList tenants;

    SearchNotificationsFn fn()
    {
        return [this](NotificationSearchSchema search, qint64 page, std::optional<QString> sortBy,
                      QString tenant) -> QCoro::Task<NotificationListResponse> {
            bodies.append(notificationBodyWithoutNulls(search.toTallyraCore().toJson()));
            pages.append(page);
            sortKeys.append(sortBy);
            tenants.append(tenant);
            co_return notificationFixturePage();
        };
    }
};

Customer notificationTestCustomer()
{
    Customer c;
    c.customerUid = QStringLiteral("cust-n");
    c.displayName = QStringLiteral("Ingrid Solberg");
    return c;
}

class NotificationSearchCubitTest : public ::testing::Test {
protected:
    void SetUp() override { runTask(device.device().setDeviceInfo(notificationSearchDevice())); }
    std::shared_ptr<NotificationInfinitePaginationSearchCubit> make(NotificationSearchFilter filter)
    {
        cubit = NotificationInfinitePaginationSearchCubit::create(std::move(filter), QString(), search.fn());
        return cubit;
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
    api::Json expected(const char* name) const
    {
        return loadWireFixture("notifications", "search_requests.json").at(name);
    }

    ScopedVirtualClock clock;
    TestDeviceContext device;
    FakeNotificationSearch search;
    std::shared_ptr<NotificationInfinitePaginationSearchCubit> cubit;
};

TEST_F(NotificationSearchCubitTest, EachPresetSendsItsBodyWithTheStoresOrganisation)
{
    struct PresetCase {
        const char* name;
        NotificationSearchFilter filter;
        int activeFilters;
    };
    const QList<PresetCase> presetCases = {
        {"general", NotificationSearchFilter::general(), 1},
        {"individualCustomer", NotificationSearchFilter::individualCustomer(notificationTestCustomer()), 0},
        {"order", NotificationSearchFilter::order(QStringLiteral("order-n")), 0},
        {"purchaseOrder", NotificationSearchFilter::purchaseOrder(QStringLiteral("po-n")), 0},
    };
    for (const PresetCase& c : presetCases) {
        SCOPED_TRACE(c.name);
        search.bodies.clear();
        make(c.filter);
        runTask(cubit->onFetchFirstPage());
        ASSERT_EQ(search.bodies.size(), 1);
        expectSameJson(search.bodies.first(), expected(c.name));
        EXPECT_EQ(search.pages.last(), 1);
        EXPECT_EQ(search.sortKeys.last(), QStringLiteral("createdAt"));
        EXPECT_EQ(search.tenants.last(), QStringLiteral("tenant-n"));
        EXPECT_EQ(cubit->state().filter.activeCount(), c.activeFilters);
        EXPECT_EQ(cubit->state().result.allItems.size(), 3);
        cubit->close();
    }
}

TEST_F(NotificationSearchCubitTest, FilterChangesAndTheTextShapeTheNextRequest)
{
    make(NotificationSearchFilter::general());
    cubit->onStoreFilterChanged(std::nullopt);
    cubit->onMessageTypeFilterChanged(MessageTypeENUM::sms);
    clock->advance(200);
    cubit->onQueryChanged(QStringLiteral("  Ingrid "));
    clock->advance(200);
    ASSERT_TRUE(pumpUntil([this] { return !search.bodies.isEmpty() && search.bodies.last().contains("query"); }));
    expectSameJson(search.bodies.last(), expected("generalSmsNoStoreWithQuery"));

    // The chosen type again clears it; another type replaces it.
    cubit->onMessageTypeFilterChanged(MessageTypeENUM::sms);
    EXPECT_FALSE(cubit->state().filter.messageType.value.value);
    cubit->onMessageTypeFilterChanged(MessageTypeENUM::email);
    EXPECT_EQ(cubit->state().filter.messageType.value.value, MessageTypeENUM::email);

    cubit->onQueryChanged(QString());
    clock->advance(200);
    cubit->onStoreFilterChanged(QStringLiteral("store-n"));
    cubit->onCustomerFilterChanged(notificationTestCustomer());
    DateRange week;
    week.type = DateRangeIntervalTypeENUM::custom;
    week.start = QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC);
    week.end = QDateTime(QDate(2026, 1, 11), QTime(23, 59, 59, 999), Qt::UTC);
    cubit->onCreatedAtFilterChanged(week);
    clock->advance(200);
    pumpEvents(20);
    expectSameJson(search.bodies.last(), expected("generalEmailCustomerWeek"));
    EXPECT_EQ(cubit->state().filter.activeCount(), 4);

    // Reset goes back to the preset: the device's store, nothing else.
    cubit->onFilterReset();
    EXPECT_TRUE(cubit->state().filter == NotificationSearchFilter::general());
    clock->advance(200);
    pumpEvents(20);
    expectSameJson(search.bodies.last(), expected("general"));
}

TEST_F(NotificationSearchCubitTest, ThePresetsShowWhatTheUserMayChange)
{
    const NotificationSearchFilter general = NotificationSearchFilter::general();
    EXPECT_TRUE(general.messageType.show && general.createdAt.show && general.customer.show && general.storeUid.show);
    const NotificationSearchFilter order = NotificationSearchFilter::order(QStringLiteral("o"));
    EXPECT_FALSE(order.messageType.show || order.customer.show || order.orderUid.show);
    EXPECT_TRUE(order.storeUid.show && order.createdAt.show);
    const NotificationSearchFilter po = NotificationSearchFilter::purchaseOrder(QStringLiteral("p"));
    EXPECT_FALSE(po.messageType.show || po.storeUid.show || po.purchaseOrderUid.show);
    // copyWith keeps the uids and the show flags.
    const NotificationSearchFilter changed =
        po.copyWith(Wrapped<MessageTypeENUM>{}, std::nullopt, std::nullopt, Wrapped<QString>{QStringLiteral("s")});
    EXPECT_EQ(changed.purchaseOrderUid.value.value, QStringLiteral("p"));
    EXPECT_FALSE(changed.messageType.value.value);
    EXPECT_FALSE(changed.storeUid.show);
}

TEST(NotificationRowBody, ShowsPlainTextOnOneLineAndTheTypeOnlyWhenAsked)
{
    const NotificationListResponse page = notificationFixturePage();
    const Notification& email = page.items.at(0);
    const Notification& sms = page.items.at(1);
    EXPECT_EQ(GlobalListItemBodyNotificationWidget::subjectText(email), QStringLiteral("Hjelmen din er klar"));
    EXPECT_EQ(GlobalListItemBodyNotificationWidget::messageText(sms),
              QStringLiteral("Hei Lars! Sykkelen din er ferdig."));
    EXPECT_FALSE(GlobalListItemBodyNotificationWidget::messageText(email).contains(u'<'));

    GlobalListItemBodyNotificationWidget withType(email, true);
    ASSERT_NE(withType.typeChip(), nullptr);
    EXPECT_NE(withType.subjectCell(), nullptr);
    GlobalListItemBodyNotificationWidget plain(sms, false);
    EXPECT_EQ(plain.typeChip(), nullptr);
    EXPECT_EQ(plain.subjectCell(), nullptr);
    EXPECT_EQ(GlobalListItemBodyNotificationWidget::typeLabel(MessageTypeENUM::unknown), QString());
    EXPECT_EQ(GlobalListItemBodyNotificationWidget::typeColors(MessageTypeENUM::sms).second, QColor(0xCC, 0xE0, 0xEB));
    EXPECT_EQ(GlobalListItemBodyNotificationWidget::typeColors(MessageTypeENUM::email).second,
              QColor(0xCC, 0xEA, 0xE5));
}

// ---- Views

class NotificationSearchViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        runTask(device.device().setDeviceInfo(notificationSearchDevice()));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-n");
        device.user().setUser(user);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        delete view;
    }
    NotificationSearchView* show(NotificationSearchFilter filter, bool withFilterButton = true)
    {
        NotificationSearchView::Options o;
        o.filter = std::move(filter);
        if (withFilterButton)
            o.onFilterPressed = [](QWidget* c) { NotificationSearchView::defaultFilterPressed(c); };
        o.searchAutofocus = true;
        o.padding = 20;
        view = new NotificationSearchView({search.fn(), &stores}, o, &window);
        view->setGeometry(0, 0, 1280, 720);
        view->show();
        clock->advance(200);
        pumpUntil([this] { return view->list()->rowWidgets().size() == 3; });
        pumpEvents(40);
        return view;
    }
    QStringList headerTitles() const
    {
        QStringList titles;
        for (auto* l : view->list()->listHeader()->findChildren<QLabel*>(QStringLiteral("notificationHeaderTitle")))
            titles << l->text();
        return titles;
    }
    NotificationSearchFilterDialog* filterDialog() const
    {
        for (auto* d : window.findChildren<NotificationSearchFilterDialog*>())
            if (d->isVisibleTo(&window))
                return d;
        return nullptr;
    }

    ScopedVirtualClock clock;
    TestDeviceContext device;
    FakeNotificationSearch search;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    StoreRepository stores{
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client)};
    QWidget window;
    NotificationSearchView* view = nullptr;
};

TEST_F(NotificationSearchViews, TheGeneralListShowsTheTypeColumnAndARowOpensTheMessage)
{
    show(NotificationSearchFilter::general());
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(headerTitles(),
              (QStringList{l.type(), l.recipient(), l.message(), l.messageStatusColumnTitle(), l.sent()}));
    ASSERT_EQ(view->list()->rowWidgets().size(), 3);
    auto bodies = view->list()->findChildren<GlobalListItemBodyNotificationWidget*>();
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_NE(bodies.first()->typeChip(), nullptr);
    EXPECT_EQ(view->list()->searchRow()->countBubble() != nullptr, true);
    screenshot(&window, QStringLiteral("notification_list_general"));

    auto* row = view->list()->rowWidgets().first()->findChild<GlobalListItem*>(QStringLiteral("notificationRow"));
    ASSERT_NE(row, nullptr);
    row->rowButton()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([this] { return window.findChild<QWidget*>(QStringLiteral("notificationOpenDialog")); }));
}

TEST_F(NotificationSearchViews, ThePurchaseOrderListHasNoTypeColumn)
{
    show(NotificationSearchFilter::purchaseOrder(QStringLiteral("po-n")));
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(headerTitles(), (QStringList{l.recipient(), l.message(), l.messageStatusColumnTitle(), l.sent()}));
    for (auto* body : view->list()->findChildren<GlobalListItemBodyNotificationWidget*>())
        EXPECT_EQ(body->typeChip(), nullptr);
}

TEST_F(NotificationSearchViews, TheFilterDialogOffersTheSectionsOfThePreset)
{
    struct SectionCase {
        const char* name;
        NotificationSearchFilter filter;
        QStringList sections;
    };
    const QList<SectionCase> sectionCases = {
        {"general",
         NotificationSearchFilter::general(),
         {"notificationFilterCreatedAt", "notificationFilterType", "notificationFilterCustomer",
          "notificationFilterStore"}},
        {"order",
         NotificationSearchFilter::order(QStringLiteral("o")),
         {"notificationFilterCreatedAt", "notificationFilterStore"}},
        {"purchaseOrder",
         NotificationSearchFilter::purchaseOrder(QStringLiteral("p")),
         {"notificationFilterCreatedAt"}},
        {"customer",
         NotificationSearchFilter::individualCustomer(notificationTestCustomer()),
         {"notificationFilterCreatedAt"}},
    };
    for (const SectionCase& c : sectionCases) {
        SCOPED_TRACE(c.name);
        auto cubit = NotificationInfinitePaginationSearchCubit::create(c.filter, QString(), search.fn());
        NotificationSearchFilterDialog dialog(cubit, &stores);
        EXPECT_EQ(dialog.sectionNames(), c.sections);
        cubit->close();
    }
}

TEST_F(NotificationSearchViews, TheTypeTileTogglesAndResetGoesBackToTheStoreWithTheFocusOnTheDate)
{
    show(NotificationSearchFilter::general());
    view->list()->searchRow()->filterButton()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([this] { return filterDialog() != nullptr; }));
    pumpEvents(300);
    NotificationSearchFilterDialog* dialog = filterDialog();
    auto* email = dialog->findChild<GlobalRadioListTileBase*>(QStringLiteral("notificationFilterType-email"));
    auto* sms = dialog->findChild<GlobalRadioListTileBase*>(QStringLiteral("notificationFilterType-sms"));
    ASSERT_NE(email, nullptr);
    ASSERT_NE(sms, nullptr);
    email->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(view->cubit()->state().filter.messageType.value.value, MessageTypeENUM::email);
    EXPECT_TRUE(email->isSelected());
    email->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_FALSE(view->cubit()->state().filter.messageType.value.value);
    EXPECT_FALSE(email->isSelected());

    view->cubit()->onStoreFilterChanged(std::nullopt);
    email->setFocus();
    tap(Qt::Key_X, Qt::ControlModifier);
    pumpEvents(40);
    EXPECT_TRUE(view->cubit()->state().filter == NotificationSearchFilter::general());
    ASSERT_NE(dialog->createdAtFocusNode()->widget(), nullptr);
    EXPECT_TRUE(dialog->createdAtFocusNode()->hasFocus());
}

} // namespace
