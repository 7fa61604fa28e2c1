#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/async_data.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_order_item.h"
#include "data/models/service/service_order_requests.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_openers.h"
#include "features/products/search/product_search_views.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_price_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_card.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_holder.h"
#include "service/service_order_case/parts/service_order_part_draft.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_parts_e2e {

const QString kPartsE2eCase = QStringLiteral("service-case-detail-1");

// Wraps the dialog's task so that it can be spawned. The coroutine is a member and sets a field
// when the dialog closes, so the object must outlive the task; that is why it is a member of the
// fixture.
struct PartsE2eCaseOpened {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// Shared setup for the parts tests. Besides the user and the device it registers the product
// search and the repositories in AppRoot, because the case dialog opens the search through them
// and is not handed it by the test.
class ServiceCasePartsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<RootRepositories>(&givenRepositories);
        // The openers are filled before they are registered, so whoever finds them in AppRoot
        // finds the product search in them.
        registerProductSearchOpeners(openers);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        h.linkDemoDevice();
        // The product search and the store's default warehouse come from the device.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        // This is the warehouse that the add dialog preselects, and so the one whose stock the
        // tests watch.
        info.storeInfo.defaultWarehouseUid = QStringLiteral("warehouse-demo-1");
        test::runTask(h.device().setDeviceInfo(info));
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        KeyRouter::instance().install();
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        test::settleLayouts();
    }
    // Closes the dialogs and pumps events while all services are still registered, then takes the
    // services out in the reverse order of SetUp. The pointers lead to members of this fixture and
    // must not stay in AppRoot after it.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(50);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<RootRepositories>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Starts the dialog in the background, as its task ends when the case is closed, and returns
    // it once its view exists. EXPECT is used since ASSERT cannot stand in a function that returns
    // a value, so callers check the result for null.
    ServiceOrderCaseDialog* openCase()
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        spawn(opened.run(ServiceOrderCaseDialog::open(&window, r, false, kPartsE2eCase)), QStringLiteral("e2e case"));
        ServiceOrderCaseDialog* dialog = nullptr;
        // The dialog exists before its view does. Waiting for both keeps a test from using
        // caseView() while it is still null.
        EXPECT_TRUE(test::pumpUntil(
            [&] { return (dialog = window.findChild<ServiceOrderCaseDialog*>()) && dialog->caseView(); }, 15000));
        test::settle();
        return dialog;
    }
    // Null when no dialog is open, which pickProduct has to allow for while the search is still on
    // its way.
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Ctrl+Shift+P, the query typed, and the product's row chosen with its add action.
    void pickProduct(ServiceOrderCaseDialog* dialog, const QString& query, const QString& productUid)
    {
        // The shortcut is sent to the focused widget, so the case view takes the focus first.
        dialog->caseView()->setFocus();
        test::pumpEvents(10);
        test::tap(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        StoreProductSearchView* search = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // Looked up anew on each poll, and not accepted until its text field has the
                // focus. Text typed earlier would go to the case dialog underneath.
                search = top() ? top()->findChild<StoreProductSearchView*>() : nullptr;
                return search && search->list()->searchRow()->searchField()->lineEdit()->hasFocus();
            },
            10000));
        test::typeText(query);
        GlobalListItem* row = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // Rows carry the product uid as object name. The search must also have succeeded,
                // so that the row belongs to a finished result and is not exchanged while the test
                // is using it.
                row = search->findChild<GlobalListItem*>(productUid);
                return row && row->isVisible() && search->cubit()->state().status == PaginatedSearchStatus::success;
            },
            10000));
        test::pumpEvents(50);
        test::screenshot(&window, QStringLiteral("e2e_case_parts_search_") + productUid);
        // Ctrl+Return acts on the focused row and adds that product.
        row->rowButton()->setFocus();
        test::tap(Qt::Key_Return, Qt::ControlModifier);
    }
    QList<api::Json> caseLines()
    {
        QList<api::Json> out;
        const api::Json* row = h.standin().store().table(QStringLiteral("serviceOrders")).find(kPartsE2eCase);
        if (row)
            for (const api::Json& item : row->value("items", api::Json::array()))
                out.append(item);
        return out;
    }
    // Picks a product's lines from a fresh copy, so calling it again after a write shows the new
    // state. One product can have several lines, for instance one per serial number.
    QList<api::Json> linesOf(const QString& productUid)
    {
        QList<api::Json> out;
        for (const api::Json& line : caseLines())
            if (line.value("productUid", std::string()) == productUid.toStdString())
                out.append(line);
        return out;
    }
    // The order's total in hundredths, or -1 if the order or the field is missing. Tests take it
    // before a change and compare the difference, so the demo's own total does not matter.
    qint64 grandTotal()
    {
        const api::Json* row = h.standin().store().table(QStringLiteral("serviceOrders")).find(kPartsE2eCase);
        return row ? (*row)["totals"].value("grandTotal", qint64(-1)) : -1;
    }

    // Lifetimes follow the declaration order: the harness precedes the repositories made from its
    // APIs, and these precede the window whose dialogs use them. Destruction runs the other way
    // round.
    TokenRefreshNotifier notifier;
    UserManager users;
    FeatureDialogOpeners openers;
    ClientHarness h{ClientHarness::Options{.tokenTtlSeconds = 3600}};
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Hands out the repositories through a callback that captures the fixture, so it gives the
    // object above at the time of the call and creates none of its own.
    RootRepositories givenRepositories{[this] { return &repositories; }};
    TallyraUser user;
    ServiceOrderCaseStack stack;
    QWidget window;
    PartsE2eCaseOpened opened;
};

} // namespace service_case_parts_e2e

