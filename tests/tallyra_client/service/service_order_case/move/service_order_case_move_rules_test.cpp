/*
 * Checks the plain rules behind moving a service order between stores, without widgets or
 * requests. Small builders turn literals into stores, role triples and cases, and the table tests
 * stream the row's name into the failure message. The rules build on one another: the picked store
 * and workshop give the location choices, the choices and the current location give the location,
 * and that decides which roles the change holds. The last test covers the neighbouring rules for
 * trips and store lines. The app language is process-wide, so the sorting test puts it back.
 */
#include <gtest/gtest.h>

#include "data/models/service/service_order.h"
#include "data/models/store/store_ref.h"
#include "data/models/tallyra_user.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/rules/service_order_case_move.h"
#include "service/service_order_case/rules/service_order_case_stores.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

// Names hold letters such as "Å" and "ø", so they are read as UTF-8; read as Latin-1, such a
// letter would become two wrong characters and upset sorting and matching.
ServiceStore moveStore(const char* uid, const char* name, const char* organization = "org-a", bool active = true)
{
    return ServiceStore{QString::fromUtf8(uid), QString::fromUtf8(name), QString::fromUtf8(organization), active};
}

// The order is store, workshop, location, as in moveCase. Three strings in a row compile in any
// order, so a swap shows up as a failed expectation and not as an error.
ServiceOrderMoveStores moveRoles(const char* store, const char* workshop, const char* location)
{
    return {QString::fromLatin1(store), QString::fromLatin1(workshop), QString::fromLatin1(location)};
}

QStringList moveUidsOf(const QList<ServiceStore>& stores)
{
    QStringList uids;
    for (const ServiceStore& s : stores)
        uids.append(s.storeUid);
    return uids;
}

ServiceOrder moveCase(const char* store, const char* workshop, const char* location)
{
    ServiceOrder c;
    c.storeUid = QString::fromLatin1(store);
    c.workshopStoreUid = QString::fromLatin1(workshop);
    c.locationStoreUid = QString::fromLatin1(location);
    return c;
}

} // namespace

