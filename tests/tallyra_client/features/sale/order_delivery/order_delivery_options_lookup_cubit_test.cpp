/*
 * Tests the cubit behind the delivery option search by holding its POST requests and answering
 * them one at a time, in an order the test decides. A lookup first asks which services the ordered
 * products can have, and searches for options once that request has ended, whether it succeeded or
 * failed. Requests are addressed by their position in the held list, so the indexes in a test
 * follow from the number of searches made before. Choices and date changes go in through the
 * cubit, and results are read from its state and from the recorded request bodies. A separate
 * table test checks the selection result on a bare state, without any cubit.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "features/sale/order_delivery/order_delivery_options_lookup_cubit.h"
#include "order_delivery_fixture.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "tallyra_api/gen/DeliveryOptionResponseSchema.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Holds every POST until the test answers it, so answers can come in any order.
class HeldLookupClient : public api::HttpClient {
public:
    struct Held {
        QString path;
        QJsonObject body;
        // Shares its completion with the copy that post() awaits, so completing this one resumes
        // the request.
        Completer<api::HttpResponse> answer;
    };
    // Only grows, in order of arrival, so an index stays valid for the whole test.
    QList<Held> held;

    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody body,
                                        api::HttpRequestAbortContext) override
    {
        Completer<api::HttpResponse> answer;
        const QByteArray* bytes = std::get_if<QByteArray>(&body);
        const QString* text = std::get_if<QString>(&body);
        // A body may arrive as bytes or as text; anything else is recorded as an empty JSON
        // object.
        const QByteArray raw = bytes ? *bytes : (text ? text->toUtf8() : QByteArray());
        // Recorded before the wait, so a test can inspect a request that has not been answered
        // yet.
        held.append({url.path(), QJsonDocument::fromJson(raw).object(), answer});
        api::HttpResponse r = co_await answer;
        // The canned answer knows nothing of the request, so method and url are filled in here.
        r.requestMethod = QStringLiteral("POST");
        r.requestUrl = url;
        co_return r;
    }
    // The lookup is expected to use POST only. Other verbs fail at once with 501 instead of being
    // held, so an unexpected call shows up as an error and not as a hang.
    QCoro::Task<api::HttpResponse> get(QUrl, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return RecordingClient::respond(501, "{}");
    }
    QCoro::Task<api::HttpResponse> put(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return RecordingClient::respond(501, "{}");
    }
    QCoro::Task<api::HttpResponse> del(QUrl, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return RecordingClient::respond(501, "{}");
    }

    // The index must belong to a request already made. Pumping afterwards lets the cubit go on,
    // which may itself send the next request: answering the services at 0 brings the option search
    // at 1.
    void answer(int index, int status, const QByteArray& body)
    {
        held[index].answer.complete(RecordingClient::respond(status, body));
        pumpEvents(0);
    }
};

const QString kOrderPath = OrderReceiptContext::tenantPath("/stores/store-device/orders/order-1");

// Starts from a complete recorded product, so the parser finds its other fields, and overrides
// just those that decide whether a sale notice is due.
api::Json serviceStoreProduct(const char* uid, const char* name, int ageLimit = 0, const char* info = "",
                              const char* allowSale = "YES")
{
    api::Json p = loadWireFixture("products", "store_product.json");
    p["productUid"] = uid;
    p["name"] = name;
    p["customerAgeRestriction"] = ageLimit;
    p["internalInfo"] = info;
    p["allowSale"] = allowSale;
    // After the test clock's 5 January 2026.
    p["allowSaleDate"] = "2026-02-01T00:00:00.000Z";
    return p;
}

// Product a: two value services (one with an age limit, one sold only from February);
// product b: one freight service.
QByteArray servicesAnswer(const std::vector<std::string>& errors = {})
{
    api::Json a = {{"productUid", "product-a"},
                   {"serviceProducts",
                    {serviceStoreProduct("svc-install", "Montering", 18, "Ta med stige"),
                     serviceStoreProduct("svc-later", "Senere", 0, "", "NOT_BEFORE_DATE")}},
                   {"freightServiceProducts", api::Json::array()}};
    api::Json b = {{"productUid", "product-b"},
                   {"serviceProducts", api::Json::array()},
                   {"freightServiceProducts", {serviceStoreProduct("frt-carry", "Bæring")}}};
    // Not on any order line and without services, so it must not turn up among the lines that can
    // have some.
    api::Json c = {{"productUid", "product-c"},
                   {"serviceProducts", api::Json::array()},
                   {"freightServiceProducts", api::Json::array()}};
    api::Json answer = {{"items", {a, b, c}}, {"information", api::Json::array()}, {"errors", errors}};
    return QByteArray::fromStdString(answer.dump());
}

// The recorded answer holds three options, in this order: home delivery with time windows, pickup
// with pickup points, and a plain one with neither. The change edits the JSON before it is sent,
// for instance to alter a price or remove an option.
QByteArray optionsAnswer(const std::function<void(api::Json&)>& change = {})
{
    api::Json o = loadWireFixture("deliveries", "lookup_options.json");
    if (change)
        change(o);
    return QByteArray::fromStdString(o.dump());
}

OrderItem lookupLine(const char* uid, const char* product, qint64 quantity)
{
    OrderItem l = deliveryLine(uid, "", "w1");
    // Replaces the product uid that deliveryLine() derives from the line uid, because services are
    // matched to lines by product.
    l.productUid = product;
    l.quantityOrdered = quantity;
    return l;
}

ServiceProduct chosenService(const char* line, const char* lineProduct, const char* service, ServiceTypeENUM type,
                             qint64 quantity = 200)
{
    return {line, lineProduct, quantity, service, QString(), type};
}

// A missing field reads as an empty list, since toArray() gives an empty array for anything that
// is not one. Checks against an empty QStringList{} thus accept both an absent and an empty field.
QStringList jsonTexts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

class LookupCubitTest : public ::testing::Test {
protected:
    // Returns with the services request sent and still waiting at index 0. The option search
    // follows only when a test answers it.
    std::shared_ptr<OrderDeliveryOptionsLookupCubit> make(QList<ServiceProduct> initial = {},
                                                          ServiceProductChecks checks = {})
    {
        OrderDeliveryOptionsLookupCubit::Args args;
        args.orderUid = "order-1";
        args.orderItems = lines;
        args.postalCode = "0155";
        args.initialServiceProducts = std::move(initial);
        args.warehouseUid = QStringLiteral("w1");
        // Built over the holding client and not taken from ctx, whose own client answers by
        // itself.
        auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
        cubit = OrderDeliveryOptionsLookupCubit::create(OrderRepository(api), std::move(args), std::move(checks));
        pumpEvents(0);
        return cubit;
    }
    // Services, then options, both answered.
    void startLoaded(QList<ServiceProduct> initial = {}, ServiceProductChecks checks = {})
    {
        // Uses up indexes 0 and 1, so the first search a test starts after this is at index 2.
        make(std::move(initial), std::move(checks));
        client->answer(0, 200, servicesAnswer());
        client->answer(1, 200, optionsAnswer());
        ASSERT_TRUE(cubit->state().deliveryOptions.isComplete());
    }
    // Refers into the cubit's current options, so a value needed after a new search has to be
    // copied first.
    const OrderDeliveryOption& option(int i) const { return cubit->state().deliveryOptions.data->deliveryOptions[i]; }
    void TearDown() override
    {
        // Closed before the leftovers are answered, as the cubit should not act on them any more.
        if (cubit)
            cubit->close();
        // Requests a test left unanswered end, so that no task is left waiting for them.
        for (qsizetype i = 0; i < client->held.size() && i < 100; ++i) {
            // Requests already answered are skipped, as each may be completed only once. The size
            // is read anew in every round because an answer can lead to another request, and the
            // limit of 100 ends the loop in any case.
            if (!client->held[i].answer.isCompleted())
                client->answer(int(i), 503, "{}");
        }
        pumpEvents(0);
    }

    OrderReceiptContext ctx;
    std::shared_ptr<HeldLookupClient> client = std::make_shared<HeldLookupClient>();
    // Two product lines and one service line. The link marks s1 as freight service for l2, which
    // is why it is left out of the products sent in the option search.
    QList<OrderItem> lines{
        lookupLine("l1", "product-a", 200), lookupLine("l2", "product-b", 100),
        linkedTo(lookupLine("s1", "frt-carry", 100), OrderLinkTypeResponseENUM::freightService, "l2")};
    std::shared_ptr<OrderDeliveryOptionsLookupCubit> cubit;
};

} // namespace

TEST_F(LookupCubitTest, StartsWithTenDaysThenServicesThenOptionsKeepingOnlyServicesOfferedAgain)
{
    // The first and last of these survive. The second is offered for product a, but under the
    // other type, and svc-gone is not offered at all, so both type and uid have to match.
    const QList<ServiceProduct> initial{chosenService("l1", "product-a", "svc-install", ServiceTypeENUM::value),
                                        // Offered as a value service only: dropped as freight.
                                        chosenService("l1", "product-a", "svc-later", ServiceTypeENUM::freight),
                                        chosenService("l2", "product-b", "svc-gone", ServiceTypeENUM::value, 100),
                                        chosenService("l2", "product-b", "frt-carry", ServiceTypeENUM::freight, 100)};
    make(initial);
    ASSERT_EQ(client->held.size(), 1) << "options wait for the services";
    EXPECT_EQ(client->held[0].path, kOrderPath + "/delivery-services");
    EXPECT_EQ(client->held[0].body["postalCode"].toString(), "0155");
    EXPECT_EQ(client->held[0].body["warehouseUid"].toString(), "w1");
    // The services request names the products of all three lines, including the service line,
    // unlike the option search further down.
    EXPECT_EQ(jsonTexts(client->held[0].body["productUids"]), (QStringList{"product-a", "product-b", "frt-carry"}));
    ASSERT_TRUE(cubit->state().lookupDateRange);
    EXPECT_EQ(cubit->state().lookupDateRange->type, DateRangeIntervalTypeENUM::next10Days);
    EXPECT_TRUE(cubit->state().productsWithServices.isInProgress());
    EXPECT_EQ(cubit->state().orderItems.size(), 3);

    client->answer(0, 200, servicesAnswer());
    EXPECT_EQ(cubit->state().selectedServiceProducts, (QList<ServiceProduct>{initial[0], initial[3]}));
    QStringList withServices;
    for (const OrderItem& l : cubit->state().orderItemsWithAvailableServices())
        withServices << l.orderItemUid;
    EXPECT_EQ(withServices, (QStringList{"l1", "l2"})) << "product c offers none; the service line is no product";

    ASSERT_EQ(client->held.size(), 2);
    const QJsonObject search = client->held[1].body;
    EXPECT_EQ(client->held[1].path, kOrderPath + "/delivery-options");
    EXPECT_TRUE(search["startDate"].toString().startsWith("2026-01-05"))
        << search["startDate"].toString().toStdString();
    // The prefix accepts 10 to 19 January, so the check does not depend on whether the first of
    // the ten days is counted or on a time zone shift.
    EXPECT_TRUE(search["endDate"].toString().startsWith("2026-01-1")) << search["endDate"].toString().toStdString();
    EXPECT_EQ(search["postalCode"].toString(), "0155");
    EXPECT_EQ(search["warehouseUid"].toString(), "w1");
    const QJsonArray products = search["products"].toArray();
    ASSERT_EQ(products.size(), 2) << "the freight-service line is not sent as a product";
    EXPECT_EQ(products[0]["productUid"].toString(), "product-a");
    EXPECT_EQ(products[0]["quantity"].toInt(), 200);
    // Chosen services are sent with the product of their line and split by type: svc-install is a
    // value service on l1, frt-carry a freight service on l2.
    EXPECT_EQ(jsonTexts(products[0]["serviceProductUids"]), QStringList{"svc-install"});
    EXPECT_EQ(jsonTexts(products[0]["freightServiceProductUids"]), QStringList{});
    EXPECT_EQ(jsonTexts(products[1]["freightServiceProductUids"]), QStringList{"frt-carry"});
    EXPECT_TRUE(cubit->state().deliveryOptions.isInProgress());
    client->answer(1, 200, optionsAnswer());
    EXPECT_EQ(cubit->state().deliveryOptions.data->deliveryOptions.size(), 3);
    EXPECT_FALSE(cubit->state().hasErrors());
}

TEST_F(LookupCubitTest, ANewSearchKeepsOnlyTheChoiceItOffersAgain)
{
    startLoaded();
    cubit->onSelectedDeliveryOptionChanged(option(0));
    cubit->onSelectedDeliveryOptionAddressChanged(option(0).addressDelivery[1]);
    // Copied by value, because the searches below replace the options that option(0) refers to.
    const DeliveryOptionAddress chosen = option(0).addressDelivery[1];

    // Changes the date range to trigger a search and answers the newest request. Passing the same
    // range again still searches, so the helper can be called repeatedly.
    auto search = [&](const std::function<void(api::Json&)>& change) {
        cubit->onDateRangeChanged(toDateRange(DateRangeIntervalTypeENUM::next20Days));
        pumpEvents(0);
        client->answer(client->held.size() - 1, 200, optionsAnswer(change));
    };
    // The same window again: option and window stay.
    search({});
    ASSERT_TRUE(cubit->state().selectedDeliveryOption);
    EXPECT_EQ(cubit->state().selectedDeliveryOptionAddress, chosen);
    // The window's price changed: no longer the same window.
    search([](api::Json& o) { o["deliveryOptions"][0]["addressDelivery"][1]["price"] = 10900; });
    // The option is recognised by its freight product although its content changed, while a window
    // has to be equal in full. The price of window 1 is now 10900, so the window is dropped and
    // the option stays.
    EXPECT_EQ(cubit->state().selectedDeliveryOption->freightProductUid, "freight-home");
    EXPECT_EQ(cubit->state().selectedDeliveryOption->addressDelivery[1].price, 10900) << "the option as answered now";
    EXPECT_FALSE(cubit->state().selectedDeliveryOptionAddress);
    // A home delivery without a window is an incomplete choice, so there is no result to hand
    // over.
    EXPECT_FALSE(cubit->state().selectionResult());
    // The option itself gone.
    search([](api::Json& o) { o["deliveryOptions"].erase(0); });
    EXPECT_FALSE(cubit->state().selectedDeliveryOption);

    // A range without an end: nothing is searched, the options go idle.
    const qsizetype asked = client->held.size();
    // A custom range may lack its end while the user is still picking dates. It is kept in the
    // state, but a search needs both ends.
    DateRange open{DateRangeIntervalTypeENUM::custom, QDateTime(QDate(2026, 1, 6), QTime(0, 0)), std::nullopt};
    cubit->onDateRangeChanged(open);
    pumpEvents(0);
    EXPECT_EQ(client->held.size(), asked);
    EXPECT_TRUE(cubit->state().deliveryOptions.isIdle());
    EXPECT_EQ(cubit->state().lookupDateRange, open);
    cubit->onDateRangeChanged(std::nullopt);
    EXPECT_EQ(cubit->state().lookupDateRange, open) << "none is ignored";
}

TEST_F(LookupCubitTest, OnlyTheNewestSearchLandsAndAFailureKeepsTheChoice)
{
    startLoaded();
    cubit->onSelectedDeliveryOptionChanged(option(2));
    // Two changes without pumping in between leave two searches open at once, at indexes 2 and 3.
    cubit->onDateRangeChanged(toDateRange(DateRangeIntervalTypeENUM::next20Days));
    cubit->onDateRangeChanged(DateRange::next10Days());
    pumpEvents(0);
    ASSERT_EQ(client->held.size(), 4);
    client->answer(3, 200, optionsAnswer([](api::Json& o) { o["information"] = {"Newest"}; }));
    // The older search is answered last. Were answers taken in order of arrival, this one would
    // overwrite the newer result.
    client->answer(2, 200, optionsAnswer([](api::Json& o) { o["information"] = {"Older"}; }));
    EXPECT_EQ(cubit->state().deliveryOptions.data->information, QList<QString>{QStringLiteral("Newest")});

    cubit->onDateRangeChanged(toDateRange(DateRangeIntervalTypeENUM::next20Days));
    pumpEvents(0);
    client->answer(4, 500, R"({"message": "Fraktguiden svarer ikke"})");
    EXPECT_TRUE(cubit->state().deliveryOptions.isError());
    EXPECT_FALSE(cubit->state().deliveryOptions.error->isEmpty());
    // The option is present in the Newest answer, and the failed search afterwards must not clear
    // it, so the user does not lose the choice to a passing error.
    EXPECT_EQ(cubit->state().selectedDeliveryOption->freightProductUid, "freight-plain");
}

TEST_F(LookupCubitTest, BackendErrorMessagesBlockAndFailedServicesAreLeftOut)
{
    make({chosenService("l1", "product-a", "svc-install", ServiceTypeENUM::value)});
    client->answer(0, 500, "{}");
    EXPECT_TRUE(cubit->state().productsWithServices.isError());
    // Without an answer nobody can tell whether the earlier service is still offered, so it is
    // dropped and not sent along unconfirmed.
    EXPECT_TRUE(cubit->state().selectedServiceProducts.isEmpty()) << "not carried into this lookup";
    EXPECT_TRUE(cubit->state().orderItemsWithAvailableServices().isEmpty());
    ASSERT_EQ(client->held.size(), 2) << "the options are searched without services";
    EXPECT_EQ(jsonTexts(client->held[1].body["products"].toArray()[0].toObject()["serviceProductUids"]), QStringList{});
    // The request itself succeeds here; the error is a message inside a 200 answer.
    client->answer(1, 200, optionsAnswer([](api::Json& o) { o["errors"] = {"Postnummer finnes ikke"}; }));
    cubit->onSelectedDeliveryOptionChanged(option(2));
    // A complete choice and errors can exist side by side: a result is given, and hasErrors() has
    // to be asked separately before it is used.
    EXPECT_TRUE(cubit->state().selectionResult());
    EXPECT_TRUE(cubit->state().hasErrors());
}

// Works on the state alone, as the result depends only on what is chosen in it. Each case starts
// with a fresh state, so no choice leaks into the next.
TEST(LookupSelectionResult, IsGivenOnlyForACompleteChoice)
{
    const OrderDeliveryOptions options = OrderDeliveryOptions::fromTallyraCore(
        api::DeliveryOptionResponseSchema::fromJson(loadWireFixture("deliveries", "lookup_options.json")));
    const OrderDeliveryOption home = options.deliveryOptions[0];
    const OrderDeliveryOption pickup = options.deliveryOptions[1];
    const OrderDeliveryOption plain = options.deliveryOptions[2];
    const ServiceProduct service{"l1", "product-a", 100, "svc-install", "Montering", ServiceTypeENUM::value};
    struct Case {
        const char* name;
        std::function<void(OrderDeliveryOptionsLookupState&)> choose;
        // When false, the fields below are not compared.
        bool hasResult;
        QString date;
        std::optional<QString> from;
        qint64 price;
        bool hasPickupPoint;
    };
    const std::vector<Case> cases{
        {"nothing chosen", [](auto&) {}, false, {}, {}, 0, false},
        {"pickup option without a point", [&](auto& s) { s.selectedDeliveryOption = pickup; }, false, {}, {}, 0, false},
        {"home with a window",
         [&](auto& s) {
             s.selectedDeliveryOption = home;
             // Date, start time and price come from the window: this one starts at 17:00 and costs
             // 14900.
             s.selectedDeliveryOptionAddress = home.addressDelivery[0];
         },
         true, "2026-01-08", QString("17:00"), 14900, false},
        {"pickup point",
         [&](auto& s) {
             s.selectedDeliveryOption = pickup;
             // A pickup point gives date and price but no start time, and the point itself goes
             // into the result.
             s.selectedDeliveryOptionPickupPoint = pickup.pickupDelivery[1];
         },
         true, "2026-01-08", std::nullopt, 5900, true},
        {"option offering none of the kinds",
         [&](auto& s) { s.selectedDeliveryOption = plain; },
         true,
         {},
         {},
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderDeliveryOptionsLookupState s;
        s.selectedServiceProducts = {service};
        c.choose(s);
        const auto r = s.selectionResult();
        ASSERT_EQ(bool(r), c.hasResult);
        if (!r)
            continue;
        EXPECT_EQ(r->freightProductUid, s.selectedDeliveryOption->freightProductUid);
        // A missing date becomes an empty string, which equals the empty date of the cases that
        // expect none.
        EXPECT_EQ(r->deliveryDate ? r->deliveryDate->toQDateTime().date().toString(Qt::ISODate) : QString(), c.date);
        EXPECT_EQ(r->fromTime, c.from);
        EXPECT_EQ(r->price, c.price);
        EXPECT_EQ(bool(r->pickupPoint), c.hasPickupPoint);
        EXPECT_EQ(r->selectedServiceProducts, QList<ServiceProduct>{service});
    }
}

TEST_F(LookupCubitTest, PressingAServiceRunsTheSaleChecksOnlyWhenChoosingIt)
{
    QStringList notices;
    // Captured by reference, so changing it between presses changes what the age notice answers
    // next.
    std::optional<bool> ageAnswer = false;
    ServiceProductChecks checks;
    // Returns nothing to confirm: once this notice is shown, the service cannot be chosen.
    checks.allowSaleNotice = [&](QWidget*, StoreProduct p) -> QCoro::Task<void> {
        notices << "sale " + p.productUid;
        co_return;
    };
    checks.ageRestrictionNotice = [&](QWidget*, StoreProduct p) -> QCoro::Task<std::optional<bool>> {
        notices << "age " + p.productUid;
        co_return ageAnswer;
    };
    checks.internalInfoNotice = [&](QWidget*, StoreProduct p) -> QCoro::Task<std::optional<bool>> {
        notices << "info " + p.productUid;
        co_return true;
    };
    startLoaded({}, checks);
    const ServiceProduct later{"l1", "product-a", 200, "svc-later", "Senere", ServiceTypeENUM::value};
    const ServiceProduct install{"l1", "product-a", 200, "svc-install", "Montering", ServiceTypeENUM::value};

    // The null parent widget is enough because the replaced notices ignore it. The press is a
    // coroutine, so events are pumped until its notices and any new search have run.
    auto press = [&](const ServiceProduct& s) {
        spawn(cubit->onServicePressed(nullptr, s), "test");
        pumpEvents(0);
    };
    // Sold only from 1 February while the test clock stands at 5 January, so the sale notice ends
    // the attempt before any other check.
    press(later);
    EXPECT_EQ(notices, QStringList{"sale svc-later"});
    EXPECT_TRUE(cubit->state().selectedServiceProducts.isEmpty());
    EXPECT_EQ(client->held.size(), 2) << "no new search";

    // The age notice answers false, so the internal information is never shown: the log below has
    // two age entries for svc-install but one info entry.
    press(install);
    EXPECT_TRUE(cubit->state().selectedServiceProducts.isEmpty()) << "the age notice was not confirmed";
    ageAnswer = true;
    press(install);
    // The fixture's product has internal information too.
    EXPECT_EQ(notices, (QStringList{"sale svc-later", "age svc-install", "age svc-install", "info svc-install"}));
    EXPECT_EQ(cubit->state().selectedServiceProducts, QList<ServiceProduct>{install});
    ASSERT_EQ(client->held.size(), 3) << "the options are searched again";
    // Index 2 is the first search after the two requests of startLoaded().
    EXPECT_EQ(jsonTexts(client->held[2].body["products"].toArray()[0].toObject()["serviceProductUids"]),
              QStringList{"svc-install"});

    notices.clear();
    // Pressing a chosen service removes it. This changes what is searched for as well, hence the
    // fourth request.
    press(install);
    EXPECT_TRUE(notices.isEmpty()) << "removing needs no checks";
    EXPECT_TRUE(cubit->state().selectedServiceProducts.isEmpty());
    EXPECT_EQ(client->held.size(), 4);
}