using namespace service_case_parts_e2e;

// Adds two serial-numbered units in one go, by keyboard alone. A quantity of 2 must end as two
// lines with one unit each, since a line holds a single serial number.
TEST_F(ServiceCasePartsEndToEnd, TwoSerialisedUnitsOfAStockPartFromTheShownWarehouseBecomeTwoLines)
{
    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    const qint64 before = grandTotal();
    pickProduct(dialog, QStringLiteral("PowerPack"), QStringLiteral("product-service-serial"));
    ServiceOrderCasePartAddView* add = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (add = window.findChild<ServiceOrderCasePartAddView*>()) != nullptr; }, 10000));
    // The store's default warehouse is preselected, its stock shown.
    EXPECT_EQ(add->cubit()->state().warehouseUid, "warehouse-demo-1");
    // Used as the argument for stockLabel; the uid is the one field the test fills in.
    WarehouseAccess own;
    own.warehouseUid = QStringLiteral("warehouse-demo-1");
    // Stock less what is reserved, as the stand-in holds it.
    const api::Json* stockRow = h.standin()
                                    .store()
                                    .table(QStringLiteral("stock"))
                                    .find(QStringLiteral("product-service-serial/warehouse-demo-1"));
    ASSERT_NE(stockRow, nullptr);
    // What can still be taken, in hundredths. With 300 in stock and 100 reserved it would be 200,
    // which the label shows as \"2 available\".
    const qint64 available =
        stockRow->value("quantityStock", qint64(0)) - stockRow->value("quantityReserved", qint64(0));
    // Without stock the rest of the test would fail in a less telling place, so it stops here.
    ASSERT_GT(available, 0);
    const qint64 stockBefore = stockRow->value("quantityStock", qint64(0));
    const QString shown = QStringLiteral("%1 available").arg(available / 100);
    ASSERT_TRUE(test::pumpUntil([&] { return add->stockLabel({own}) == shown; }, 10000))
        << add->stockLabel({own}).toStdString();
    // The dialog opens with the first serial field focused, ready for a scan or typing.
    EXPECT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == add->serialField(0)->editor(); }));

    // Goes back to the quantity first, as it decides how many serial fields there are: with 2,
    // serialField(1) exists next to serialField(0).
    add->quantityField()->editor()->setFocus();
    test::typeText(QStringLiteral("2"));
    test::tap(Qt::Key_Return);
    // Return leads from the quantity to the first serial and from there to the second. Each wait
    // makes sure the next text lands in the right field.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == add->serialField(0)->editor(); }));
    test::typeText(QStringLiteral("PP500-1001"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == add->serialField(1)->editor(); }));
    test::typeText(QStringLiteral("PP500-1002"));
    test::pumpEvents(20);
    test::screenshot(&window, QStringLiteral("e2e_case_parts_add_serials"));
    // Return in the last serial field submits the whole dialog. It closes after the lines are
    // stored, which the next wait relies on.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCasePartAddView*>() == nullptr; }, 15000));

    const QList<api::Json> lines = linesOf(QStringLiteral("product-service-serial"));
    ASSERT_EQ(lines.size(), 2);
    QStringList serials;
    for (const api::Json& line : lines) {
        serials << QString::fromStdString(line.value("serialNumber", std::string()));
        EXPECT_EQ(line.value("warehouseName", std::string()), "Storgata Lager");
        // One unit per line, not 200 on one of them.
        EXPECT_EQ(line.value("quantity", 0), 100);
        EXPECT_EQ(line.value("price", qint64(0)), 89900);
    }
    // Sorted, so the check does not depend on which unit was stored first.
    serials.sort();
    EXPECT_EQ(serials, (QStringList{"PP500-1001", "PP500-1002"}));
    // Two units at 899.00 each raise the total by 179800.
    EXPECT_EQ(grandTotal(), before + 2 * 89900);
    // Both units left the warehouse's stock; the third is still there.
    stockRow = h.standin()
                   .store()
                   .table(QStringLiteral("stock"))
                   .find(QStringLiteral("product-service-serial/warehouse-demo-1"));
    ASSERT_NE(stockRow, nullptr);
    // Two units are 200 in hundredths. The row was looked up again, because the pointer from
    // before the write need not lead to the current row.
    EXPECT_EQ(stockRow->value("quantityStock", qint64(0)), stockBefore - 200);
    // Serial units are rows of their own, with warehouse, product and serial number joined in the
    // key. A unit that is put on a case loses its row.
    const standin::Table& units = h.standin().store().table(QStringLiteral("serialUnits"));
    EXPECT_FALSE(units.contains(QStringLiteral("warehouse-demo-1|product-service-serial|PP500-1001")));
    EXPECT_FALSE(units.contains(QStringLiteral("warehouse-demo-1|product-service-serial|PP500-1002")));
    EXPECT_TRUE(units.contains(QStringLiteral("warehouse-demo-1|product-service-serial|PP500-1003")));
    // The case dialog read the case again and shows the new lines' serials.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The case had two lines to begin with, so four shows that both new ones have reached
            // the dialog.
            return dialog->cubit()->state().serviceOrder.data
                && dialog->cubit()->state().serviceOrder.data->items.size() == 4;
        },
        10000));
    // Marks the case as changed for whoever opened the dialog.
    EXPECT_TRUE(dialog->cubit()->state().hasChanged);
}

