/*
 * Drives the real delivery form in a shown window, with a real cubit behind it and canned HTTP
 * answers below. Input goes in through clicks, keys or direct cubit calls, and the checks read
 * both the cubit's state and the widgets drawn from it. Dialogs come from a replaceable set
 * published through AppRoot, which lets a test answer an address or customer dialog with a
 * coroutine of its own. Each test calls make() before it touches the form, and pumps events after
 * an action so that the redraw has happened before the checks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "data/repository/timeslot_repository.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_form_widget.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "order_delivery_fixture.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// A valid page without timeslots, so a request for dates succeeds and finds nothing.
const QByteArray kFormNoSlots = R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 0}})";

class DeliveryFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        holder = new QWidget;
        // The fixed width keeps the layout, and with it the screenshots, independent of the
        // window's size.
        holder->setFixedWidth(560);
        new QVBoxLayout(holder);
        column->addWidget(holder, 0, Qt::AlignTop | Qt::AlignLeft);
        showActive(&window);
        // The same answer is given to whatever the form or cubit asks, so it has to be in place
        // before make() creates them.
        ctx.client->answer = RecordingClient::respond(200, kFormNoSlots);
        dialogs = SaleActionDialogs::standard();
        // AppRoot is given the address of the member, not a copy. A test can therefore replace
        // single dialogs afterwards, and the form finds the replacement.
        AppRoot::self().replace<SaleActionDialogs>(&dialogs);
    }
    // Takes things down from the outside in: dialogs, then the form, then the cubit the form
    // shows. A test that stopped before make() is fine too, since deleting a null form does
    // nothing and the cubit is checked.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        delete form;
        if (cubit)
            cubit->close();
        // Gives tasks that are still winding down a chance to finish while the client and the
        // dialogs exist.
        pumpEvents(10);
        // The dialogs are a member of this fixture, so AppRoot must not keep their address past
        // the test.
        AppRoot::self().replace<SaleActionDialogs>(nullptr);
    }
    // A new shipping tile with two lines from w1; the lookup method and a slot method that
    // ships from w1 and w2.
    void make(std::function<void(OrderDeliverySharedData&)> change = {})
    {
        OrderDeliverySharedData data;
        data.order.orderUid = QStringLiteral("order-1");
        data.order.storeUid = QStringLiteral("store-1");
        const QList<OrderItem> lines{deliveryLine("l1", "", "w1"), deliveryLine("l2", "", "w1")};
        data.order.items = lines;
        data.warehouses = {deliveryWarehouse("w1"), deliveryWarehouse("w2")};
        data.deliveryProvidersWithMethods = {deliveryPair("p1", "m-look", true, true),
                                             deliveryPair("p1", "m-slot", false, true, {"w1", "w2"})};
        // Runs after the defaults and before the cubit is created, so the cubit starts from the
        // changed data. The move below still uses the two original lines, even if the change
        // replaces the order's items.
        if (change)
            change(data);
        OrderDeliveryMove move;
        move.itemsToPutOn = lines;
        move.warehouseUid = QStringLiteral("w1");
        auto api = ctx.api();
        // The form gets a plain pointer to this repository, so the fixture keeps it alive. The
        // cubit is given a separate one over the same api.
        timeslots = std::make_unique<TimeslotRepository>(api);
        cubit = OrderDeliveryCubit::create({OrderRepository(api), TimeslotRepository(api)}, std::nullopt, true, false,
                                           move, data);
        pumpEvents(0);
        OrderDeliveryFormContext c;
        c.cubit = cubit;
        c.onFindDeliveryOption = [this] { ++findPressed; };
        c.timeslots = timeslots.get();
        c.focusManager = &focus;
        form = new OrderDeliveryFormWidget(c);
        holder->layout()->addWidget(new GlobalFormScope(form));
        pumpEvents(20);
    }
    // Picks a method by its zero-based menu row, the way a user would with keyboard and mouse.
    // With the default data, row 0 is m-look and row 1 is m-slot. A failed ASSERT here only leaves
    // this helper, so callers check the chosen method uid themselves.
    void chooseMethod(int row)
    {
        auto* box = dynamic_cast<GlobalDropDownButtonBase*>(form->providerDropdown());
        ASSERT_TRUE(box);
        box->face()->setFocus();
        tap(Qt::Key_Return);
        pumpEvents(0);
        // The menu is expected only once the focus delay has passed, and moving the test clock
        // avoids really waiting for it.
        ctx.clock.advance(GlobalDropDownButtonBase::kFocusDelayMs);
        ASSERT_TRUE(box->menu());
        QTest::mouseClick(box->menu()->row(row), Qt::LeftButton);
        pumpEvents(20);
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // Goes straight to the cubit, past the dialogs, for tests where the address is only a
    // precondition.
    void setAddress()
    {
        OrderDeliveryAddress a;
        a.firstname = "Kari";
        a.lastname = "Nordmann";
        a.mobile = "+4791234567";
        a.address = "Storgata 1";
        a.postalCode = "0155";
        a.city = "Oslo";
        cubit->onDeliveryAddressChanged(a);
        pumpEvents(10);
    }

    OrderReceiptContext ctx;
    QWidget window;
    QWidget* holder = nullptr;
    SaleActionDialogs dialogs;
    OrderDeliveryFocusManager focus;
    std::unique_ptr<TimeslotRepository> timeslots;
    std::shared_ptr<OrderDeliveryCubit> cubit;
    // A QPointer turns null when the form is deleted, so it cannot be left pointing at a destroyed
    // widget.
    QPointer<OrderDeliveryFormWidget> form;
    int findPressed = 0;
};

} // namespace

TEST_F(DeliveryFormTest, WithoutAMethodOnlyTheAddressAndTheMethodShow)
{
    make();
    ASSERT_FALSE(cubit->state().deliveryProviderMethod()) << "two methods: the seller picks";
    auto* customer = form->customerBlock()->findChild<QWidget*>("orderDeliveryAddAddress");
    ASSERT_TRUE(customer);
    EXPECT_TRUE(form->providerDropdown()->isVisible());
    // The reference field exists here and is merely hidden, whereas the accessors of the two
    // blocks below give null, hence the different checks.
    EXPECT_FALSE(form->referenceField()->isVisible());
    EXPECT_FALSE(form->timeslotsBlock());
    EXPECT_FALSE(form->lookupBlock());
    screenshot(form, "delivery_form_no_method");
}

TEST_F(DeliveryFormTest, ALookupMethodShowsTheFindButtonWithItsHintThenTheChosenOption)
{
    make();
    // Row 0 has dynamic options, which is what makes it a lookup method.
    chooseMethod(0);
    ASSERT_EQ(cubit->state().formData.deliveryProviderMethodUid, "m-look");
    EXPECT_FALSE(form->timeslotsBlock()) << "no dates with a lookup method";
    ASSERT_TRUE(form->findButton());
    EXPECT_FALSE(form->findButton()->isEnabled());
    EXPECT_EQ(form->findHintText(), "You must add an address");
    EXPECT_TRUE(form->referenceField()->isVisible());

    setAddress();
    ASSERT_TRUE(form->findButton());
    EXPECT_TRUE(form->findButton()->isEnabled());
    EXPECT_TRUE(form->findHintText().isEmpty());
    // Both lines of the move ship from w1, so the lookup has one warehouse to search from.
    EXPECT_EQ(cubit->state().lookupWarehouseUid(), "w1");
    click(form->findButton());
    EXPECT_EQ(findPressed, 1);

    // The reference keeps its text while the rest is drawn again.
    form->referenceField()->lineEdit()->setFocus();
    typeText("REF-7");
    pumpEvents(10);
    EXPECT_EQ(cubit->state().formData.externalDeliveryReference, "REF-7");

    OrderDeliveryOptionsLookupResult r;
    r.freightProductUid = "freight-pickup";
    r.freightProductName = "Hent i pakkeboks";
    r.deliveryDate = api::DateTime::utc(2026, 1, 8);
    // Prices are in hundredths: 6900 is shown as 69,00 below.
    r.price = 6900;
    DeliveryOptionPickupPoint p;
    p.pickupPointId = "pp-1";
    p.name = "Pakkeboks Storgata";
    p.address = "Storgata 10";
    p.postalCode = "0155";
    p.city = "Oslo";
    r.pickupPoint = p;
    r.fromTime = "24:00";
    r.toTime = "12:00";
    cubit->onOrderDeliveryOptionsLookupResultChanged(r);
    pumpEvents(10);
    // A chosen option takes the place of the find button, so from here on the lookup is reached
    // through the option's edit action.
    EXPECT_FALSE(form->findButton());
    auto* chosen = form->lookupBlock()->findChild<GlobalListItem*>("orderDeliveryChosenOption");
    ASSERT_TRUE(chosen);
    QStringList texts;
    // The object name prefix picks out the option's own texts and leaves out other labels in the
    // row, such as those of its actions.
    for (QLabel* l : chosen->findChildren<QLabel*>())
        if (l->objectName().startsWith("orderDeliveryChosen"))
            texts << l->text();
    EXPECT_EQ(texts,
              (QStringList{"Hent i pakkeboks", "Delivery date 08.01.2026", "Pakkeboks Storgata", "Storgata 10",
                           "0155 Oslo", "69,00"}))
        << "an hour of 24 gives no window";
    EXPECT_EQ(form->referenceField()->text(), "REF-7");
    screenshot(form, "delivery_form_lookup_chosen");

    // The edit action opens the lookup again.
    click(chosen->actionWidgets().first()->button());
    EXPECT_EQ(findPressed, 2);
}

TEST_F(DeliveryFormTest, ASlotMethodShowsTheDateAndTheWarehouseOverride)
{
    make();
    setAddress();
    // Row 1 has no dynamic options, so the form offers dates instead of a lookup.
    chooseMethod(1);
    ASSERT_EQ(cubit->state().formData.deliveryProviderMethodUid, "m-slot");
    EXPECT_EQ(cubit->state().formData.deliveryProviderMethodTimeslotUid, "") << "a method change empties the slot";
    ASSERT_TRUE(form->timeslotsBlock());
    EXPECT_FALSE(form->lookupBlock());
    auto* check = form->sameWarehouseCheckbox();
    ASSERT_TRUE(check) << "the method allows several warehouses";
    EXPECT_FALSE(check->value());
    EXPECT_FALSE(form->warehouseDropdown());
    click(check->box());
    ASSERT_TRUE(cubit->state().useSameWarehouseForSelectedItems());
    ASSERT_TRUE(form->warehouseDropdown());
    // Asks the form for the checkbox again instead of reusing the earlier pointer, since the form
    // may have rebuilt it after the click.
    EXPECT_TRUE(form->sameWarehouseCheckbox()->value());
    screenshot(form, "delivery_form_slots_warehouse");
}

TEST_F(DeliveryFormTest, EditingWithOneSelectableAddressOpensTheAddressFormDirectly)
{
    make([](OrderDeliverySharedData& d) { d.deliveryProvidersWithMethods.removeFirst(); });
    setAddress();
    QString title;
    std::optional<AddressFormData> started;
    // Stands in for the address dialog: it records what it was opened with and returns a changed
    // address as if the user had saved it. The closure stays stored in the dialogs member, so its
    // captures remain valid while the coroutine runs.
    dialogs.addressForm = [&](QWidget*, AddressFormData a, QString t) -> QCoro::Task<std::optional<AddressFormData>> {
        started = a;
        title = t;
        a.address = QStringLiteral("Torggata 2");
        co_return a;
    };
    auto* row = form->customerBlock()->findChild<GlobalListItem*>("orderDeliveryAddressRow");
    ASSERT_TRUE(row);
    QStringList lines;
    for (QLabel* l : row->findChildren<QLabel*>())
        if (l->objectName().startsWith("orderDeliveryAddress"))
            lines << l->text();
    // The country code is dropped and the eight digits are grouped 3-2-3 for display.
    EXPECT_EQ(lines, (QStringList{"Kari Nordmann", "912 34 567", "Storgata 1\n0155 Oslo"})) << "stored as +4791234567";
    screenshot(form, "delivery_form_address");
    click(row->actionWidgets().first()->button());
    pumpUntil([&] { return started.has_value(); });
    EXPECT_EQ(title, "Delivery address");
    EXPECT_EQ(started->address, "Storgata 1") << "starts from the form's address";
    // The dialog has only been started at this point; more events are needed for its result to
    // reach the cubit.
    pumpEvents(10);
    ASSERT_TRUE(cubit->state().formData.address);
    EXPECT_EQ(cubit->state().formData.address->address, "Torggata 2");
}

TEST_F(DeliveryFormTest, WithoutAnOrderCustomerTheSellerFindsACompanyThenItsContactThenAnAddress)
{
    // Leaves m-slot as the only method, which keeps the lookup out of this test.
    make([](OrderDeliverySharedData& d) { d.deliveryProvidersWithMethods.removeFirst(); });
    ASSERT_TRUE(cubit->state().sharedData.order.customerUid.isEmpty());
    Customer company;
    company.customerUid = "c-firma";
    company.customerType = CustomerTypeENUM::company;
    company.companyName = "Bygg AS";
    // Two addresses of the delivery type force a choice; the street doubles as the uid, which
    // keeps the two distinct.
    for (const char* street : {"Lagerveien 1", "Kontorgata 2"}) {
        CustomerAddress a;
        a.type = CustomerAddressTypeENUM::deliveryAddress;
        a.customerAddressUid = street;
        a.address = street;
        a.postalCode = "0150";
        a.city = "Oslo";
        company.addresses.append(a);
    }
    CustomerContact contact;
    contact.customerContactUid = "cc-1";
    // Records the dialogs in the order they open, with the customer passed on, to show that the
    // contact is asked for the company just found.
    QStringList asked;
    dialogs.selectCustomer = [&](QWidget*, SelectCustomerDialogArgs) -> QCoro::Task<std::optional<Customer>> {
        asked << "customer";
        co_return company;
    };
    dialogs.selectCompanyContact = [&](QWidget*, Customer c) -> QCoro::Task<std::optional<CustomerContact>> {
        asked << "contact of " + c.customerUid;
        co_return contact;
    };

    click(form->customerBlock()->findChild<QWidget*>("orderDeliveryAddAddress"));
    // Searched from the window and not from the form, because dialogs are hosted on the window.
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>("searchForCustomerTile") != nullptr; }))
        << "no order customer: the search is offered";
    pumpEvents(30);
    click(window.findChild<QWidget*>("searchForCustomerTile"));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>("customerAddress-1") != nullptr; }))
        << "two delivery addresses: the seller picks one";
    EXPECT_EQ(asked, (QStringList{"customer", "contact of c-firma"}));
    pumpEvents(30);
    // Rows are numbered from zero, so this is the second address, Kontorgata 2.
    click(window.findChild<QWidget*>("customerAddress-1"));
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().formData.address.has_value(); }));
    EXPECT_EQ(cubit->state().formData.address->address, "Kontorgata 2");
    ASSERT_TRUE(cubit->state().customer);
    EXPECT_EQ(cubit->state().customer->customerUid, "c-firma");
    ASSERT_TRUE(cubit->state().customerContact);
    EXPECT_EQ(cubit->state().customerContact->customerContactUid, "cc-1");
    // The order had no customer, so saving the delivery must also put the found one on the order.
    EXPECT_TRUE(cubit->state().saveSteps().contains(OrderDeliverySaveStep::setCustomer));
}
