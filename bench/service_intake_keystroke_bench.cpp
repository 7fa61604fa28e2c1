// One keystroke in an intake form of 60 questions, through the intake holder's own edit
// operation: the answer stored, the question's refusal withdrawn, the state compared and published
// to a listener. Also a keystroke in the title and in a device account's password.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"

using namespace tallyra;

namespace {

// Times the edits that typing causes in a large intake state, in two ways. A Google Benchmark case
// repeats a round of three edits, and main then times fifty edits of one answer by hand. Both
// start from the same prepared state in a cubit of their own and count its changed signals. They
// share one key counter, which makes each typed text new. Of the two, the hand-timed loop decides
// the exit code, by its best time and its number of signals.
constexpr int kKeystrokeBenchQuestions = 60;
// Held against the best of the fifty edits in main, so a single pause of the machine does not fail
// the run.
constexpr double kKeystrokeLimitMs = 1.0;

class KeystrokeBenchCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// A filled-in intake after a refused Register: 60 questions (text, e-mail, ten digits, IMEI and
// an accounts question among them), their answers, refusals on ten of them, two accounts.
ServiceOrderIntakeState keystrokeBenchState()
{
    ServiceOrderIntakeState s;
    ServiceFormResolved form;
    form.form.asksTitle = true;
    form.form.requiresTitle = true;
    for (int i = 0; i < kKeystrokeBenchQuestions; ++i) {
        const QString uid = QStringLiteral("q-%1").arg(i);
        ServiceFormPlacement p;
        p.serviceFormFieldUid = uid;
        p.position = i;
        p.required = i % 3 == 0;
        // The last question, q-59, is the accounts question. It gets no entry in the answers
        // below; its content goes into the accounts instead.
        p.fieldType = i == 59 ? ServiceFormFieldTypeENUM::accounts : ServiceFormFieldTypeENUM::text;
        p.systemKind = i == 7 ? ServiceFormFieldSystemKindENUM::imei : ServiceFormFieldSystemKindENUM::customField;
        // Questions 1, 11, 21 and so on to 51 take an e-mail pattern, and 2, 12, 22 to 52 take ten
        // digits: six of each. The rest have an empty rule.
        p.validation = i % 10 == 1 ? QStringLiteral("email") : i % 10 == 2 ? QStringLiteral("^[0-9]{10}$") : QString();
        form.form.placements.append(p);
        if (i != 59)
            s.answers.insert(uid, ServiceIntakeAnswer{QStringLiteral("answer %1").arg(i), {}});
        // Questions 0, 6, 12 and so on to 54 are refused, ten in all. The question that is typed
        // in, q-30, is one of them, so its first edit meets a refusal.
        if (i % 6 == 0)
            s.answerProblems.insert(uid, ServiceIntakeProblemENUM::required);
    }
    s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
    s.accounts.insert(QStringLiteral("q-59"),
                      {ServiceIntakeAccount{"k-1", "Apple ID", "kunde@example.no", "", std::nullopt},
                       ServiceIntakeAccount{"k-2", "PIN", "", "1234", std::nullopt}});
    // Keyed by the account's own key, k-1, whereas the accounts themselves are listed under their
    // question, q-59. k-1 is the first account there, the one that each round edits.
    s.accountProblems.insert(QStringLiteral("k-1"), ServiceIntakeAccountRefusal{false, true});
    s.fieldProblems = {ServiceIntakeFieldENUM::title, ServiceIntakeFieldENUM::coverage};
    s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
    return s;
}

// Counted up before each use and never reset. A repeated text would leave the state equal to the
// one before, and an edit without a change need not give a signal, which main counts on.
int g_keystrokeBenchKeys = 0;

// One round: a key in question 30, in the title, and in the refused password.
void keystrokeBenchRound(KeystrokeBenchCubit& cubit)
{
    const int key = ++g_keystrokeBenchKeys;
    cubit.onAnswerChanged(QStringLiteral("q-30"), ServiceIntakeAnswer{QStringLiteral("typed %1").arg(key), {}});
    cubit.onTitleChanged(QStringLiteral("Knust skjerm %1").arg(key));
    // Taken from the current state as a copy, so that the edit hands back the whole account with a
    // new password and the same key. The list must hold at least one account, which the prepared
    // state ensures.
    ServiceIntakeAccount account = cubit.state().accountsOf(QStringLiteral("q-59")).at(0);
    account.password = QStringLiteral("p%1").arg(key);
    cubit.onAccountChanged(QStringLiteral("q-59"), account);
}

std::shared_ptr<KeystrokeBenchCubit> keystrokeBenchCubit()
{
    // No call reaches the backend: the edits only publish.
    ServiceOrderIntakeInputs inputs{TallyraUser{},
                                    ServiceRepository(nullptr),
                                    CustomerRepository(nullptr),
                                    ProductRepository(nullptr),
                                    PrinterRepository(nullptr),
                                    StoreRepository(nullptr)};
    auto cubit = std::make_shared<KeystrokeBenchCubit>(std::move(inputs));
    cubit->set(keystrokeBenchState());
    return cubit;
}

void BM_ServiceIntakeKeystroke(benchmark::State& state)
{
    // Built outside the measured loop, so making the sixty questions is not counted.
    auto cubit = keystrokeBenchCubit();
    int published = 0;
    // Connected after the prepared state was set, so that first publish is not among the signals
    // counted. The listener also makes each signal do a real call.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    for (auto _ : state)
        keystrokeBenchRound(*cubit);
    // The count is read nowhere else here; this keeps the compiler from dropping it.
    benchmark::DoNotOptimize(published);
}
BENCHMARK(BM_ServiceIntakeKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // The edits need no widgets, so the core application is enough and no platform plugin is
    // loaded.
    QCoreApplication app(argc, argv);
    // Comes before Initialize, which parses the arguments.
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows. Anything left is a mistyped or unknown argument,
    // and the run stops before it measures.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A new cubit, so the fifty edits start from the prepared state however many rounds the
    // benchmark ran.
    auto cubit = keystrokeBenchCubit();
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    double slowest = 0;
    double best = 1e300;
    for (int i = 0; i < 50; ++i) {
        const int key = ++g_keystrokeBenchKeys;
        const auto start = std::chrono::steady_clock::now();
        // The text is put together inside the timed span, so its small cost counts as part of the
        // edit.
        cubit->onAnswerChanged(QStringLiteral("q-30"), ServiceIntakeAnswer{QStringLiteral("typed %1").arg(key), {}});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        slowest = std::max(slowest, ms);
    }
    // Each of the fifty edits must give exactly one signal. Fewer would mean that some edits were
    // fast because nothing was published, and more that one key was published twice.
    const bool within = best < kKeystrokeLimitMs && published == 50;
    std::printf(
        "a keystroke in an intake of %d questions (%d published): best %.3f ms, slowest %.3f ms (limit %.1f ms): %s\n",
        kKeystrokeBenchQuestions, published, best, slowest, kKeystrokeLimitMs, within ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, within ? 0 : 1);
}
