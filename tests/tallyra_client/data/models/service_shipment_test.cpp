// Service shipment boxes, the legs of a case, receive results and the customer message of a move.

#include <gtest/gtest.h>

#include "core/enums/service_enums_x.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/service/service_shipment.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/models/service/service_shipment_receive_result.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentSendRequestSchema.h"

using namespace tallyra;
using api::Json;

namespace {

// Returns a fresh Json on each call, so a test can edit or erase keys without affecting the
// others.
Json fixture(const char* name) { return test::loadWireFixture("service", name); }

// Runs both steps, JSON to wire schema and wire schema to model, so a field lost in either one
// shows up in the tests that use it.
ServiceShipment shipmentOf(const Json& in)
{
    return ServiceShipment::fromTallyraCore(api::ServiceShipmentResponseSchema::fromJson(in));
}

api::DateTime utc(int y, int mo, int d, int h, int mi) { return api::DateTime::utc(y, mo, d, h, mi); }

} // namespace

TEST(ServiceShipmentModel, EveryFieldOfABoxAndItsCases)
{
    const ServiceShipment s = shipmentOf(fixture("shipment.json"));
    EXPECT_EQ(s.serviceShipmentUid, "ship-1");
    EXPECT_EQ(s.shipmentNumber, "SH-0042");
    EXPECT_EQ(s.status, ServiceShipmentStatusENUM::inTransit);
    EXPECT_EQ(s.senderStoreUid, "store-1");
    // The box goes to an external workshop, so the store receiver is empty while the workshop
    // fields are filled. The receiver kind test further down starts from this same state.
    EXPECT_EQ(s.receiverStoreUid, "");
    EXPECT_EQ(s.receiverExternalWorkshopUid, "ext-1");
    EXPECT_EQ(s.receiverExternalWorkshopName, "FixIt AS");
    EXPECT_EQ(s.receiverExternalWorkshopContactName, QStringLiteral("Per Reparatør"));
    EXPECT_EQ(s.receiverExternalWorkshopPhone, "+4722334455");
    EXPECT_EQ(s.receiverExternalWorkshopEmail, "post@fixit.example.com");
    EXPECT_EQ(s.trackingNumber, "70712345678");
    EXPECT_EQ(s.note, "Fragile");
    EXPECT_EQ(s.createdAt, utc(2024, 3, 8, 14, 0));
    EXPECT_EQ(s.createdBy, "user-1");
    EXPECT_EQ(s.sentAt, utc(2024, 3, 8, 16, 30));
    EXPECT_EQ(s.sentBy, "user-1");
    // The box itself has no received time although its first case does, as checked below. The two
    // times are read separately, and neither may be derived from the other.
    EXPECT_EQ(s.receivedAt, std::nullopt);

    // ASSERT rather than EXPECT, since the lines after it index into the list and must not run if
    // a case is missing.
    ASSERT_EQ(s.items.size(), 2);
    const ServiceShipmentItem& first = s.items[0];
    EXPECT_EQ(first.serviceOrderUid, "so-1");
    EXPECT_EQ(first.serviceNumber, "S-1001");
    EXPECT_EQ(first.title, "Cracked screen");
    EXPECT_EQ(first.leg, ServiceShipmentLegENUM::toWorkshop);
    EXPECT_EQ(first.receivedAt, utc(2024, 3, 9, 9, 0));
    EXPECT_EQ(first.receivedBy, "ext-user");
    EXPECT_EQ(first.takenBackAt, std::nullopt);
    EXPECT_EQ(first.serviceStatusUid, "status-external");
    EXPECT_FALSE(first.awaitingSale);
    // The second case has an empty leg, no received time and awaitingSale set, the opposite of the
    // first, so both the filled and the empty form of these fields are read.
    const ServiceShipmentItem& second = s.items[1];
    EXPECT_EQ(second.serviceOrderUid, "so-2");
    EXPECT_EQ(second.leg, ServiceShipmentLegENUM::none) << "the wire's empty leg is none, not unknown";
    EXPECT_EQ(second.receivedAt, std::nullopt);
    EXPECT_TRUE(second.awaitingSale);
}

