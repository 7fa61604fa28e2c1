/*
 * Checks the rules for the parts of a service order: whether a line is billed and may still
 * change, which fields an edit writes, how discounts, stock and product flags are read, when a
 * refused add leads to a price question, and which warehouses can be picked. Two tests take their
 * cases from JSON fixtures; the others build theirs from literals with the small helpers at the
 * top. The unit sender tests plug fake coroutines in for the question, the add and the pricing,
 * run each send to its end with runTask, and then look at what the fakes recorded. The sender
 * reaches those records by pointer or reference, so they must outlive it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "core/time/clock.h"
#include "data/repository/exceptions.h"
#include "service/service_order_case/rules/service_order_part_rules.h"
#include "support/run_task.h"
#include "support/test_paths.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using tallyra::test::runTask;
using Json = nlohmann::json;

namespace {

// Throws when the file can't be opened, and gtest reports that as a failure of the calling test.
// Without the check, readAll would give empty bytes and the test would fail on a JSON parse error
// instead, which hides the real cause.
Json partRulesFixture(const char* name)
{
    QFile f(QString::fromUtf8(test::fixturesDir()) + QStringLiteral("/service_order_case/")
            + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing");
    return Json::parse(f.readAll().toStdString());
}

// An absent key reads as an empty string, so a fixture needs to list only the fields its case is
// about. A key that is present with null or a number is different: value() then throws a type
// error.
QString partRulesText(const Json& j, const char* key) { return QString::fromStdString(j.value(key, std::string())); }

// State names are matched exactly. One that is absent or misspelt in the fixture raises no error
// here; the order just gets the unknown state, so look there first when a case gives an odd
// answer.
Order partRulesOrder(const Json& j)
{
    static const QHash<QString, OrderOrderStateENUM> states{{"open", OrderOrderStateENUM::open},
                                                            {"parked", OrderOrderStateENUM::parked},
                                                            {"confirmed", OrderOrderStateENUM::confirmed},
                                                            {"canceled", OrderOrderStateENUM::canceled},
                                                            {"complete", OrderOrderStateENUM::complete}};
    static const QHash<QString, OrderSettleStateENUM> settles{{"notStarted", OrderSettleStateENUM::notStarted},
                                                              {"inProgress", OrderSettleStateENUM::inProgress},
                                                              {"complete", OrderSettleStateENUM::complete}};
    Order o;
    o.orderUid = partRulesText(j, "orderUid");
    o.storeUid = partRulesText(j, "storeUid");
    o.orderState = states.value(partRulesText(j, "orderState"), OrderOrderStateENUM::unknown);
    o.settleState = settles.value(partRulesText(j, "settleState"), OrderSettleStateENUM::unknown);
    return o;
}

// Absent flags read as false and absent numbers as 0. The defaults are written qint64(0) because
// value() returns the type of its default: a plain 0 would read quantities and prices as int.
ServiceOrderItem partRulesLine(const Json& j)
{
    ServiceOrderItem line;
    line.salesOrderUid = partRulesText(j, "salesOrderUid");
    line.fromSupplier = j.value("fromSupplier", false);
    line.priceOverride = j.value("priceOverride", false);
    line.serialNumber = partRulesText(j, "serialNumber");
    line.quantity = j.value("quantity", qint64(0));
    line.price = j.value("price", qint64(0));
    line.discountReasonCode = partRulesText(j, "discountReasonCode");
    line.discountReference = partRulesText(j, "discountReference");
    line.removedSerialNumber = partRulesText(j, "removedSerialNumber");
    return line;
}

// The names are derived from the uids, and the role is the same for each access, so two accesses
// differ only by what the test passes in. That matters where whole accesses are compared.
WarehouseAccess partRulesAccess(const char* storeUid, const char* warehouseUid, const char* accessUid = "")
{
    WarehouseAccess a;
    a.role = WarehouseAccessRoleENUM::deliver;
    a.storeUid = QString::fromLatin1(storeUid);
    // "store-oslo" becomes "Store store-oslo". An access without a store gets no name, not the
    // bare prefix.
    a.storeName = a.storeUid.isEmpty() ? QString() : QStringLiteral("Store ") + a.storeUid;
    a.warehouseUid = QString::fromLatin1(warehouseUid);
    a.warehouseName = QStringLiteral("Warehouse ") + a.warehouseUid;
    a.warehouseAccessUid = QString::fromLatin1(accessUid);
    return a;
}

DeviceReason partRulesReason(const char* code, const char* description, bool requiresReference)
{
    DeviceReason r;
    r.code = QString::fromLatin1(code);
    r.description = QString::fromLatin1(description);
    r.requiresReference = requiresReference;
    return r;
}

// Quantities count hundredths of a piece, so a stock of 300 means three pieces.
WarehouseStockDetails partRulesStock(const char* warehouseUid, qint64 stock, qint64 reserved)
{
    WarehouseStockDetails s;
    s.warehouseUid = QString::fromLatin1(warehouseUid);
    s.quantityStock = stock;
    s.quantityReserved = reserved;
    return s;
}

Warehouse partRulesWarehouse(const char* uid, const char* name)
{
    Warehouse w;
    w.warehouseUid = QString::fromLatin1(uid);
    w.name = QString::fromLatin1(name);
    return w;
}

// Nests the response as an ApiException inside a TallyraCoreApiException and returns it as a
// pointer, so a test can hand a rule a failure without throwing it. The body is passed on as it
// is: an empty one leaves no error code to read.
std::exception_ptr partRulesRefusal(int status, const char* body)
{
    api::HttpResponse response;
    response.statusCode = status;
    response.bodyBytes = QByteArray(body);
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

} // namespace

// Judges each fixture line twice, once with the sales orders read and once with no list at all.
// The fixture states the answers for both, so a rule can treat "not read yet" differently from
// "read, and no such order".
TEST(ServiceOrderPartRules, BilledLinesAndWhatMayStillChange)
{
    const Json fixture = partRulesFixture("part_lines.json");
    QList<Order> orders;
    for (const Json& o : fixture["salesOrders"])
        orders.append(partRulesOrder(o));
    for (const Json& c : fixture["lines"]) {
        const ServiceOrderItem line = partRulesLine(c["line"]);
        // Both pairs spell out the optional type, since a braced list in a range-for needs
        // elements of one type. The second optional is empty, which stands for orders that are not
        // read; an empty QList would mean that they were read and there were none.
        for (const auto& [when, salesOrders] : {std::pair{"whenRead", std::optional<QList<Order>>(orders)},
                                                std::pair{"whenUnread", std::optional<QList<Order>>()}}) {
            SCOPED_TRACE(c["name"].get<std::string>() + " " + when);
            const Json& expected = c[when];
            EXPECT_EQ(serviceOrderItemIsBilled(line, salesOrders), expected["billed"].get<bool>());
            EXPECT_EQ(serviceOrderItemCanRemove(line, salesOrders), expected["canRemove"].get<bool>());
            EXPECT_EQ(serviceOrderItemCanChangePrice(line, salesOrders), expected["canChangePrice"].get<bool>());
            EXPECT_EQ(serviceOrderItemCanChangeQuantity(line, salesOrders), expected["canChangeQuantity"].get<bool>());
            EXPECT_EQ(serviceOrderItemCanChangeRemovedSerial(line, salesOrders),
                      expected["canChangeRemovedSerial"].get<bool>());
            EXPECT_EQ(serviceOrderItemCanReplaceFittedSerial(line, salesOrders),
                      expected["canReplaceFittedSerial"].get<bool>());
        }
    }
    // The serials are collected from all the fixture lines in one call and compared in order. A
    // line added to the fixture for the loop above can therefore change this result too.
    QList<ServiceOrderItem> lines;
    for (const Json& c : fixture["lines"])
        lines.append(partRulesLine(c["line"]));
    EXPECT_EQ(serviceOrderItemSerials(lines), (QList<QString>{"SN-1", "SN-2", "SN-3"}));
}

// Each case applies one edit to a named line and compares the whole update with the fixture,
// including the fields that must stay unset.
TEST(ServiceOrderPartRules, AnEditWritesOnlyWhatChanges)
{
    const Json fixture = partRulesFixture("part_updates.json");
    for (const Json& c : fixture["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        // "on" names a line at the top level of the fixture, so several cases can share one
        // starting line.
        const ServiceOrderItem line = partRulesLine(fixture[c["on"].get<std::string>()]);
        const Json& e = c["edit"];
        ServiceOrderPartEdit edit;
        // The optional is set only if the fixture has the key. This keeps "quantity not touched"
        // apart from "quantity set to 0", and in the same way an untouched removed serial apart
        // from an emptied one.
        if (e.contains("quantity"))
            edit.quantity = e["quantity"].get<qint64>();
        if (e.contains("unitPrice"))
            edit.unitPrice = e["unitPrice"].get<qint64>();
        if (e.contains("removedSerialNumber"))
            edit.removedSerialNumber = partRulesText(e, "removedSerialNumber");
        edit.isReduction = e.value("isReduction", false);
        edit.discountReasonCode = partRulesText(e, "discountReasonCode");
        edit.discountReference = partRulesText(e, "discountReference");

        const std::optional<ServiceOrderItemUpdate> got = serviceOrderPartUpdate(line, edit);
        // A null update in the fixture means the edit changes nothing, and then the rule must
        // return no update at all, not an update with empty fields.
        if (c["update"].is_null()) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        // This has to be an ASSERT: the checks below dereference the optional, so the test must
        // stop here if it is empty.
        ASSERT_TRUE(got.has_value());
        const Json& u = c["update"];
        // A key the expected update lacks turns into nullopt, here and in number below. The
        // comparisons therefore also fail when the rule writes a field that the edit left as it
        // was.
        const auto text = [&](const char* key) {
            return u.contains(key) ? std::optional<QString>(partRulesText(u, key)) : std::nullopt;
        };
        const auto number = [&](const char* key) {
            return u.contains(key) ? std::optional<qint64>(u[key].get<qint64>()) : std::nullopt;
        };
        EXPECT_EQ(got->quantity, number("quantity"));
        EXPECT_EQ(got->price, number("price"));
        EXPECT_EQ(got->discountReasonCode, text("discountReasonCode"));
        EXPECT_EQ(got->discountReference, text("discountReference"));
        EXPECT_EQ(got->removedSerialNumber, text("removedSerialNumber"));
    }
}

TEST(ServiceOrderPartRules, DiscountReasonsAndStock)
{
    const QList<DeviceReason> reasons{partRulesReason("LOYAL", "Loyal customer", false),
                                      partRulesReason("DAMAGED", "Damaged box", true)};
    EXPECT_EQ(serviceOrderDiscountReasonLabel("DAMAGED", reasons), QStringLiteral("Damaged box"));
    // A code that is not in the list is shown as the code itself, so a line whose reason has since
    // been removed still has a label. An empty code gives an empty label.
    EXPECT_EQ(serviceOrderDiscountReasonLabel("GONE", reasons), QStringLiteral("GONE"));
    EXPECT_EQ(serviceOrderDiscountReasonLabel("", reasons), QString());
    EXPECT_TRUE(serviceOrderDiscountReasonNeedsReference("DAMAGED", reasons));
    EXPECT_FALSE(serviceOrderDiscountReasonNeedsReference("LOYAL", reasons));
    // With no entry to look at, an unknown code asks for no reference.
    EXPECT_FALSE(serviceOrderDiscountReasonNeedsReference("GONE", reasons));

    // 300 in stock and 100 reserved is 200: two pieces. Entries of one warehouse add up.
    QList<WarehouseStockDetails> stock{partRulesStock("wh-1", 300, 100), partRulesStock("wh-2", 100, 300),
                                       partRulesStock("wh-2", 200, 0), partRulesStock("wh-3", 0, 0)};
    // wh-2 works out as (100 - 300) + (200 - 0) = 0. Cutting each entry off at zero first would
    // give 200 and promise pieces that are already reserved. wh-3 has nothing but stays in the
    // result with 0, so it can be told from a warehouse that has no entry.
    const QHash<QString, qint64> available = serviceOrderPartAvailableStock(stock);
    EXPECT_EQ(available, (QHash<QString, qint64>{{"wh-1", 200}, {"wh-2", 0}, {"wh-3", 0}}));
    // More reserved than in stock stays negative, 100 - 300 = -200, and is not raised to zero.
    EXPECT_EQ(serviceOrderPartAvailableStock({partRulesStock("wh-1", 100, 300)}),
              (QHash<QString, qint64>{{"wh-1", -200}}));
}

TEST(ServiceOrderPartRules, ProductChecksReadTheAppClock)
{
    // Sets the app clock to noon UTC on 10 March 2026 while this object is in scope. The dated
    // rows below depend on that hour.
    ScopedVirtualClock virtualClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    // A snapshot: it stays at noon when the clock is advanced further down.
    const QDateTime now = appClock().now();
    // The last three fields are the expected answers, and a row sets at most one of them. For the
    // dated rows, 11 March 00:00 is twelve hours after now, so the product is not for sale yet,
    // while 10 March 11:00 is an hour before now, so it is. A notBeforeDate product without a date
    // counts as for sale.
    struct Case {
        const char* name;
        ProductTypeENUM type;
        AllowSaleENUM allowSale;
        std::optional<api::DateTime> allowSaleDate;
        SerialNoRequiredENUM serial;
        bool unsupported, notForSale, needsSerial;
    } cases[] = {
        {"stock for sale", ProductTypeENUM::stock, AllowSaleENUM::yes, std::nullopt, SerialNoRequiredENUM::no, false,
         false, false},
        {"serial on sale", ProductTypeENUM::stock, AllowSaleENUM::yes, std::nullopt, SerialNoRequiredENUM::onSale,
         false, false, true},
        {"serial on receive", ProductTypeENUM::noStock, AllowSaleENUM::yes, std::nullopt,
         SerialNoRequiredENUM::onReceive, false, false, true},
        {"gift card", ProductTypeENUM::tallyragiftcard, AllowSaleENUM::yes, std::nullopt, SerialNoRequiredENUM::no,
         true, false, false},
        {"external gift card", ProductTypeENUM::payexGiftcard, AllowSaleENUM::yes, std::nullopt,
         SerialNoRequiredENUM::no, true, false, false},
        {"fixed package", ProductTypeENUM::packageFixed, AllowSaleENUM::yes, std::nullopt, SerialNoRequiredENUM::no,
         true, false, false},
        {"dynamic package", ProductTypeENUM::packageDynamic, AllowSaleENUM::yes, std::nullopt, SerialNoRequiredENUM::no,
         true, false, false},
        {"not for sale", ProductTypeENUM::stock, AllowSaleENUM::no, std::nullopt, SerialNoRequiredENUM::no, false, true,
         false},
        {"for sale from tomorrow", ProductTypeENUM::stock, AllowSaleENUM::notBeforeDate,
         api::DateTime::utc(2026, 3, 11), SerialNoRequiredENUM::no, false, true, false},
        {"for sale since an hour", ProductTypeENUM::stock, AllowSaleENUM::notBeforeDate,
         api::DateTime::utc(2026, 3, 10, 11), SerialNoRequiredENUM::no, false, false, false},
        {"no date", ProductTypeENUM::stock, AllowSaleENUM::notBeforeDate, std::nullopt, SerialNoRequiredENUM::no, false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreProduct p;
        p.productType = c.type;
        p.allowSale = c.allowSale;
        p.allowSaleDate = c.allowSaleDate;
        p.serialNoRequired = c.serial;
        EXPECT_EQ(serviceOrderPartIsUnsupported(p), c.unsupported);
        EXPECT_EQ(serviceOrderPartIsNotForSale(p, now), c.notForSale);
        EXPECT_EQ(serviceOrderPartNeedsSerial(p), c.needsSerial);
    }
    // A day on the clock later the dated product is for sale.
    virtualClock->advance(24LL * 3600 * 1000);
    // The clock has moved by 86,400,000 milliseconds to noon on 11 March, twelve hours past the
    // date on this product.
    StoreProduct dated;
    dated.allowSale = AllowSaleENUM::notBeforeDate;
    dated.allowSaleDate = api::DateTime::utc(2026, 3, 11);
    // Reads the clock again, because the now from above would still say 10 March and the product
    // would be refused.
    EXPECT_FALSE(serviceOrderPartIsNotForSale(dated, appClock().now()));
}

// A price is asked for only if the status is 400 and the code is the price one. The table breaks
// one condition at a time: the right code with 409, then 400 with another code or no body. After
// that come an exception that is no API refusal and a null pointer, which must both be read as
// "no".
TEST(ServiceOrderPartRules, OnlyAPriceRefusalAsksForAPrice)
{
    const char* priceRequired = R"({"code":"ErrServiceOrderItemPriceRequired","message":"Price required"})";
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool required;
    } cases[] = {
        {"400 price required", partRulesRefusal(400, priceRequired), true},
        {"409 with the same code", partRulesRefusal(409, priceRequired), false},
        {"400 another code", partRulesRefusal(400, R"({"code":"ErrProductNotFound","message":"No"})"), false},
        {"400 without a body", partRulesRefusal(400, ""), false},
        {"not a refusal", std::make_exception_ptr(std::runtime_error("offline")), false},
        {"no error", std::exception_ptr(), false},
    };
    // Neither priced nor from the supplier. For such a draft the two functions must agree, so the
    // loop compares both with the same column.
    ServiceOrderPartDraft unpriced{.productUid = "p-1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceOrderPartPriceIsRequired(c.error), c.required);
        EXPECT_EQ(serviceOrderPartAsksForPrice(c.error, unpriced), c.required);
    }
    // The same refusal leads to no question once the draft carries a price.
    EXPECT_FALSE(serviceOrderPartAsksForPrice(cases[0].error, unpriced.withPrice(100)));
    ServiceOrderPartDraft supplied = unpriced;
    // A part from the supplier is not asked about either, although this draft has no price.
    supplied.fromSupplier = true;
    EXPECT_FALSE(serviceOrderPartAsksForPrice(cases[0].error, supplied));
}

namespace {

// The parts controller as the sender sees it: every add of an unpriced draft asks for a price.
struct PartRulesController {
    // Holds the drafts in the order they were added, refused ones included. Its size also numbers
    // the line uids that add hands out.
    QList<ServiceOrderPartDraft> added;
    QList<std::pair<QString, qint64>> priced;
    // Counted before the answer is looked at, so a question the user gives up counts too.
    int questions = 0;
    // An empty answer plays a user who closes the question without giving a price.
    std::optional<qint64> answer = 12500;
    // Returned unchanged by add while refuse is set. Tests change its message to see which words
    // reach the result.
    ServiceOrderPartAddOutcome refusal{ServiceOrderPartAddENUM::notAdded, "", std::nullopt, false};
    bool refuse = false;

    // The lambdas keep a pointer to this controller. It must outlive the sender, and a test may
    // change answer, refuse or refusal after the sender is made and have the next send see it.
    ServiceOrderPartUnitSender sender(bool isWarehouseRequired)
    {
        return serviceOrderPartUnitSender(
            [this](ServiceOrderPartPricedSend send) -> QCoro::Task<std::optional<qint64>> {
                ++questions;
                return ask(this, std::move(send));
            },
            isWarehouseRequired, [this](ServiceOrderPartDraft part) { return add(this, std::move(part)); },
            [this](ServiceOrderPartDraft part, QString uid, qint64 price) { return price_(this, part, uid, price); });
    }

    // The coroutines are static and get self and their arguments as parameters, because parameters
    // are moved into the coroutine frame. If the lambdas were coroutines themselves, their
    // captures would stay in the closure and could be gone when the coroutine resumes.
    static QCoro::Task<std::optional<qint64>> ask(PartRulesController* self, ServiceOrderPartPricedSend send)
    {
        if (!self->answer)
            co_return std::nullopt;
        // Calling send runs the sender's own pricing step for the waiting line. The question
        // learns from its outcome whether the price was taken.
        auto task = send(*self->answer);
        const ServiceOrderPartAddOutcome outcome = co_await std::move(task);
        // The price is handed back only after it was accepted. A refused one ends like a question
        // the user gave up.
        co_return outcome.kind == ServiceOrderPartAddENUM::added ? self->answer : std::nullopt;
    }
    static QCoro::Task<ServiceOrderPartAddOutcome> add(PartRulesController* self, ServiceOrderPartDraft part)
    {
        // Recorded before any refusal, so an empty list proves that no add was tried.
        self->added.append(part);
        if (self->refuse)
            co_return self->refusal;
        // Even without a price the outcome names a line, which the later price call needs. The
        // draft is already in the list at this point, so the first add gives "line-1".
        if (!part.price)
            co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::priceRequired,
                                                 QStringLiteral("line-%1").arg(self->added.size()), std::nullopt,
                                                 false};
        co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::added, "", std::nullopt, false};
    }
    // Takes any price for the line and notes the pair, so a test can see that the price went to
    // the line the add named.
    static QCoro::Task<ServiceOrderPartAddOutcome> price_(PartRulesController* self, ServiceOrderPartDraft, QString uid,
                                                          qint64 price)
    {
        self->priced.append({uid, price});
        co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::added, "", std::nullopt, false};
    }
};

} // namespace

// The first unit is added without a price, gets priceRequired for "line-1", asks once and prices
// that line at 12500. The second and third go out with 12500 in the draft, so they need neither a
// question nor a price call.
TEST(ServiceOrderPartRules, ThreeUnpricedUnitsAskForThePriceOnce)
{
    PartRulesController controller;
    const ServiceOrderPartUnitSender send = controller.sender(true);
    // The same constant draft is sent three times, so a price on a later add can only come from
    // what the sender remembered.
    const ServiceOrderPartDraft unit{.productUid = "p-1", .warehouseUid = "wh-1"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runTask(send(unit)), ServiceOrderPartUnitResult(ServiceOrderPartUnitAdded{}));
    }
    EXPECT_EQ(controller.questions, 1);
    EXPECT_EQ(controller.priced, (QList<std::pair<QString, qint64>>{{"line-1", 12500}}));
    // Stops the test if an add did not happen, since the lines below index into the list.
    ASSERT_EQ(controller.added.size(), 3);
    EXPECT_EQ(controller.added[0].price, std::nullopt);
    EXPECT_EQ(controller.added[1].price, std::optional<qint64>(12500));
    EXPECT_EQ(controller.added[2].price, std::optional<qint64>(12500));
}

namespace {

// The user types 500, which the backend refuses, then 700; the question answers the typed 700.
QCoro::Task<std::optional<qint64>> partRulesAskTwice(ServiceOrderPartPricedSend send, QList<qint64>* tried)
{
    // Tries the prices in order through the same send and stops at the first that is accepted. If
    // both are refused, the question ends without an answer.
    for (qint64 price : {500, 700}) {
        tried->append(price);
        auto task = send(price);
        const ServiceOrderPartAddOutcome outcome = co_await std::move(task);
        if (outcome.kind == ServiceOrderPartAddENUM::added)
            co_return price;
    }
    co_return std::nullopt;
}

// Refuses 600 and less, so 500 fails and 700 passes. The calls are counted to show how often a
// line was priced.
QCoro::Task<ServiceOrderPartAddOutcome> partRulesPriceAbove600(qint64 price, int* calls)
{
    ++*calls;
    co_return ServiceOrderPartAddOutcome{price > 600 ? ServiceOrderPartAddENUM::added
                                                     : ServiceOrderPartAddENUM::notAdded,
                                         "", QStringLiteral("Too low"), false};
}

// Answers by the draft alone: one with a price is added, one without gets priceRequired for
// "line-new".
QCoro::Task<ServiceOrderPartAddOutcome> partRulesAddAsks(ServiceOrderPartDraft part,
                                                         QList<ServiceOrderPartDraft>* added)
{
    added->append(part);
    co_return ServiceOrderPartAddOutcome{part.price ? ServiceOrderPartAddENUM::added
                                                    : ServiceOrderPartAddENUM::priceRequired,
                                         part.price ? QString() : QStringLiteral("line-new"), std::nullopt, false};
}

} // namespace

// Guards against remembering the first price tried. The first send asks, has 500 refused and 700
// accepted; the second must then carry 700 and ask nothing.
TEST(ServiceOrderPartRules, TheRememberedPriceIsTheOneThatSucceeded)
{
    QList<qint64> tried;
    QList<ServiceOrderPartDraft> added;
    int pricedCalls = 0;
    const ServiceOrderPartUnitSender send = serviceOrderPartUnitSender(
        [&tried](ServiceOrderPartPricedSend s) { return partRulesAskTwice(std::move(s), &tried); }, false,
        [&added](ServiceOrderPartDraft part) { return partRulesAddAsks(std::move(part), &added); },
        [&pricedCalls](ServiceOrderPartDraft, QString, qint64 price) {
            return partRulesPriceAbove600(price, &pricedCalls);
        });
    EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
              ServiceOrderPartUnitResult(ServiceOrderPartUnitAdded{}));
    EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
              ServiceOrderPartUnitResult(ServiceOrderPartUnitAdded{}));
    EXPECT_EQ(tried, (QList<qint64>{500, 700}));
    // Both calls belong to the first send, one for 500 and one for 700. The second unit was added
    // with its price, so no line had to be priced afterwards.
    EXPECT_EQ(pricedCalls, 2);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[1].price, std::optional<qint64>(700));
}

// Each block has its own controller, so the counts and records start from zero.
TEST(ServiceOrderPartRules, UnitRefusalsAndAStoppedQuestion)
{
    {
        SCOPED_TRACE("a stock part without a warehouse is refused without a request");
        PartRulesController controller;
        const auto send = controller.sender(true);
        EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitRefused{"Select warehouse"}));
        EXPECT_TRUE(controller.added.isEmpty());
        // From the supplier it needs none; a part that is not stock needs none either.
        controller.answer = std::nullopt;
        // With the answer now empty, a question would end as stopped. Getting "added" thus also
        // shows that a draft with its own price leads to none.
        EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1", .fromSupplier = true, .price = 100})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitAdded{}));
        EXPECT_EQ(runTask(controller.sender(false)(ServiceOrderPartDraft{.productUid = "p-2", .price = 100})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitAdded{}));
    }
    {
        SCOPED_TRACE("refused with and without the backend's words");
        PartRulesController controller;
        controller.refuse = true;
        controller.refusal.message = QStringLiteral("The product is discontinued");
        const auto send = controller.sender(false);
        // The refusal comes before the price check in add, so this unpriced draft gets the
        // backend's words and no question.
        EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitRefused{"The product is discontinued"}));
        controller.refusal.message = std::nullopt;
        // Without words from the backend the sender falls back to a general text, so the user
        // still sees a message.
        EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitRefused{"Something went wrong"}));
    }
    {
        SCOPED_TRACE("the user gives up the price: stopped, and the next unit asks again");
        PartRulesController controller;
        controller.answer = std::nullopt;
        const auto send = controller.sender(false);
        EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitStopped{}));
        controller.answer = 900;
        // Giving up leaves no price behind. The second unit is again added unpriced and asks anew,
        // which makes two questions.
        EXPECT_EQ(runTask(send(ServiceOrderPartDraft{.productUid = "p-1"})),
                  ServiceOrderPartUnitResult(ServiceOrderPartUnitAdded{}));
        EXPECT_EQ(controller.questions, 2);
    }
}

TEST(ServiceOrderPartRules, PickableWarehousesAndTheChoice)
{
    // wh-main occurs twice under different names, and wh-setting has no access below. They test
    // that duplicates are dropped and that the warehouse in the setting is let in.
    const QList<Warehouse> storeWarehouses{
        partRulesWarehouse("wh-main", "Main"), partRulesWarehouse("wh-back", "Back room"),
        partRulesWarehouse("wh-setting", "Setting"), partRulesWarehouse("wh-main", "Main again")};
    const QList<WarehouseAccess> accesses{partRulesAccess("store-bergen", "wh-bergen", "acc-1"),
                                          partRulesAccess("store-oslo", "wh-back", "acc-2"),
                                          partRulesAccess("store-oslo", "wh-main", "acc-3")};
    const QList<WarehouseAccess> pickable =
        serviceOrderPartPickableWarehouses(accesses, storeWarehouses, "store-oslo", "wh-setting");
    QList<QString> uids;
    for (const WarehouseAccess& w : pickable)
        uids.append(w.warehouseUid);
    // The store's own warehouses come first, in the order of the store's list and not of the
    // accesses, and the other store's follow. wh-setting takes its place among them because it is
    // the setting, although no access names it.
    EXPECT_EQ(uids, (QList<QString>{"wh-main", "wh-back", "wh-setting", "wh-bergen"}));
    // The entry for the setting takes its name from the store's list and carries the store's uid,
    // but its access uid is empty because there is no access behind it.
    EXPECT_EQ(pickable[2].warehouseName, QStringLiteral("Setting"));
    EXPECT_EQ(pickable[2].storeUid, QStringLiteral("store-oslo"));
    EXPECT_EQ(pickable[2].warehouseAccessUid, QString());
    EXPECT_EQ(pickable[3], accesses[0]) << "another store's access is kept as it is";
    // Without a setting, wh-setting has nothing to let it in, and the three warehouses with an
    // access remain.
    EXPECT_EQ(serviceOrderPartPickableWarehouses(accesses, storeWarehouses, "store-oslo", "").size(), 3);

    // The setting goes before the default. One that can't be used in this store preselects nothing
    // and is marked stale; the default wh-main is not put in its place even though it can be
    // picked. wh-bergen is pickable but belongs to another store, so it is not preselected either
    // as setting or as default.
    struct Case {
        const char* name;
        const char* setting;
        const char* defaultWarehouse;
        const char* preselected;
        bool stale;
    } cases[] = {
        {"setting pickable in the store", "wh-back", "wh-main", "wh-back", false},
        {"setting of another store", "wh-bergen", "wh-main", "", true},
        {"setting not pickable at all", "wh-gone", "wh-main", "", true},
        {"no setting, default pickable", "", "wh-main", "wh-main", false},
        {"no setting, default of another store", "", "wh-bergen", "", false},
        {"neither", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceOrderPartWarehouseChoice choice =
            serviceOrderPartWarehouseChoice("store-oslo", c.setting, c.defaultWarehouse, pickable);
        EXPECT_EQ(choice.warehouseUid, QString::fromLatin1(c.preselected));
        EXPECT_EQ(choice.isSettingStale, c.stale);
        // The full list comes along whatever is preselected, so the user can still choose when the
        // setting is stale.
        EXPECT_EQ(choice.warehouses, pickable);
        EXPECT_EQ(choice.storeUid, QStringLiteral("store-oslo"));
        EXPECT_FALSE(choice.problem);
    }
}
