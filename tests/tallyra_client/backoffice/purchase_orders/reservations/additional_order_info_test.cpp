/*
 * Checks the panel that tells, next to one reserved order line, which other lines of the same
 * customer order still wait. Orders are built from a wire fixture with lines of chosen reservation
 * type and quantity, then given to the widget with the uid of the row's own line. What it shows is
 * read back through object names, so renaming a label breaks these tests. The first test covers
 * the cases where the panel must take no room, the second what it lists.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/reservations/additional_order_info_widget.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using namespace tallyra::test;

namespace additional_order_info_test {

// reserved sets both the ordered and the reserved quantity, so 0 stands for a line with nothing
// left waiting. Just WAREHOUSE lines keep the warehouse details of the fixture.
api::Json line(const char* uid, const char* name, qint64 reserved, const char* type)
{
    api::Json item = loadWireFixture("orders", "order.json")["items"][0];
    item["orderItemUid"] = uid;
    item["name"] = name;
    item["quantityOrdered"] = reserved;
    item["quantityReserved"] = reserved;
    item["reservationType"] = type;
    if (std::string(type) != "WAREHOUSE")
        item["reservationDetails"]["warehouse"] = nullptr;
    return item;
}

// The row's own line, a helmet with 2,5 reserved from stock, a line already delivered (nothing
// reserved) and a line paid only.
Order orderWith(std::initializer_list<api::Json> items)
{
    api::Json o = loadWireFixture("orders", "order.json");
    o["items"] = api::Json::array();
    for (const auto& item : items)
        o["items"].push_back(item);
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(o));
}

class AdditionalOrderInfoTest : public ::testing::Test {
protected:
    // Call it once per test: it gives the shared window its layout, and Qt does not let a second
    // layout take the place of the first.
    AdditionalOrderInfoWidget* show(std::optional<Order> order, const QString& orderItemUid)
    {
        auto* column = new QVBoxLayout(&window);
        auto* panel = new AdditionalOrderInfoWidget(std::move(order), orderItemUid);
        column->addWidget(panel);
        column->addStretch(1);
        window.resize(420, 260);
        showActive(&window);
        pumpEvents(30);
        return panel;
    }
    QStringList texts(const QString& name) const
    {
        QStringList out;
        for (auto* label : window.findChildren<QLabel*>(name))
            out << label->text();
        return out;
    }
    QWidget window;
};

TEST_F(AdditionalOrderInfoTest, NoOrderOrOnlyTheRowsOwnLineShowsNothing)
{
    const Order own =
        orderWith({line("oli-own", "Bell", 100, "PURCHASEORDER"), line("oli-gone", "Lock", 0, "WAREHOUSE"),
                   line("oli-paid", "Pump", 100, "PAYMENT_ONLY")});
    const struct {
        const char* why;
        std::optional<Order> order;
    } cases[] = {{"no order", std::nullopt}, {"only the own line waits", own}};
    // Own line, nothing reserved and paid only: in the second case each line falls away for a
    // different reason, which leaves the panel as empty as without an order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        auto* panel = new AdditionalOrderInfoWidget(c.order, QStringLiteral("oli-own"));
        column->addWidget(panel);
        holder.resize(300, 200);
        holder.show();
        pumpEvents(10);
        EXPECT_EQ(panel->height(), 0);
        // The size hint counts too, or a layout would still set room aside for the empty panel.
        EXPECT_EQ(panel->sizeHint().height(), 0);
        EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty());
    }
}

TEST_F(AdditionalOrderInfoTest, TheOtherWaitingLinesShowNameWholePiecesAndWhereTheyComeFrom)
{
    const Order order =
        orderWith({line("oli-own", "Bell", 100, "PURCHASEORDER"), line("oli-helmet", "Helmet", 250, "WAREHOUSE"),
                   line("oli-gone", "Lock", 0, "WAREHOUSE"), line("oli-paid", "Pump", 100, "PAYMENT_ONLY"),
                   line("oli-light", "Front light", 100, "WAREHOUSE")});
    auto* panel = show(order, QStringLiteral("oli-own"));
    EXPECT_GT(panel->height(), 0);
    EXPECT_EQ(texts(QStringLiteral("additionalOrderInfoTitle")),
              QStringList{QStringLiteral("Other items not delivered on this order:")});
    // Of five lines two remain, in the order's own sequence.
    EXPECT_EQ(texts(QStringLiteral("additionalOrderInfoName")), (QStringList{"Helmet", "Front light"}));
    EXPECT_EQ(texts(QStringLiteral("additionalOrderInfoLabel")), (QStringList{"Quantity:", "Quantity:"}));
    // 2,5 pieces show as 2.
    EXPECT_EQ(texts(QStringLiteral("additionalOrderInfoValue")), (QStringList{"2", "1"}));
    // Found by type and name, since it is a rich text view and not a QLabel that texts() would
    // find. "Main" comes from the fixture's warehouse.
    const auto where = window.findChildren<RichTextView*>(QStringLiteral("additionalOrderInfoReservation"));
    ASSERT_EQ(where.size(), 2);
    EXPECT_TRUE(where[0]->text().contains(QStringLiteral("Main"))) << where[0]->text().toStdString();
    screenshot(&window, QStringLiteral("additional_order_info"));
}

} // namespace additional_order_info_test
