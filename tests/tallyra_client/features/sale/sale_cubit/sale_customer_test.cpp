#include <gtest/gtest.h>

#include "data/models/order/order_address.h"
#include "features/customers/address_form_data.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "sale_test_support.h"

namespace tallyra::test {
namespace {

// An open order "a1" whose customer is Kari Nordmann in Oslo.
struct SaleAddressRig {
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
        fake->calls.clear();
        fake->writes.clear();
    }
    ~SaleAddressRig() { cubit->close(); }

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
    ASSERT_EQ(rig.fake->writes.size(), 1);
    const OrderCreate& sent = rig.fake->writes.first();
    ASSERT_TRUE(sent.customerAddress.has_value()) << "the customer address goes along";
    EXPECT_EQ(sent.customerAddress->city, QString("Oslo"));
    ASSERT_TRUE(sent.invoiceAddress.has_value());
    EXPECT_EQ(sent.invoiceAddress->companyName, QString("Nordmann AS"));
    EXPECT_FALSE(sent.customerUid.has_value());
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.at(0), AsyncStatus::inProgress);
    EXPECT_TRUE(seen.contains(AsyncStatus::complete));
}

TEST(SaleCustomerAddresses, AFailedUpdateKeepsTheOrderAndReportsTheText)
{
    SaleAddressRig rig;
    rig.fake->failing << QStringLiteral("updateOrder a1");
    std::optional<AsyncState<>> failed;
    QObject::connect(rig.cubit.get(), &CubitBase::changed, [&] {
        if (rig.cubit->state().orderAddressesUpdateState.isError())
            failed = rig.cubit->state().orderAddressesUpdateState;
    });
    runTask(rig.cubit->onOrderAddressesChanged(rig.kari(QStringLiteral("Bergen"))));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->error.value_or(QString()), QString("refused: updateOrder a1"));
    EXPECT_EQ(rig.cubit->state().order.data->customerAddress.city, "Oslo");
}

TEST(SaleCustomerAddresses, AnEditedCustomerBecomesTheSelectedOneWithoutACall)
{
    SaleAddressRig rig;
    Customer edited;
    edited.customerUid = QStringLiteral("cust-k");
    edited.displayName = QStringLiteral("Kari Nordmann-Lie");
    runTask(rig.cubit->onCustomerUpdated(edited));
    ASSERT_TRUE(rig.cubit->state().selectedCustomer.has_value());
    EXPECT_EQ(rig.cubit->state().selectedCustomer->displayName, "Kari Nordmann-Lie");
    EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("getCustomer cust-k")));
    EXPECT_TRUE(rig.fake->writes.isEmpty());
}

} // namespace
} // namespace tallyra::test
