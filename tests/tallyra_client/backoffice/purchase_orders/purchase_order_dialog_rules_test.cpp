/*
 * Checks the rules behind the purchase order dialog without opening a window. One group feeds a
 * pair of states, before and after, to the listener functions and compares the returned reaction;
 * another checks freight and discount figures and their texts; the last runs the address cubit
 * against scripted answers and reads the body of the PUT it sends. The orders come from one wire
 * fixture that is changed field by field, so each case differs from it just where the test says.
 * Amounts are whole numbers of hundredths throughout, and rates in the discount tests are
 * hundredths of a per cent.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/purchase_orders/open/purchase_order_open_listener.h"
#include "backoffice/purchase_orders/open/purchase_order_open_state.h"
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"
#include "data/models/device_info.h"
#include "data/models/store/store_address.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// The fixture is parsed anew on each call, so a test may change the order it gets without touching
// another's. Its number is 1002 and its uid po-open-1, which the expected banners and the PUT path
// rely on.
PurchaseOrder rulesOrder()
{
    return PurchaseOrder::fromTallyraCore(
        api::PurchaseOrderResponseSchema::fromJson(test::loadWireFixture("purchase_order_open", "order.json")));
}

// Both reads stand as complete and no action has run, which makes this the "before" state: an
// action state set in a later copy is then news to the listener.
PurchaseOrderOpenState rulesLoaded(PurchaseOrder order)
{
    PurchaseOrderOpenState s;
    s.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(order));
    s.supplier = AsyncData<Supplier>::complete(Supplier::fromTallyraCore(
        api::SupplierResponseSchema::fromJson(test::loadWireFixture("purchase_order_open", "supplier.json"))));
    return s;
}

// Nothing but the status changes. The lines and amounts stay as in the fixture, so the order need
// not be one a server would send with that status.
PurchaseOrder rulesWithStatus(PurchaseOrderStatusENUM status)
{
    PurchaseOrder o = rulesOrder();
    o.status = status;
    return o;
}

// The order and number of the pairs matter, since the lists are compared as a whole: a banner too
// many, or two swapped, fails the case.
QList<PurchaseOrderListenerBanner> rulesBanners(std::initializer_list<std::pair<bool, QString>> list)
{
    QList<PurchaseOrderListenerBanner> out;
    for (const auto& [error, text] : list)
        out.append({error, text});
    return out;
}

class PurchaseOrderDialogRules : public ::testing::Test {
protected:
    // The tenant uid has to be the one in the scripted paths, as the address tests below expect
    // requests under /tenants/tenant-1.
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        test::runTask(context.device().setDeviceInfo(info));
    }
    // GoogleTest builds a new fixture object for each test, so device info set in one test does
    // not reach the next.
    TestDeviceContext context;
};

// One published state after another, as the dialog's listener sees them: the banners in the order
// shown (the last one stays), the overlay, closing, focus and scrolling.
TEST_F(PurchaseOrderDialogRules, TheListenerReactsToEachOutcomeOnce)
{
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderOpenState loaded = rulesLoaded(rulesOrder());
    // Each case starts again from the loaded state and names just the fields that differ, so cases
    // cannot build on each other.
    const auto with = [&](PurchaseOrderOpenStateChange change) { return loaded.copyWith(std::move(change)); };
    // The status change went through while the mail failed, and both outcomes arrive in one state.
    // The flag beside the status is false here and true in the next state, where the mail went
    // out.
    PurchaseOrderOpenState sent = with(
        {.purchaseOrder = AsyncData<PurchaseOrder>::complete(rulesWithStatus(PurchaseOrderStatusENUM::sentToSupplier)),
         .updateStatusState =
             AsyncState<PurchaseOrderStatusChange>::complete({PurchaseOrderStatusENUM::sentToSupplier, false}),
         .sendOrderToEmailState = AsyncState<>::failed(QStringLiteral("Mail refused"))});
    PurchaseOrderOpenState sentMailed = with(
        {.purchaseOrder = AsyncData<PurchaseOrder>::complete(rulesWithStatus(PurchaseOrderStatusENUM::sentToSupplier)),
         .updateStatusState =
             AsyncState<PurchaseOrderStatusChange>::complete({PurchaseOrderStatusENUM::sentToSupplier, true}),
         .sendOrderToEmailState = AsyncState<>::complete()});
    PurchaseOrderOpenState partly = with({.purchaseOrder = AsyncData<PurchaseOrder>::complete(
                                              rulesWithStatus(PurchaseOrderStatusENUM::partiallyReceived)),
                                          .setToPartiallyReceivedState = AsyncState<>::complete()});
    // No lines at all against the fixture's several: the change in count from some to none is what
    // should move the focus.
    PurchaseOrder noLines = rulesOrder();
    noLines.items.clear();
    PurchaseOrder moreLines = rulesOrder();
    // The appended line is a copy of the first one, uid included. One line more than before is
    // thus enough for the listener to take it as an added line.
    moreLines.items.append(moreLines.items.first());
    PurchaseOrder freight = rulesOrder();
    // 125000 hundredths are 1 250,00, the amount the recalculation banner is expected to name.
    freight.freight = 125000;
    // The expected reaction is written by position: banners, closes, focus on the main action,
    // scroll to the top. Values left out take their defaults, so {} means no reaction, and {{},
    // false, true} means no banner, stay open, move the focus.
    const struct {
        const char* name;
        PurchaseOrderOpenState current;
        // In the first case the mail failure is expected both before and after the status banner.
        // The later one stays on the screen, so the success text cannot hide the failure.
        PurchaseOrderListenerReaction expected;
    } cases[] = {
        {"sent with a failed e-mail: the failure is left showing, and the dialog closes",
         sent,
         {rulesBanners({{true, "Mail refused"},
                        {false, l.purchaseOrderStatusUpdated("1002", l.purchaseOrderStatusSentToSupplier())},
                        {true, "Mail refused"}}),
          true}},
        {"sent with the e-mail",
         sentMailed,
         {rulesBanners({{false, l.purchaseOrderStatusUpdated("1002", l.purchaseOrderStatusSentToSupplier())}}), true}},
        {"a status change in progress is no news yet (the dialog's frame covers it)",
         with({.updateStatusState = AsyncState<PurchaseOrderStatusChange>::inProgress()}),
         {}},
        {"set to partially received stays open",
         partly,
         {rulesBanners({{false, l.purchaseOrderStatusUpdated("1002", l.purchaseOrderStatusPartiallyReceived())}})}},
        {"archived closes",
         with({.archiveOrderState = AsyncState<>::complete()}),
         {rulesBanners({{false, l.purchaseOrderWasArchived("1002")}}), true}},
        {"on the way closes",
         with({.setToInTransitState = AsyncState<>::complete()}),
         {rulesBanners({{false, l.purchaseOrderWasSetToInTransit("1002")}}), true}},
        {"a failed deletion is told once, by its own text",
         with({.deleteOrderState = AsyncState<>::failed(QStringLiteral("Has receivements"))}),
         {rulesBanners({{true, "Has receivements"}})}},
        {"the last line deleted moves the focus",
         with({.purchaseOrder = AsyncData<PurchaseOrder>::complete(noLines),
               .deleteItemState = AsyncState<>::complete()}),
         {{}, false, true}},
        {"a line deleted with lines left keeps the focus", with({.deleteItemState = AsyncState<>::complete()}), {}},
        {"a line added scrolls to the top",
         with({.purchaseOrder = AsyncData<PurchaseOrder>::complete(moreLines)}),
         {{}, false, false, true}},
        {"the freight recalculated",
         with({.purchaseOrder = AsyncData<PurchaseOrder>::complete(freight),
               .recalculateFreightCostState = AsyncState<>::complete()}),
         {rulesBanners(
             {{false,
               l.purchaseOrderFreightCostRecalculatedSuccessBannerText(tallyra::test::shownAmounts("1 250,00"))}})}},
        {"general data saved",
         with({.updateGeneralDataState = AsyncState<>::complete()}),
         {rulesBanners({{false, l.purchaseOrderWasUpdated("1002")}})}},
        {"a download",
         with({.downloadOrderAsPdfState = AsyncState<QString>::complete("Purchase order 1002.pdf")}),
         {rulesBanners({{false, l.fileWasDownloaded("Purchase order 1002.pdf")}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old state is the loaded one in all cases. Comparing the whole reaction also catches
        // side effects a case does not mention, such as a close that comes with a correct banner.
        EXPECT_EQ(purchaseOrderOpenListenerReaction(loaded, c.current), c.expected);
    }
}

// ---- The internal purchase order dialog's listener over a state of its shape

enum class FakeInternalStatus { ordered, preparingForShipment, arrived, cancelled };
// The number is the enumerator's position, so preparingForShipment gives "status-1". The expected
// banner holds this text, so the listener has to build it from the state's own status type.
QString label(FakeInternalStatus s) { return QStringLiteral("status-%1").arg(int(s)); }

// Holds just the number that the banners name. The defaulted comparison makes two orders equal
// when their numbers are equal.
struct FakeInternalOrder {
    QString internalPurchaseOrderNumber;
    bool operator==(const FakeInternalOrder&) const = default;
};

// The listener takes this local type as it takes the real state, so it depends on the member names
// and not on a class. Renaming a member here, or asking for a new one in the listener, breaks the
// build of this test.
struct FakeInternalFormState {
    AsyncData<FakeInternalOrder> order;
    QList<int> lines;
    AsyncState<> updateGeneralDataState;
    AsyncState<FakeInternalStatus> updateStatusState;
    AsyncState<QString> downloadOrderAsPdfState;
    AsyncState<> printOrderAsPdfState;
    AsyncState<> deleteOrderState;
    // The lines are plain ints behind the accessor, so the listener can learn how many there are
    // but nothing about a single line.
    const QList<int>& items() const { return lines; }
    // Gives the first error in a fixed order: a failed save of the general data goes before a
    // failed deletion. Without either there is no value, and thus no error text to show.
    std::optional<QString> actionError() const
    {
        // The loop walks pointers to the optionals, so no text is copied until one is found. In
        // the return the first star follows the pointer and the second opens the optional.
        for (const auto* e : {&updateGeneralDataState.error, &deleteOrderState.error})
            if (*e)
                return **e;
        return std::nullopt;
    }
};

TEST_F(PurchaseOrderDialogRules, TheInternalOrderListenerClosesExceptOnTheStepsThatStayOpen)
{
    const AppLocalizations& l = AppLocalizations::current();
    FakeInternalFormState base;
    base.order = AsyncData<FakeInternalOrder>::complete({QStringLiteral("IO-7")});
    // Two lines leave room both ways: three count as a line added, none as the last line removed.
    base.lines = {1, 2};
    // Ordered closes the dialog, while preparing and arrived leave it open. The banner is expected
    // in all three, so closing and telling are separate decisions.
    const struct {
        const char* name;
        FakeInternalStatus status;
        bool closes;
    } statuses[] = {{"ordered", FakeInternalStatus::ordered, true},
                    {"preparing", FakeInternalStatus::preparingForShipment, false},
                    {"arrived", FakeInternalStatus::arrived, false}};
    for (const auto& c : statuses) {
        SCOPED_TRACE(c.name);
        // A new copy of the base each time, so the status change of one round is never the
        // starting point of the next.
        FakeInternalFormState now = base;
        now.updateStatusState = AsyncState<FakeInternalStatus>::complete(c.status);
        const PurchaseOrderListenerReaction r = purchaseOrderFormListenerReaction(base, now);
        EXPECT_EQ(r.closes, c.closes);
        EXPECT_EQ(r.banners, rulesBanners({{false, l.internalPurchaseOrderStatusWasChanged("IO-7", label(c.status))}}));
    }
    // A finished deletion leaves nothing to show, so the dialog has to close.
    FakeInternalFormState deleted = base;
    deleted.deleteOrderState = AsyncState<>::complete();
    EXPECT_TRUE(purchaseOrderFormListenerReaction(base, deleted).closes);
    FakeInternalFormState failed = base;
    // The text reaches the listener through actionError() above and is expected once, as an error
    // banner.
    failed.updateGeneralDataState = AsyncState<>::failed(QStringLiteral("Nope"));
    EXPECT_EQ(purchaseOrderFormListenerReaction(base, failed).banners, rulesBanners({{true, "Nope"}}));
    FakeInternalFormState more = base;
    more.lines = {1, 2, 3};
    EXPECT_TRUE(purchaseOrderFormListenerReaction(base, more).scrollToTop);
    FakeInternalFormState empty = base;
    // From two lines to none: the focus would otherwise stay on a line that has gone.
    empty.lines = {};
    EXPECT_TRUE(purchaseOrderFormListenerReaction(base, empty).focusMainAction);
    FakeInternalFormState printing = base;
    // An action under way is not an outcome, so it must not give a banner.
    printing.printOrderAsPdfState = AsyncState<>::inProgress();
    EXPECT_EQ(purchaseOrderFormListenerReaction(base, printing).banners, QList<PurchaseOrderListenerBanner>{});
}

// ---- Freight

TEST_F(PurchaseOrderDialogRules, TheFreightTextIsReadWithTheExactParser)
{
    // Comma and point both mark decimals and a space groups thousands. A single decimal digit
    // counts as tenths: "1 250,5" is 1250 whole and 50 hundredths, 125050. Empty text and text
    // that is no number give 0, the same as a typed zero.
    const struct {
        const char* text;
        qint64 hundredths;
    } cases[] = {{"12.50", 1250}, {"12,50", 1250}, {"1 250,5", 125050}, {"1250", 125000}, {"", 0},
                 {"abc", 0},      {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(freightCostOfText(QString::fromUtf8(c.text)), c.hundredths);
    }
    // No freight becomes an empty field, not "0", so an amount can be typed without clearing it
    // first.
    EXPECT_EQ(freightCostText(0), "");
    // Whole amounts lose their decimals, others keep two: 125000 gives 1 250 and 125050 gives 1
    // 250,50.
    EXPECT_EQ(freightCostText(125000), tallyra::test::shownAmounts("1 250"));
    EXPECT_EQ(freightCostText(125050), tallyra::test::shownAmounts("1 250,50"));
    // The percentage is held in hundredths of a per cent: 250 is 2.5 and 500 is 5, with no
    // trailing zeros.
    EXPECT_EQ(freightPercentageText(250), "2.5");
    EXPECT_EQ(freightPercentageText(500), "5");
    // Lines of 1 125,00 with 125,00 freight: 10 % of the 1 000,00 of goods.
    PurchaseOrder order = rulesOrder();
    order.items = {order.items.first()};
    order.items[0].totalLinePrice = 112500;
    order.freight = 12500;
    // The rate is a plain per cent here, 10, unlike the 250 and 500 above. The freight already in
    // the line total is taken off first: 112500 - 12500 = 100000, of which 10 % is 10000. Counting
    // it in would give 11250.
    EXPECT_EQ(freightForPercentage(order, 10), 10000);
}

// ---- Discount

TEST_F(PurchaseOrderDialogRules, TheDiscountFiguresFollowTheInput)
{
    PurchaseOrder order = rulesOrder();
    order.discountRate = 1000;
    order.items = {order.items.first()};
    // 1 000,00 before a discount of 10 %: 900,00 as the line stands, no freight on it.
    order.freight = 0;
    // The quantity is in hundredths as well, so 100 is one piece. One piece at 100000 less the
    // discount of 10000 gives the line total of 90000, and the fields must agree like this for the
    // old totals to come out right.
    order.items[0].quantityOrdered = 100;
    order.items[0].unitPrice = 100000;
    order.items[0].discountAmount = 10000;
    order.items[0].freightAmount = 0;
    order.items[0].totalLinePrice = 90000;
    PurchaseOrderDiscountCubit cubit(order);
    EXPECT_EQ(cubit.state().oldTotalWithoutDiscount().asIntApiValue(), 100000);
    EXPECT_EQ(cubit.state().oldTotalWithDiscount().asIntApiValue(), 90000);
    // Before anything is typed there is no new rate, so the new figures stay hidden although the
    // order already has a discount.
    EXPECT_FALSE(cubit.state().showNewDiscountNumbers());
    cubit.onDiscountInputChanged(2500);
    EXPECT_TRUE(cubit.state().showNewDiscountNumbers());
    // The new rate replaces the old one: 100000 less 25 % is 75000. Taken from the discounted
    // 90000 it would be 67500.
    EXPECT_EQ(cubit.state().newTotalWithDiscount().asIntApiValue(), 75000);
    cubit.onDiscountInputChanged(15000);
    // 15000 is 150 %, above the limit of 100 %. The figures from the earlier valid input must
    // disappear and not stay beside a rate they do not belong to.
    EXPECT_FALSE(cubit.state().showNewDiscountNumbers());

    // The freight is no part of the goods the rate takes from: 1 000,00 of goods with 125,00
    // freight at 25 % is 750,00 + 125,00.
    struct FreightCase {
        qint64 freight;
        qint64 rate;
        // The goods are 100000 in each case. At 2500 they leave 75000, plus 12500 or 5000 of
        // freight; at 0 all of 112500 remains; at 10000 the goods cost nothing and the freight of
        // 12500 is still owed.
        qint64 newTotal;
    } freightCases[] = {{12500, 2500, 87500}, {12500, 0, 112500}, {12500, 10000, 12500}, {5000, 2500, 80000}};
    for (const FreightCase& c : freightCases) {
        SCOPED_TRACE(c.freight);
        SCOPED_TRACE(c.rate);
        // The copy drops the 10 % set above from both the order and its line. The one line carries
        // the whole freight and includes it in its total, so order and line tell the same amount.
        PurchaseOrder carried = order;
        carried.discountRate = 0;
        carried.freight = c.freight;
        carried.items[0].discountAmount = 0;
        carried.items[0].freightAmount = c.freight;
        carried.items[0].totalLinePrice = 100000 + c.freight;
        PurchaseOrderDiscountCubit withFreight(carried);
        withFreight.onDiscountInputChanged(c.rate);
        EXPECT_EQ(withFreight.state().oldTotalWithoutDiscount().asIntApiValue(), 100000 + c.freight);
        EXPECT_EQ(withFreight.state().newTotalWithDiscount().asIntApiValue(), c.newTotal);
    }

    const AppLocalizations& l = AppLocalizations::current();
    // The four answers are tried in turn: empty text is a missing value, "12,5" is accepted and
    // gives no error, 150 breaks the upper limit, and a lone comma is not empty yet holds no
    // number.
    EXPECT_EQ(purchaseOrderDiscountFieldError(""), l.fieldIsRequired());
    EXPECT_EQ(purchaseOrderDiscountFieldError("12,5"), std::nullopt);
    EXPECT_EQ(purchaseOrderDiscountFieldError("150"), l.percentageMustBeAtMost("100"));
    EXPECT_EQ(purchaseOrderDiscountFieldError(","), l.invalidPercentage());
}

// ---- Addresses

StoreAddress rulesAddress(const char* uid, StoreAddressTypeENUM type, const char* name, const char* street,
                          const char* country = "NO")
{
    // Postal code and city are the same for all addresses, so what tells two of them apart is the
    // uid, type, name, street or country.
    StoreAddress a;
    a.storeAddressUid = QString::fromUtf8(uid);
    a.type = type;
    a.companyName = QString::fromUtf8(name);
    a.address = QString::fromUtf8(street);
    a.postalCode = QStringLiteral("0155");
    a.city = QStringLiteral("Oslo");
    a.countryCode = QString::fromUtf8(country);
    return a;
}

// Builds the answer of the address read in its wire form. The type is written as the wire's word,
// and an empty list gives a valid page with a total of 0, which stands for a store without
// addresses.
QByteArray rulesAddressPage(const QList<StoreAddress>& list)
{
    QJsonArray items;
    for (const StoreAddress& a : list)
        items.append(QJsonObject{
            {"storeAddressUid", a.storeAddressUid},
            {"companyName", a.companyName},
            {"vatNumber", a.vatNumber},
            {"address", a.address},
            {"postalCode", a.postalCode},
            {"city", a.city},
            {"countryCode", a.countryCode},
            {"email", a.email},
            {"phone", ""},
            {"type", a.type == StoreAddressTypeENUM::deliveryAddress ? "DELIVERY_ADDRESS" : "PURCHASE_INVOICE_ADDRESS"},
            {"default", false},
            {"createdBy", "Ola"},
            {"createdAt", "2026-01-01T00:00:00.000Z"},
            {"lastModifiedBy", "Ola"},
            {"lastModifiedAt", "2026-01-01T00:00:00.000Z"}});
    return QJsonDocument(
               QJsonObject{
                   {"items", items},
                   {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", int(list.size())}}}})
        .toJson(QJsonDocument::Compact);
}

// Takes over the device info of the base fixture and adds a scripted client, so that the cubit
// runs with real repositories and the test sees what goes over the wire.
class PurchaseOrderAddressRules : public PurchaseOrderDialogRules {
protected:
    // Returns the cubit with its address read already answered. The script has to be in place
    // before onInit, which sends that read; a test that wants a failed first read therefore builds
    // its cubit by hand.
    std::shared_ptr<PurchaseOrderAddressDialogCubit> make(const PurchaseOrder& order,
                                                          const QList<StoreAddress>& addresses)
    {
        client->script("GET", "/tenants/tenant-1/stores/store-1/addresses", 200, rulesAddressPage(addresses));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        auto api = test::coreApiOver(client);
        auto cubit = std::make_shared<PurchaseOrderAddressDialogCubit>(order, user, StoreRepository(api),
                                                                       PurchaseRepository(api));
        test::runTask(cubit->onInit());
        return cubit;
    }
    // The update's body, after a submit.
    QJsonObject submitted(PurchaseOrderAddressDialogCubit& cubit)
    {
        // The answer is the fixture order whatever was submitted, so checks after this must look
        // at the body sent, not at the order in the state.
        client->script("PUT", "/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1", 200,
                       test::fixtureAnswer("purchase_order_open", "order.json"));
        // Forgets the earlier requests, so the PUT found below belongs to this submit.
        client->sent.clear();
        test::runTask(cubit.onSubmit());
        for (const auto& s : client->sent)
            if (s.method == "PUT")
                return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        // Without a PUT the result is an empty object, in which any key is absent. Tests that
        // check for a missing key should also check one that must be there, as those below do.
        return {};
    }
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Turns a missing selection into "none", so it can be compared, and printed on a failure, like any
// uid.
QString rulesUid(const std::optional<StoreAddress>& a) { return a ? a->storeAddressUid : QStringLiteral("none"); }

// Equal to the delivery address of the fixture order, which is why it comes up as the selected
// one.
const StoreAddress kRulesStorgata =
    rulesAddress("a-1", StoreAddressTypeENUM::deliveryAddress, "Demo Sport Storgata", "Storgata 1");
// The empty country code is deliberate: it makes the cubit fall back on the order's country when
// this address is chosen.
const StoreAddress kRulesLager =
    rulesAddress("a-2", StoreAddressTypeENUM::deliveryAddress, "Demo Sport Lager", "Lagerveien 4", "");
// Shares its street with the first address and differs in type and company name, so a match on the
// street alone would not tell them apart.
const StoreAddress kRulesInvoice =
    rulesAddress("a-3", StoreAddressTypeENUM::purchaseInvoiceAddress, "Demo Sport AS", "Storgata 1");

TEST_F(PurchaseOrderAddressRules, TheOrdersAddressesArePreselectedAndOnlyChangesEnableTheSave)
{
    auto cubit = make(rulesOrder(), {kRulesStorgata, kRulesLager, kRulesInvoice});
    const PurchaseOrderAddressDialogState& s = cubit->state();
    ASSERT_TRUE(s.fetchAddressesState.isComplete());
    EXPECT_EQ(rulesUid(s.selectedDeliveryAddress.value), kRulesStorgata.storeAddressUid);
    EXPECT_EQ(rulesUid(s.selectedInvoiceAddress.value), kRulesInvoice.storeAddressUid);
    // Selecting the order's own addresses during the load must not count as an edit, or the save
    // would be enabled at once.
    EXPECT_FALSE(s.hasChanges());
    cubit->onDeliveryAddressChanged(kRulesLager);
    EXPECT_TRUE(cubit->state().hasChanges());
    // Lager has no country code: the order's own goes with it.
    EXPECT_EQ(cubit->state().manualDeliveryCountryCode, QStringLiteral("NO"));
    cubit->onDeliveryAddressChanged(kRulesStorgata);
    // Choosing the first address again clears the change: the state compares with the order and
    // does not merely remember that something was touched.
    EXPECT_FALSE(cubit->state().hasChanges());
}

// An invoice address is sent only when its choice changed: a delivery change keeps an invoice
// address that matches none of the store's, and "Same as delivery address" sends seven empty texts.
TEST_F(PurchaseOrderAddressRules, TheInvoiceAddressGoesOnlyWhenItsChoiceChanged)
{
    {
        SCOPED_TRACE("a store without addresses, the delivery typed anew");
        auto cubit = make(rulesOrder(), {});
        // The typed info starts from what the cubit took from the order, and just the street is
        // replaced. The other delivery fields in the body, such as the country, therefore come
        // from the order.
        PurchaseOrderDeliveryInfo typed = cubit->state().manualDeliveryInfo;
        typed.address = QStringLiteral("Storgata 3");
        cubit->onManualDeliveryInfoChanged(typed);
        const QJsonObject body = submitted(*cubit);
        EXPECT_EQ(body.value("deliveryAddress").toString(), "Storgata 3");
        EXPECT_EQ(body.value("deliveryCountryCode").toString(), "NO");
        EXPECT_EQ(body.value("supplierUid").toString(), "sup-1");
        // Fields that did not change are left out of the body altogether, so the update cannot
        // overwrite a note or status it never showed.
        EXPECT_FALSE(body.contains("invoiceAddress"));
        EXPECT_FALSE(body.contains("note"));
        EXPECT_FALSE(body.contains("status"));
        EXPECT_TRUE(cubit->state().updateAddressesState.isComplete());
    }
    {
        SCOPED_TRACE("same as delivery address");
        auto cubit = make(rulesOrder(), {kRulesStorgata, kRulesLager, kRulesInvoice});
        // No address stands for the choice "Same as delivery address", which differs from an
        // invoice address that was never touched.
        cubit->onInvoiceAddressChanged(std::nullopt);
        ASSERT_TRUE(cubit->state().hasChanges());
        const QJsonObject invoice = submitted(*cubit).value("invoiceAddress").toObject();
        // The count guards the loop after it, which would pass without checking anything if the
        // object were empty.
        EXPECT_EQ(invoice.keys().size(), 7);
        for (const QString& key : invoice.keys())
            EXPECT_EQ(invoice.value(key).toString(), "") << key.toStdString();
    }
    {
        SCOPED_TRACE("an order whose invoice address is none of the store's, delivery changed");
        PurchaseOrder order = rulesOrder();
        // One different company name is enough for no store address to match, and the selection
        // then stays empty instead of falling on the nearest one.
        order.invoiceAddress.companyName = QStringLiteral("Old Invoice AS");
        auto cubit = make(order, {kRulesStorgata, kRulesLager, kRulesInvoice});
        EXPECT_EQ(rulesUid(cubit->state().selectedInvoiceAddress.value), "none");
        cubit->onDeliveryAddressChanged(kRulesLager);
        const QJsonObject body = submitted(*cubit);
        EXPECT_EQ(body.value("deliveryName").toString(), "Demo Sport Lager");
        EXPECT_FALSE(body.contains("invoiceAddress"));
    }
}

TEST_F(PurchaseOrderAddressRules, ARetryAfterAFailedReadSelectsTheMatchingAddresses)
{
    // The cubit is built here by hand because the first read has to fail.
    client->script("GET", "/tenants/tenant-1/stores/store-1/addresses", 500,
                   R"({"code":"ErrInternal","message":"Try later"})");
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    auto api = test::coreApiOver(client);
    auto cubit = std::make_shared<PurchaseOrderAddressDialogCubit>(rulesOrder(), user, StoreRepository(api),
                                                                   PurchaseRepository(api));
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().fetchAddressesState.isError());
    // The manual fields are filled from the order even though the address read failed, so the
    // dialog has something to show and edit.
    EXPECT_EQ(cubit->state().manualDeliveryInfo.name, "Demo Sport Storgata");
    client->script("GET", "/tenants/tenant-1/stores/store-1/addresses", 200,
                   rulesAddressPage({kRulesStorgata, kRulesInvoice}));
    // The retry must do the same matching as a first successful read, and it leaves hasChanges()
    // false since the user has chosen nothing.
    test::runTask(cubit->onRetry());
    EXPECT_EQ(rulesUid(cubit->state().selectedDeliveryAddress.value), kRulesStorgata.storeAddressUid);
    EXPECT_EQ(rulesUid(cubit->state().selectedInvoiceAddress.value), kRulesInvoice.storeAddressUid);
    EXPECT_FALSE(cubit->state().hasChanges());
}

} // namespace
