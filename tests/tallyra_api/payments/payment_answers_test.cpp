// Receipts with their tasks, payment methods, gift cards, EHF invoices, deliveries with their
// providers and timeslots, and delivery services against hand-written JSON: each answer decodes
// and comes back with the same keys in the same order.

#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"
#include "tallyra_api/gen/DeliveryServiceListResponse.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderReceiptTaskListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/wire/errors.h"

#include <gtest/gtest.h>

#include "support/wire_fixtures.h"
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

using namespace tallyra::api;

namespace {

// Shorthand for the payments area, where most of the answers here are kept.
Json loadAnswerFixture(const std::string& name) { return tallyra::test::loadWireFixture("payments", name); }
using tallyra::test::decodeFailurePath;
using tallyra::test::expectSameJson;
// For fixtures that belong to another area, such as the store product used by the delivery
// services.
Json loadAnswerFixture(const std::string& area, const std::string& name)
{
    return tallyra::test::loadWireFixture(area, name);
}

// Decodes, encodes and compares with the input, then decodes again so that equality and hash are
// checked between separately built records. A fixture must therefore hold just the keys that the
// record writes, in the same order. The checks do not stop the test, so the record is returned
// even after a mismatch.
template <class Record>
Record roundTrip(const Json& in)
{
    const Record r = Record::fromJson(in);
    expectSameJson(r.toJson(), in);
    EXPECT_EQ(Record::fromJson(in), r);
    EXPECT_EQ(Record::fromJson(in).hash(), r.hash());
    return r;
}

TEST(PaymentAnswers, ReceiptWithItsTasks)
{
    const auto receipt = roundTrip<ReceiptResponseSchema>(loadAnswerFixture("receipt.json"));
    EXPECT_EQ(receipt.orderReceiptState, OrderReceiptStateENUM::failed);
    // The size is asserted before indexing, because a failed EXPECT would go on to read past the
    // end of the list.
    ASSERT_EQ(receipt.tasks.size(), 2);
    EXPECT_EQ(receipt.tasks[1].taskType, OrderReceiptTaskTypeENUM::printReceipt);
    EXPECT_EQ(receipt.tasks[1].status, OrderReceiptTaskStatusENUM::failed);
    ASSERT_EQ(receipt.settlements.size(), 1);
    ASSERT_EQ(receipt.items.size(), 1);

    const auto tasks = roundTrip<OrderReceiptTaskListResponse>(loadAnswerFixture("receipt_tasks.json"));
    ASSERT_EQ(tasks.items.size(), 2);
    EXPECT_FALSE(tasks.items[1].createdAt.has_value());
    ASSERT_EQ(tasks.items[1].attempts.size(), 2);
    // The blanks around the text are expected, so decoding must not trim it.
    EXPECT_EQ(tasks.items[1].attempts[1].error, QString("  Paper out  "));
    EXPECT_FALSE(tasks.items[0].attempts[0].triggeredBy.has_value());

    // A missing list decodes as empty and is written as [], so an empty object does not come back
    // as it was.
    expectSameJson(OrderReceiptTaskListResponse::fromJson(Json::object()).toJson(), Json::parse(R"({"items": []})"));
}

using Fault = tallyra::test::DecodeFault;

// Each entry has a name, a change made to a valid receipt, and the path at which decoding must
// fail. A nullptr path stands for a change that no failure is expected from: unknown task kinds
// and missing lists are tolerated, whereas a null note or a missing customerContact is not.
const Fault kReceiptFaults[] = {
    {"note null", [](Json& j) { j["note"] = nullptr; }, "note"},
    {"external voucher number null", [](Json& j) { j["externalVoucherNumber"] = nullptr; }, "externalVoucherNumber"},
    {"no customer contact", [](Json& j) { j.erase("customerContact"); }, "customerContact"},
    {"a settlement without its currency", [](Json& j) { j["settlements"][0].erase("currency"); },
     "settlements[0].currency"},
    {"unknown task kinds",
     [](Json& j) {
         // Replaces the whole first task. The status is not even a string, so a value of the wrong
         // JSON type is covered along with an unknown name.
         j["tasks"][0] = {{"taskType", "PRINT"}, {"status", 3}};
     },
     nullptr},
    {"no lists",
     [](Json& j) {
         for (const char* k : {"tasks", "externalIds", "settlements", "items"})
             j.erase(k);
     },
     nullptr},
};

TEST(PaymentAnswers, ReceiptFaults)
{
    tallyra::test::expectDecodeFaults<ReceiptResponseSchema>(loadAnswerFixture("receipt.json"), kReceiptFaults);
    Json noTrigger = loadAnswerFixture("receipt_tasks.json");
    // The trigger may not be null, although triggeredBy in the same kind of record may be without
    // a value. The reported path counts from zero, so the second task's first attempt is
    // items[1].attempts[0].
    noTrigger["items"][1]["attempts"][0]["trigger"] = nullptr;
    EXPECT_EQ(decodeFailurePath<OrderReceiptTaskListResponse>(noTrigger), "items[1].attempts[0].trigger");
}

TEST(PaymentAnswers, AvailablePaymentMethods)
{
    const auto methods =
        roundTrip<AvailableOrderPaymentMethodListResponse>(loadAnswerFixture("available_payment_methods.json"));
    ASSERT_EQ(methods.items.size(), 2);
    // Refers into methods, which must stay alive while giftcard is used.
    const AvailableOrderPaymentMethodResponseSchema& giftcard = methods.items[1];
    EXPECT_EQ(giftcard.paymentCode, PaymentMethodCodeENUM::tallyragiftcard);
    EXPECT_EQ(giftcard.visibility, PaymentMethodVisibilityENUM::hiddenWhenNotRequired);
    EXPECT_EQ(giftcard.parameters.front().keyType, TenantPaymentMethodParameterTypeENUM::modulus10);
    EXPECT_EQ(giftcard.agreements.size(), 2);
    EXPECT_EQ(giftcard.presentation.maximumPaymentAmount, 500000);
    EXPECT_FALSE(methods.items[0].presentation.maximumPaymentAmount.has_value());
    EXPECT_EQ(methods.messages.front().orderItemUid, "line-1");

    Json noMinimum = loadAnswerFixture("available_payment_methods.json");
    // The two limits differ: the maximum is optional, as the first method shows, but a null
    // minimum fails the whole list.
    noMinimum["items"][1]["presentation"]["minimumPaymentAmount"] = nullptr;
    EXPECT_EQ(decodeFailurePath<AvailableOrderPaymentMethodListResponse>(noMinimum),
              "items[1].presentation.minimumPaymentAmount");
    Json unknownVisibility = loadAnswerFixture("available_payment_methods.json");
    // An unknown name does not fail the decoding but is lost by it: SOMETIMES comes back as null.
    // Such an answer cannot go through roundTrip.
    unknownVisibility["items"][0]["visibility"] = "SOMETIMES";
    EXPECT_TRUE(AvailableOrderPaymentMethodListResponse::fromJson(unknownVisibility)
                    .toJson()["items"][0]["visibility"]
                    .is_null());
    expectSameJson(AvailableOrderPaymentMethodListResponse::fromJson(Json::object()).toJson(),
                   Json::parse(R"({"items": [], "messages": []})"));
}

TEST(PaymentAnswers, GiftCardAndEhfInvoice)
{
    const auto card = roundTrip<GiftcardDetailsResponseSchema>(loadAnswerFixture("giftcard.json"));
    EXPECT_EQ(card.status, GiftcardStatusENUM::active);
    // The status and the active flag are separate members: the status reads active while the flag
    // has no value, and neither is derived from the other.
    EXPECT_FALSE(card.active.has_value());
    ASSERT_TRUE(card.validTo.has_value());
    EXPECT_TRUE(card.validTo->isUtc());
    // Each of these keys has to be present. The fixture is loaded afresh for each key, so that one
    // key is missing at a time and the reported path can only be that key.
    for (const char* key : {"note", "legacyCardNumber", "brandId", "cvcRequired"}) {
        SCOPED_TRACE(key);
        Json in = loadAnswerFixture("giftcard.json");
        in.erase(key);
        EXPECT_EQ(decodeFailurePath<GiftcardDetailsResponseSchema>(in), key);
    }

    const auto invoice = roundTrip<EhfInvoiceResponseSchema>(loadAnswerFixture("ehf_invoice.json"));
    EXPECT_FALSE(invoice.statusOk);
    Json noMessage = loadAnswerFixture("ehf_invoice.json");
    // The message stays required when the status is good; setting statusOk to true shows that the
    // flag does not lift the rule.
    noMessage["statusOk"] = true;
    noMessage.erase("statusMessage");
    EXPECT_EQ(decodeFailurePath<EhfInvoiceResponseSchema>(noMessage), "statusMessage");
}

TEST(PaymentAnswers, DeliveryWithItsProviderAndTimeslot)
{
    const auto delivery = roundTrip<OrderDeliveryResponseSchema>(loadAnswerFixture("delivery.json"));
    // The members of shipping are read through the optional from here on, so the test has to stop
    // if it is empty.
    ASSERT_TRUE(delivery.shipping.has_value());
    EXPECT_EQ(delivery.shipping->timeslot.fromTime, "17:00");
    EXPECT_EQ(delivery.shipping->shippingId, 4411);
    EXPECT_FALSE(delivery.shipping->agreedDeliveryDate.has_value());
    EXPECT_FALSE(delivery.storePickup.has_value());
    EXPECT_EQ(delivery.deliveryState, DeliveryStateENUM::inTransit);
    EXPECT_EQ(delivery.deviationTypes, QList<OrderDeviationTypeENUM>{OrderDeviationTypeENUM::deliveryDateLate});

    const auto providers = roundTrip<DeliveryProviderListResponse>(loadAnswerFixture("delivery_providers.json"));
    const auto methods =
        roundTrip<DeliveryProviderMethodListResponse>(loadAnswerFixture("delivery_provider_methods.json"));
    // The fixtures describe one delivery together: its provider, method and timeslot ids must be
    // found in the three lists. Changing an id in delivery.json means changing it in the matching
    // list as well.
    EXPECT_EQ(providers.items.front().deliveryProviderUid, delivery.shipping->deliveryProviderUid);
    EXPECT_EQ(methods.items.front().deliveryProviderMethodUid, delivery.shipping->deliveryProviderMethodUid);
    EXPECT_EQ(methods.items.front().externalSystemMappings.front().systemCode, ExternalSystemCodeENUM::profrakt);

    const auto days = roundTrip<DeliveryProviderMethodTimeslotAvailableListResponse>(
        loadAnswerFixture("delivery_timeslots_available.json"));
    const DeliveryProviderMethodTimeslotResponseSchema& slot = days.items.front().timeslots.front();
    EXPECT_EQ(slot.deliveryProviderMethodTimeslotUid, delivery.shipping->deliveryProviderMethodTimeslotUid);
    EXPECT_EQ(slot.applicableDays, (QList<WeekDayENUM>{WeekDayENUM::monday, WeekDayENUM::friday}));
    // The day is held in local time, unlike the gift card's validTo, which is UTC.
    EXPECT_TRUE(days.items.front().date.isLocal());

    // Dates that arrive with a time of day are written back as their calendar date.
    Json timed = loadAnswerFixture("delivery.json");
    // The time is dropped on writing, at the top level and inside shipping alike:
    // 2024-03-08T10:00:00.000 becomes 2024-03-08. This input would fail roundTrip, so the output
    // is compared directly.
    timed["deliveryDate"] = "2024-03-08T10:00:00.000";
    timed["shipping"]["expectedDeliveryDate"] = "2024-03-08T08:30:00.000";
    const Json out = OrderDeliveryResponseSchema::fromJson(timed).toJson();
    EXPECT_EQ(out.at("deliveryDate"), Json("2024-03-08"));
    EXPECT_EQ(out.at("shipping").at("expectedDeliveryDate"), Json("2024-03-08"));

    Json noPickupPoint = loadAnswerFixture("delivery.json");
    // Shipping may lack an agreed delivery date, but a null pickup point fails, and the path names
    // the parent as well.
    noPickupPoint["shipping"]["pickupPoint"] = nullptr;
    EXPECT_EQ(decodeFailurePath<OrderDeliveryResponseSchema>(noPickupPoint), "shipping.pickupPoint");
}

TEST(DeliveryServices, StoreProductsOfferedWithAProduct)
{
    const Json storeProduct = loadAnswerFixture("products", "store_product.json");
    // The keys are written in the order in which the record encodes them, since roundTrip compares
    // the order too. The two lists start empty and get the same store product below.
    Json in =
        Json::parse(R"({"items": [{"productUid": "prod-10042", "serviceProducts": [], "freightServiceProducts": []}],
        "information": ["Home delivery is available"], "errors": []})");
    in["items"][0]["serviceProducts"].push_back(storeProduct);
    in["items"][0]["freightServiceProducts"].push_back(storeProduct);
    const auto services = roundTrip<DeliveryServiceListResponse>(in);
    ASSERT_EQ(services.items.size(), 1);
    EXPECT_EQ(services.items.front().serviceProducts.front().storeProductDetails.price, 199900);
    EXPECT_EQ(services.information, QList<QString>{"Home delivery is available"});

    // No paging needed; absent lists are empty.
    expectSameJson(DeliveryServiceListResponse::fromJson(Json::object()).toJson(),
                   Json::parse(R"({"items": [], "information": [], "errors": []})"));
    // Only productUid is needed here; the product lists default to empty.
    expectSameJson(DeliveryServiceResponseSchema::fromJson(Json::parse(R"({"productUid": "p"})")).toJson(),
                   Json::parse(R"({"productUid": "p", "serviceProducts": [], "freightServiceProducts": []})"));

    // Works on a copy, so the missing cover image does not carry over to the next case. The path
    // runs through both lists, down to the key inside the store product.
    Json badProduct = in;
    badProduct["items"][0]["freightServiceProducts"][0].erase("coverImage");
    EXPECT_EQ(decodeFailurePath<DeliveryServiceListResponse>(badProduct),
              "items[0].freightServiceProducts[0].coverImage");
    Json noProduct = in;
    noProduct["items"][0].erase("productUid");
    EXPECT_EQ(decodeFailurePath<DeliveryServiceListResponse>(noProduct), "items[0].productUid");
}

} // namespace
