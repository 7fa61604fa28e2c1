/*
 * Drives a SaleCubit against an in-memory fake backend to check how it handles address changes, an
 * edited customer and loyalty points. Each test seeds the fake with an order, opens it through the
 * cubit, then compares the cubit's state with the calls and writes the fake recorded. Failures and
 * delays are scripted by strings such as "updateOrder a1", made of a call name and a uid, and the
 * same form is looked up in the recorded calls. The order must be in the fake before it is opened,
 * and records left by opening are cleared where a test counts its own calls.
 */
#include <gtest/gtest.h>

#include "data/models/order/order_address.h"
#include "features/address_form/address_form_data.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "sale_test_support.h"

namespace tallyra::test {
namespace {

// An open order "a1" whose customer is Kari Nordmann in Oslo.
struct SaleAddressRig {
    // Declared before the cubit because members are initialised in this order and the cubit's
    // initialiser uses it.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());

    SaleAddressRig()
    {
        Order o = saleOrder(QStringLiteral("a1"));
        o.customerUid = QStringLiteral("cust-k");
        o.customerAddress.firstname = QStringLiteral("Kari");
        o.customerAddress.lastname = QStringLiteral("Nordmann");
        o.customerAddress.city = QStringLiteral("Oslo");
        o.customerAddress.countryCode = QStringLiteral("NO");
        fake->orders.insert(o.orderUid, o);
        runTask(cubit->onOpenOrder(o.orderUid, QStringLiteral("store-t")));
        // Opening leaves its own records behind. Without clearing them, a test that expects no
        // calls or exactly one write would count the setup too.
        fake->calls.clear();
        fake->writes.clear();
    }
    // Closing here also covers a failed ASSERT, which returns from the test early.
    ~SaleAddressRig() { cubit->close(); }

    // Starts from the address stored in the fake, so only the city can differ: "Oslo" gives back
    // the same address, "Bergen" a changed one.
    AddressFormData kari(const QString& city) const
    {
        AddressFormData a = AddressFormData::fromOrderAddress(fake->orders.value("a1").customerAddress);
        return a.copyWith({.city = city});
    }
};

TEST(SaleCustomerAddresses, TheSameCustomerAddressAndNoInvoiceAddressChangeNothing)
{
    SaleAddressRig rig;
    int published = 0;
    // Connected after the rig has opened the order, so the counter sees only what the address call
    // publishes.
    QObject::connect(rig.cubit.get(), &CubitBase::changed, [&] { ++published; });
    runTask(rig.cubit->onOrderAddressesChanged(rig.kari(QStringLiteral("Oslo"))));
    EXPECT_TRUE(rig.fake->calls.isEmpty());
    EXPECT_EQ(published, 0);
}

TEST(SaleCustomerAddresses, AChangedInvoiceAddressSendsBothAndTheOrderComesBack)
{
    SaleAddressRig rig;
    QList<AsyncStatus> seen;
    QObject::connect(rig.cubit.get(), &CubitBase::changed,
                     [&] { seen << rig.cubit->state().orderAddressesUpdateState.status; });
    AddressFormData invoice = AddressFormData::empty().copyWith({.companyName = QStringLiteral("Nordmann AS")});
    runTask(rig.cubit->onOrderAddressesChanged(rig.kari(QStringLiteral("Oslo")), invoice));
    // ASSERT rather than EXPECT, because first() below needs a non-empty list.
    ASSERT_EQ(rig.fake->writes.size(), 1);
    const OrderCreate& sent = rig.fake->writes.first();
    ASSERT_TRUE(sent.customerAddress.has_value()) << "the customer address goes along";
    EXPECT_EQ(sent.customerAddress->city, QString("Oslo"));
    ASSERT_TRUE(sent.invoiceAddress.has_value());
    EXPECT_EQ(sent.invoiceAddress->companyName, QString("Nordmann AS"));
    // The order keeps its customer; only the addresses travel in the update.
    EXPECT_FALSE(sent.customerUid.has_value());
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.at(0), AsyncStatus::inProgress);
    // Looks anywhere in the list, since complete need not be the last status seen.
    EXPECT_TRUE(seen.contains(AsyncStatus::complete));
}

TEST(SaleCustomerAddresses, AFailedUpdateKeepsTheOrderAndReportsTheText)
{
    SaleAddressRig rig;
    rig.fake->failing << QStringLiteral("updateOrder a1");
    // Caught while the signal fires, so the error is kept even if a later state replaces it.
    std::optional<AsyncState<>> failed;
    QObject::connect(rig.cubit.get(), &CubitBase::changed, [&] {
        if (rig.cubit->state().orderAddressesUpdateState.isError())
            failed = rig.cubit->state().orderAddressesUpdateState;
    });
    runTask(rig.cubit->onOrderAddressesChanged(rig.kari(QStringLiteral("Bergen"))));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->error.value_or(QString()), QString("refused: updateOrder a1"));
    // Bergen was sent but refused, so the order still shows the city it was opened with.
    EXPECT_EQ(rig.cubit->state().order.data->customerAddress.city, "Oslo");
}

