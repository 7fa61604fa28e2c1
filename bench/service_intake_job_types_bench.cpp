// The intake's job types, 40 of them two across: a resize that moves them between two across and
// one to a row, until the section is laid out again (fails at a frame, 16 ms, or more).

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_smoke.h"
#include "data/repository/customer_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/store_repository.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"

using namespace tallyra;

namespace {

// Lays out the job types section in a window and times how long it takes to settle after each
// change of width. A hand-made state with forty complete job types goes into the cubit before the
// section is built from it, so the load is in place from the first layout. The window then
// switches between two widths forty times, with the pending layout work delivered by hand inside
// each timed span. The median decides the exit code; the slowest time is only printed.
constexpr int kJobTypesBenchEntries = 40;
constexpr double kJobTypesFrameMs = 16.0;

class JobTypesBenchCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

void settleLayout()
{
    // No event loop runs in this program, so posted layout requests would stay in the queue and
    // the clock would stop before the section had moved anything.
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // The platform plugin is chosen when QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing is read: the state is set by hand.
    std::shared_ptr<api::CoreApi> api;
    ServiceOrderIntakeInputs inputs{TallyraUser{},          ServiceRepository(api), CustomerRepository(api),
                                    ProductRepository(api), PrinterRepository(api), StoreRepository(api)};
    auto cubit = std::make_shared<JobTypesBenchCubit>(inputs);
    ServiceOrderIntakeState s;
    QList<ServiceJobType> jobTypes;
    for (int i = 0; i < kJobTypesBenchEntries; ++i) {
        ServiceJobType j;
        j.serviceJobTypeUid = QStringLiteral("job-%1").arg(i);
        j.name = QStringLiteral("Job type %1 with a longer name").arg(i);
        j.checklistItems = {QStringLiteral("Checked"), QStringLiteral("Adjusted")};
        jobTypes.append(j);
    }
    s.serviceJobTypes = AsyncData<QList<ServiceJobType>>::complete(jobTypes);
    s.suggestedProducts = AsyncData<QList<StoreProduct>>::complete({});
    // Both uids are among those made in the loop (job-0 to job-39), so the section is laid out
    // with two entries chosen.
    s.serviceJobTypeUids = {QStringLiteral("job-3"), QStringLiteral("job-17")};
    cubit->set(s);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // The layout gives the section to the window, which deletes it. The window is declared after
    // the cubit and the application and so goes before them.
    auto* section = new ServiceOrderIntakeJobTypesWidget(cubit);
    column->addWidget(section);
    window.resize(760, 1400);
    window.show();
    settleLayout();

    std::vector<double> times;
    // The window starts at 760, so round 0 goes to 400 and round 1 back to 760. Each round thus
    // changes the width; the same width twice would leave nothing to lay out.
    const int widths[] = {400, 760};
    for (int round = 0; round < 40; ++round) {
        const int width = widths[round % 2];
        const auto start = std::chrono::steady_clock::now();
        window.resize(width, 1400);
        settleLayout();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Forty sorted times give index 20, the upper of the two middle values.
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::printf("%d job types laid out again on a resize: median %.2f ms, slowest %.2f ms (limit %.0f ms): %s\n",
                kJobTypesBenchEntries, median, worst, kJobTypesFrameMs, median < kJobTypesFrameMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, median < kJobTypesFrameMs ? 0 : 1);
}
