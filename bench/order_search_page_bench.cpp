// A page of 30 orders as an order list receives it: the JSON text of the answer decoded into wire
// records and order models, then merged into the list's state behind 90 orders already shown and
// compared with the state before, as publishing the state does. It must fit in one frame.

#include "data/models/order/order.h"
#include "features/infinite_pagination_search/models/paginated_search_state.h"
#include "features/orders/search/order_search_filter.h"
#include "tallyra_api/gen/OrderListResponse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace tallyra;

namespace {

constexpr int kOrdersPerPage = 30;
constexpr int kOrdersShown = 90;
constexpr double kFrameMilliseconds = 16.0;

using OrderListState = PaginatedSearchState<Order, OrderSearchFilter>;

// The whole-order sample under numbers and uids of its own, from the given position on.
std::string orderPageText(int first)
{
    std::ifstream in(TALLYRA_WHOLE_ORDER_SAMPLE);
    const api::Json order = api::Json::parse(in);
    api::Json items = api::Json::array();
    for (int i = first; i < first + kOrdersPerPage; ++i) {
        api::Json copy = order;
        copy["orderUid"] = "order-" + std::to_string(i);
        copy["orderNumber"] = std::to_string(70001 + i);
        items.push_back(std::move(copy));
    }
    api::Json page = api::Json::object();
    page["items"] = std::move(items);
    page["paging"] =
        api::Json{{"pageNumber", first / kOrdersPerPage + 1}, {"pageSize", kOrdersPerPage}, {"totalCount", 450}};
    return page.dump();
}

QList<Order> decodeOrders(const std::string& text)
{
    return OrderListResponse::fromTallyraCore(api::OrderListResponse::fromJsonText(text)).items;
}

// A list that shows three pages and waits for the fourth.
OrderListState waitingForPageFour()
{
    OrderListState s = OrderListState::initial(
        OrderSearchFilter(), [](const Order& o) { return o.orderUid; },
        [](const Order& a, const Order& b) { return a == b; });
    for (int p = 0; p < kOrdersShown / kOrdersPerPage; ++p) {
        s = s.copyWithNextPageSearching(p + 1);
        s = s.copyWithSuccess(decodeOrders(orderPageText(p * kOrdersPerPage)), 450);
    }
    return s.copyWithNextPageSearching(kOrdersShown / kOrdersPerPage + 1);
}

const std::string& pageFour()
{
    static const std::string text = orderPageText(kOrdersShown);
    return text;
}

const OrderListState& before()
{
    static const OrderListState state = waitingForPageFour();
    return state;
}

// Decode, merge, and the comparison that decides whether the state is published.
bool receivePage()
{
    const OrderListState next = before().copyWithSuccess(decodeOrders(pageFour()), 450);
    return !(next == before());
}

void BM_OrderPageIntoState(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(receivePage());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kOrdersPerPage);
}
BENCHMARK(BM_OrderPageIntoState)->Unit(benchmark::kMicrosecond);

void BM_DecodeOrderPage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeOrders(pageFour()).size());
}
BENCHMARK(BM_DecodeOrderPage)->Unit(benchmark::kMicrosecond);

void BM_MergeOrderPage(benchmark::State& state)
{
    const QList<Order> page = decodeOrders(pageFour());
    for (auto _ : state) {
        const OrderListState next = before().copyWithSuccess(page, 450);
        benchmark::DoNotOptimize(next == before());
    }
}
BENCHMARK(BM_MergeOrderPage)->Unit(benchmark::kMicrosecond);

double bestOrderPageMilliseconds()
{
    double best = 1e300;
    for (int i = 0; i < 25; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(receivePage());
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    (void)before();
    (void)pageFour();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ms = bestOrderPageMilliseconds();
    std::printf("page: %.1f kB (%d orders), %d orders shown before\n", double(pageFour().size()) / 1e3, kOrdersPerPage,
                kOrdersShown);
    std::printf("answer to published state: best %.3f ms (one frame %.1f ms): %s\n", ms, kFrameMilliseconds,
                ms < kFrameMilliseconds ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, ms < kFrameMilliseconds ? 0 : 1);
}