// A part without a price cannot be stored at once: submitting opens a second dialog for the price,
// and the typed price ends up on the line as an override.
TEST_F(ServiceCasePartsEndToEnd, AnUnpricedPartAsksForAPriceAndLandsWithIt)
{
    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    pickProduct(dialog, QStringLiteral("B01S"), QStringLiteral("product-service-unpriced"));
    ServiceOrderCasePartAddView* add = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (add = window.findChild<ServiceOrderCasePartAddView*>()) != nullptr; }, 10000));
    // Waits until the submit button has the focus, so the shortcut reaches the add dialog and not
    // the search that is closing.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == add->submitButton(); }));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ServiceOrderCasePartPriceView* price = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (price = window.findChild<ServiceOrderCasePartPriceView*>()) != nullptr; },
                                10000));
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == price->priceField()->editor(); }));
    test::typeText(QStringLiteral("45"));
    test::screenshot(&window, QStringLiteral("e2e_case_parts_price"));
    test::tap(Qt::Key_Return);
    // One Return in the price field finishes both steps: the price is taken and the add dialog
    // closes behind it.
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCasePartAddView*>() == nullptr; }, 15000));
    const QList<api::Json> lines = linesOf(QStringLiteral("product-service-unpriced"));
    ASSERT_EQ(lines.size(), 1);
    // The typed 45 is stored in hundredths as 4500.
    EXPECT_EQ(lines.first().value("price", qint64(0)), 4500);
    EXPECT_TRUE(lines.first().value("priceOverride", false));
    // No warehouse was chosen, so the line has the store's default one.
    EXPECT_EQ(lines.first().value("warehouseUid", std::string()), "warehouse-demo-1");
}

