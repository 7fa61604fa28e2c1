/*
 * Checks three rule sets for shipments between stores and external workshops: which acts a store
 * has on a box, which status a case gets on an act, and how ticked cases are sorted out on
 * arrival. Small helpers build bare shipments, statuses and items, so a test sets just the fields
 * its rule reads. The acts depend on the viewing store's side and the box's status. The status for
 * an act comes from the settings or, failing that, from the status list, and the arrival rule uses
 * that same kind of list to tell finished cases from open ones.
 */
#include <gtest/gtest.h>

#include "service/shipments/rules/service_shipment_act_boxes.h"
#include "service/shipments/rules/service_shipment_act_statuses.h"
#include "service/shipments/rules/service_shipment_acts.h"

using namespace tallyra;

namespace {

using S = ServiceShipmentStatusENUM;

// A non-empty workshop uid makes the box one for an external workshop; such rows leave the
// receiver store empty.
ServiceShipment box(S status, const char* sender, const char* receiver, const char* workshop = "")
{
    ServiceShipment s;
    s.status = status;
    s.senderStoreUid = QString::fromLatin1(sender);
    s.receiverStoreUid = QString::fromLatin1(receiver);
    s.receiverExternalWorkshopUid = QString::fromLatin1(workshop);
    return s;
}

// The flags in their order as a text of 0 and 1, for readable tables.
std::string flags(const ServiceShipmentActs& a)
{
    std::string out;
    // The position in this list is the position in the want strings, so a flag added, removed or
    // moved here means rewriting the whole table below.
    for (bool f : {a.showsPackingList, a.maySend, a.mayDelete, a.mayChangeReceiver, a.mayEditFacts, a.takesCases,
                   a.mayTakeBack, a.takesTicks, a.offersSaleReady})
        out += f ? '1' : '0';
    return out;
}

ServiceStatus status(const char* uid, ServiceStateENUM state, bool deprecated = false)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromLatin1(uid);
    s.serviceState = state;
    s.deprecated = deprecated;
    return s;
}

// The default status is one that ReceiveArrivals lists as in progress, so an item counts as
// unfinished there unless another uid is given.
ServiceShipmentItem item(const char* uid, ServiceShipmentLegENUM leg, const char* statusUid = "st-open")
{
    ServiceShipmentItem i;
    i.serviceOrderUid = QString::fromLatin1(uid);
    i.leg = leg;
    i.serviceStatusUid = QString::fromLatin1(statusUid);
    return i;
}

} // namespace

