// One keystroke in the questions column of an intake of 60 questions (text, yes/no with follow-ups
// shown, refusals on some): from the key event sent to the focused answer until the holder has
// published and the column is laid out and painted again (fails at a frame, 16 ms, or more;
// median of 60 keys).

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_smoke.h"
#include "core/theme/app_theme.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_placements.h"

using namespace tallyra;

namespace {

constexpr int kFormKeystrokeQuestions = 60;
constexpr int kFormKeystrokeKeys = 60;
constexpr double kFormKeystrokeFrameMs = 16.0;

// Makes publish callable from main, so the filled-in state can be put in place without going
// through the intake's own steps.
class FormKeystrokeBenchCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// Every sixth question a yes/no answered yes, the next one its follow-up; the rest text, every
// fifth one required and refused.
ServiceOrderIntakeState formKeystrokeBenchState()
{
    // Follows the remainder of i by 6: 0 is a yes/no, 1 its follow-up, 2 to 5 plain text. So q-30
    // is a yes/no and q-31, the question typed in later, is the follow-up that depends on it.
    ServiceOrderIntakeState s;
    ServiceType type;
    type.serviceTypeUid = QStringLiteral("type-phone");
    type.name = QStringLiteral("Mobile phone");
    s.serviceType = type;
    ServiceFormResolved form;
    form.form.asksTitle = true;
    for (int i = 0; i < kFormKeystrokeQuestions; ++i) {
        const QString uid = QStringLiteral("q-%1").arg(i);
        ServiceFormPlacement p;
        p.serviceFormFieldUid = uid;
        p.position = i;
        p.label = QStringLiteral("Question %1 about the unit").arg(i);
        if (i % 6 == 0) {
            p.fieldType = ServiceFormFieldTypeENUM::boolean;
            // The same text the follow-up's condition asks for. With another value here the
            // follow-ups would not be shown, and q-31 could not take the focus.
            s.answers.insert(uid, ServiceIntakeAnswer{QStringLiteral("true"), {}});
        } else {
            p.fieldType = ServiceFormFieldTypeENUM::text;
            if (i % 6 == 1)
                p.visibleWhen =
                    ServiceFormPlacementCondition{QStringLiteral("q-%1").arg(i - 1), QStringLiteral("true")};
            // Concerns text questions only, so q-0 and q-30 are left out and ten remain: 5, 10,
            // 15, 20, 25, 35, 40, 45, 50 and 55. These get a problem in place of an answer.
            p.required = i % 5 == 0;
            if (p.required)
                s.answerProblems.insert(uid, ServiceIntakeProblemENUM::required);
            else
                s.answers.insert(uid, ServiceIntakeAnswer{QStringLiteral("answer %1").arg(i), {}});
        }
        form.form.placements.append(p);
    }
    s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
    s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
    return s;
}

void formKeystrokeSettle(QWidget* window)
{
    // Polishing comes first, as it can change fonts and margins and with them the sizes the layout
    // works from. The second layout pass takes up requests left by the first. Other kinds of
    // events stay queued, and repaint() draws at once.
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // Set before QApplication is constructed, which is when the platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // No call reaches the backend: the edits only publish.
    ServiceOrderIntakeInputs inputs{TallyraUser{},
                                    ServiceRepository(nullptr),
                                    CustomerRepository(nullptr),
                                    ProductRepository(nullptr),
                                    PrinterRepository(nullptr),
                                    StoreRepository(nullptr)};
    auto cubit = std::make_shared<FormKeystrokeBenchCubit>(std::move(inputs));
    // Published before the widget is made, so the column finds its 60 questions from the start.
    cubit->set(formKeystrokeBenchState());

    QWidget window;
    window.resize(700, 900);
    auto* column = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea(&window);
    // Lets the scroll area fit the column to its own width, so a changed question goes through a
    // real layout. setWidget also hands the column over to the scroll area, which deletes it.
    scroll->setWidgetResizable(true);
    auto* placements = new ServiceOrderIntakePlacementsWidget(cubit);
    scroll->setWidget(placements);
    column->addWidget(scroll);
    window.show();
    formKeystrokeSettle(&window);
    QApplication::processEvents();
    // A question in the middle of the column, on screen.
    const QString typedUid = QStringLiteral("q-31");
    // A set-up that cannot be measured returns 2, apart from the 1 for a median over the limit.
    if (!placements->focusPlacement(typedUid)) {
        std::printf("question %s has no control to type in\n", qPrintable(typedUid));
        return 2;
    }
    // The application has no focus widget while none of its windows is active, so waiting events
    // are run before it is asked for.
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    if (!editor) {
        std::printf("nothing has the focus\n");
        return 2;
    }
    // Only what is visible is painted, so the edited question must be in view for its drawing to
    // count. Settling here keeps the scrolling out of the first key's time.
    scroll->ensureWidgetVisible(editor);
    formKeystrokeSettle(&window);

    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    std::vector<double> times;
    for (int i = 0; i < kFormKeystrokeKeys; ++i) {
        // Goes through the alphabet and starts over: key 0 is a, key 25 is z, key 26 is a again.
        // Key code and text are derived from the same remainder and so always agree.
        const QChar letter = QChar(u'a' + i % 26);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(letter));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, QString(letter));
        const int before = published;
        const auto start = std::chrono::steady_clock::now();
        // sendEvent calls the editor directly and returns when the key has been handled, so no
        // queued event slips into the measured time.
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        formKeystrokeSettle(&window);
        const auto end = std::chrono::steady_clock::now();
        // The change must be published before the clock stops. A key that is swallowed, or whose
        // edit is published only later from the event loop, ends the run here with 2.
        if (published == before) {
            std::printf("key %d reached no holder\n", i);
            return 2;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // Work left in the queue is done between the keys, outside the measured time, so it does
        // not pile up for the next one.
        QApplication::processEvents();
    }
    // Read before the cubit is closed and only printed: the length shows that the keys reached the
    // answer, but the verdict does not depend on it.
    const QString typed = cubit->state().answers.value(typedUid).value;
    std::sort(times.begin(), times.end());
    // With 60 keys this is index 30, the slower of the two middle times.
    const double median = times[times.size() / 2];
    std::printf("a keystroke in a form of %d questions to the column painted (%d keys, answer now %d characters): "
                "median %.2f ms, best %.2f ms, slowest %.2f ms (one frame %.1f ms): %s\n",
                kFormKeystrokeQuestions, kFormKeystrokeKeys, int(typed.size()), median, times.front(), times.back(),
                kFormKeystrokeFrameMs, median < kFormKeystrokeFrameMs ? "within" : "OVER");
    cubit->close();
    return tallyra::bench::benchExit(smoke, median < kFormKeystrokeFrameMs ? 0 : 1);
}
