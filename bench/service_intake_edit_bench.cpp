// One field edit of the intake: a copy of a state with 60 answers with one answer changed, its
// comparison with the state before, and its publication to a listener, as every key press in a
// question of the intake form does.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "core/state/cubit.h"
#include "service/service_order_intake/state/service_order_intake_state.h"

using namespace tallyra;

namespace {

constexpr int kEditBenchAnswers = 60;
constexpr double kEditLimitMs = 1.0;

// Opens the cubit's emit to the benchmark, so a state can be published without the logic of the
// real intake.
class EditBenchHolder : public Cubit<ServiceOrderIntakeState> {
public:
    explicit EditBenchHolder(ServiceOrderIntakeState s) : Cubit(std::move(s)) {}
    void publish(ServiceOrderIntakeState next) { emit(std::move(next)); }
};

// A filled-in intake: 60 answers, their displays, two device accounts, a batch of three units.
ServiceOrderIntakeState editBenchState()
{
    ServiceOrderIntakeState s;
    ServiceFormResolved form;
    for (int i = 0; i < kEditBenchAnswers; ++i) {
        // The same uid ties together the placement, its answer and its display.
        const QString uid = QStringLiteral("field-%1").arg(i);
        ServiceFormPlacement p;
        p.serviceFormFieldUid = uid;
        p.position = i;
        form.form.placements.append(p);
        s.answers.insert(uid, ServiceIntakeAnswer{QStringLiteral("answer %1").arg(i), {}});
        s.displays.insert(uid, QStringLiteral("shown %1").arg(i));
    }
    s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
    s.accounts.insert(QStringLiteral("field-accounts"),
                      {ServiceIntakeAccount{"k-1", "Apple ID", "kunde@example.no", "hemmelig", std::nullopt},
                       ServiceIntakeAccount{"k-2", "PIN", "", "1234", std::nullopt}});
    s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
    s.batch.quantity = 3;
    // The batch begins with row-1, so the loop adds row-2 and row-3 to match the quantity of 3.
    for (int i = 2; i <= 3; ++i)
        s.batch.units.append(ServiceIntakeUnit{QStringLiteral("row-%1").arg(i), {{"field-0", "SN"}}, {}, std::nullopt});
    s.title = QStringLiteral("Knust skjerm");
    return s;
}

// Shared by all rounds of the program and never reset, so each edit types a text not used before:
// "typed 1", "typed 2" and so on. With a repeated text the new state would equal the old one and
// there would be no change to publish.
int g_editBenchKeys = 0;

void editBenchRound(EditBenchHolder& holder)
{
    // The edit is made in a copy, because the holder must keep its old state until publish for the
    // two to be compared. field-30 is among the 60 answers, so the insert replaces a value and the
    // number of answers stays the same.
    ServiceIntakeAnswers answers = holder.state().answers;
    answers.insert(QStringLiteral("field-30"),
                   ServiceIntakeAnswer{QStringLiteral("typed %1").arg(++g_editBenchKeys), {}});
    holder.publish(holder.state().copyWith({.answers = std::move(answers)}));
}

void BM_ServiceIntakeFieldEdit(benchmark::State& state)
{
    // Holder and listener are set up outside the loop, so only the edits are timed.
    EditBenchHolder holder(editBenchState());
    int published = 0;
    QObject::connect(&holder, &CubitBase::changed, [&] { ++published; });
    for (auto _ : state)
        editBenchRound(holder);
    // Uses the count, so the compiler cannot drop the listener's work as having no effect.
    benchmark::DoNotOptimize(published);
}
BENCHMARK(BM_ServiceIntakeFieldEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A new holder with its own counter: the edits made by the library's runs do not enter the
    // count checked at the end.
    EditBenchHolder holder(editBenchState());
    int published = 0;
    QObject::connect(&holder, &CubitBase::changed, [&] { ++published; });
    // Larger than any real time, so the first edit always replaces it.
    double best = 1e300;
    // The number of edits is tied to the check in the return below, which expects exactly 50
    // publications; change both together.
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        editBenchRound(holder);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The best time is judged, not the median, which leaves out runs disturbed by other work on
    // the machine. A wrong number of publications returns 1 before benchExit is reached, whatever
    // the smoke flag.
    std::printf("one field edit of an intake with %d answers (%d published): best %.3f ms (limit %.1f ms): %s\n",
                kEditBenchAnswers, published, best, kEditLimitMs, best < kEditLimitMs ? "within" : "OVER");
    // What was shown is checked in a smoke run too.
    return !(published == 50) ? 1 : tallyra::bench::benchExit(smoke, best < kEditLimitMs ? 0 : 1);
}
