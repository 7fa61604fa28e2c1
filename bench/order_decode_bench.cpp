// Decoding a page of 1,000 orders of 10 lines each, against a bare parse of the same bytes with
// the same JSON library.

#include "tallyra_api/gen/OrderListResponse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace tallyra::api;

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
        return list.dump();
    }();
    return text;
}

void decodePage()
{
    const OrderListResponse list = OrderListResponse::fromJson(Json::parse(page()));
    benchmark::DoNotOptimize(list.items.size());
}

void parsePage()
{
    Json j = Json::parse(page());
    benchmark::DoNotOptimize(j.size());
}

void BM_DecodeOrderPage(benchmark::State& state)
{
    for (auto _ : state)
        decodePage();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page().size()));
}
BENCHMARK(BM_DecodeOrderPage)->Unit(benchmark::kMillisecond);

void BM_ParseOrderPage(benchmark::State& state)
{
    for (auto _ : state)
        parsePage();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page().size()));
}
BENCHMARK(BM_ParseOrderPage)->Unit(benchmark::kMillisecond);

// Best of a few runs, in MB/s.
double megabytesPerSecond(void (*run)())
{
    double best = 1e300;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return double(page().size()) / 1e6 / best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    (void)page(); // built before timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double decode = megabytesPerSecond(decodePage);
    const double parse = megabytesPerSecond(parsePage);
    std::printf("page: %.2f MB (%d orders of %d lines)\n", double(page().size()) / 1e6, kOrders, kLinesPerOrder);
    std::printf("decode: %.1f MB/s  bare parse: %.1f MB/s  ratio (decode time / parse time): %.2f\n", decode, parse,
                parse / decode);
    return 0;
}