TEST(ServiceShipmentActRules, SideAndActsByStatus)
{
    struct Case {
        ServiceShipment shipment;
        const char* store;
        ServiceShipmentSideENUM side;
        const char* want; // packing, send, delete, receiver, facts, cases, take back, ticks, sale ready
    };
    using Side = ServiceShipmentSideENUM;
    // Reading one row: "100010100" for the sender of a box in transit to a store is packing list,
    // facts and take back. With a workshop as receiver the same row ends in "111", since no
    // receiving store can tick the arrivals and the sender does it. The last row has one store at
    // both ends, and the sender side wins.
    const Case cases[] = {
        {box(S::unknown, "a", "b"), "a", Side::sender, "100000000"},
        {box(S::notSent, "a", "b"), "a", Side::sender, "111111000"},
        {box(S::inTransit, "a", "b"), "a", Side::sender, "100010100"},
        {box(S::inTransit, "a", "", "w"), "a", Side::sender, "100010111"},
        {box(S::received, "a", "b"), "a", Side::sender, "100010000"},
        {box(S::received, "a", "", "w"), "a", Side::sender, "100010001"},
        {box(S::unknown, "a", "b"), "b", Side::receiver, "100000000"},
        {box(S::notSent, "a", "b"), "b", Side::receiver, "100000000"},
        {box(S::inTransit, "a", "b"), "b", Side::receiver, "100000011"},
        {box(S::received, "a", "b"), "b", Side::receiver, "100000001"},
        {box(S::inTransit, "a", "b"), "c", Side::other, "000000000"},
        {box(S::notSent, "a", "a"), "a", Side::sender, "111111000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceShipmentSide(c.shipment, c.store), c.side);
        EXPECT_EQ(flags(serviceShipmentActs(c.shipment, c.store)), c.want)
            << memberName(c.shipment.status).toStdString() << " seen by " << c.store;
    }
}

TEST(ServiceShipmentActRules, ActStatusesFallBackToFirstOfState)
{
    // The first in transit status is deprecated, so the fallback must pass over it and land on
    // "transit-b". "ready" is there to show that a state no act asks for fills no slot.
    const QList<ServiceStatus> statuses{
        status("transit-a", ServiceStateENUM::inTransit, true), status("transit-b", ServiceStateENUM::inTransit),
        status("ready", ServiceStateENUM::readyForPickup), status("ext", ServiceStateENUM::atExternalWorkshop)};
    // This uid is not in the status list, yet it is expected back as it stands: a status from the
    // settings is taken without looking it up.
    ServiceSettings settings;
    settings.shipmentReceivedAtStoreStatusUid = "set-received";
    const ServiceShipmentActStatuses got = ServiceShipmentActStatuses::of(settings, statuses);
    const ServiceShipmentActStatuses want{QString("transit-b"),    std::nullopt,   QString("transit-b"),
                                          QString("set-received"), QString("ext"), std::nullopt};
    EXPECT_EQ(got, want);

    // With an empty list there is nothing to fall back to, so a set status still comes through
    // while an unset one is nullopt.
    settings.shipmentReceivedFromExternalWorkshopStatusUid = "back";
    EXPECT_EQ(ServiceShipmentActStatuses::of(settings, {}).receivedFromExternalWorkshop, QString("back"));
    EXPECT_EQ(ServiceShipmentActStatuses::of(settings, {}).sentToStore, std::nullopt);

    using A = ServiceShipmentActENUM;
    using L = ServiceShipmentLegENUM;
    // Distinct values in all six slots show which one is picked: the leg chooses the pair and the
    // act the slot within it. Legs other than to workshop and to store have no status.
    const ServiceShipmentActStatuses four{QString("1"), QString("2"), QString("3"),
                                          QString("4"), QString("5"), QString("6")};
    EXPECT_EQ(four.statusFor(A::send, L::toWorkshop), QString("1"));
    EXPECT_EQ(four.statusFor(A::receive, L::toWorkshop), QString("2"));
    EXPECT_EQ(four.statusFor(A::send, L::toStore), QString("3"));
    EXPECT_EQ(four.statusFor(A::receive, L::toStore), QString("4"));
    EXPECT_EQ(four.statusFor(A::send, L::none), std::nullopt);
    EXPECT_EQ(four.statusFor(A::receive, L::unknown), std::nullopt);
}

TEST(ServiceShipmentActRules, ReceiveArrivals)
{
    using L = ServiceShipmentLegENUM;
    const QList<ServiceStatus> statuses{status("st-open", ServiceStateENUM::inProgress),
                                        status("st-done", ServiceStateENUM::complete),
                                        status("st-cancelled", ServiceStateENUM::cancelled)};
    // x1 is open and on its way back from the workshop, x2 is finished, and x3 is open on the
    // other leg, so the three take different paths through the rule.
    ServiceShipment fromWorkshop = box(S::inTransit, "a", "", "w");
    fromWorkshop.items = {item("x1", L::toStore), item("x2", L::toStore, "st-done"), item("x3", L::toWorkshop)};
    ServiceShipment betweenStores = box(S::inTransit, "a", "b");
    // "st-unlisted" is in no status list, which must leave y3 counted as unfinished instead of
    // dropping it.
    betweenStores.items = {item("y1", L::toStore), item("y2", L::toWorkshop, "st-cancelled"),
                           item("y3", L::none, "st-unlisted")};
    // The uids hold one that is in no box, which is ignored, and y3 before y1, although the legs
    // below come out in item order.
    const QList<ServiceShipmentActBox> boxes{{fromWorkshop, {"x1", "x2", "x3", "not-in-box"}},
                                             {betweenStores, {"y3", "y1", "y2"}}};

    // With a return status, x1 is counted as a return and its leg is left out. The legs are then
    // x3, y1 and y3, while x2 and y2 go to the finished cases.
    const ServiceShipmentReceiveArrivals withReturn = serviceShipmentReceiveArrivals(boxes, QString("back"), statuses);
    EXPECT_EQ(withReturn.returnCaseCount, 1);
    EXPECT_EQ(withReturn.legs, (QList<L>{L::toWorkshop, L::toStore, L::none}));
    ASSERT_EQ(withReturn.finishedCases.size(), 2);
    EXPECT_EQ(withReturn.finishedCases[0].serviceOrderUid, "x2") << "finished even on its way to the store";
    EXPECT_EQ(withReturn.finishedCases[1].serviceOrderUid, "y2");

    // Without a return status x1 is an ordinary arrival, so its leg comes first in the list and
    // the return count drops to 0.
    const ServiceShipmentReceiveArrivals noReturn = serviceShipmentReceiveArrivals(boxes, std::nullopt, statuses);
    EXPECT_EQ(noReturn.returnCaseCount, 0);
    EXPECT_EQ(noReturn.legs, (QList<L>{L::toStore, L::toWorkshop, L::toStore, L::none}));

    EXPECT_TRUE((ServiceShipmentActBox{fromWorkshop, {}}.items().isEmpty()));
}
