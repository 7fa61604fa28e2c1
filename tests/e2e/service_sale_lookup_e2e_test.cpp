// The intake's sale lookups against the stand-in: a sold demo bike found by its serial in both
// stores that sold it and by its receipt number, and a line of the external order system attached
// to the intake with its customer.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_external_lookup_panel.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/state/service_order_intake_external_lookup_cubit.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "standin/server.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using tallyra::standin::Json;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Flattens the lines to their order item uids in the order they came, so that one comparison
// checks both which lines were found and how they were sorted. An empty list gives an empty list.
QList<QString> saleLookupE2eUids(const QList<ServiceIntakeSaleLine>& lines)
{
    QList<QString> out;
    for (const auto& line : lines)
        out.append(line.orderItemUid);
    return out;
}

// Kari at Storgata, where the workshop takes units in.
class ServiceSaleLookupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.standin().setClock(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
        // AppRoot is handed pointers to members of this fixture, so both replacements have to be
        // undone in TearDown before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        // Kari's own store has to be one of the uids in stores below. It is also the store the
        // sale lookup's window starts with, which the first test checks before it searches.
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
    }
    void TearDown() override
    {
        // gtest runs TearDown before it destroys the fixture, so notifier and users are still
        // alive here. Without these two calls AppRoot would be left pointing at dead objects when
        // the next test starts.
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    std::shared_ptr<ServiceOrderIntakeSaleLookupCubit> lookup()
    {
        ServiceOrderIntakeSaleLookupInputs inputs{kari, repositories.orderRepository(),
                                                  repositories.receiptRepository()};
        inputs.stores = stores;
        inputs.location = QTimeZone("Europe/Oslo");
        return std::make_shared<ServiceOrderIntakeSaleLookupCubit>(std::move(inputs));
    }
    std::shared_ptr<ServiceOrderIntakeExternalLookupCubit> externalLookup()
    {
        // The customer, an optional fourth input, is left out here, so a search from this cubit
        // covers every customer's orders. The panel test builds its own cubit because it needs
        // Ingrid in that place.
        return std::make_shared<ServiceOrderIntakeExternalLookupCubit>(
            ServiceOrderIntakeExternalLookupInputs{kari, repositories.orderRepository(), stores});
    }
    // A new, empty intake for each call. The external line test takes three of them, so that the
    // customer or the attached line of one pick can't satisfy the checks made on the next.
    std::shared_ptr<ServiceOrderIntakeCubit> intake()
    {
        return std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
            kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
            repositories.printerRepository(), repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
    }
    // Searches the external orders for the number and returns the first line found. When nothing
    // is found it records a failure and returns a default line, so the calling test goes on and
    // its checks on the fields fail as well.
    ServiceIntakeSaleLine externalLine(const QString& orderNumber)
    {
        auto external = externalLookup();
        external->onTextChanged(orderNumber);
        runTask(external->onSearchSubmitted());
        // A fatal ASSERT can only be used in a function returning void, so this is an EXPECT, and
        // the guard below keeps an empty or failed search from being dereferenced.
        EXPECT_TRUE(external->state().search.isComplete()) << external->state().search.error.value_or("").toStdString();
        if (!external->state().search.data || external->state().search.data->lines.isEmpty()) {
            ADD_FAILURE() << "no line of " << orderNumber.toStdString();
            return {};
        }
        // The line is returned by value, so it stays valid after the local cubit has gone.
        return external->state().search.data->lines.first();
    }
    // The stand-in's own row of a table, read afresh.
    Json standinRow(const char* table, const char* uid)
    {
        const Json* row = h.standin().store().table(QString::fromLatin1(table)).find(QString::fromLatin1(uid));
        return row ? *row : Json();
    }

    // Declared first, so the virtual clock is in place before the other members are built and goes
    // only after they have been destroyed. Members are built in the order they are declared, so
    // this order matters.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Takes its APIs from h and must therefore stay declared after it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
    QList<ServiceStore> stores = {ServiceStore{"store-demo-1", "Storgata", "organization-demo", true},
                                  ServiceStore{"store-demo-2", "Bryggen", "organization-demo", true}};
};

} // namespace

