#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "../sale_cubit/sale_test_support.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/sale/widgets/set_customer_address_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"

namespace tallyra::test {
namespace {

OrderDeliveryWithDetails addressDialogDelivery(const QString& uid, bool withMethod)
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    d.delivery.shipping.deliveryAddress.displayName = QStringLiteral("Kari Nordmann");
    d.delivery.shipping.deliveryAddress.address = QStringLiteral("Gamleveien ") + uid;
    d.delivery.shipping.deliveryAddress.postalCode = QStringLiteral("0150");
    d.delivery.shipping.deliveryAddress.city = QStringLiteral("Oslo");
    if (withMethod) {
        DeliveryProviderWithMethod p;
        p.deliveryProvider.name = QStringLiteral("Posten");
        p.deliveryProviderMethod.name = QStringLiteral("Hjem");
        d.deliveryProviderWithMethod = p;
    }
    return d;
}

class SetCustomerAddressDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
        for (const QString& uid : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
            OrderDelivery d;
            d.deliveryUid = uid;
            fake->deliveries.append(d);
        }
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        fake->calls.clear();
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        cubit->close();
    }
    SetCustomerAddressAsDeliveryAddressDialog* open()
    {
        OrderAddress address;
        address.address = QStringLiteral("Storgata 1");
        address.postalCode = QStringLiteral("0155");
        address.city = QStringLiteral("Oslo");
        const QList<OrderDeliveryWithDetails> deliveries{addressDialogDelivery(QStringLiteral("d1"), true),
                                                         addressDialogDelivery(QStringLiteral("d2"), false),
                                                         addressDialogDelivery(QStringLiteral("d3"), true)};
        spawn(waitClosed(SetCustomerAddressAsDeliveryAddressDialog::open(&window, cubit, address, deliveries)),
              QStringLiteral("test"));
        pumpUntil([&] { return window.findChild<SetCustomerAddressAsDeliveryAddressDialog*>() != nullptr; });
        pumpEvents(30);
        return window.findChild<SetCustomerAddressAsDeliveryAddressDialog*>();
    }
    QCoro::Task<void> waitClosed(QCoro::Task<void> dialog)
    {
        co_await std::move(dialog);
        closed = true;
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    QStringList updates() const
    {
        QStringList out;
        for (const QString& c : fake->calls)
            if (c.startsWith("updateOrderDelivery"))
                out << c;
        return out;
    }

    QWidget window;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    bool closed = false;
};

} // namespace

TEST_F(SetCustomerAddressDialogTest, EveryDeliveryStartsTickedAndNoneTickedDisablesUpdate)
{
    auto* dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->selectedDeliveryUids(), (QStringList{"d1", "d2", "d3"}));
    ASSERT_EQ(dialog->rows().size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), dialog->updateButton())
        << "Update has the focus, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    auto* body = dialog->rows()[1]->findChild<OrderDeliveryListTileBodyWidget*>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->values().value(1), "Deliver later / reserve") << "no provider method";
    EXPECT_EQ(body->values().value(3), "Kari Nordmann\nGamleveien d2 0150 Oslo")
        << body->values().value(3).toStdString();
    screenshot(window.findChild<QWidget*>("setCustomerAddressFrame"), "set_customer_address_dialog");

    for (GlobalListItem* row : dialog->rows())
        click(row->rowButton());
    EXPECT_TRUE(dialog->selectedDeliveryUids().isEmpty());
    EXPECT_FALSE(dialog->updateButton()->isEnabled());
    click(dialog->rows()[2]->rowButton());
    click(dialog->rows()[0]->rowButton());
    EXPECT_EQ(dialog->selectedDeliveryUids(), (QStringList{"d3", "d1"})) << "appended in tap order";
    EXPECT_TRUE(dialog->updateButton()->isEnabled());

    tap(Qt::Key_Escape);
    pumpUntil([&] { return closed; });
    EXPECT_TRUE(updates().isEmpty()) << "closed without change";
}

TEST_F(SetCustomerAddressDialogTest, AFailureOnTheSecondKeepsTheDialogOpenAndARetrySucceeds)
{
    auto* dialog = open();
    ASSERT_TRUE(dialog);
    fake->failing << "updateOrderDelivery d2";
    click(dialog->updateButton());
    pumpEvents(30);
    EXPECT_EQ(updates(), (QStringList{"updateOrderDelivery d1", "updateOrderDelivery d2"})) << "d3 is not sent";
    EXPECT_FALSE(closed);
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(dialog->selectedDeliveryUids(), (QStringList{"d1", "d2", "d3"})) << "the same choice stays";

    fake->failing.clear();
    fake->calls.clear();
    click(dialog->updateButton());
    pumpUntil([&] { return closed; });
    EXPECT_EQ(updates(), (QStringList{"updateOrderDelivery d1", "updateOrderDelivery d2", "updateOrderDelivery d3"}));
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), "Delivery address was updated");
}

} // namespace tallyra::test