TEST(SaleCustomerAddresses, AnEditedCustomerBecomesTheSelectedOneWithoutACall)
{
    SaleAddressRig rig;
    Customer edited;
    // Same uid as the customer on the open order, so this is an edit of that customer and not a
    // switch to another.
    edited.customerUid = QStringLiteral("cust-k");
    edited.displayName = QStringLiteral("Kari Nordmann-Lie");
    runTask(rig.cubit->onCustomerUpdated(edited));
    ASSERT_TRUE(rig.cubit->state().selectedCustomer.has_value());
    EXPECT_EQ(rig.cubit->state().selectedCustomer->displayName, "Kari Nordmann-Lie");
    EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("getCustomer cust-k")));
    EXPECT_TRUE(rig.fake->writes.isEmpty());
}

// ---- Loyalty points

TEST(SaleLoyaltyPoints, ReadOnlyForACustomerWithALoyaltyIdOnAnOrderWithThePointsProgram)
{
    // The inputs are loyaltyId, program and refused; status and read are the expected results.
    // Both are needed because a refused read ends in error yet still reaches the backend, while an
    // idle row must show no call at all.
    struct PointsCase {
        const char* name;
        QString loyaltyId;
        bool program;
        bool refused;
        AsyncStatus status;
        bool read;
    };
    const PointsCase cases[] = {
        {"no loyalty id", QString(), true, false, AsyncStatus::idle, false},
        {"no points program", QStringLiteral("L-7"), false, false, AsyncStatus::idle, false},
        {"member", QStringLiteral("L-7"), true, false, AsyncStatus::complete, true},
        {"refused", QStringLiteral("L-7"), true, true, AsyncStatus::error, true},
    };
    for (const PointsCase& c : cases) {
        // A fresh pair for each row keeps recorded calls and scripted failures from leaking into
        // the next one.
        auto fake = std::make_shared<FakeSaleBackend>();
        auto cubit = SaleCubit::create(fake->backend());
        Customer kari;
        kari.customerUid = QStringLiteral("cust-k");
        kari.loyaltyId = c.loyaltyId;
        fake->customers.insert(kari.customerUid, kari);
        Order o = saleOrder(QStringLiteral("p1"));
        o.customerUid = kari.customerUid;
        if (c.program)
            o.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
        fake->orders.insert(o.orderUid, o);
        // Has to be set before the order is opened, as the read happens during opening.
        if (c.refused)
            fake->failing << QStringLiteral("getCustomerLoyaltyPoints cust-k");
        // Opening the order reads the points at its end.
        runTask(cubit->onOpenOrder(o.orderUid, o.storeUid));
        const AsyncData<CustomerLoyaltyPoints>& points = cubit->state().customerLoyaltyPoints;
        EXPECT_EQ(points.status, c.status) << c.name;
        EXPECT_EQ(fake->calls.contains(QStringLiteral("getCustomerLoyaltyPoints cust-k")), c.read) << c.name;
        if (c.refused) {
            EXPECT_EQ(points.error.value_or(QString()), QString("refused: getCustomerLoyaltyPoints cust-k"));
        }
        cubit->close();
    }
}

TEST(SaleLoyaltyPoints, ASecondReadWhileOneRunsIsNotSent)
{
    auto fake = std::make_shared<FakeSaleBackend>();
    auto cubit = SaleCubit::create(fake->backend());
    Customer kari;
    kari.customerUid = QStringLiteral("cust-k");
    kari.loyaltyId = QStringLiteral("L-7");
    fake->customers.insert(kari.customerUid, kari);
    Order o = saleOrder(QStringLiteral("p1"));
    o.customerUid = kari.customerUid;
    o.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
    fake->orders.insert(o.orderUid, o);
    runTask(cubit->onOpenOrder(o.orderUid, o.storeUid));
    // Opening has already read the points once; left in place, that call would make the count
    // below 2.
    fake->calls.clear();

    // Held before the first read starts, so that read stays pending while the second is requested.
    fake->hold(QStringLiteral("getCustomerLoyaltyPoints cust-k"));
    auto first = cubit->onFetchCustomerLoyaltyPoints();
    // Proves the first read is under way before its task is run; otherwise the second would not
    // overlap it.
    ASSERT_TRUE(cubit->state().customerLoyaltyPoints.isInProgress());
    auto second = cubit->onFetchCustomerLoyaltyPoints();
    // Released before the tasks are run, since the first cannot finish while its call is held.
    fake->release(QStringLiteral("getCustomerLoyaltyPoints cust-k"));
    runTask(std::move(first));
    runTask(std::move(second));
    // Two requests, one recorded call: the second task ends without reaching the backend.
    EXPECT_EQ(fake->calls.count(QStringLiteral("getCustomerLoyaltyPoints cust-k")), 1);
    EXPECT_TRUE(cubit->state().customerLoyaltyPoints.isComplete());
    cubit->close();
}

} // namespace
} // namespace tallyra::test