TEST_F(ServiceSaleLookupEndToEnd, ASoldSerialIsFoundInBothStoresAndItsReceiptByNumber)
{
    auto cubit = lookup();
    // The window starts with Kari's own store alone. That gives the hit from Bryggen below its
    // meaning, since a search kept to this window could not have returned it.
    EXPECT_EQ(cubit->state().window.shopUids, QList<QString>{"store-demo-1"});
    cubit->onTextChanged(QStringLiteral(" tm5-5501 "));
    runTask(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().search.isComplete()) << cubit->state().failure().value_or("").toStdString();
    // Kept as a local value because bikes below is a reference into it.
    const QList<ServiceIntakeSaleLookupGroup> groups = cubit->state().groups();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups.first().match, ServiceIntakeSaleLookupMatchENUM::serial);
    // The serial road keeps the bike lines only, newest sale first; the text search was sent with
    // an empty window, so Bryggen's sale is found from Storgata.
    const QList<ServiceIntakeSaleLine>& bikes = groups.first().lines;
    ASSERT_EQ(bikes.size(), 2);
    EXPECT_EQ(bikes[0].storeName, "Bryggen");
    EXPECT_EQ(bikes[0].orderNumber, "80002");
    EXPECT_EQ(bikes[0].customerName, "Maja Lind");
    EXPECT_TRUE(bikes[0].marks.isEmpty());
    EXPECT_EQ(bikes[1].storeName, "Storgata");
    EXPECT_EQ(bikes[1].customerUid, "cust-demo-1");
    EXPECT_EQ(bikes[1].marks, QList<ServiceIntakeSaleLineMarkENUM>{ServiceIntakeSaleLineMarkENUM::credited})
        << "the bike came back before it was sold again";
    for (const auto& bike : bikes)
        EXPECT_EQ(bike.serialnumber, "TM5-5501");
    // What the stand-in holds of the sold sales.
    const Json sold = standinRow("soldOrders", "sold-order-80002");
    ASSERT_FALSE(sold.is_null());
    EXPECT_EQ(sold["storeUid"], "store-demo-2");
    EXPECT_EQ(sold["lines"][0]["serialnumber"], "TM5-5501");
    EXPECT_EQ(bikes[0].orderUid, "sold-order-80002");

    cubit->onTextChanged(QStringLiteral("3200112"));
    runTask(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().search.isComplete()) << cubit->state().failure().value_or("").toStdString();
    const QList<ServiceIntakeSaleLookupGroup> byReceipt = cubit->state().groups();
    ASSERT_EQ(byReceipt.size(), 1) << "only the receipt road finds it";
    EXPECT_EQ(byReceipt.first().match, ServiceIntakeSaleLookupMatchENUM::voucher);
    // The receipt brings both lines of the sale, where the serial brought the bike line alone.
    EXPECT_EQ(saleLookupE2eUids(byReceipt.first().lines),
              (QList<QString>{"sold-order-80002-line-1", "sold-order-80002-line-2"}));
    const ServiceIntakeSaleLine& line = byReceipt.first().lines.first();
    EXPECT_EQ(line.voucherNumber, sold["receipt"]["voucherNumber"].get<std::string>().c_str());
    EXPECT_EQ(line.orderReceiptUid, "receipt-80002");
    EXPECT_EQ(line.orderNumber, "") << "a line found by its receipt shows the receipt number only";
    EXPECT_EQ(line.storeName, "Bryggen");

    // Three like units of one sale: ticked together up to the type's limit.
    cubit->onTextChanged(QStringLiteral("80003"));
    runTask(cubit->onSearchSubmitted());
    const QList<ServiceIntakeSaleLine> drawn = cubit->state().drawnLines();
    ASSERT_EQ(drawn.size(), 3) << "the order number brings the whole sale";
    const auto whole = serviceIntakeSaleLookupWholeSales(drawn);
    const QList<ServiceIntakeSaleLine> all = serviceIntakeSaleTickAllLines(whole.value(drawn[0].saleKey()), 2, {});
    cubit->onTickAllPressed(all);
    EXPECT_EQ(cubit->state().liveTicks({}), (QList<QString>{"sold-order-80003-line-1", "sold-order-80003-line-2"}));
    // Two is the only right count here: three would mean the limit was passed, and one would mean
    // the toggle had taken away a tick instead of being refused.
    cubit->onLineTickToggled(drawn[2], 2, {});
    EXPECT_EQ(cubit->state().liveTicks({}).size(), 2) << "a third unit is refused at a limit of two";
}

