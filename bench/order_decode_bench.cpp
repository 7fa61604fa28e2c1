// Decoding a page of 1,000 orders of 10 lines each: the wire decoder against the way it was done
// before (a full nlohmann-json parse, then a lookup per field in the parsed tree), and a bare parse
// of the same bytes by each of the two JSON libraries. And one order of 100 lines from the text of
// the answer through the wire decoder into the order model, with the rules the sale asks when it
// redraws: within 2 ms, so a changed line shows within a frame of its answer.

#include "data/models/giftcard/giftcard_meta_data.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/order_item_with_linked_order_items.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/wire/record_table.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "bench_smoke.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace tallyra::api;
using tallyra::Order;
using tallyra::OrderItem;
using wire::FieldInfo;
using wire::FieldKind;
using wire::Presence;

namespace {

constexpr int kOrders = 1000;
constexpr int kLinesPerOrder = 10;

// One page built from the sample order: every order and line gets uids and numbers of its own.
const std::string& page()
{
    static const std::string text = [] {
        std::ifstream in(TALLYRA_ORDER_SAMPLE);
        const Json order = Json::parse(in);
        Json items = Json::array();
        for (int o = 0; o < kOrders; ++o) {
            Json copy = order;
            copy["orderUid"] = "order-" + std::to_string(o);
            copy["orderNumber"] = std::to_string(100000 + o);
            Json lines = Json::array();
            for (int l = 0; l < kLinesPerOrder; ++l) {
                Json line = order["items"][0];
                line["orderItemUid"] = "line-" + std::to_string(o) + "-" + std::to_string(l);
                line["sortOrder"] = l;
                line["quantityOrdered"] = 100 * (l + 1);
                lines.push_back(std::move(line));
            }
            copy["items"] = std::move(lines);
            items.push_back(std::move(copy));
        }
        Json list = Json::object();
        list["items"] = std::move(items);
        list["paging"] = Json{{"pageNumber", 1}, {"pageSize", kOrders}, {"totalCount", kOrders}};
        std::string dumped = list.dump();
        // Room for the reader's padding after the text, as the DOM parse below is given.
        dumped.reserve(dumped.size() + wire::kTextPadding);
        return dumped;
    }();
    return text;
}

// The same page with a number of its own after every text (not the enumerations and dates): the
// decoder then meets no text twice, as with answers that repeat nothing.
void makeTextsUnique(const wire::RecordTable& table, Json& object, std::size_t& counter)
{
    for (const FieldInfo& f : table.fields) {
        const auto it = object.find(std::string(f.key));
        if (it == object.end() || it->is_null())
            continue;
        if (f.kind == FieldKind::Text) {
            *it = it->get<std::string>() + "-" + std::to_string(counter++);
        } else if (f.kind == FieldKind::TextList) {
            for (Json& e : *it)
                e = e.get<std::string>() + "-" + std::to_string(counter++);
        } else if (f.kind == FieldKind::Record) {
            makeTextsUnique(*f.record, *it, counter);
        } else if (f.kind == FieldKind::RecordList) {
            for (Json& e : *it)
                makeTextsUnique(*f.record, e, counter);
        }
    }
}

const std::string& uniqueTextsPage()
{
    static const std::string text = [] {
        Json list = Json::parse(page());
        std::size_t counter = 0;
        makeTextsUnique(OrderListResponse::wireTable, list, counter);
        return list.dump();
    }();
    return text;
}

// ---- the way answers were decoded before: parse the whole text into a tree, then look every
// field up in it by key (the happy path only; this page decodes) ----

const Json* lookup(const Json& object, std::string_view key)
{
    for (const auto& entry : object.get_ref<const Json::object_t&>()) {
        if (entry.first == key)
            return entry.second.is_null() ? nullptr : &entry.second;
    }
    return nullptr;
}

bool holdsNone(Presence p)
{
    return p == Presence::Optional || p == Presence::NoneWhenAbsent || p == Presence::OptionalEmptyWhenAbsent;
}

template <class T>
void store(void* p, bool optional, T value)
{
    if (optional)
        static_cast<std::optional<T>*>(p)->emplace(std::move(value));
    else
        *static_cast<T*>(p) = std::move(value);
}

QString text(const Json& v)
{
    const auto& s = v.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int enumIndex(const FieldInfo& f, const Json& v)
{
    const std::string s = v.is_string() ? v.get<std::string>() : v.dump();
    return wire::enumIndexOfText(f.enumeration->texts, s);
}

void treeDecode(const wire::RecordTable& table, const Json& object, char* base)
{
    for (const FieldInfo& f : table.fields) {
        void* p = base + f.offset;
        const Json* v = lookup(object, f.key);
        const bool optional = holdsNone(f.presence);
        if (!v) {
            if (f.presence == Presence::OptionalEmptyWhenAbsent && f.kind != FieldKind::TextList)
                f.optional->emplace(p);
            continue;
        }
        switch (f.kind) {
        case FieldKind::Text:
            store(p, optional, text(*v));
            break;
        case FieldKind::Integer:
            store(p, optional,
                  v->is_number_float() ? static_cast<qint64>(std::trunc(v->get<double>())) : v->get<qint64>());
            break;
        case FieldKind::Number:
            store(p, optional, v->get<double>());
            break;
        case FieldKind::Boolean:
            store(p, optional, v->get<bool>());
            break;
        case FieldKind::DateTime:
        case FieldKind::Date:
            store(p, optional, *DateTime::parse(v->get_ref<const std::string&>()));
            break;
        case FieldKind::Record:
            treeDecode(*f.record, *v, static_cast<char*>(optional ? f.optional->emplace(p) : p));
            break;
        case FieldKind::RecordList: {
            void* list = optional ? f.optional->emplace(p) : p;
            auto* first = static_cast<char*>(f.list->create(list, v->size()));
            for (std::size_t i = 0; i < v->size(); ++i)
                treeDecode(*f.record, (*v)[i], first + i * f.list->elementSize);
            break;
        }
        case FieldKind::TextList: {
            QList<QString> list;
            for (const Json& e : *v)
                list.append(text(e));
            store(p, optional, std::move(list));
            break;
        }
        case FieldKind::Enum: {
            const int index = v->is_string() ? enumIndex(f, *v) : 0;
            if (!optional)
                std::memcpy(p, &index, sizeof index);
            else if (index != 0)
                std::memcpy(f.optional->emplace(p), &index, sizeof index);
            break;
        }
        case FieldKind::EnumList: {
            void* list = optional ? f.optional->emplace(p) : p;
            auto* first = static_cast<char*>(f.list->create(list, v->size()));
            for (std::size_t i = 0; i < v->size(); ++i) {
                const int index = enumIndex(f, (*v)[i]);
                std::memcpy(first + i * f.list->elementSize, &index, sizeof index);
            }
            break;
        }
        case FieldKind::AlwaysNull:
            break;
        }
    }
}

// The page read where it lies, as an answer whose bytes have room after them.
void decodePage()
{
    OrderListResponse list;
    wire::decodeRecord(OrderListResponse::wireTable, page(), page().capacity(), &list);
    benchmark::DoNotOptimize(list.items.size());
}

// The page copied first, as an answer without that room.
void decodeCopiedPage()
{
    const OrderListResponse list = OrderListResponse::fromJsonText(page());
    benchmark::DoNotOptimize(list.items.size());
}

void decodeUniqueTextsPage()
{
    const OrderListResponse list = OrderListResponse::fromJsonText(uniqueTextsPage());
    benchmark::DoNotOptimize(list.items.size());
}

void treeDecodePage()
{
    OrderListResponse list;
    treeDecode(OrderListResponse::wireTable, Json::parse(page()), reinterpret_cast<char*>(&list));
    benchmark::DoNotOptimize(list.items.size());
}

void nlohmannParsePage()
{
    Json j = Json::parse(page());
    benchmark::DoNotOptimize(j.size());
}

void simdjsonParsePage()
{
    static simdjson::dom::parser parser;
    static const simdjson::padded_string padded(page());
    simdjson::dom::element root;
    if (parser.parse(padded).get(root))
        std::abort();
    benchmark::DoNotOptimize(root.type());
}

void run(benchmark::State& state, void (*step)())
{
    for (auto _ : state)
        step();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page().size()));
}