// Two stores are called "Bryggen", so the rows also pin the tie-break: s-2 comes before s-3 by uid
// although s-3 is first in the input. Of the inactive stores, s-9 comes back between "Bryggen" and
// "Storgata" in the row that names it, while s-7 is in no result.
TEST(ServiceOrderCaseMoveRules, DestinationsAreActiveOrNamedByTheCaseSortedByName)
{
    // Names sort in the alphabet of the user's language: "Å" after "Z" in Norwegian.
    const QString language = LocalizationScope::instance().appLanguageCode();
    // Set before the rule runs, since the sort follows it. EXPECT_EQ does not leave the test on
    // failure, so the line that restores the old language is still reached.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    const QList<ServiceStore> stores{
        moveStore("s-3", "Bryggen"), moveStore("s-1", "Storgata"), moveStore("s-9", "Hamar", "org-b", false),
        moveStore("s-2", "Bryggen"), moveStore("s-8", "Ålesund"),  moveStore("s-7", "Gjøvik", "org-b", false)};
    struct Case {
        const char* name;
        // Uids that pass even when inactive. A repeated uid ("s-3" twice) does not repeat the
        // store, and an empty entry matches nothing.
        QList<QString> keep;
        QStringList expected;
    } cases[] = {
        {"inactive left out", {"s-1", "s-3", "s-3"}, {"s-2", "s-3", "s-1", "s-8"}},
        {"an inactive store the case names stays", {"s-1", "s-9", ""}, {"s-2", "s-3", "s-9", "s-1", "s-8"}},
        {"none kept", {}, {"s-2", "s-3", "s-1", "s-8"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveUidsOf(serviceOrderMoveDestinations(stores, c.keep)), c.expected) << c.name;
    LocalizationScope::instance().setAppLanguageCode(language);
}

// The choices are the picked store and workshop, with equal ones merged. The location is a
// non-empty pick among the choices, else the current location if it is still a choice, else the
// sole choice, else empty. From now at b with a and c picked, b is no choice and two remain, so
// the result is empty; with a picked for both roles, a is taken.
TEST(ServiceOrderCaseMoveRules, LocationChoicesAndLocation)
{
    struct Case {
        const char* name;
        ServiceOrderMoveStores now;
        ServiceOrderMoveStores pick;
        // An empty workshop stays in the list as an empty entry, so {a, ""} counts as two choices
        // and a is not taken on the user's behalf.
        QList<QString> choices;
        const char* location;
    } cases[] = {
        {"no workshop: the case store and an empty choice, the current location kept",
         moveRoles("a", "", "a"),
         moveRoles("a", "", ""),
         {"a", ""},
         "a"},
        {"no workshop and not at the store: must choose",
         moveRoles("a", "", ""),
         moveRoles("a", "", ""),
         {"a", ""},
         ""},
        {"an empty pick is never used", moveRoles("a", "", "a"), moveRoles("a", "", ""), {"a", ""}, "a"},
        {"workshop equal to store: one choice taken without a click",
         moveRoles("a", "b", "b"),
         moveRoles("a", "a", ""),
         {"a"},
         "a"},
        {"old workshop gone while at it: empty until chosen",
         moveRoles("a", "b", "b"),
         moveRoles("a", "c", ""),
         {"a", "c"},
         ""},
        {"picked location among the choices", moveRoles("a", "b", "b"), moveRoles("a", "c", "c"), {"a", "c"}, "c"},
        {"picked location no longer a choice falls back to the current one",
         moveRoles("a", "b", "a"),
         moveRoles("a", "c", "b"),
         {"a", "c"},
         "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceOrderMoveLocationChoices(c.pick), c.choices) << c.name;
        EXPECT_EQ(serviceOrderMoveLocation(c.now, c.pick), QString::fromLatin1(c.location)) << c.name;
    }
}

// The location is resolved before the roles are compared, so a pick with an empty location can
// still be complete. Now (a, b, b) with pick (a, a, "") leads to the sole choice a, and both
// workshop and location are in the change. Now (a, b, a) with pick (a, c, "") stays at a, and the
// change holds the workshop alone.
TEST(ServiceOrderCaseMoveRules, TheChangeSendsOnlyTheRolesThatDiffer)
{
    using P = ServiceOrderMoveProblemENUM;
    struct Case {
        const char* name;
        ServiceOrderMoveStores now;
        ServiceOrderMoveStores pick;
        // Fields left out of the designated initialiser keep their defaults, so comparing the
        // whole struct also proves that an unchanged role is not set.
        ServiceOrderMoveChange expected;
    } cases[] = {
        {"nothing differs", moveRoles("a", "b", "b"), moveRoles("a", "b", ""), {.problem = P::unchanged}},
        {"the same store picked again", moveRoles("a", "b", "a"), moveRoles("a", "b", "a"), {.problem = P::unchanged}},
        {"no location", moveRoles("a", "b", "b"), moveRoles("a", "c", ""), {.problem = P::missingLocation}},
        {"workshop only, location follows",
         moveRoles("a", "b", "b"),
         moveRoles("a", "a", ""),
         {.workshopStoreUid = QStringLiteral("a"), .locationStoreUid = QStringLiteral("a")}},
        {"workshop only, location kept",
         moveRoles("a", "b", "a"),
         moveRoles("a", "c", ""),
         {.workshopStoreUid = QStringLiteral("c")}},
        {"store and location",
         moveRoles("a", "b", "a"),
         moveRoles("c", "b", "c"),
         {.storeUid = QStringLiteral("c"), .locationStoreUid = QStringLiteral("c")}},
        {"location alone",
         moveRoles("a", "b", "a"),
         moveRoles("a", "b", "b"),
         {.locationStoreUid = QStringLiteral("b")}},
    };
    for (const Case& c : cases) {
        const ServiceOrderMoveChange change = serviceOrderMoveChange(c.now, c.pick);
        EXPECT_EQ(change, c.expected) << c.name;
        EXPECT_EQ(change.isUnchanged(), c.expected.problem == P::unchanged) << c.name;
    }
}

// Titles appear when the stores span more than one organisation and at least one of them has a
// name; otherwise the answer is a single untitled group. Groups go by name and not by organisation
// uid: org-b called "Alfa" comes before org-a called "Zeta".
TEST(ServiceOrderCaseMoveRules, GroupsHeadNamedOrganisationsInNameOrderUnnamedLast)
{
    const ServiceStore a1 = moveStore("a1", "Bryggen", "org-a");
    const ServiceStore a2 = moveStore("a2", "Storgata", "org-a");
    const ServiceStore b1 = moveStore("b1", "Drammen", "org-b");
    const ServiceStore c1 = moveStore("c1", "Hamar", "org-c");
    const ServiceStore x1 = moveStore("x1", "Lillehammer", "org-x");
    using G = ServiceOrderMoveStoreGroup;
    struct Case {
        const char* name;
        QList<ServiceStore> stores;
        QMap<QString, QString> names;
        // Organisations that share a name stay separate groups: "Same" appears twice, with b1
        // before c1 although c1 is first in the input.
        QList<G> expected;
    } cases[] = {
        {"one organisation: one unnamed list", {a1, a2}, {{"org-a", "Sport"}}, {G{std::nullopt, {a1, a2}}}},
        {"no names: one unnamed list", {a1, b1}, {}, {G{std::nullopt, {a1, b1}}}},
        {"two named, in name order",
         {a1, b1, a2},
         {{"org-a", "Zeta"}, {"org-b", "Alfa"}},
         {G{QStringLiteral("Alfa"), {b1}}, G{QStringLiteral("Zeta"), {a1, a2}}}},
        {"named plus unnamed: unnamed last",
         {x1, a1},
         {{"org-a", "Sport"}},
         {G{QStringLiteral("Sport"), {a1}}, G{std::nullopt, {x1}}}},
        {"equal names by the first store's uid",
         {c1, b1},
         {{"org-b", "Same"}, {"org-c", "Same"}},
         {G{QStringLiteral("Same"), {b1}}, G{QStringLiteral("Same"), {c1}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceOrderMoveStoreGroups(c.stores, c.names), c.expected) << c.name;
}

// The passes are store permissions, organisation grants and the list in the second argument, later
// ones overwriting earlier ones. For org-b that gives "Grant B" and then "Read B" with its spaces
// trimmed. A blank name writes nothing, so org-c, blank in both places that mention it, is in no
// result.
TEST(ServiceOrderCaseMoveRules, OrganisationNamesOverThreePassesLaterWins)
{
    TenantUser tenantUser;
    StorePermission store;
    store.store.organizationUid = QStringLiteral("org-a");
    store.store.organizationName = QStringLiteral(" From store ");
    StorePermission blank;
    blank.store.organizationUid = QStringLiteral("org-c");
    blank.store.organizationName = QStringLiteral("   ");
    tenantUser.permissions.stores = {store, blank};
    OrganizationPermission organization;
    organization.organization.organizationUid = QStringLiteral("org-a");
    organization.organization.name = QStringLiteral("From grant");
    OrganizationPermission other;
    other.organization.organizationUid = QStringLiteral("org-b");
    other.organization.name = QStringLiteral("Grant B");
    tenantUser.permissions.organizations = {organization, other};
    TallyraUser user;
    user.tenantUser = tenantUser;

    QMap<QString, QString> grantsOnly{{"org-a", "From grant"}, {"org-b", "Grant B"}};
    EXPECT_EQ(serviceStoreOrganizationNames(user, {}), grantsOnly);
    const QList<OrganizationRef> read{{QStringLiteral("org-b"), QStringLiteral(" Read B ")},
                                      {QStringLiteral("org-c"), QStringLiteral("")}};
    QMap<QString, QString> all{{"org-a", "From grant"}, {"org-b", "Read B"}};
    EXPECT_EQ(serviceStoreOrganizationNames(user, read), all);
    EXPECT_EQ(serviceStoreOrganizationNames(TallyraUser{}, read), (QMap<QString, QString>{{"org-b", "Read B"}}));
}

// The move is withheld when the case cannot be edited, or when all three roles already sit at the
// one store that can be picked. An empty location keeps it on offer, since the case can be placed
// at the store. A workshop at the inactive z does too, because that role can be changed to a.
TEST(ServiceOrderCaseMoveRules, OfferedUnlessThereIsNothingToChange)
{
    const QList<ServiceStore> alone{moveStore("a", "Storgata"), moveStore("z", "Closed", "org-a", false)};
    const QList<ServiceStore> two{moveStore("a", "Storgata"), moveStore("b", "Bryggen")};
    struct Case {
        const char* name;
        ServiceOrder serviceOrder;
        bool canEdit;
        // No value means the stores have not been read, and the move is offered then: it is not
        // yet known that there is nowhere to go.
        std::optional<QList<ServiceStore>> stores;
        bool offered;
    } cases[] = {
        {"not editable", moveCase("a", "b", "b"), false, two, false},
        {"stores not read yet", moveCase("a", "a", "a"), true, std::nullopt, true},
        {"every store is the case store, all at it", moveCase("a", "a", "a"), true, alone, false},
        {"all is the case store but the unit is elsewhere", moveCase("a", "a", ""), true, alone, true},
        {"another store to move to", moveCase("a", "a", "a"), true, two, true},
        {"an inactive workshop the case names", moveCase("a", "z", "a"), true, alone, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceOrderMoveIsOffered(c.serviceOrder, c.canEdit, c.stores), c.offered) << c.name;
}

// The text is trimmed and folded before comparing, so " TROMSO " finds "Tromsø", and blank text
// matches. A hit in the group title is enough: "norge" finds the store under "Nord-Norge AS" and
// misses it without a title.
TEST(ServiceOrderCaseMoveRules, StoreMatchesByFoldedNameOrGroupTitle)
{
    const ServiceStore store = moveStore("a", "Tromsø Sentrum");
    EXPECT_TRUE(serviceOrderMoveStoreMatches(store, std::nullopt, QStringLiteral("   ")));
    EXPECT_TRUE(serviceOrderMoveStoreMatches(store, std::nullopt, QStringLiteral(" TROMSO ")));
    EXPECT_TRUE(serviceOrderMoveStoreMatches(store, QStringLiteral("Nord-Norge AS"), QStringLiteral("norge")));
    EXPECT_FALSE(serviceOrderMoveStoreMatches(store, std::nullopt, QStringLiteral("norge")));
}

// The state comes from three time stamps in a fixed order: without sentAt it is notSent whatever
// else is set, then receivedAt wins over takenBackAt, and a sent shipment with neither is in
// transit.
TEST(ServiceOrderCaseStoresRules, TripStatesBoxViewsAndStoreLines)
{
    using T = ServiceOrderCaseTripStateENUM;
    const api::DateTime at = *api::DateTime::parse("2026-12-14T15:00:00.000Z");
    struct Case {
        const char* name;
        bool sent, received, takenBack;
        T state;
    } states[] = {
        {"not sent whatever else", false, true, true, T::notSent},
        {"received and taken back counts as received", true, true, true, T::received},
        {"taken back", true, false, true, T::takenBack},
        {"on its way", true, false, false, T::inTransit},
    };
    for (const Case& c : states) {
        ServiceOrderShipment s;
        if (c.sent)
            s.sentAt = at;
        if (c.received)
            s.receivedAt = at;
        if (c.takenBack)
            s.takenBackAt = at;
        EXPECT_EQ(ServiceOrderCaseTrip::of(s).state, c.state) << c.name;
    }

    // With the same store as sender and receiver, a sent trip counts as incoming for that store.
    // The same trip has no view when the last argument is true.
    ServiceOrderShipment own;
    own.senderStoreUid = QStringLiteral("a");
    own.receiverStoreUid = QStringLiteral("a");
    own.sentAt = at;
    EXPECT_EQ(serviceOrderCaseTripBoxView(ServiceOrderCaseTrip::of(own), QStringLiteral("a"), false),
              ServiceShipmentsViewENUM::incoming);
    EXPECT_EQ(serviceOrderCaseTripBoxView(ServiceOrderCaseTrip::of(own), QStringLiteral("a"), true), std::nullopt);
    // Setting sentAt moves the trip from notSent to atExternalWorkshops for its sender a. Store b
    // is neither sender nor receiver and gets no view.
    ServiceOrderShipment external;
    external.senderStoreUid = QStringLiteral("a");
    external.receiverExternalWorkshopUid = QStringLiteral("w");
    EXPECT_EQ(serviceOrderCaseTripBoxView(ServiceOrderCaseTrip::of(external), QStringLiteral("a"), false),
              ServiceShipmentsViewENUM::notSent);
    external.sentAt = at;
    EXPECT_EQ(serviceOrderCaseTripBoxView(ServiceOrderCaseTrip::of(external), QStringLiteral("a"), false),
              ServiceShipmentsViewENUM::atExternalWorkshops);
    EXPECT_EQ(serviceOrderCaseTripBoxView(ServiceOrderCaseTrip::of(external), QStringLiteral("b"), false),
              std::nullopt);

    using R = ServiceOrderCaseStoreRoleENUM;
    // An empty workshop means the store holds that role too, so the two share one line; a
    // different workshop gives two. The location line is there in both cases, and an empty uid on
    // it counts as in transit.
    EXPECT_EQ(serviceOrderCaseStoreLines(moveCase("a", "", "a")),
              (QList<ServiceOrderCaseStoreLine>{{R::storeAndWorkshop, "a", ""}, {R::location, "a", ""}}));
    EXPECT_EQ(serviceOrderCaseStoreLines(moveCase("a", "b", "")),
              (QList<ServiceOrderCaseStoreLine>{{R::store, "a", ""}, {R::workshop, "b", ""}, {R::location, "", ""}}));
    EXPECT_TRUE(serviceOrderCaseStoreLines(moveCase("a", "b", "")).last().isInTransit());
    // With all three roles at the store in the third argument there is nothing to tell and the
    // result is false; either flag alone turns it to true.
    EXPECT_FALSE(serviceOrderCaseShowsStores(moveCase("a", "a", "a"), false, QStringLiteral("a"), false));
    EXPECT_TRUE(serviceOrderCaseShowsStores(moveCase("a", "a", "a"), true, QStringLiteral("a"), false));
    EXPECT_TRUE(serviceOrderCaseShowsStores(moveCase("a", "a", "a"), false, QStringLiteral("a"), true));
}