// Goes through the outcomes of matching an external order's customer, each on its own intake: a
// known customer is set, an unknown one asks for a new customer, and several matches leave the
// choice open.
TEST_F(ServiceSaleLookupEndToEnd, AnExternalLineAttachesWithItsCustomer)
{
    const ServiceIntakeSaleLine known = externalLine(QStringLiteral("WEB-4713"));
    EXPECT_EQ(known.source, ServiceIntakeSaleSourceENUM::external);
    EXPECT_EQ(known.customerUid, "cust-demo-1");
    EXPECT_EQ(known.storeName, "Storgata");
    auto cubit = intake();
    // The returned flag says whether a new customer has to be created. The customer itself is read
    // only after isResolvingExternalCustomer has dropped, since until then it may not be there
    // yet.
    const bool create = runTask(cubit->onExternalSaleLinePicked(known, std::nullopt));
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !cubit->state().isResolvingExternalCustomer; }));
    EXPECT_FALSE(create);
    ASSERT_TRUE(cubit->state().attachedSale.has_value());
    EXPECT_EQ(cubit->state().attachedSale->orderItemUid, "ext-order-4713-1");
    // The intake keeps the order's number in a field of its own beside the attached line, so both
    // are checked.
    EXPECT_EQ(cubit->state().externalSalesOrderNumber, "WEB-4713");
    ASSERT_TRUE(cubit->state().customer.has_value());
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-1");
    const Json ingrid = standinRow("customers", "cust-demo-1");
    EXPECT_EQ(cubit->state().customer->displayName, ingrid.value("displayName", std::string()).c_str());

    // A line not in the catalogue, of a customer nobody knows: the intake is to create one.
    const ServiceIntakeSaleLine bag = externalLine(QStringLiteral("WEB-4712"));
    EXPECT_EQ(bag.storeName, "Bryggen") << "named from the stores";
    EXPECT_EQ(bag.marks, QList<ServiceIntakeSaleLineMarkENUM>{ServiceIntakeSaleLineMarkENUM::noProduct});
    auto fresh = intake();
    EXPECT_TRUE(runTask(fresh->onExternalSaleLinePicked(bag, std::nullopt)));
    EXPECT_FALSE(fresh->state().customer.has_value());
    // With no catalogue product behind the line, the intake has to carry a description of it.
    EXPECT_FALSE(fresh->state().externalDescriptionLine.isEmpty());

    // The Berg family shares one phone and e-mail: three of them in the customer register.
    const Json base = standinRow("customers", "cust-demo-5");
    ASSERT_FALSE(base.is_null());
    int n = 0;
    for (const char* first : {"Kari", "Ola", "Nora"}) {
        Json row = base;
        // The counter is raised before use, so the rows become cust-berg-1 to cust-berg-3 with
        // customer numbers 10901 to 10903. The uid is also the key the row is stored under, so the
        // two have to agree.
        const std::string uid = "cust-berg-" + std::to_string(++n);
        row["customerUid"] = uid;
        row["customerNumber"] = "1090" + std::to_string(n);
        row["firstname"] = first;
        row["lastname"] = "Berg";
        row["displayName"] = std::string(first) + " Berg";
        row["mobile"] = "+4790556677";
        row["email"] = "familien.berg@epost.example";
        h.standin().store().table(QStringLiteral("customers")).put(QString::fromStdString(uid), row);
    }
    const ServiceIntakeSaleLine shared = externalLine(QStringLiteral("WEB-4711"));
    auto berg = intake();
    // False although no customer was found for certain: several matches are not the same as none.
    // The intake reports the count and leaves the customer empty, while a new customer is asked
    // for only when nobody matches, as with WEB-4712 above.
    EXPECT_FALSE(runTask(berg->onExternalSaleLinePicked(shared, std::nullopt)));
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !berg->state().isResolvingExternalCustomer; }));
    EXPECT_EQ(berg->state().externalCustomerSeveral, 3) << "the clerk chooses among the three";
    EXPECT_FALSE(berg->state().customer.has_value());
}