BENCHMARK_CAPTURE(run, NewDecode, decodePage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, NewDecodeCopied, decodeCopiedPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, NewDecodeUniqueTexts, decodeUniqueTextsPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, OldDecode, treeDecodePage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, NlohmannParse, nlohmannParsePage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, SimdjsonParse, simdjsonParsePage)->Unit(benchmark::kMillisecond);

// Rounds of each whole-page measure below: a smoke round takes one.
int gPageRounds = 7;

// Best of a few runs, in MB/s.
double megabytesPerSecond(void (*step)(), const std::string& text = page())
{
    double best = 1e300;
    for (int i = 0; i < gPageRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return double(text.size()) / 1e6 / best;
}

// ---- one order of 100 lines into the order model and the rules of a sale redraw ----

constexpr int kSaleLines = 100;
constexpr double kSaleBudgetMilliseconds = 2.0;
// The page decoded into records at least at this share of simdjson's bare DOM parse.
constexpr double kDecodeShareOfDomParse = 0.2;

// One answer of an order of 100 lines: the lines of the whole-order sample over and over, each with
// a uid and a sort order of its own, the links and discounts pointing at lines that exist.
const std::string& saleOrder()
{
    static const std::string text = [] {
        std::ifstream in(TALLYRA_WHOLE_ORDER_SAMPLE);
        Json order = Json::parse(in);
        const Json sample = order["items"];
        Json lines = Json::array();
        for (int l = 0; l < kSaleLines; ++l) {
            Json line = sample[std::size_t(l) % sample.size()];
            line["orderItemUid"] = "line-" + std::to_string(l);
            line["sortOrder"] = l;
            for (Json& link : line["orderLinks"])
                link["orderItemUid"] = "line-" + std::to_string(std::max(0, l - 1));
            lines.push_back(std::move(line));
        }
        order["items"] = std::move(lines);
        for (Json& discount : order["discounts"])
            discount["orderItemUids"] = Json::array({"line-7", "line-42", "line-99"});
        return order.dump();
    }();
    return text;
}

// What the sale's order table and bottom bar ask of a new answer: per line its prices, quantities,
// stock movement, discount and permissions; for the order its totals, payments and customer.
std::int64_t askSaleRules(const Order& order)
{
    std::int64_t n = 0;
    for (const OrderItem& line : order.items) {
        n += line.discountPrefix().size() + line.totalPriceDisplayableClean().size();
        n += line.itemPriceWithDiscount() + line.quantityOrderedDisplayable();
        n += std::int64_t(line.quantityOrderedDisplayableDecimal());
        n += int(line.warehouseTransaction()) + int(line.isPriceSetBySeller()) + int(line.isDiscountAllowed());
        n += int(line.isQuantitySoldAllowed()) + int(line.isSerialnumberRequiredOnSale()) + int(line.isDeliverable());
        n += int(line.allowDeliveryIsNoOrInFuture()) + int(line.hasProductCoverImage()) + int(line.isReserved());
        n += int(line.hasMissingCustomerConsentForRecurringPayment()) + int(line.canSellAddonsAfterSale());
        n += int(line.isInsurance()) + int(line.isService()) + int(line.isPackageComponent());
        n += int(order.getOrderItemDiscount(line.orderItemUid).has_value());
        n += int(order.getOrderItemCampaignDiscount(line.orderItemUid).has_value());
        n += int(order.getLastOrderItemReceiptSettlement(line).has_value());
    }
    n += order.uniqueReceiptUids().size() + int(order.hasReturns()) + int(order.hasDeliveries());
    n += order.remainingAfterPrePayment() + order.outstandingInvoiceAmount() + order.totalPrePaidAmount();
    n += order.completedPrePaymentSettlements().size() + int(order.hasSettlementsInProgress());
    n += order.settlementGiftcardAndStoreCreditCardsMetaData().size() + int(order.hasDeliveredTallyraGiftcard());
    n += int(order.isOfferAllowed()) + int(order.isDeleteAllowed()) + int(order.hasCustomerAny());
    n += int(order.hasMissingCustomerConsentForRecurringPayment()) + order.waitingItemsCount();
    n += order.deliverableItems().size() + order.orderItemsWithLinkedOrderItems().size();
    return n;
}

void saleRedraw()
{
    const Order order = Order::fromTallyraCore(OrderResponseSchema::fromJsonText(saleOrder()));
    benchmark::DoNotOptimize(askSaleRules(order));
}

void saleDecode()
{
    const OrderResponseSchema wire = OrderResponseSchema::fromJsonText(saleOrder());
    benchmark::DoNotOptimize(wire.items.size());
}

void BM_SaleOrderAnswerToRedraw(benchmark::State& state)
{
    for (auto _ : state)
        saleRedraw();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kSaleLines);
}
BENCHMARK(BM_SaleOrderAnswerToRedraw)->Unit(benchmark::kMicrosecond);

