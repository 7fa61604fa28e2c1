// Converting a page of 30 store products, as the product search shows it, from the JSON text of
// the answer into models: decode the text into wire records, convert them into models.

#include "data/models/product/store_product.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

using namespace tallyra;

namespace {

constexpr int kProducts = 30;
constexpr double kBudgetMilliseconds = 2.0;

// One page built from the sample store product: every product gets a uid, a name and a SKU of its own.
const std::string& page()
{
    static const std::string text = [] {
        std::ifstream in(TALLYRA_STORE_PRODUCT_SAMPLE);
        const api::Json product = api::Json::parse(in);
        api::Json items = api::Json::array();
        for (int i = 0; i < kProducts; ++i) {
            api::Json copy = product;
            copy["productUid"] = "prod-" + std::to_string(i);
            copy["name"] = "Product " + std::to_string(i);
            copy["sku"] = "SKU-" + std::to_string(1000 + i);
            items.push_back(std::move(copy));
        }
        api::Json list = api::Json::object();
        list["items"] = std::move(items);
        list["paging"] = api::Json{{"pageNumber", 1}, {"pageSize", kProducts}, {"totalCount", 412}};
        return list.dump();
    }();
    return text;
}

std::string_view pageText() { return page(); }

// What the product search does with an answer: decode the text into wire records, convert them.
void convertPage()
{
    const auto wire = api::StoreProductSearchListResponse::fromJsonText(pageText());
    const StoreProductListResponse list = StoreProductListResponse::fromTallyraCore(wire);
    benchmark::DoNotOptimize(list.items.size());
}

void BM_StoreProductPageToModels(benchmark::State& state)
{
    for (auto _ : state)
        convertPage();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kProducts);
}
BENCHMARK(BM_StoreProductPageToModels)->Unit(benchmark::kMicrosecond);

// The two steps alone: decoding the text into wire records, converting the wire records.
void BM_DecodeText(benchmark::State& state)
{
    for (auto _ : state) {
        const auto wire = api::StoreProductSearchListResponse::fromJsonText(pageText());
        benchmark::DoNotOptimize(wire.items.size());
    }
}
BENCHMARK(BM_DecodeText)->Unit(benchmark::kMicrosecond);

void BM_Convert(benchmark::State& state)
{
    const auto wire = api::StoreProductSearchListResponse::fromJsonText(pageText());
    for (auto _ : state) {
        const StoreProductListResponse list = StoreProductListResponse::fromTallyraCore(wire);
        benchmark::DoNotOptimize(list.items.size());
    }
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMicrosecond);

// Best of a few runs, in milliseconds.
template <class Run>
double bestMilliseconds(Run run)
{
    double best = 1e300;
    for (int i = 0; i < 25; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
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
    (void)page(); // built before timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ms = bestMilliseconds(convertPage);
    std::printf("page: %.1f kB (%d store products)\n", double(page().size()) / 1e3, kProducts);
    std::printf("JSON text to models: best %.3f ms (budget %.1f ms): %s\n", ms, kBudgetMilliseconds,
                ms < kBudgetMilliseconds ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, ms < kBudgetMilliseconds ? 0 : 1);
}