TEST_F(ServiceSaleLookupEndToEnd, TheExternalPanelFindsTheCustomersOrderAndItsLineJoinsTheIntake)
{
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    // Ingrid is the intake's customer: the filter narrows the search to her orders.
    const Customer ingrid = runTask(repositories.customerRepository().getCustomer("cust-demo-1", "tenant-demo"));
    auto external = std::make_shared<ServiceOrderIntakeExternalLookupCubit>(
        ServiceOrderIntakeExternalLookupInputs{kari, repositories.orderRepository(), stores, ingrid});
    // Declared before the window because the panel's callback holds a reference to it. Locals are
    // destroyed in reverse order, so the window and the panel in it go first.
    QList<ServiceIntakeSaleLine> picked;
    QWidget window;
    window.resize(960, 600);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    // The panel is created without a parent and passes to the window when it is added to the
    // layout, so it is deleted together with the window on the stack.
    auto* panel = new ServiceOrderIntakeExternalLookupPanelWidget(
        {external, stores, kari.storeUid, QTimeZone("Europe/Oslo"),
         [&](const ServiceIntakeSaleLine& line) { picked.append(line); }});
    column->addWidget(panel);
    test::showActive(&window);
    // The virtual clock moves only when a test moves it, and pumpUntil handles events without
    // doing so. This step lets timers run that are due shortly after the panel is shown.
    vc->advance(20);
    ASSERT_TRUE(test::pumpUntil([&] { return panel->searchBox()->lineEdit()->hasFocus(); }));

    test::typeText(QStringLiteral("Garmin"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return external->state().search.isComplete(); }));
    // A matching order comes with all its lines: one line from the order with only a Garmin and
    // two from the order that also has a bag make three.
    EXPECT_EQ(external->state().search.data->lines.size(), 3) << "two external orders hold a Garmin, one beside a bag";

    QTest::mouseClick(panel->customerFilter()->box(), Qt::LeftButton);
    // The click on the filter may have taken the focus, and Enter starts a search only from the
    // search field, so the focus is put back first.
    panel->searchBox()->lineEdit()->setFocus();
    test::tap(Qt::Key_Return);
    // The first search is already complete, so waiting for that alone would succeed at once with
    // the old three lines. The customer in the asked question shows that the answer belongs to the
    // new search.
    ASSERT_TRUE(test::pumpUntil([&] {
        return external->state().search.isComplete() && external->state().askedQuestion->customerUid == "cust-demo-1";
    }));
    test::settleLayouts();
    ASSERT_EQ(external->state().search.data->lines.size(), 1) << "only Ingrid's own order";
    test::screenshot(&window, "service_external_lookup_standin");
    // Down leads from the search field to the first row, and Enter on the row hands its line to
    // the callback given to the panel.
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(panel->firstRowFocus()->hasFocus());
    test::tap(Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().orderNumber, "WEB-4713");
    EXPECT_EQ(picked.first().serialnumber,
              standinRow("externalOrders", "ext-order-4713")["items"][0]["serialnumber"].get<std::string>().c_str());

    auto cubit = intake();
    EXPECT_FALSE(runTask(cubit->onExternalSaleLinePicked(picked.first(), std::nullopt)));
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !cubit->state().isResolvingExternalCustomer; }));
    ASSERT_TRUE(cubit->state().customer.has_value());
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-1");
    EXPECT_EQ(cubit->state().attachedSale->source, ServiceIntakeSaleSourceENUM::external);
    external->close();
}