TEST(ServiceShipmentModel, StatusAndLegMapByName)
{
    struct StatusCase {
        const char* wire;
        ServiceShipmentStatusENUM client;
    };
    // The last row is a name the client does not have. It must become unknown instead of failing
    // the parse, so that one new backend status does not make the whole box unreadable.
    for (const StatusCase& c : {StatusCase{"NOT_SENT", ServiceShipmentStatusENUM::notSent},
                                StatusCase{"IN_TRANSIT", ServiceShipmentStatusENUM::inTransit},
                                StatusCase{"RECEIVED", ServiceShipmentStatusENUM::received},
                                StatusCase{"LOST_IN_POST", ServiceShipmentStatusENUM::unknown}}) {
        SCOPED_TRACE(c.wire);
        Json in = fixture("shipment.json");
        in["status"] = c.wire;
        EXPECT_EQ(shipmentOf(in).status, c.client);
    }

    // The wire value is held as Json so that dump can name the row in a failure: the empty leg
    // then shows as a pair of quotes instead of nothing. An empty string and an unfamiliar name
    // must end in different values, none and unknown.
    struct LegCase {
        Json wire;
        ServiceShipmentLegENUM client;
    };
    for (const LegCase& c :
         {LegCase{"", ServiceShipmentLegENUM::none}, LegCase{"TO_WORKSHOP", ServiceShipmentLegENUM::toWorkshop},
          LegCase{"TO_STORE", ServiceShipmentLegENUM::toStore}, LegCase{"SIDEWAYS", ServiceShipmentLegENUM::unknown}}) {
        SCOPED_TRACE(c.wire.dump());
        Json in = fixture("shipment.json");
        in["items"][0]["leg"] = c.wire;
        EXPECT_EQ(shipmentOf(in).items[0].leg, c.client);
    }
}

TEST(ServiceShipmentModel, ABoxNotYetSentHasNoSentOrReceivedTime)
{
    Json in = fixture("shipment.json");
    in["status"] = "NOT_SENT";
    // A missing time and an empty user are distinct forms of nothing: the erased key is read as
    // nullopt, while sentBy stays an empty string.
    in.erase("sentAt");
    in.erase("receivedAt");
    in["sentBy"] = "";
    in["items"] = Json::array();
    const ServiceShipment s = shipmentOf(in);
    EXPECT_EQ(s.status, ServiceShipmentStatusENUM::notSent);
    EXPECT_EQ(s.sentAt, std::nullopt);
    EXPECT_EQ(s.receivedAt, std::nullopt);
    EXPECT_EQ(s.sentBy, "");
    EXPECT_TRUE(s.items.isEmpty());
}