// Checks that sending again after a lost answer cannot add the part twice. The line's uid is the
// key to it: both attempts must carry the same one, so the server can recognise the second.
TEST_F(ServiceCasePartsEndToEnd, ALineStoredThenTimedOutIsFoundOnTheResendAndCountedOnce)
{
    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    // The line is stored but its answer is lost, and the read that looks for it fails too.
    h.standin().faultRoute(QStringLiteral("addServiceOrderItem"), {standin::RouteFault::Kind::Lost});
    // With the check refused as well, the client cannot find out whether the line was stored and
    // has to report an error. Both faults are set after the case has been opened, as opening it
    // reads the order too.
    standin::RouteFault readFails{standin::RouteFault::Kind::Refuse, 503, QStringLiteral("ErrUnavailable"),
                                  QStringLiteral("Try again")};
    h.standin().faultRoute(QStringLiteral("getServiceOrder"), readFails);
    pickProduct(dialog, QStringLiteral("Verkstedtime"), QStringLiteral("product-service-work"));
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }, 15000));
    // The line is there although the client was told nothing. This is the state that the second
    // attempt has to cope with.
    ASSERT_EQ(linesOf(QStringLiteral("product-service-work")).size(), 1);
    const std::string uid =
        linesOf(QStringLiteral("product-service-work")).first().value("serviceOrderItemUid", std::string());
    // The cubit that belongs to this dialog, so its state is the one the dialog's own actions
    // change.
    const auto parts = ServiceOrderCasePartsHolder::find(dialog)->cubit();
    // The banner can show before the write has fully ended. Picking again while the cubit is busy
    // would not be a clean second attempt.
    ASSERT_TRUE(test::pumpUntil([&] { return !parts->state().isBusy(); }));
    EXPECT_TRUE(parts->state().addWrite.isError());
    test::screenshot(&window, QStringLiteral("e2e_case_parts_unknown"));

    // Sent again: the same uid is refused as a duplicate, read back and counted as added.
    test::pumpEvents(50);
    pickProduct(dialog, QStringLiteral("Verkstedtime"), QStringLiteral("product-service-work"));
    ASSERT_TRUE(test::pumpUntil([&] { return parts->state().addWrite.isComplete(); }, 15000));
    const QList<api::Json> lines = linesOf(QStringLiteral("product-service-work"));
    ASSERT_EQ(lines.size(), 1);
    // The same uid as after the first attempt. A fresh uid would have passed the duplicate check
    // and left two lines.
    EXPECT_EQ(lines.first().value("serviceOrderItemUid", std::string()), uid);
    // One hour at 699.00. Counted twice it would be 139800.
    EXPECT_EQ(lines.first().value("totalPrice", qint64(0)), 69900);
}

// Opens the search with the shortcut and clicks its filter button. The product group section
// becoming visible is the sign that the product filter has opened.
TEST_F(ServiceCasePartsEndToEnd, ThePartSearchHasAFilterButtonThatOpensTheProductFilter)
{
    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    dialog->caseView()->setFocus();
    test::pumpEvents(10);
    test::tap(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    StoreProductSearchView* search = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (search = top() ? top()->findChild<StoreProductSearchView*>() : nullptr) != nullptr; }, 10000));
    QWidget* filter = nullptr;
    // The button must be visible before it is clicked, so existence alone does not end the wait.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (filter = search->findChild<QWidget*>(QStringLiteral("filterButton"))) && filter->isVisible(); }));
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* groups = window.findChild<QWidget*>(QStringLiteral("productGroupFilterSection"));
            return groups && groups->isVisible();
        },
        10000));
    test::settle();
    test::screenshot(&window, QStringLiteral("e2e_case_parts_search_filter"));
}