namespace {

// The lookup's window: a customer field, the control that opened the lookup and the field after
// the customer, each with its focus handle.
struct SaleLookupE2eWindow {
    SaleLookupE2eWindow()
    {
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        // Pairs the address of each member pointer with its focus node, so the loop can create the
        // field, store it and attach the node in one go. The order is also the order of the fields
        // from top to bottom.
        const std::initializer_list<std::pair<QLineEdit**, FocusNode*>> fields{
            {&customer, &customerNode}, {&opener, &openerNode}, {&after, &afterNode}};
        for (auto [edit, node] : fields) {
            *edit = new QLineEdit(&window);
            column->addWidget(*edit);
            node->attach(*edit);
        }
        column->addStretch(1);
    }
    // Declared first and so destroyed last: the focus nodes go while the line edits they are
    // attached to still exist. The window owns the edits, and the plain pointers below only refer
    // to them.
    QWidget window;
    QLineEdit* customer = nullptr;
    QLineEdit* opener = nullptr;
    QLineEdit* after = nullptr;
    FocusNode customerNode, openerNode, afterNode;
};

} // namespace

TEST_F(ServiceSaleLookupEndToEnd, TheDialogFindsASerialInTwoStoresAndTwoTickedUnitsAreUsed)
{
    KeyRouter::instance().install();
    // The button's text is compared with an English string further down, so the language has to be
    // set before the dialog is built.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    SaleLookupE2eWindow w;
    test::showActive(&w.window);
    ServiceOrderIntakeSaleLookupDialogArgs args;
    args.user = kari;
    args.orders = repositories.orderRepository();
    args.receipts = repositories.receiptRepository();
    args.stores = stores;
    args.location = QTimeZone("Europe/Oslo");
    args.text = QStringLiteral("TM5-5501");
    // One more than the two units ticked below, so the limit plays no part in the result.
    args.maxUnits = 3;
    // The outer optional stays empty until the dialog has ended, and the inner one is the dialog's
    // own answer, which may be no choice at all. The shared pointer keeps the target alive for the
    // coroutine even if the test returns early on a failed ASSERT.
    auto result = std::make_shared<std::optional<std::optional<QList<ServiceIntakeSaleLine>>>>();
    auto run =
        [](QWidget* context, ServiceOrderIntakeSaleLookupDialogArgs a,
           std::shared_ptr<std::optional<std::optional<QList<ServiceIntakeSaleLine>>>> out) -> QCoro::Task<void> {
        auto opening = ServiceOrderIntakeSaleLookupDialog::open(context, std::move(a));
        *out = co_await std::move(opening);
    };
    // The coroutine runs on by itself while the test works the dialog with keys and mouse. Waiting
    // for it here would never end, since nobody would be left to close the dialog.
    spawn(run(&w.window, std::move(args), result), QStringLiteral("test"));
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    // The condition also stores what it finds, so dialog is set as soon as the wait succeeds. The
    // same pattern is used in the tests below.
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = w.window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().search.isComplete(); }))
        << dialog->cubit()->state().failure().value_or("").toStdString();
    test::settleLayouts();
    const auto sales = dialog->results()->sales();
    ASSERT_EQ(sales.size(), 2) << "the serial was sold in both stores";
    EXPECT_TRUE(sales[0]->subtitleText().endsWith("Bryggen")) << sales[0]->subtitleText().toStdString();
    EXPECT_TRUE(sales[1]->subtitleText().endsWith("Storgata")) << sales[1]->subtitleText().toStdString();
    EXPECT_EQ(standinRow("soldOrders", "sold-order-80002")["storeUid"], "store-demo-2");

    ASSERT_TRUE(test::pumpUntil([&] { return dialog->searchBox()->lineEdit()->hasFocus(); }));
    test::typeText(QStringLiteral("80003"));
    test::tap(Qt::Key_Return);
    // The serial search was complete already, so the three drawn lines are what shows that the
    // answer for 80003 has come.
    ASSERT_TRUE(test::pumpUntil([&] {
        return dialog->cubit()->state().search.isComplete() && dialog->cubit()->state().drawnLines().size() == 3;
    }));
    test::settleLayouts();
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(dialog->firstRowFocus()->hasFocus());
    // Enter on a row of this sale ticks the unit and leaves the dialog open. The next Down and
    // Enter tick the second row, and the choice is made only with the button.
    test::tap(Qt::Key_Return);
    test::settleLayouts();
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settleLayouts();
    ASSERT_EQ(dialog->useUnits()->button()->text(), "Select 2 units");
    test::screenshot(&w.window, "service_sale_lookup_standin_ticks");
    QTest::mouseClick(dialog->useUnits()->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    const QList<ServiceIntakeSaleLine> used = *result->value();
    EXPECT_EQ(saleLookupE2eUids(used), (QList<QString>{"sold-order-80003-line-1", "sold-order-80003-line-2"}));
    const Json sold = standinRow("soldOrders", "sold-order-80003");
    ASSERT_FALSE(sold.is_null());
    EXPECT_EQ(used[0].serialnumber, sold["lines"][0]["serialnumber"].get<std::string>().c_str());
    EXPECT_EQ(used[1].serialnumber, sold["lines"][1]["serialnumber"].get<std::string>().c_str());
}