TEST(ServiceShipmentModel, ValueEqualityOverEveryFieldUpToTheCases)
{
    // The fixture is parsed twice so that equality and hash are tested on two separately built
    // values, not on copies of one.
    const ServiceShipment a = shipmentOf(fixture("shipment.json"));
    const ServiceShipment b = shipmentOf(fixture("shipment.json"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // Only the last field differs: one case further down the list.
    ServiceShipment other = a;
    // This flag is true in the fixture, so clearing it is the single difference. Equality and hash
    // therefore have to reach into the last field of the last case.
    other.items[1].awaitingSale = false;
    EXPECT_NE(a, other);
    EXPECT_NE(qHash(a), qHash(other));

    ServiceShipment reordered = a;
    // The box holds the same two cases before and after the swap. A hash that combined them
    // without regard to order, by XOR for instance, would give the same result for both and fail
    // here.
    std::swap(reordered.items[0], reordered.items[1]);
    EXPECT_NE(a, reordered) << "cases compare in order";
    EXPECT_NE(qHash(a), qHash(reordered));
}

TEST(ServiceShipmentModel, ReceiverKindFollowsTheExternalWorkshop)
{
    const ServiceShipment toWorkshop = shipmentOf(fixture("shipment.json"));
    EXPECT_EQ(ServiceShipmentReceiverKindENUMX::of(toWorkshop), ServiceShipmentReceiverKindENUM::externalWorkshop);

    ServiceShipment toStore = toWorkshop;
    // The workshop's name, contact, phone and email are left in place on purpose. With the store
    // set and the workshop uid cleared, those leftovers must not make the receiver count as an
    // external workshop.
    toStore.receiverStoreUid = QStringLiteral("store-2");
    toStore.receiverExternalWorkshopUid.clear();
    EXPECT_EQ(ServiceShipmentReceiverKindENUMX::of(toStore), ServiceShipmentReceiverKindENUM::store);
}

TEST(ServiceShipmentModel, APageOfBoxes)
{
    Json page = test::onePage(Json::array({fixture("shipment.json")}));
    // The total is raised well above the single box on the page, so itemCount can give 31 only by
    // reading the paging, not by counting the items.
    page["paging"]["totalCount"] = 31;
    const ServiceShipmentListResponse list =
        ServiceShipmentListResponse::fromTallyraCore(api::ServiceShipmentListResponse::fromJson(page));
    ASSERT_EQ(list.items.size(), 1);
    EXPECT_EQ(list.items[0], shipmentOf(fixture("shipment.json")));
    EXPECT_EQ(list.itemCount(), 31);
    EXPECT_EQ(list.paging, (AppPaging{31, 50, 1}));
}

TEST(ServiceShipmentModel, ReceiveResultWithCasesLeftUnready)
{
    const ServiceShipmentReceiveResult r = ServiceShipmentReceiveResult::fromTallyraCore(
        api::ServiceShipmentReceiveResponseSchema::fromJson(fixture("shipment_receive_result.json")));
    EXPECT_EQ(r.shipment.serviceShipmentUid, "ship-2");
    EXPECT_EQ(r.shipment.status, ServiceShipmentStatusENUM::received);
    EXPECT_EQ(r.shipment.receivedAt, utc(2024, 3, 11, 10, 5));
    EXPECT_EQ(r.shipment.items.size(), 3);
    EXPECT_EQ(ServiceShipmentReceiverKindENUMX::of(r.shipment), ServiceShipmentReceiverKindENUM::store);

    using R = ServiceShipmentReceiveNotReadyReasonENUM;
    // The order so-4, so-3, so-5 is neither ascending nor descending, so sorting on the way in
    // would fail the comparison. The backend's message is kept even where the reason becomes
    // unknown, which leaves something to show for it.
    const QList<ServiceShipmentNotReady> expected = {
        {"so-4", "S-1004", R::saleRefused, "The customer refused the sale."},
        {"so-3", "S-1003", R::saleNotRequested, "No sale was asked for."},
        {"so-5", "S-1005", R::unknown, "Parts are missing."},
    };
    EXPECT_EQ(r.notReady, expected) << "in the backend's order; a reason the client does not know is unknown";
}

TEST(ServiceShipmentModel, ReceiveResultWithEveryCaseReady)
{
    // An empty list and a missing key both mean that no case was left unready. The received box
    // and its three cases must come through in either form.
    for (const bool keyPresent : {true, false}) {
        SCOPED_TRACE(keyPresent ? "empty list" : "no list");
        Json in = fixture("shipment_receive_result.json");
        if (keyPresent)
            in["notReady"] = Json::array();
        else
            in.erase("notReady");
        const ServiceShipmentReceiveResult r =
            ServiceShipmentReceiveResult::fromTallyraCore(api::ServiceShipmentReceiveResponseSchema::fromJson(in));
        EXPECT_TRUE(r.notReady.isEmpty());
        EXPECT_EQ(r.shipment.items.size(), 3);
    }
}

TEST(ServiceOrderShipmentModel, LegsOfACase)
{
    const ServiceOrderShipmentListResponse page = ServiceOrderShipmentListResponse::fromTallyraCore(
        api::ServiceOrderShipmentListResponse::fromJson(fixture("order_shipment_page.json")));
    // The total of 7 is that of the full result, while this page carries two legs.
    EXPECT_EQ(page.itemCount(), 7);
    EXPECT_FALSE(page.isEmpty());
    ASSERT_EQ(page.items.size(), 2);

    const ServiceOrderShipment& out = page.items[0];
    EXPECT_EQ(out.serviceShipmentUid, "ship-1");
    EXPECT_EQ(out.shipmentNumber, "SH-0042");
    EXPECT_EQ(out.senderStoreUid, "store-1");
    EXPECT_EQ(out.receiverStoreUid, "");
    EXPECT_EQ(out.receiverExternalWorkshopUid, "ext-1");
    EXPECT_EQ(out.receiverExternalWorkshopName, "FixIt AS");
    EXPECT_EQ(out.trackingNumber, "70712345678");
    EXPECT_EQ(out.sentAt, utc(2024, 3, 8, 16, 30));
    EXPECT_EQ(out.leg, ServiceShipmentLegENUM::toWorkshop);
    EXPECT_EQ(out.receivedAt, utc(2024, 3, 9, 9, 0));
    EXPECT_EQ(out.takenBackAt, std::nullopt);
    // Follows from the filled workshop uid on this leg; the second leg names a store instead and
    // must answer false.
    EXPECT_TRUE(out.isToExternalWorkshop());

    const ServiceOrderShipment& moved = page.items[1];
    EXPECT_EQ(moved.receiverStoreUid, "store-2");
    // This leg was taken back without ever having a sent or received time, so takenBackAt must not
    // be read as implying either of them.
    EXPECT_EQ(moved.sentAt, std::nullopt);
    EXPECT_EQ(moved.receivedAt, std::nullopt);
    EXPECT_EQ(moved.takenBackAt, utc(2024, 3, 12, 11, 0));
    EXPECT_EQ(moved.leg, ServiceShipmentLegENUM::toStore);
    EXPECT_FALSE(moved.isToExternalWorkshop());

    ServiceOrderShipment changed = out;
    // The first leg has no taken-back time, so setting one is the only change and equality has to
    // notice it.
    changed.takenBackAt = utc(2024, 3, 12, 11, 0);
    EXPECT_NE(changed, out);
}

TEST(ServiceShipmentCustomerMessageModel, NothingKnownIsSentAsAbsent)
{
    // Each part holds nothing the backend could use: an unknown mode, a null text and two unknown
    // channels. Once the unknown channels are dropped the list is empty, and it must then be
    // absent, since an empty list would be a statement of its own.
    const ServiceShipmentCustomerMessage m{ServiceShipmentCustomerMessageModeENUM::unknown,
                                           QString(),
                                           {MessageTypeENUM::unknown, MessageTypeENUM::unknown}};
    const api::ServiceShipmentCustomerMessageSchema wire = m.toTallyraCore();
    EXPECT_EQ(wire.mode, std::nullopt);
    EXPECT_EQ(wire.text, std::nullopt);
    EXPECT_EQ(wire.channels, std::nullopt);
    // Nulls are removed before the comparison because the three absent fields should leave no keys
    // in the request.
    test::expectSameJson(api::omitNullValues(api::ServiceShipmentSendRequestSchema{wire}.toJson()),
                         fixture("shipment_send_fallback_mode_sent.json"));
}

TEST(ServiceShipmentCustomerMessageModel, OwnTextWithItsChannels)
{
    const QString text = QStringLiteral("Your unit is on its way to the workshop.");
    const ServiceShipmentCustomerMessage sms{
        ServiceShipmentCustomerMessageModeENUM::ownText, text, {MessageTypeENUM::sms}};
    const api::ServiceShipmentCustomerMessageSchema wire = sms.toTallyraCore();
    EXPECT_EQ(wire.mode, api::ServiceShipmentCustomerMessageModeENUM::ownText);
    EXPECT_EQ(wire.text, text);
    EXPECT_EQ(wire.channels, QList<api::MessageTypeENUM>{api::MessageTypeENUM::sms});

    // An unknown channel among known ones is dropped; the others keep their order.
    const ServiceShipmentCustomerMessage both{ServiceShipmentCustomerMessageModeENUM::ownText,
                                              text,
                                              {MessageTypeENUM::sms, MessageTypeENUM::unknown, MessageTypeENUM::email}};
    // Mode, text and channels all have values here, so the body is compared without removing nulls
    // first. The three channels given leave two, sms and then email.
    test::expectSameJson(api::ServiceShipmentSendRequestSchema{both.toTallyraCore()}.toJson(),
                         fixture("shipment_send_own_text.json"));
}

TEST(ServiceShipmentCustomerMessageModel, ModesGoByName)
{
    using M = ServiceShipmentCustomerMessageModeENUM;
    using W = api::ServiceShipmentCustomerMessageModeENUM;
    // Here none is a real mode and is sent by name, unlike unknown, which is left out. The empty
    // text and the empty channel list still go as absent, whichever mode is chosen.
    for (const auto& [client, wire] :
         {std::pair{M::statusRules, W::statusRules}, std::pair{M::none, W::none}, std::pair{M::ownText, W::ownText}}) {
        SCOPED_TRACE(toString(client).toStdString());
        const api::ServiceShipmentCustomerMessageSchema sent =
            ServiceShipmentCustomerMessage{client, {}, {}}.toTallyraCore();
        EXPECT_EQ(sent.mode, wire);
        EXPECT_EQ(sent.text, std::nullopt);
        EXPECT_EQ(sent.channels, std::nullopt);
    }
}