// Follows the stock of one part through add, change and removal, then a serial unit, then a
// refused warehouse. It calls the parts cubit directly, so the numbers are tested apart from the
// dialogs, while the open case dialog shows whether the new lines come through.
TEST_F(ServiceCasePartsEndToEnd, AChangedOrRemovedPartGivesItsStockBackToItsWarehouseAndAnUndeliverableOneIsRefused)
{
    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    const auto parts = ServiceOrderCasePartsHolder::find(dialog)->cubit();
    // Stock rows are keyed by product and warehouse with a slash between them. A missing row gives
    // -1, which cannot be mistaken for a warehouse that has run empty.
    const auto stockOf = [&](const char* productUid, const char* warehouseUid) {
        const api::Json* row = h.standin()
                                   .store()
                                   .table(QStringLiteral("stock"))
                                   .find(QLatin1String(productUid) + u'/' + QLatin1String(warehouseUid));
        return row ? row->value("quantityStock", qint64(0)) : qint64(-1);
    };
    // The line as the dialog's state holds it, which the cubit needs for a change or a removal. It
    // is returned as a copy, so a new state does not pull it away during the call.
    const auto shownLine = [&](const QString& productUid) -> std::optional<ServiceOrderItem> {
        const auto& data = dialog->cubit()->state().serviceOrder.data;
        if (data)
            for (const ServiceOrderItem& line : data->items)
                if (line.productUid == productUid)
                    return line;
        return std::nullopt;
    };
    // The demo: 4.00 chains in Storgata Lager.
    ASSERT_EQ(stockOf("product-service-chain", "warehouse-demo-1"), 400);
    const qint64 before = grandTotal();

    // No quantity is set; the stock going from 400 to 300 shows that a draft stands for one unit.
    ServiceOrderPartDraft chain;
    chain.productUid = QStringLiteral("product-service-chain");
    chain.warehouseUid = QStringLiteral("warehouse-demo-1");
    const ServiceOrderPartAddOutcome added = test::runTask(parts->onPartAdded(chain), 15000);
    ASSERT_EQ(added.kind, ServiceOrderPartAddENUM::added) << added.message.value_or(QString()).toStdString();
    EXPECT_EQ(stockOf("product-service-chain", "warehouse-demo-1"), 300);
    // The add is done on the server before the dialog has necessarily read the case again. The
    // loop below dereferences this line, so it has to be there first.
    ASSERT_TRUE(test::pumpUntil([&] { return shownLine(chain.productUid).has_value(); }, 10000));

    // Three on the case take two more; back to one gives two back.
    const struct {
        // The new quantity of the line and the stock that must be left after it, both in
        // hundredths.
        qint64 quantity;
        qint64 stock;
    } steps[] = {{300, 100}, {100, 300}};
    // The update carries the new quantity, not the difference. From 100 to 300 takes 200 more,
    // leaving 300 - 200 = 100; from 300 to 100 gives 200 back, making 300 again.
    for (const auto& step : steps) {
        ServiceOrderItemUpdate update;
        update.quantity = step.quantity;
        const AsyncState<> changed = test::runTask(parts->onPartChanged(*shownLine(chain.productUid), update), 15000);
        ASSERT_TRUE(changed.isComplete()) << changed.error.value_or(QString()).toStdString();
        EXPECT_EQ(stockOf("product-service-chain", "warehouse-demo-1"), step.stock) << step.quantity;
        // A change must keep the one line and not add another beside it.
        ASSERT_EQ(linesOf(chain.productUid).size(), 1);
        EXPECT_EQ(linesOf(chain.productUid).first().value("quantity", qint64(0)), step.quantity);
    }
    // Back at one unit, the total is the old one plus a single chain at 349.00.
    EXPECT_EQ(grandTotal(), before + 34900);

    // Removed: the whole line goes back into Storgata Lager and leaves the totals.
    const AsyncState<> removed = test::runTask(parts->onPartDeleted(*shownLine(chain.productUid)), 15000);
    ASSERT_TRUE(removed.isComplete()) << removed.error.value_or(QString()).toStdString();
    EXPECT_TRUE(linesOf(chain.productUid).isEmpty());
    // 300 plus the one unit from the line brings the stock back to its starting 400.
    EXPECT_EQ(stockOf("product-service-chain", "warehouse-demo-1"), 400);
    EXPECT_EQ(grandTotal(), before);
    EXPECT_TRUE(test::pumpUntil([&] { return !shownLine(chain.productUid).has_value(); }, 10000));

    // A serial unit goes back as the unit it was.
    ServiceOrderPartDraft unit;
    unit.productUid = QStringLiteral("product-service-serial");
    unit.warehouseUid = QStringLiteral("warehouse-demo-1");
    unit.serialNumber = QStringLiteral("PP500-1003");
    ASSERT_EQ(test::runTask(parts->onPartAdded(unit), 15000).kind, ServiceOrderPartAddENUM::added);
    const QString unitKey = QStringLiteral("warehouse-demo-1|product-service-serial|PP500-1003");
    // Putting the unit on the case takes its own row away, and not just 100 from the stock number.
    EXPECT_FALSE(h.standin().store().table(QStringLiteral("serialUnits")).contains(unitKey));
    ASSERT_TRUE(test::pumpUntil([&] { return shownLine(unit.productUid).has_value(); }, 10000));
    ASSERT_TRUE(test::runTask(parts->onPartDeleted(*shownLine(unit.productUid)), 15000).isComplete());
    // The row is back under the same serial number, so the unit can be picked again.
    EXPECT_TRUE(h.standin().store().table(QStringLiteral("serialUnits")).contains(unitKey));
    EXPECT_EQ(stockOf("product-service-serial", "warehouse-demo-1"), 300);

    // Storgata may only reserve from Bryggen Lager: the part is refused and nothing leaves it.
    const qint64 bryggen = stockOf("product-service-chain", "warehouse-demo-2");
    // A copy of the draft that worked above, so the warehouse is the one difference and must be
    // the cause of the refusal.
    ServiceOrderPartDraft elsewhere = chain;
    elsewhere.warehouseUid = QStringLiteral("warehouse-demo-2");
    const ServiceOrderPartAddOutcome refused = test::runTask(parts->onPartAdded(elsewhere), 15000);
    EXPECT_EQ(refused.kind, ServiceOrderPartAddENUM::notAdded);
    EXPECT_FALSE(refused.message.value_or(QString()).isEmpty());
    // A refusal is a definite answer. The outcome is unknown only when it cannot be told whether
    // the line was stored, as in the lost-answer test above.
    EXPECT_FALSE(refused.isOutcomeUnknown);
    // The stand-in refused it, not the client.
    ASSERT_FALSE(h.standin().received().isEmpty());
    int refusedAdds = 0;
    for (const auto& r : h.standin().received())
        refusedAdds += r.operationId == u"addServiceOrderItem" && r.status == 403;
    EXPECT_EQ(refusedAdds, 1);
    EXPECT_TRUE(linesOf(chain.productUid).isEmpty());
    EXPECT_EQ(stockOf("product-service-chain", "warehouse-demo-2"), bryggen);
    EXPECT_EQ(grandTotal(), before);
}