TEST_F(ServiceSaleLookupEndToEnd, AnExternalOrdersUnknownCustomerOpensTheEditorWithAnInternationalMobile)
{
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    SaleLookupE2eWindow w;
    test::showActive(&w.window);
    std::optional<OrderAddress> edited;
    std::optional<QString> editedCountry;
    // The device's tenant, with its extensions.
    DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
    runTask(h.device().setDeviceInfo(std::move(info)));
    ASSERT_TRUE(DeviceManager::instance().deviceInfo().tenantHasExternalOrderSearchExtension());
    // Stands in for the customer editor: it notes the address and country it was given and answers
    // as if the clerk had cancelled.
    openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor =
        [&](QWidget*, OrderAddress address, std::optional<QString> country) -> QCoro::Task<std::optional<Customer>> {
        edited = address;
        editedCountry = country;
        co_return std::nullopt;
    };
    auto cubit = intake();
    w.opener->setFocus();
    // Started with a handle instead of spawn, because the end of the test has to ask whether the
    // lookup is done.
    auto lookingUp = test::start(onOpenServiceOrderIntakeSaleLookup(
        &w.window, cubit, nullptr, {&w.customerNode, &w.openerNode, &w.afterNode}, QString()));
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = w.window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }));
    test::settleLayouts();
    ASSERT_NE(dialog->sourceChoice(), nullptr) << "the demo tenant searches its external orders too";
    QTest::mouseClick(dialog->sourceChoice()->buttons()->segments().at(1), Qt::LeftButton);
    ASSERT_NE(dialog->externalPanel(), nullptr);
    // This wait also moves the virtual clock, which the focus needs here. A plain pumpUntil would
    // leave the time standing.
    ASSERT_TRUE(
        test::pumpUntilOnClock(*vc, [&] { return dialog->externalPanel()->searchBox()->lineEdit()->hasFocus(); }));
    test::typeText(QStringLiteral("WEB-4710"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->externalPanel()->results()->sales().size() == 1; }));
    test::settleLayouts();
    test::screenshot(&w.window, "service_sale_lookup_standin_external");
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);

    ASSERT_TRUE(test::pumpUntilOnClock(*vc, [&] { return edited.has_value(); }))
        << "nobody has the order's mobile or e-mail: the editor opens";
    // Only the prefix changes: "0047 92345678" in the order becomes "+47 92345678", with the space
    // kept.
    EXPECT_EQ(edited->mobile, "+47 92345678") << "the double zero became a plus";
    EXPECT_EQ(edited->firstname, "Lars");
    EXPECT_EQ(editedCountry, "NO");
    ASSERT_TRUE(cubit->state().attachedSale.has_value());
    EXPECT_EQ(cubit->state().attachedSale->orderItemUid, "ext-order-4710-1");
    EXPECT_FALSE(cubit->state().customer.has_value()) << "a cancelled editor leaves the intake without a customer";
    EXPECT_EQ(standinRow("externalOrders", "ext-order-4710")["customerAddress"]["mobile"], "0047 92345678")
        << "the order itself keeps the number as typed";
    ASSERT_TRUE(test::pumpUntilOnClock(*vc, [&] { return lookingUp.done() && w.customer->hasFocus(); }))
        << "still no customer: the customer field has the focus once the lookup has ended";
    // The set of openers is shared between tests, while the lambda refers to locals of this one,
    // so it is taken out before they go.
    openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor = {};
    cubit->close();
}

