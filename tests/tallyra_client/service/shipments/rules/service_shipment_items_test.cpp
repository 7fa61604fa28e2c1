/*
 * Checks how the cases of a shipment are classed by their received and taken back times, and which
 * receivers can be offered, shown and matched for it. The item rules work on plain lists, so the
 * tests compare uids in order. The receiver rules filter stores and workshops by their active flag
 * but can keep the one already chosen, then settle which of the two kinds is shown. A workshop uid
 * on a shipment takes precedence over a store uid, both for its name and for matching a receiver.
 */
#include <gtest/gtest.h>

#include "service/shipments/rules/service_shipment_acts.h"
#include "service/shipments/rules/service_shipment_items.h"
#include "service/shipments/rules/service_shipment_receivers.h"

using namespace tallyra;

namespace {

api::DateTime at(int hour) { return api::DateTime::utc(2026, 12, 1, hour); }

// The received and taken back times are set independently, so an item can have both, one or
// neither. The name in by is stored even without a received time.
ServiceShipmentItem boxItem(const char* uid, std::optional<int> receivedHour = {}, bool takenBack = false,
                            const char* by = "", bool awaitingSale = false)
{
    ServiceShipmentItem item;
    item.serviceOrderUid = QString::fromLatin1(uid);
    item.serviceNumber = QString::fromLatin1(uid).toUpper();
    if (receivedHour)
        item.receivedAt = at(*receivedHour);
    // The hour is later than every received hour used here, so an item with both times was
    // received first and taken back afterwards.
    if (takenBack)
        item.takenBackAt = at(23);
    item.receivedBy = QString::fromUtf8(by);
    item.awaitingSale = awaitingSale;
    return item;
}

QStringList uidsOf(const QList<ServiceShipmentItem>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.serviceOrderUid;
    return out;
}

// The third field is left empty, as no rule tested here depends on it.
ServiceStore store(const char* uid, const char* name, bool active)
{
    return {QString::fromLatin1(uid), QString::fromUtf8(name), QString(), active};
}

ServiceExternalWorkshop workshop(const char* uid, const char* name, bool active)
{
    return {QString::fromLatin1(uid), QString::fromUtf8(name), active};
}

} // namespace

TEST(ServiceShipmentItemRules, ClassifiesRemainingBoxedAndReceived)
{
    const QList<ServiceShipmentItem> items{
        boxItem("a"),                        // remaining
        boxItem("b", 10, false, "Kari"),     // received
        boxItem("c", std::nullopt, true),    // taken back before arrival
        boxItem("d", 11, true, "Ola", true), // received and taken back: neither
        boxItem("e", std::nullopt, false, "", true),
    };
    // Being taken back rules a case out of all three lists. What is left is boxed, and the
    // received time splits it: a and e are remaining, b is received.
    EXPECT_EQ(uidsOf(serviceShipmentRemainingItems(items)), QStringList({"a", "e"}));
    EXPECT_EQ(uidsOf(serviceShipmentBoxedItems(items)), QStringList({"a", "b", "e"}));
    EXPECT_EQ(uidsOf(serviceShipmentReceivedItems(items)), QStringList({"b"}));
    EXPECT_FALSE(serviceShipmentItemIsRemaining(items[3]));
    // d and e both await sale. d is counted although it is in none of the lists above, so this
    // count must run over the unfiltered items.
    EXPECT_EQ(serviceShipmentAwaitingSaleCount(items), 2) << "taken back cases count too";
}

TEST(ServiceShipmentItemRules, ReceiverNamesOldestFirstOnceEach)
{
    // By hour the order is Per 8, Ola 9, no name 12, Kari 14, Ola 15. Per's case was taken back
    // and the blank name is skipped, so Ola at 9 comes first, Kari follows, and Ola's second
    // receipt adds nothing.
    const QList<ServiceShipmentItem> items{
        boxItem("a", 14, false, "Kari"), boxItem("b", 9, false, "Ola"), boxItem("c", 12, false, ""),
        boxItem("d", 15, false, "Ola"),  boxItem("e", 8, true, "Per"),  boxItem("f"),
    };
    EXPECT_EQ(serviceShipmentReceiverNames(items), QStringList({"Ola", "Kari"}));
    EXPECT_TRUE(serviceShipmentReceiverNames({}).isEmpty());
}

TEST(ServiceShipmentReceiverRules, StoresKeptAndSorted)
{
    // Two stores share the name Bergen and are listed with the higher uid first, so a sort by name
    // alone could leave them in the wrong order.
    const QList<ServiceStore> stores{
        store("s-own", "Own", true),  store("s-3", "Voss", true),       store("s-2", "Bergen", true),
        store("s-1", "Bergen", true), store("s-old", "Arendal", false), store("s-gone", "Moss", false),
    };
    auto uids = [](const QList<ServiceStore>& list) {
        QStringList out;
        for (const auto& s : list)
            out << s.storeUid;
        return out;
    };
    // By name, ties by uid.
    EXPECT_EQ(uids(serviceShipmentReceivers(stores, "s-own")), QStringList({"s-1", "s-2", "s-3"}));
    // The kept store is inactive but still offered, and it is sorted in by name: Arendal comes
    // before Bergen. "s-gone" is just as inactive and stays out.
    EXPECT_EQ(uids(serviceShipmentReceivers(stores, "s-own", "s-old")), QStringList({"s-old", "s-1", "s-2", "s-3"}));
    EXPECT_EQ(uids(serviceShipmentReceivers(stores, "s-own", "")), QStringList({"s-1", "s-2", "s-3"}));
    // Exclusion beats keeping. "s-own" appears here because it is left out only when it is the
    // excluded uid.
    EXPECT_EQ(uids(serviceShipmentReceivers(stores, "s-old", "s-old")), QStringList({"s-1", "s-2", "s-own", "s-3"}))
        << "the excluded store is never offered, kept or not";
}