// Replaces a fitted unit by one with another serial number where the part has no price. The old
// line must stay until the price is given, or breaking off at the price question would lose it.
TEST_F(ServiceCasePartsEndToEnd, AnUnpricedReplacementOfAFittedUnitAsksThePriceAndSwapsTheLines)
{
    // A fitted unit of the unpriced part on the case, its price fixed.
    api::Json* stored = h.standin().store().table(QStringLiteral("serviceOrders")).find(kPartsE2eCase);
    ASSERT_TRUE(stored);
    // Copies an existing line so that the fields not set below have usable values, then gives it
    // its own uid, product and serial number.
    api::Json fitted = (*stored)["items"].at(0);
    fitted["serviceOrderItemUid"] = "line-fitted";
    fitted["productUid"] = "product-service-unpriced";
    fitted["name"] = "Bremsevaier Shimano B01S";
    fitted["serialNumber"] = "OLD-SN-1";
    fitted["salesOrderUid"] = "";
    fitted["quantity"] = 100;
    // The price of zero without an override is what makes the replacement ask for one.
    fitted["price"] = 0;
    fitted["totalPrice"] = 0;
    fitted["priceOverride"] = false;
    fitted["fromSupplier"] = false;
    fitted["warehouseUid"] = "warehouse-demo-1";
    fitted["stockStoreUid"] = "store-demo-1";
    (*stored)["items"].push_back(fitted);

    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    auto* card = dialog->findChild<ServiceOrderCasePartsCardWidget*>(QStringLiteral("ServiceOrderCasePartsCard"));
    ASSERT_TRUE(card);
    test::screenshot(&window, QStringLiteral("e2e_case_parts_card"));
    // The way to the fitted unit goes through the card's heading to the panel, then through the
    // line's row to the line dialog.
    QTest::mouseClick(card->heading(), Qt::LeftButton);
    ServiceOrderCasePartsPanelDialog* panel = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (panel = window.findChild<ServiceOrderCasePartsPanelDialog*>()) && panel->column(); }, 10000));
    QWidget* row = nullptr;
    // Rows are found by line uid, which is unique even when two lines hold the same product.
    ASSERT_TRUE(
        test::pumpUntil([&] { return (row = panel->column()->lineRow(QStringLiteral("line-fitted"))); }, 10000));
    test::pumpEvents(50);
    QTest::mouseClick(row, Qt::LeftButton);
    ServiceOrderCasePartDialog* line = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (line = window.findChild<ServiceOrderCasePartDialog*>()) != nullptr; }, 10000));
    test::pumpEvents(20);
    // The button for a fitted unit must be offered on a line that has a serial number.
    ASSERT_FALSE(line->fittedSerialButton()->isHidden());
    QTest::mouseClick(line->fittedSerialButton(), Qt::LeftButton);

    // The replacement uses the same add dialog as a new part, this time with the unit's serial
    // field first.
    ServiceOrderCasePartAddView* add = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (add = window.findChild<ServiceOrderCasePartAddView*>()) != nullptr; }, 15000));
    test::settle();
    // The field must really receive the keys, otherwise the new number would be typed into the
    // line dialog behind it.
    ASSERT_TRUE(test::holdsTheKeys(add->serialField(0)->lineEdit()));
    test::typeText(QStringLiteral("NEW-SN-2"));
    test::pumpEvents(10);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ServiceOrderCasePartPriceView* price = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (price = window.findChild<ServiceOrderCasePartPriceView*>()) != nullptr; },
                                10000));
    // Asked for the price, nothing is deleted yet.
    EXPECT_EQ(linesOf(QStringLiteral("product-service-unpriced")).size(), 1);
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == price->priceField()->editor(); }));
    test::typeText(QStringLiteral("45"));
    test::tap(Qt::Key_Return);
    // The add dialog closes when the swap is over, so the lines can be read after this.
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCasePartAddView*>() == nullptr; }, 15000));
    const QList<api::Json> lines = linesOf(QStringLiteral("product-service-unpriced"));
    // Still a single line: the new one has come and the old one has gone.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().value("serialNumber", std::string()), "NEW-SN-2");
    EXPECT_EQ(lines.first().value("price", qint64(0)), 4500);
    // A different uid shows that the fitted line was replaced by a new line and not edited in
    // place.
    EXPECT_NE(lines.first().value("serviceOrderItemUid", std::string()), "line-fitted");
}