// After an external line the lookup waits a moment before it moves the focus; its window gone in
// that moment ends the lookup at once instead of leaving it waiting on the clock.
TEST_F(ServiceSaleLookupEndToEnd, AWindowGoneInThePauseAfterAnExternalLineEndsTheLookupAtOnce)
{
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    // On the heap, so that the test can destroy the window with its fields and focus nodes while
    // the lookup is still running.
    auto w = std::make_unique<SaleLookupE2eWindow>();
    test::showActive(&w->window);
    DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
    runTask(h.device().setDeviceInfo(std::move(info)));
    auto edited = std::make_shared<bool>(false);
    openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor =
        [edited](QWidget*, OrderAddress, std::optional<QString>) -> QCoro::Task<std::optional<Customer>> {
        *edited = true;
        co_return std::nullopt;
    };
    auto cubit = intake();
    w->opener->setFocus();
    auto ended = std::make_shared<bool>(false);
    // The lookup's task and the flag are passed as parameters and not captured, since parameters
    // live in the coroutine itself while the lambda is gone after this statement. The flag is set
    // only once the awaited lookup has returned.
    spawn(
        [](QCoro::Task<void> lookup,
           std::shared_ptr<bool> out) -> QCoro::Task<void> {
            co_await std::move(lookup);
            *out = true;
        }(onOpenServiceOrderIntakeSaleLookup(&w->window, cubit, nullptr,
                                             {&w->customerNode, &w->openerNode, &w->afterNode}, QString()),
                                      ended),
        QStringLiteral("test"));
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = w->window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }));
    test::settleLayouts();
    ASSERT_NE(dialog->sourceChoice(), nullptr);
    QTest::mouseClick(dialog->sourceChoice()->buttons()->segments().at(1), Qt::LeftButton);
    ASSERT_TRUE(
        test::pumpUntilOnClock(*vc, [&] { return dialog->externalPanel()->searchBox()->lineEdit()->hasFocus(); }));
    test::typeText(QStringLiteral("WEB-4710"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->externalPanel()->results()->sales().size() == 1; }));
    test::settleLayouts();
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntilOnClock(*vc, [&] { return *edited; }));
    // From here the clock stands still: the lookup is in its pause.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().attachedSale.has_value(); }));
    // Gives the lookup the chance to run on as far as it can without the clock. Otherwise the next
    // check could pass merely because its events had not been handled yet.
    test::pumpEvents(50);
    ASSERT_FALSE(*ended);
    w.reset();
    // Since no time passes, the pause can't have run out by itself: if the lookup has ended now,
    // the vanished window ended it.
    test::settle(); // the clock stands still
    EXPECT_TRUE(*ended) << "over as soon as the window has gone";
    EXPECT_EQ(cubit->state().attachedSale->orderItemUid, "ext-order-4710-1") << "the line stays attached";
    openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor = {};
    cubit->close();
}