TEST(ServiceShipmentReceiverRules, WorkshopsKeptAtTheEnd)
{
    // Fiks stands before Apple on purpose: unlike stores, workshops keep the order they are given
    // in.
    const QList<ServiceExternalWorkshop> workshops{workshop("w1", "Fiks", true), workshop("w2", "Gammel", false),
                                                   workshop("w3", "Apple", true)};
    EXPECT_EQ(serviceShipmentExternalReceivers(workshops),
              (QList<ServiceExternalWorkshop>{workshops[0], workshops[2]}));
    // A kept workshop that is active is already in the list, so it is neither added twice nor
    // renamed to the name passed in.
    EXPECT_EQ(serviceShipmentExternalReceivers(workshops, "w3", "Other name"),
              (QList<ServiceExternalWorkshop>{workshops[0], workshops[2]}));
    // An inactive kept workshop is appended under the name passed in, "Gammel verksted", not the
    // "Gammel" it has in the list.
    EXPECT_EQ(serviceShipmentExternalReceivers(workshops, "w2", "Gammel verksted"),
              (QList<ServiceExternalWorkshop>{workshops[0], workshops[2], workshop("w2", "Gammel verksted", false)}));
}

TEST(ServiceShipmentReceiverRules, ShownKind)
{
    using K = ServiceShipmentReceiverKindENUM;
    const QList<ServiceStore> stores{store("s", "S", true)};
    const QList<ServiceExternalWorkshop> workshops{workshop("w", "W", true)};
    struct Case {
        std::optional<K> chosen;
        bool withWorkshops, withStores;
        std::optional<K> current;
        K want;
    };
    // A choice beats the current kind, and with neither the answer is store. An empty list
    // overrides both: a chosen workshop without workshops gives store, and a chosen store without
    // stores gives workshop. With both lists empty the answer is store, so a kind is always
    // returned.
    const Case cases[] = {
        {K::externalWorkshop, true, true, K::store, K::externalWorkshop},
        {std::nullopt, true, true, K::externalWorkshop, K::externalWorkshop},
        {std::nullopt, true, true, std::nullopt, K::store},
        {K::externalWorkshop, false, true, K::externalWorkshop, K::store},
        {K::store, true, false, std::nullopt, K::externalWorkshop},
        {K::externalWorkshop, false, false, std::nullopt, K::store},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceShipmentShownReceiverKind(c.chosen,
                                                   c.withWorkshops ? workshops : QList<ServiceExternalWorkshop>{},
                                                   c.withStores ? stores : QList<ServiceStore>{}, c.current),
                  c.want)
            << "workshops " << c.withWorkshops << " stores " << c.withStores;
    // The choice between kinds is offered when both lists have entries; without workshops there is
    // nothing to choose between.
    EXPECT_TRUE(serviceShipmentOffersReceiverKinds(workshops, stores));
    EXPECT_FALSE(serviceShipmentOffersReceiverKinds({}, stores));
}

TEST(ServiceShipmentReceiverRules, NameAndHasReceiver)
{
    using K = ServiceShipmentReceiverKindENUM;
    ServiceShipment toStore;
    toStore.receiverStoreUid = "s2";
    // The copy keeps receiver store "s2", so this shipment has both uids and shows which one
    // counts.
    ServiceShipment toWorkshop = toStore;
    toWorkshop.receiverExternalWorkshopUid = "w1";
    toWorkshop.receiverExternalWorkshopName = "Fiks AS";
    const auto storeName = [](const QString& uid) { return QStringLiteral("Store ") + uid; };
    EXPECT_EQ(serviceShipmentReceiverName(toStore, storeName), "Store s2");
    // The name comes from the shipment itself; going through the lookup would have given "Store
    // s2".
    EXPECT_EQ(serviceShipmentReceiverName(toWorkshop, storeName), "Fiks AS");

    EXPECT_TRUE(serviceShipmentHasReceiver(toStore, {K::store, "s2"}));
    EXPECT_FALSE(serviceShipmentHasReceiver(toStore, {K::store, "s3"}));
    // The uid is right but the kind is not, so a uid shared by a store and a workshop would not be
    // confused.
    EXPECT_FALSE(serviceShipmentHasReceiver(toStore, {K::externalWorkshop, "s2"}));
    EXPECT_FALSE(serviceShipmentHasReceiver(toWorkshop, {K::store, "s2"})) << "a workshop box has no store receiver";
    EXPECT_TRUE(serviceShipmentHasReceiver(toWorkshop, {K::externalWorkshop, "w1"}));
}
