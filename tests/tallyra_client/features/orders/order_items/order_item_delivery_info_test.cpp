/*
 * Checks the sentence that tells how an order line is delivered, received or picked up. Each table
 * case pairs a line, given as a JSON patch, with an optional delivery, and the widget built from
 * them must show the expected text with the right parts in bold. The static textOf is asked for
 * the same input to check its spacing flag. A separate test drives sourceSentenceParts directly,
 * where a private-use character marks the place of the source in a translated sentence.
 */
#include <gtest/gtest.h>

#include "features/orders/order_items/order_item_delivery_info.h"
#include "order_lines_fixtures.h"
#include "widgets/rich_text.h"

namespace tallyra::test {
namespace {

api::DateTime deliveryInfoDay(int day) { return api::DateTime::utc(2026, 3, day, 11, 0); }

// One row of the table. The name also becomes the test's name, so it must stay unique after its
// punctuation is replaced.
struct DeliveryInfoCase {
    const char* name;
    api::Json item;
    std::optional<OrderDeliveryWithDetails> delivery;
    QString text;
    // Parts that must be in weight 600.
    QStringList emphasized;
    // Compared with the flag that textOf returns, not with anything measured in the view.
    bool spacing;
};

// A delivery that exists but has neither shipping data nor a pickup. This differs from passing no
// delivery at all: with a warehouse line it reads "Pickup later from Storgata Lager".
OrderDeliveryWithDetails deliveryInfoNoData()
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = QStringLiteral("d-empty");
    return d;
}

const api::Json kDeliveryInfoWarehouse = {{"reservationType", "WAREHOUSE"}};
const api::Json kDeliveryInfoPurchase = {{"reservationType", "WAREHOUSE"},
                                         {"reservationDetails",
                                          {{"purchaseOrder",
                                            {{"purchaseOrderUid", "po-1"},
                                             {"purchaseOrderItemUid", "poi-1"},
                                             {"purchaseOrderNumber", "PO-7"},
                                             {"quantityOrdered", 100}}}}}};

// Quantities are in hundredths, so 100 is one piece and -100 a return of one. The sign picks the
// wording when nothing is reserved and there is no delivery: "No delivery" for the sale, "No
// receiving" for the return.
QList<DeliveryInfoCase> deliveryInfoCases()
{
    return {
        {"payment only",
         {{"reservationType", "PAYMENT_ONLY"}},
         orderLinesShipping("d1", deliveryInfoDay(12)),
         "From service order",
         {},
         true},
        {"no stock without source",
         {{"productType", "NO_STOCK"}, {"reservationType", "NONE"}},
         std::nullopt,
         "Taken at payment",
         {},
         true},
        {"deliver none keeps no source",
         {{"reservationType", "WAREHOUSE"}, {"quantityReserved", 0}},
         std::nullopt,
         "No delivery",
         {},
         true},
        {"receive none keeps no source",
         {{"reservationType", "NONE"}, {"quantityOrdered", -100}, {"quantityReserved", 0}},
         std::nullopt,
         "No receiving",
         {},
         true},
        {"pending pickup",
         kDeliveryInfoWarehouse,
         orderLinesPickup("p1", deliveryInfoDay(10)),
         "Pickup 10.03.2026 from Storgata Lager",
         {"10.03.2026", "Storgata Lager"},
         false},
        {"fully delivered pickup",
         {{"reservationType", "NONE"},
          {"quantityReserved", 0},
          {"quantityDelivered", 100},
          {"orderReceiptUid", "receipt-1"}},
         orderLinesPickup("p1", deliveryInfoDay(10)),
         "Delivered from Storgata Lager",
         {},
         true},
        {"shipped with method",
         kDeliveryInfoWarehouse,
         orderLinesShipping("d1", deliveryInfoDay(12)),
         "Deliver 12.03.2026 from Storgata Lager with Posten - Home delivery",
         {"12.03.2026", "Storgata Lager", "Posten - Home delivery"},
         false},
        {"multi-line source keeps its first line in the sentence",
         kDeliveryInfoPurchase,
         orderLinesShipping("d1", deliveryInfoDay(12)),
         "Deliver 12.03.2026 from Storgata Lager with Posten - Home delivery\nvia purchase PO-7",
         {"12.03.2026", "Posten - Home delivery"},
         false},
        {"no shipping data and no pickup",
         kDeliveryInfoWarehouse,
         deliveryInfoNoData(),
         "Pickup later from Storgata Lager",
         {},
         true},
        {"empty date text adds nothing",
         kDeliveryInfoWarehouse,
         orderLinesShipping("d1", std::nullopt, QString()),
         "Deliver from Storgata Lager",
         {},
         false},
    };
}

// The days are at 11:00 UTC: the same calendar day in the shop's zone.
class DeliveryInfoTableTest : public ::testing::TestWithParam<DeliveryInfoCase> {};

TEST_P(DeliveryInfoTableTest, ShowsTheSentence)
{
    const DeliveryInfoCase& c = GetParam();
    // The widget and textOf are given the same delivery and item, so the shown text and the
    // spacing flag belong to one case.
    GlobalOrderItemDeliveryInfoWidget view(c.delivery, orderLinesItem(c.item));
    EXPECT_EQ(view.text(), c.text);
    EXPECT_EQ(GlobalOrderItemDeliveryInfoWidget::textOf(c.delivery, orderLinesItem(c.item)).spacing, c.spacing);
    for (const QString& word : c.emphasized) {
        // A word is found only if it is a whole piece by itself, so this also checks where the
        // sentence is split. "Storgata Lager" inside a longer piece would not count.
        const QList<RichTextPiece> pieces = view.textView()->pieces();
        const auto it =
            std::find_if(pieces.begin(), pieces.end(), [&](const RichTextPiece& p) { return p.text == word; });
        // Stops the test before the iterator is read, since the end of the list has no style to
        // look at.
        ASSERT_NE(it, pieces.end()) << word.toStdString();
        EXPECT_EQ(it->style.fontWeight, 600) << word.toStdString();
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "payment only"
// becomes "payment_only". Two names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Lines, DeliveryInfoTableTest, ::testing::ValuesIn(deliveryInfoCases()), [](const auto& info) {
    std::string n = info.param.name;
    std::replace_if(
        n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
    return n;
});

TEST(DeliveryInfoSentence, ATranslationWithoutTheMarkPutsTheSourceAfterTheStatus)
{
    const QList<SimpleTextSpanItem> sources{SimpleRichTextX::semiBold(QStringLiteral("Storgata Lager"))};
    // Joins the parts without a separator, so any space between them must come from the parts
    // themselves.
    auto joined = [](const QList<SimpleTextSpanItem>& parts) {
        QString t;
        for (const SimpleTextSpanItem& p : parts)
            t += p.text;
        return t;
    };
    // The sentence has no mark, so the status text is used and the source is put straight after
    // it. No space is added, hence "12.03.2026Storgata".
    EXPECT_EQ(joined(GlobalOrderItemDeliveryInfoWidget::sourceSentenceParts(
                  QStringLiteral("Levert 12.03.2026"), QStringLiteral("12.03.2026"), std::nullopt,
                  QStringLiteral("Levert 12.03.2026"), sources)),
              "Levert 12.03.2026Storgata Lager");
    // Two marks are no sentence either.
    const QString twice = QStringLiteral("A %1 B %1").arg(QChar(0xE000));
    // The status differs from the sentence here, which shows that the whole sentence is dropped
    // and not just its second mark.
    EXPECT_EQ(joined(GlobalOrderItemDeliveryInfoWidget::sourceSentenceParts(twice, QString(), std::nullopt,
                                                                            QStringLiteral("Status"), sources)),
              "StatusStorgata Lager");
    // With the mark the source takes its place.
    const QString one = QStringLiteral("Sendt 12.03.2026 fra %1 med Bring").arg(QChar(0xE000));
    // The date and the method are passed beside the sentence so that they can be found in it and
    // split off as parts with their own style.
    const QList<SimpleTextSpanItem> parts = GlobalOrderItemDeliveryInfoWidget::sourceSentenceParts(
        one, QStringLiteral("12.03.2026"), QStringLiteral("Bring"), QStringLiteral("Sendt 12.03.2026"), sources);
    EXPECT_EQ(joined(parts), "Sendt 12.03.2026 fra Storgata Lager med Bring");
    // Guards the calls to last() below, which need a list that is not empty.
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(parts.last().text, "Bring");
    EXPECT_EQ(parts.last().style->fontWeight, 600);
}

} // namespace
} // namespace tallyra::test