TEST_F(ServiceSaleLookupEndToEnd, TheAskedTextIsCheckedAndACancelledLookupGivesTheFocusBack)
{
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    SaleLookupE2eWindow w;
    test::showActive(&w.window);
    auto cubit = intake();
    w.opener->setFocus();
    spawn(onOpenServiceOrderIntakeSaleLookup(&w.window, cubit, nullptr, {&w.customerNode, &w.openerNode, &w.afterNode},
                                             QStringLiteral(" TM5-5501 ")),
          QStringLiteral("test"));
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = w.window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }));
    EXPECT_EQ(cubit->state().askedSaleText, "TM5-5501") << "the text is asked, trimmed, before the dialog searches";
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().search.isComplete(); }));
    EXPECT_EQ(dialog->searchBox()->lineEdit()->text(), "TM5-5501");
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->searchBox()->lineEdit()->hasFocus(); }));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return w.window.findChild<ServiceOrderIntakeSaleLookupDialog*>() == nullptr; }));
    // The dialog is gone before the focus is back, so this is a wait of its own, with the clock
    // moving.
    ASSERT_TRUE(test::pumpUntilOnClock(*vc, [&] { return w.opener->hasFocus(); }))
        << "nothing chosen: the control that opened the lookup gets the focus back";
    EXPECT_FALSE(cubit->state().attachedSale.has_value());
    cubit->close();
}

TEST_F(ServiceSaleLookupEndToEnd, APickedPurchaseWithItsCustomerMovesTheFocusPastTheCustomerField)
{
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    SaleLookupE2eWindow w;
    test::showActive(&w.window);
    auto cubit = intake();
    w.opener->setFocus();
    spawn(onOpenServiceOrderIntakeSaleLookup(&w.window, cubit, nullptr, {&w.customerNode, &w.openerNode, &w.afterNode},
                                             QStringLiteral("TM5-5501")),
          QStringLiteral("test"));
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = w.window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().search.isComplete(); }));
    test::settleLayouts();
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->searchBox()->lineEdit()->hasFocus(); }));
    test::tap(Qt::Key_Return);
    // Lets a dialog that wrongly took Enter as a choice close before the check that it is still
    // there.
    test::pumpEvents();
    EXPECT_NE(w.window.findChild<ServiceOrderIntakeSaleLookupDialog*>(), nullptr)
        << "two purchases of the serial: Enter searches again";
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().search.isComplete(); }));
    test::settleLayouts();
    // The first Down goes from the search field to the newest sale, Bryggen's, and the second to
    // Storgata's older one. Enter then picks that single line without any ticking.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().attachedSale.has_value(); }));
    EXPECT_EQ(cubit->state().attachedSale->orderUid, "sold-order-80001") << "Storgata's sale, the older one";
    EXPECT_EQ(cubit->state().attachedSale->customerUid, "cust-demo-1");
    ASSERT_TRUE(test::pumpUntilOnClock(*vc, [&] { return w.after->hasFocus(); }))
        << "the line brings its customer: the focus goes past the customer field";
    // The attached line carries the customer's uid from the start, while the customer itself may
    // arrive only after the focus has moved, so it gets its own wait.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customer.has_value(); }));
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-1");
    cubit->close();
}