// The steps alone: decoding the text into the wire record, converting it, asking the rules.
void BM_SaleOrderDecode(benchmark::State& state)
{
    for (auto _ : state)
        saleDecode();
}
BENCHMARK(BM_SaleOrderDecode)->Unit(benchmark::kMicrosecond);

void BM_SaleOrderToModel(benchmark::State& state)
{
    const OrderResponseSchema wire = OrderResponseSchema::fromJsonText(saleOrder());
    for (auto _ : state) {
        const Order order = Order::fromTallyraCore(wire);
        benchmark::DoNotOptimize(order.items.size());
    }
}
BENCHMARK(BM_SaleOrderToModel)->Unit(benchmark::kMicrosecond);

void BM_SaleOrderRules(benchmark::State& state)
{
    const Order order = Order::fromTallyraCore(OrderResponseSchema::fromJsonText(saleOrder()));
    for (auto _ : state)
        benchmark::DoNotOptimize(askSaleRules(order));
}
BENCHMARK(BM_SaleOrderRules)->Unit(benchmark::kMicrosecond);

// Best of a few runs, in milliseconds.
double bestSaleMilliseconds(void (*step)())
{
    double best = 1e300;
    for (int i = 0; i < 25; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    if (smoke)
        gPageRounds = 1;
    // As in the program: answers are read on the thread of the event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    (void)uniqueTextsPage(); // both built before timing starts
    (void)saleOrder();

    // The two decodes must agree before their speeds mean anything.
    OrderListResponse old;
    treeDecode(OrderListResponse::wireTable, Json::parse(page()), reinterpret_cast<char*>(&old));
    OrderListResponse inPlace;
    wire::decodeRecord(OrderListResponse::wireTable, page(), page().capacity(), &inPlace);
    if (!(OrderListResponse::fromJsonText(page()) == old) || !(inPlace == old)) {
        std::fprintf(stderr, "the two decodes differ\n");
        return 1;
    }
    OrderListResponse oldUnique;
    treeDecode(OrderListResponse::wireTable, Json::parse(uniqueTextsPage()), reinterpret_cast<char*>(&oldUnique));
    if (!(OrderListResponse::fromJsonText(uniqueTextsPage()) == oldUnique) || oldUnique == old) {
        std::fprintf(stderr, "the two decodes of the page with unique texts differ\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double decode = megabytesPerSecond(decodePage);
    const double decodeCopied = megabytesPerSecond(decodeCopiedPage);
    const double decodeUnique = megabytesPerSecond(decodeUniqueTextsPage, uniqueTextsPage());
    const double oldDecode = megabytesPerSecond(treeDecodePage);
    const double nlohmannParse = megabytesPerSecond(nlohmannParsePage);
    const double simdjsonParse = megabytesPerSecond(simdjsonParsePage);
    std::printf("page: %.2f MB (%d orders of %d lines)\n", double(page().size()) / 1e6, kOrders, kLinesPerOrder);
    std::printf("new decode (simdjson on demand, one pass):  %8.1f MB/s\n", decode);
    std::printf("  the same page copied first (no room):     %8.1f MB/s\n", decodeCopied);
    std::printf("  the same page, no text repeated:          %8.1f MB/s (%.2f MB)\n", decodeUnique,
                double(uniqueTextsPage().size()) / 1e6);
    std::printf("old decode (nlohmann parse, then lookups):  %8.1f MB/s\n", oldDecode);
    std::printf("bare parse, nlohmann-json:                  %8.1f MB/s\n", nlohmannParse);
    std::printf("bare parse, simdjson (DOM):                 %8.1f MB/s\n", simdjsonParse);
    std::printf("new decode is %.1f times as fast as the old one\n", decode / oldDecode);
    const double share = decode / simdjsonParse;
    std::printf("new decode / simdjson DOM parse: %.3f (target: at least %.1f): %s\n", share, kDecodeShareOfDomParse,
                share >= kDecodeShareOfDomParse ? "within" : "UNDER");

    const double sale = bestSaleMilliseconds(saleRedraw);
    std::printf("order of %d lines: %.1f kB, decoded alone in best %.3f ms\n", kSaleLines,
                double(saleOrder().size()) / 1e3, bestSaleMilliseconds(saleDecode));
    std::printf("answer text to the rules of a sale redraw: best %.3f ms (budget %.1f ms): %s\n", sale,
                kSaleBudgetMilliseconds, sale < kSaleBudgetMilliseconds ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, sale < kSaleBudgetMilliseconds && share >= kDecodeShareOfDomParse ? 0 : 1);
}
