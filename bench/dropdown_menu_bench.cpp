// A dropdown of 1 000 items: from the key press that opens its menu until the menu is laid out
// and painted, and one keystroke in its search field until the filtered menu is painted. Runs on
// the offscreen platform with the app's theme.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;

namespace {

constexpr int kMenuItems = 1000;

struct BenchDropdown {
    std::unique_ptr<QWidget> window;
    GlobalDropDownButtonWidget<QString>* field = nullptr;
};

BenchDropdown buildDropdown()
{
    BenchDropdown b;
    b.window = std::make_unique<QWidget>();
    b.window->resize(1280, 720);
    auto* column = new QVBoxLayout(b.window.get());
    column->setAlignment(Qt::AlignTop);
    GlobalDropDownButtonOptions<QString> o;
    for (int i = 0; i < kMenuItems; ++i)
        o.items.append(QStringLiteral("Supplier %1 of the northern region").arg(i, 4, 10, QLatin1Char('0')));
    o.itemLabel = [](const QString& s) { return s; };
    o.isRequired = true;
    o.label = QStringLiteral("Supplier");
    o.searchHintText = QStringLiteral("Search by supplier name");
    b.field = new GlobalDropDownButtonWidget<QString>(o);
    column->addWidget(b.field);
    b.window->show();
    QApplication::processEvents();
    return b;
}

// Lays out and paints what is on screen now.
void settle(QWidget* window)
{
    QApplication::processEvents();
    window->repaint();
}

void BM_DropdownOpensItsMenu(benchmark::State& state)
{
    BenchDropdown b = buildDropdown();
    for (auto _ : state) {
        b.field->openMenu();
        settle(b.window.get());
        state.PauseTiming();
        b.field->closeMenu();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropdownOpensItsMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DropdownFiltersAKeystroke(benchmark::State& state)
{
    BenchDropdown b = buildDropdown();
    b.field->openMenu();
    settle(b.window.get());
    QLineEdit* search = b.field->menu()->searchField();
    int n = 0;
    for (auto _ : state) {
        // Alternates between a text that keeps a tenth of the rows and one that keeps them all.
        search->setText((n++ % 2) ? QString() : QStringLiteral("9"));
        settle(b.window.get());
    }
}
BENCHMARK(BM_DropdownFiltersAKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tallyra::ThemeManager::instance().apply(tallyra::RetailThemeSetting::tallyraDefault);
    tallyra::KeyRouter::instance().install();
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = tallyra::bench::runWithTargets(
        smoke,
        {{"BM_DropdownOpensItsMenu", "", 16.0, "the menu of 1 000 items open, a frame"},
         {"BM_DropdownFiltersAKeystroke", "", 16.0, "a keystroke of its search, a frame"}});
    benchmark::Shutdown();
    return status;
}
