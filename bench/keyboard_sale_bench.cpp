// One scan on a keyboard sale of 100 lines, the client's work only (the backend answers at once):
// from the product found for the scan to the line's request sent, and from the 101-line answer
// (decoded from its text) to the order table drawn again: decode, publish, displayed lines and
// the table's update. Prints the medians; fails when either takes a frame (16 ms) or more.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_table.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kScanBenchLines = 100;
// An odd count, so the median is one measured round: index 15 of the 31 sorted values.
constexpr int kScanBenchRounds = 31;
constexpr double kScanFrameMs = 16.0;

// The order answer with the given number of lines, built from the sample order's lines.
std::string scanBenchOrderText(int lines)
{
    std::ifstream in(TALLYRA_WHOLE_ORDER_SAMPLE);
    Json order = Json::parse(in);
    const Json sample = order["items"];
    Json items = Json::array();
    for (int l = 0; l < lines; ++l) {
        Json line = sample[std::size_t(l) % sample.size()];
        line["orderItemUid"] = "line-" + std::to_string(l);
        line["sortOrder"] = 100 * (l + 1);
        // The copies get new uids, so links taken from the sample would name lines that aren't in
        // this order.
        line["orderLinks"] = Json::array();
        line["note"] = "";
        // True only in the 101-line answer: its last line is the scanned product, with the same
        // uid that main gives to product.
        if (l == kScanBenchLines)
            line["productUid"] = "product-bench";
        items.push_back(line);
    }
    order["items"] = items;
    order["orderUid"] = "order-bench";
    order["settleState"] = "NOT_STARTED";
    return order.dump();
}

Order scanBenchDecode(const std::string& text)
{
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJsonText(text));
}

QCoro::Task<bool> scanBenchYes() { co_return true; }

// Takes the vector by value, so the caller's order of rounds is left alone. It must not be empty,
// as index 0 would then lie past the end.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    test::TestDeviceContext device;

    const std::string before = scanBenchOrderText(kScanBenchLines);
    const std::string answer = scanBenchOrderText(kScanBenchLines + 1);
    const Order hundred = scanBenchDecode(before);

    auto fake = std::make_shared<test::FakeSaleBackend>();
    fake->orders.insert(hundred.orderUid, hundred);
    SaleBackend backend = fake->backend();
    QElapsedTimer clock;
    qint64 requestAt = 0;
    // Marks the end of the first span and the start of the second. The answer is decoded after the
    // mark, so decoding counts towards the second. The function must be in place before
    // SaleCubit::create is handed the backend.
    backend.createOrderItem = [&](OrderItemCreate, QString, QString, QString) -> QCoro::Task<Order> {
        requestAt = clock.nsecsElapsed();
        co_return scanBenchDecode(answer);
    };
    auto sale = SaleCubit::create(backend);
    test::runTask(sale->onOpenOrder(hundred.orderUid, hundred.storeUid));

    // The password step says yes at once and the banner and the notice do nothing, so none of them
    // waits for a user.
    AddProductChainSteps steps;
    steps.confirmPassword = [](QWidget*, bool) { return scanBenchYes(); };
    steps.deviceInfo = [] { return test::saleDeviceInfo(); };
    steps.showErrorBanner = [](QString) {};
    steps.allowSaleNotice = [](QWidget*, StoreProduct) {};

    QWidget window;
    window.resize(1280, 720);
    window.show();
    auto client = std::make_shared<test::RecordingClient>();
    auto coreApi = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    KeyboardSaleContext context;
    context.sale = sale;
    context.products = ProductRepository(coreApi);
    context.customers = CustomerRepository(coreApi);
    spawn(OpenSaleDialog::open(&window, context), QStringLiteral("bench"));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    window.repaint();

    StoreProduct product;
    product.productUid = QStringLiteral("product-bench");
    product.name = QStringLiteral("Hjelmlykt USB");
    product.productType = ProductTypeENUM::stock;

    std::vector<double> toRequest, toTable;
    for (int round = 0; round < kScanBenchRounds; ++round) {
        // Puts the sale back to 100 lines; otherwise the second round would start with the 101 of
        // the first. The events and the repaint that follow draw this before the clock starts.
        test::runTask(sale->onUpdateOrder(hundred));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        window.repaint();
        AddProductToOrder chain(sale, steps);
        clock.restart();
        const qint64 start = clock.nsecsElapsed();
        test::runTask(chain.onAddProductToOrder(&window, nullptr, product, 1));
        // The add may still be going on when the chain's task has returned, so events run until
        // its state is complete. The repaint then draws at once, which puts the drawing inside the
        // measured time.
        while (!sale->state().productAddState.isComplete())
            QCoreApplication::processEvents();
        window.repaint();
        const qint64 end = clock.nsecsElapsed();
        // With the start at 0.01 ms, the request at 2.01 ms and the end at 9.01 ms, a round adds
        // 2.0 to toRequest and 7.0 to toTable.
        toRequest.push_back(double(requestAt - start) / 1e6);
        toTable.push_back(double(end - requestAt) / 1e6);
    }
    // Zero when the view or its rows are missing, which fails the run like any other count than
    // 101. It is read before closeAll closes the dialog.
    const int shown = OpenSaleDialog::currentView() && OpenSaleDialog::currentView()->rows()
        ? int(OpenSaleDialog::currentView()->rows()->lines().size())
        : 0;
    const double a = median(toRequest), b = median(toTable);
    std::printf("scan on a %d-line sale: to the line request %.2f ms (median of %d), answer to table drawn %.2f ms "
                "(%d lines shown)\n",
                kScanBenchLines, a, kScanBenchRounds, b, shown);
    DialogHost::of(&window)->closeAll();
    // What was shown is checked in a smoke run too.
    return !(shown == kScanBenchLines + 1)
        ? 1
        : tallyra::bench::benchExit(smoke, a < kScanFrameMs && b < kScanFrameMs ? 0 : 1);
}
