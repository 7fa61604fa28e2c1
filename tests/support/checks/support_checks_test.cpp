#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "core/root/app_root.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"

using namespace tallyra;

namespace {

void busyFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {}
}

// Work that is queued step by step and takes longer than the wait's own milliseconds, as on a
// loaded machine where each turn of the program is slow.
TEST(PumpEvents, EndsTheWorkAlreadyQueuedWhenItTakesLongerThanItsTime)
{
    int steps = 0;
    std::function<void()> step = [&] {
        busyFor(25);
        if (++steps < 8)
            QTimer::singleShot(0, qApp, step);
    };
    QTimer::singleShot(0, qApp, step);
    test::pumpEvents(50);
    EXPECT_EQ(steps, 8);
}

TEST(PumpEvents, DoesNotWaitForATimerThatIsNotDue)
{
    bool fired = false;
    QTimer::singleShot(60000, qApp, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    test::pumpEvents(20);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(fired);
}

struct LeftBehindSlot {};

// Each of these leaves one piece of process-wide state changed; the program run below runs one of
// them, then a test that finds everything as it was.
TEST(LeftBehind, DISABLED_StyleSheet) { qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }")); }
TEST(LeftBehind, DISABLED_Theme) { ThemeManager::instance().apply(RetailThemeSetting::vikmoClassic); }
TEST(LeftBehind, DISABLED_Locale) { QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland)); }
TEST(LeftBehind, DISABLED_Clock)
{
    static VirtualClock clock;
    AppRoot::self().replace<Clock>(&clock);
}
TEST(LeftBehind, DISABLED_GivenPart)
{
    static LeftBehindSlot object;
    AppRoot::self().replace<LeftBehindSlot>(&object);
}
TEST(LeftBehind, DISABLED_ScopedThemeLeavesNothing) { test::ScopedTheme theme(RetailThemeSetting::vikmoClassic); }
TEST(LeftBehind, DISABLED_zzEverythingIsAsBefore)
{
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(ThemeManager::instance().setting(), RetailThemeSetting::tallyraDefault);
    EXPECT_EQ(QLocale().name(), QLocale::system().name());
    EXPECT_TRUE(dynamic_cast<RealClock*>(&Clock::instance()));
    EXPECT_EQ(AppRoot::self().given<LeftBehindSlot>(), nullptr);
}

struct LeftBehindCase {
    const char* test;
    const char* named; // empty: nothing is left behind
};

class GlobalStateWatch : public ::testing::TestWithParam<LeftBehindCase> {};

TEST_P(GlobalStateWatch, FailsTheTestThatLeftStateChangedAndPutsItBack)
{
    const LeftBehindCase& c = GetParam();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=LeftBehind.DISABLED_%1:LeftBehind.DISABLED_zzEverythingIsAsBefore")
                   .arg(QString::fromLatin1(c.test))});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAll());
    const bool leaves = *c.named != '\0';
    EXPECT_EQ(run.exitCode(), leaves ? 1 : 0) << out.toStdString();
    if (leaves) {
        EXPECT_TRUE(out.contains(QStringLiteral("This test left %1 changed").arg(QString::fromLatin1(c.named))))
            << out.toStdString();
        EXPECT_TRUE(
            out.contains(QStringLiteral("[  FAILED  ] LeftBehind.DISABLED_%1").arg(QString::fromLatin1(c.test))))
            << out.toStdString();
    }
    EXPECT_FALSE(out.contains(QStringLiteral("[  FAILED  ] LeftBehind.DISABLED_zzEverythingIsAsBefore")))
        << "what the test left is put back: " << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalStateWatch,
                         ::testing::Values(LeftBehindCase{"StyleSheet", "the application style sheet"},
                                           LeftBehindCase{"Theme", "the colour theme"},
                                           LeftBehindCase{"Locale", "the default locale"},
                                           LeftBehindCase{"Clock", "the app clock"},
                                           LeftBehindCase{"GivenPart", "the parts given to the root"},
                                           LeftBehindCase{"ScopedThemeLeavesNothing", ""}),
                         [](const ::testing::TestParamInfo<LeftBehindCase>& i) { return std::string(i.param.test); });

// Each fails, so that brief output names them in the order they ran.
class ShuffledOrder : public ::testing::Test {};
#define TALLYRA_SHUFFLED_CASE(name)                                                                                    \
    TEST_F(ShuffledOrder, DISABLED_##name) { ADD_FAILURE() << "ran"; }
TALLYRA_SHUFFLED_CASE(A)
TALLYRA_SHUFFLED_CASE(B)
TALLYRA_SHUFFLED_CASE(C)
TALLYRA_SHUFFLED_CASE(D)
TALLYRA_SHUFFLED_CASE(E)
TALLYRA_SHUFFLED_CASE(F)
TALLYRA_SHUFFLED_CASE(G)
TALLYRA_SHUFFLED_CASE(H)
#undef TALLYRA_SHUFFLED_CASE

// This program as ctest runs it, with no GoogleTest variables of the caller's run but the given ones.
QString runShuffledCases(const QString& program, const QStringList& arguments,
                         const QList<std::pair<QString, QString>>& variables = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("GTEST_")))
            environment.remove(name);
    }
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, arguments);
    EXPECT_TRUE(run.waitForFinished(60000));
    return QString::fromUtf8(run.readAll());
}

QStringList casesInOrder(const QString& output)
{
    static const QRegularExpression failed(
        QStringLiteral("^\\[  FAILED  \\] (ShuffledOrder\\.DISABLED_\\w) \\(\\d+ ms\\)$"),
        QRegularExpression::MultilineOption);
    QStringList cases;
    for (auto it = failed.globalMatch(output); it.hasNext();)
        cases << it.next().captured(1);
    return cases;
}

const QStringList kShuffledCases = {QStringLiteral("--gtest_also_run_disabled_tests"),
                                    QStringLiteral("--gtest_filter=ShuffledOrder.DISABLED_*"),
                                    QStringLiteral("--gtest_brief=1")};

TEST(ShuffleSeedNote, EachRoundNamesItsSeedAndTheCommandThatRunsItsOrderAgain)
{
    const QString out = runShuffledCases(
        QCoreApplication::applicationFilePath(),
        kShuffledCases + QStringList{QStringLiteral("--gtest_shuffle"), QStringLiteral("--gtest_repeat=2")});
    // Each round: its note before its first test, its cases, the failure line with the same command.
    static const QRegularExpression round(
        QStringLiteral("^Shuffled with seed (\\d+) \\(round (\\d) of 2\\); this order again: (.+)$\\n"
                       "((?:.*\\n)*?)"
                       "^\\[  FAILED  \\] in the shuffled order of seed (\\d+): (.+)$"),
        QRegularExpression::MultilineOption);
    QList<QRegularExpressionMatch> rounds;
    for (auto it = round.globalMatch(out); it.hasNext();)
        rounds << it.next();
    ASSERT_EQ(rounds.size(), 2) << out.toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rounds[i].captured(2), QString::number(i + 1));
        EXPECT_EQ(rounds[i].captured(5), rounds[i].captured(1));
        EXPECT_EQ(rounds[i].captured(6), rounds[i].captured(3));
        EXPECT_EQ(casesInOrder(rounds[i].captured(4)).size(), 8) << out.toStdString();
    }
    EXPECT_NE(rounds[0].captured(1), rounds[1].captured(1)) << "each round has a seed of its own";

    // The second round's order, through the shell as it is printed.
    const QString again = rounds[1].captured(3);
    EXPECT_TRUE(again.contains(QStringLiteral("--gtest_random_seed=") + rounds[1].captured(1))) << again.toStdString();
    const QString rerun = runShuffledCases(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), again});
    EXPECT_EQ(casesInOrder(rerun), casesInOrder(rounds[1].captured(4))) << rerun.toStdString();
}

TEST(ShuffleSeedNote, AShardsCommandRunsThatShardAgain)
{
    const QString out = runShuffledCases(QCoreApplication::applicationFilePath(),
                                         kShuffledCases + QStringList{QStringLiteral("--gtest_shuffle")},
                                         {{QStringLiteral("GTEST_TOTAL_SHARDS"), QStringLiteral("3")},
                                          {QStringLiteral("GTEST_SHARD_INDEX"), QStringLiteral("1")}});
    static const QRegularExpression failedLine(
        QStringLiteral("^\\[  FAILED  \\] in the shuffled order of seed \\d+: (.+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch failed = failedLine.match(out);
    ASSERT_TRUE(failed.hasMatch()) << out.toStdString();
    const QString again = failed.captured(1);
    EXPECT_TRUE(again.startsWith(QStringLiteral("GTEST_TOTAL_SHARDS=3 GTEST_SHARD_INDEX=1 "))) << again.toStdString();
    // The second of three shards of eight cases: B, E and H.
    const QStringList ran = casesInOrder(out);
    EXPECT_EQ(ran.size(), 3) << out.toStdString();
    QStringList sorted = ran;
    sorted.sort();
    EXPECT_EQ(sorted,
              (QStringList{QStringLiteral("ShuffledOrder.DISABLED_B"), QStringLiteral("ShuffledOrder.DISABLED_E"),
                           QStringLiteral("ShuffledOrder.DISABLED_H")}));
    const QString rerun = runShuffledCases(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), again});
    EXPECT_EQ(casesInOrder(rerun), ran) << rerun.toStdString();
}

// The program's --shard plans from a file of measured seconds: the three shards of the eight cases
// hold each case once, the long one alone, and a shard's run of the failing cases names only its own.
TEST(ShardOption, RunsTheShardsPlannedFromTheMeasuredTimes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString timesPath = folder.filePath(QStringLiteral("times.txt"));
    {
        QFile times(timesPath);
        ASSERT_TRUE(times.open(QIODevice::WriteOnly));
        times.write("# seconds\n10 ShuffledOrder.DISABLED_A\n1 ShuffledOrder.DISABLED_B\n1 ShuffledOrder.DISABLED_C\n"
                    "1 ShuffledOrder.DISABLED_D\n1 ShuffledOrder.DISABLED_E\n1 ShuffledOrder.DISABLED_F\n"
                    "1 ShuffledOrder.DISABLED_G\n");
    }
    QStringList all;
    QList<QStringList> shards;
    for (int n = 1; n <= 3; ++n) {
        const QString out = runShuffledCases(
            QCoreApplication::applicationFilePath(),
            kShuffledCases
                + QStringList{QStringLiteral("--shard=%1/3").arg(n), QStringLiteral("--shard_times=") + timesPath});
        QStringList ran = casesInOrder(out);
        ran.sort();
        shards << ran;
        all << ran;
    }
    all.sort();
    EXPECT_EQ(all,
              (QStringList{QStringLiteral("ShuffledOrder.DISABLED_A"), QStringLiteral("ShuffledOrder.DISABLED_B"),
                           QStringLiteral("ShuffledOrder.DISABLED_C"), QStringLiteral("ShuffledOrder.DISABLED_D"),
                           QStringLiteral("ShuffledOrder.DISABLED_E"), QStringLiteral("ShuffledOrder.DISABLED_F"),
                           QStringLiteral("ShuffledOrder.DISABLED_G"), QStringLiteral("ShuffledOrder.DISABLED_H")}));
    // A (10 s) alone; the seven of 1 s (H unmeasured, the median) four and three.
    EXPECT_EQ(shards[0], QStringList{QStringLiteral("ShuffledOrder.DISABLED_A")});
    EXPECT_EQ(shards[1].size() + shards[2].size(), 7);
    EXPECT_LE(std::abs(int(shards[1].size()) - int(shards[2].size())), 1);
}

// A shard that cannot be planned runs no test and fails, saying why.
TEST(ShardOption, AChoiceOrATimesFileThatIsNotUsableFailsTheRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bad = folder.filePath(QStringLiteral("bad.txt"));
    {
        QFile times(bad);
        ASSERT_TRUE(times.open(QIODevice::WriteOnly));
        times.write("10 ShuffledOrder.DISABLED_A\nten ShuffledOrder.DISABLED_B\n");
    }
    struct Row {
        QStringList arguments;
        const char* said;
    };
    for (const Row& row : {Row{{QStringLiteral("--shard=4/3")}, "is not <n>/<count>"},
                           Row{{QStringLiteral("--shard=1/3"),
                                QStringLiteral("--shard_times=") + folder.filePath(QStringLiteral("none"))},
                               "it cannot be read"},
                           Row{{QStringLiteral("--shard=1/3"), QStringLiteral("--shard_times=") + bad}, "line 2"}}) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), kShuffledCases + row.arguments);
        ASSERT_TRUE(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAll());
        EXPECT_NE(run.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(row.said))) << out.toStdString();
        EXPECT_TRUE(casesInOrder(out).isEmpty()) << out.toStdString();
    }
}

TEST(ShuffleSeedNote, AnUnshuffledRunHasNone)
{
    const QString out = runShuffledCases(QCoreApplication::applicationFilePath(), kShuffledCases);
    EXPECT_EQ(casesInOrder(out).size(), 8) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("seed"))) << out.toStdString();
}

// A picture a test takes of a view fails the test on each text the view shows cut, whether or not the
// picture is saved: a view with one planted cut text of each kind, and the same view with room.
struct PlantedText {
    const char* name;
    // Makes the view's one text in parent; squeezed, it gets too little room.
    std::function<void(QWidget* parent, bool squeezed)> plant;
    // What the failure names.
    const char* named;
    // What a second failure names, of a control the squeezed view cuts too; null: none.
    const char* alsoNamed = nullptr;
};

void PrintTo(const PlantedText& planted, std::ostream* out) { *out << planted.name; }

class ScreenshotTextCheck : public ::testing::TestWithParam<PlantedText> {};

TEST_P(ScreenshotTextCheck, FailsOnAPlantedCutTextAndPassesWithRoom)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    for (const bool squeezed : {true, false}) {
        SCOPED_TRACE(squeezed ? "squeezed" : "with room");
        QWidget view;
        view.resize(400, 120);
        GetParam().plant(&view, squeezed);
        test::settleLayouts();
        if (squeezed && GetParam().alsoNamed) {
            ::testing::TestPartResultArray failures;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                test::screenshot(&view, QStringLiteral("planted"));
            }
            ASSERT_EQ(failures.size(), 2);
            EXPECT_TRUE(std::string(failures.GetTestPartResult(0).message()).find(GetParam().named)
                        != std::string::npos)
                << failures.GetTestPartResult(0).message();
            EXPECT_TRUE(std::string(failures.GetTestPartResult(1).message()).find(GetParam().alsoNamed)
                        != std::string::npos)
                << failures.GetTestPartResult(1).message();
        } else if (squeezed)
            EXPECT_NONFATAL_FAILURE(test::screenshot(&view, QStringLiteral("planted")), GetParam().named);
        else
            test::screenshot(&view, QStringLiteral("planted"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenshotTextCheck,
    ::testing::Values(PlantedText{"LabelTooNarrow",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* label = new QLabel(QStringLiteral("Kari Nordmann, Storgata 1"), parent);
                                      label->setGeometry(0, 0, squeezed ? 40 : 380, 40);
                                  },
                                  "Kari Nordmann, Storgata 1"},
                      PlantedText{"WrappedLabelTooLow",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* label = new QLabel(
                                          QStringLiteral("The order is paid and waits to be picked up at the counter"),
                                          parent);
                                      label->setWordWrap(true);
                                      label->setGeometry(0, 0, 120, squeezed ? 14 : 118);
                                  },
                                  "its lines need"},
                      PlantedText{"ButtonTooNarrow",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* button = new QPushButton(QStringLiteral("Send to the workshop"), parent);
                                      button->setGeometry(0, 0, squeezed ? 30 : 380, 40);
                                  },
                                  "Send to the workshop"},
                      // The style's minimum width is not the label's need: a one-glyph button
                      // narrower than its size hint shows its glyph whole.
                      PlantedText{"OneGlyphButton",
                                  [](QWidget* parent, bool squeezed) {
                                      // Asks for a style's minimum width, as the app's buttons do.
                                      struct StyleMinimum : QPushButton {
                                          using QPushButton::QPushButton;
                                          QSize sizeHint() const override { return {75, 48}; }
                                      };
                                      auto* button = new StyleMinimum(QStringLiteral("−"), parent);
                                      button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 16px; }"));
                                      button->setGeometry(0, 0, squeezed ? 20 : 56, 48);
                                  },
                                  "\"−\""},
                      // A label that draws its text smaller says at what share: drawn at half
                      // its size the amount needs half its width.
                      PlantedText{"LabelDrawnSmaller",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* label = new QLabel(QStringLiteral("398 999 999 999 601,00"), parent);
                                      const int whole = label->fontMetrics().horizontalAdvance(label->text());
                                      label->setProperty("shownScale", squeezed ? 0.9 : 0.5);
                                      label->setGeometry(0, 0, whole * 6 / 10, 40);
                                  },
                                  "398 999 999 999 601,00"},
                      PlantedText{"LabelCutByItsParent",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* box = new QWidget(parent);
                                      box->setGeometry(0, 0, squeezed ? 60 : 390, 60);
                                      auto* label = new QLabel(QStringLiteral("Kontant"), box);
                                      label->setGeometry(20, 10, 200, 40);
                                  },
                                  "cut by the views around it"},
                      // A view wider than its text may stick out of its parent where it draws
                      // nothing: only its text counts.
                      PlantedText{"CentredLabelWiderThanItsParent",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* box = new QWidget(parent);
                                      box->setGeometry(0, 0, squeezed ? 100 : 200, 60);
                                      auto* label = new QLabel(QStringLiteral("Kontant"), box);
                                      label->setAlignment(Qt::AlignCenter);
                                      label->setGeometry(0, 10, 300, 40);
                                  },
                                  "cut by the views around it"},
                      // A button is a control, which its box holds whole when it has room.
                      PlantedText{"ButtonWiderThanItsParent",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* box = new QWidget(parent);
                                      box->setGeometry(0, 0, squeezed ? 100 : 300, 60);
                                      auto* button = new QPushButton(QStringLiteral("Send"), box);
                                      button->setGeometry(0, 10, 300, 40);
                                  },
                                  "button \"Send\"", "QPushButton \"\" (\"Send\") stands outside the QWidget"},
                      // A view squeezed to 0 px shows none of its texts, so no text of it reads as cut.
                      PlantedText{"TableSqueezedAway",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* table = new QTableWidget(2, 2, parent);
                                      table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Bryggen")));
                                      table->setGeometry(0, 0, 380, squeezed ? 0 : 100);
                                  },
                                  "view QTableWidget"},
                      PlantedText{"FormSqueezedAway",
                                  [](QWidget* parent, bool squeezed) {
                                      auto* form = new QWidget(parent);
                                      auto* rows = new QFormLayout(form);
                                      rows->addRow(QStringLiteral("Lager"), new QLineEdit(form));
                                      form->setGeometry(0, 0, 380, squeezed ? 0 : 100);
                                  },
                                  "holding \"Lager\": squeezed to 380x0 pixels"}),
    [](const ::testing::TestParamInfo<PlantedText>& info) { return std::string(info.param.name); });

// A picture fails on each text that reads below 4.5:1 on what it is drawn on: each planted text as
// the fault and as it belongs. A disabled control's dimmed text is no fault: the themes draw a
// disabled button's label in their disabled text colour, and the guidelines leave inactive
// controls out.
struct PlantedContrast {
    const char* name;
    // Makes the view's one text on a fill in parent; faulty, as it cannot be read.
    std::function<void(QWidget* parent, bool faulty)> plant;
    // What the failure names.
    const char* named;
};

void PrintTo(const PlantedContrast& planted, std::ostream* out) { *out << planted.name; }

// A box filled with fill (a gradient's stops when more than one) holding a label in text.
QLabel* labelOnFill(QWidget* parent, const QString& text, const QColor& ink, const QList<QColor>& fill)
{
    struct Fill : QWidget {
        QList<QColor> stops;
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            QLinearGradient across(0, 0, width(), 0);
            for (qsizetype i = 0; i < stops.size(); ++i)
                across.setColorAt(stops.size() == 1 ? 0 : double(i) / double(stops.size() - 1), stops.at(i));
            p.fillRect(rect(), across);
        }
    };
    auto* box = new Fill;
    box->setParent(parent);
    box->stops = fill;
    box->setGeometry(0, 0, 400, 120);
    auto* label = new QLabel(text, box);
    label->setObjectName(QStringLiteral("transfer"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, ink);
    label->setPalette(palette);
    label->setGeometry(20, 40, 360, 40);
    return label;
}

class ScreenshotContrastCheck : public ::testing::TestWithParam<PlantedContrast> {};

TEST_P(ScreenshotContrastCheck, FailsOnAPlantedTextThatCannotBeReadAndPassesAsItBelongs)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    for (const bool faulty : {true, false}) {
        SCOPED_TRACE(faulty ? "faulty" : "as it belongs");
        QWidget view;
        view.resize(400, 120);
        GetParam().plant(&view, faulty);
        test::settleLayouts();
        const QString name = QStringLiteral("planted_contrast_%1_%2").arg(GetParam().name).arg(faulty ? 1 : 0);
        if (faulty)
            EXPECT_NONFATAL_FAILURE(test::screenshot(&view, name), GetParam().named);
        else
            test::screenshot(&view, name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenshotContrastCheck,
    ::testing::Values(
        // White on white leaves no ink at all: its palette's colour tells.
        PlantedContrast{"WhiteOnWhite",
                        [](QWidget* parent, bool faulty) {
                            labelOnFill(parent, QStringLiteral("Overføring 5001"),
                                        faulty ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1D, 0x1D, 0x1D),
                                        {QColor(0xFF, 0xFF, 0xFF)});
                        },
                        "\"Overføring 5001\" (transfer): #ffffff on #ffffff is 1.00:1, it leaves no ink"},
        PlantedContrast{"LightGreyOnWhite",
                        [](QWidget* parent, bool faulty) {
                            labelOnFill(parent, QStringLiteral("Bryggen"),
                                        faulty ? QColor(0xB0, 0xB0, 0xB0) : QColor(0x59, 0x59, 0x59),
                                        {QColor(0xFF, 0xFF, 0xFF)});
                        },
                        "\"Bryggen\" (transfer): #b0b0b0 on #ffffff"},
        PlantedContrast{"PaleYellowOnWhiteWhereWhiteOnDeepBlueReads",
                        [](QWidget* parent, bool faulty) {
                            labelOnFill(parent, QStringLiteral("Kasse 1"),
                                        faulty ? QColor(0xFF, 0xF9, 0xC4) : QColor(0xFF, 0xFF, 0xFF),
                                        {faulty ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x00, 0x00, 0x88)});
                        },
                        "\"Kasse 1\" (transfer)"},
        // The sign-in's light gradient: each column its own colour under the text.
        PlantedContrast{"OnTheSignInGradient",
                        [](QWidget* parent, bool faulty) {
                            labelOnFill(parent, QStringLiteral("Brukernavn"),
                                        faulty ? QColor(0xE0, 0xE8, 0xF4) : QColor(0x1D, 0x1D, 0x1D),
                                        signInBackgroundStops());
                        },
                        "\"Brukernavn\" (transfer)"},
        // A button's label on its own face, the face the style sheet gives it.
        PlantedContrast{"ButtonLabelOnItsFace",
                        [](QWidget* parent, bool faulty) {
                            auto* button = new QPushButton(QStringLiteral("Lagre"), parent);
                            button->setObjectName(QStringLiteral("transfer"));
                            button->setStyleSheet(faulty ? QStringLiteral("background: #1A73E8; color: #3D86EA;")
                                                         : QStringLiteral("background: #1A73E8; color: #FFFFFF;"));
                            button->setGeometry(20, 30, 200, 48);
                        },
                        "\"Lagre\" (transfer)"},
        // A dropdown's hint in the theme's hint colour is allowed; the same face in white on white is not.
        PlantedContrast{"AHintInTheHintColourOnly",
                        [](QWidget* parent, bool faulty) {
                            const ColorTheme& palette = ColorTheme::of(RetailThemeSetting::tallyraDefault);
                            QLabel* label = labelOnFill(parent, QStringLiteral("Velg lager"),
                                                        faulty ? palette.white : palette.textHint, {palette.white});
                            label->setObjectName(QStringLiteral("dropdownFaceText"));
                        },
                        "\"Velg lager\" (dropdownFaceText)"},
        // Dimmed and disabled reads as disabled on purpose; dimmed and enabled is a fault.
        PlantedContrast{"DimmedOnlyWhileDisabled",
                        [](QWidget* parent, bool faulty) {
                            const ColorTheme& palette = ColorTheme::of(RetailThemeSetting::tallyraDefault);
                            QLabel* label = labelOnFill(parent, QStringLiteral("Send til verksted"),
                                                        palette.textDisabled, {palette.white});
                            label->setEnabled(faulty);
                        },
                        "\"Send til verksted\" (transfer)"}),
    [](const ::testing::TestParamInfo<PlantedContrast>& info) { return std::string(info.param.name); });

// What the loading overlay or the banner covers is dimmed or hidden by it, not drawn unreadable: a
// label under a shade is left out, a text on the shade itself still counts.
TEST(ScreenshotContrastUnderAnOverlay, LeavesOutWhatItCoversAndChecksWhatItShows)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    struct Shade : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), loadingOverlayShade()); }
    };
    QWidget view;
    view.resize(400, 120);
    labelOnFill(&view, QStringLiteral("Kasse 1"), QColor(0x68, 0x68, 0x68), {QColor(0xFF, 0xFF, 0xFF)});
    auto* shade = new Shade(&view);
    shade->setProperty("tallyraAboveDialogs", true);
    shade->setGeometry(view.rect());
    test::settleLayouts();
    test::screenshot(&view, QStringLiteral("planted_contrast_under_overlay"));

    auto* onShade = new QLabel(QStringLiteral("Lagrer"), shade);
    QPalette palette = onShade->palette();
    palette.setColor(QPalette::WindowText, QColor(0x77, 0x77, 0x77));
    onShade->setPalette(palette);
    onShade->setGeometry(20, 80, 200, 30);
    EXPECT_NONFATAL_FAILURE(test::screenshot(&view, QStringLiteral("planted_contrast_on_overlay")), "\"Lagrer\"");
}

// A view laid out again in the next turn of the event loop (rows read again in one width and
// placed in another) is seen by the user as it is then: a cut that the loop mends at once is no
// cut, one it leaves still fails (the planted cases above).
TEST(ScreenshotOfAViewLaidOutAgain, ChecksItWhereTheEventLoopPutsIt)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget view;
    view.resize(400, 120);
    view.show();
    auto* label = new QLabel(QStringLiteral("Paid  02.01.2026 11:00"), &view);
    label->setGeometry(0, 0, 96, 30);
    label->show();
    QMetaObject::invokeMethod(
        label, [label] { label->setGeometry(0, 0, 380, 30); }, Qt::QueuedConnection);
    test::screenshot(&view, QStringLiteral("planted_laid_out_again"));
    EXPECT_EQ(label->width(), 380);
}

// A picture that shows a cut names the cut text at its call: that text passes, another cut text of
// the same picture still fails, and a named text drawn whole fails too (the allowance is stale).
TEST(ScreenshotAllowedCut, PassesOnlyTheNamedCutAndOnlyWhileItIsCut)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget view;
    view.resize(400, 120);
    auto* name = new QLabel(QStringLiteral("Kari Nordmann, Storgata 1"), &view);
    name->setGeometry(0, 0, 40, 30);
    auto* other = new QLabel(QStringLiteral("Bryggen"), &view);
    other->setGeometry(0, 40, 380, 30);
    test::settleLayouts();
    const test::AllowedCuts cut{{QStringLiteral("Kari Nordmann, Storgata 1")}};
    test::screenshot(&view, QStringLiteral("planted_intended"), cut);

    other->setGeometry(0, 40, 10, 30);
    EXPECT_NONFATAL_FAILURE(test::screenshot(&view, QStringLiteral("planted_intended"), cut), "\"Bryggen\" (");

    other->setGeometry(0, 40, 380, 30);
    name->setGeometry(0, 0, 380, 30);
    EXPECT_NONFATAL_FAILURE(test::screenshot(&view, QStringLiteral("planted_intended"), cut),
                            "no longer an allowed cut");
}

// A picture waits for what moves to come to rest: a label sliding into its box, cut halfway, is
// drawn once it is in place.
TEST(ScreenshotWhileMoving, WaitsForTheMoveToEnd)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget view;
    view.resize(400, 60);
    auto* label = new QLabel(QStringLiteral("Kari Nordmann, Storgata 1"), &view);
    label->setGeometry(-300, 10, 380, 40);
    // Stands in for a tween: running while it moves the label in.
    auto* tween = new QObject(&view);
    tween->setProperty("tweenRunning", true);
    auto* step = new QTimer(&view);
    QObject::connect(step, &QTimer::timeout, &view, [label, tween, step] {
        label->move(std::min(0, label->x() + 60), label->y());
        if (label->x() == 0) {
            tween->setProperty("tweenRunning", false);
            step->stop();
        }
    });
    step->start(20);
    test::settleLayouts();
    ASSERT_FALSE(test::clippedTexts(&view).isEmpty()) << "halfway the label is cut";
    test::screenshot(&view, QStringLiteral("planted_moving"));
    EXPECT_EQ(label->x(), 0);
}

// A picture's states are read as a reader finds them: a shown label's text, a painted view by the
// name it gives, a part of a text; a hidden label, a label outside the picture and a text nowhere
// are not shown.
TEST(ScreenshotExpectShown, FindsTheShownTextsOnly)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget view;
    view.resize(400, 120);
    auto* name = new QLabel(QStringLiteral("Kari Nordmann, Storgata 1"), &view);
    name->setGeometry(0, 0, 380, 30);
    auto* hidden = new QLabel(QStringLiteral("Gift card"), &view);
    hidden->setGeometry(0, 40, 380, 30);
    hidden->hide();
    auto* outside = new QLabel(QStringLiteral("Bryggen"), &view);
    outside->setGeometry(0, 200, 380, 30);
    auto* painted = new QWidget(&view);
    painted->setAccessibleName(QStringLiteral("1\u00a0299,00 paid"));
    painted->setGeometry(0, 80, 100, 30);
    test::showActive(&view);
    test::expectShown(&view, QStringLiteral("planted"), {QStringLiteral("Storgata"), QStringLiteral("1 299,00")});
    for (const char* absent : {"Gift card", "Bryggen", "Ola Hansen"}) {
        SCOPED_TRACE(absent);
        EXPECT_NONFATAL_FAILURE(test::expectShown(&view, QStringLiteral("planted"), {QString::fromUtf8(absent)}),
                                "is not shown");
    }
}

} // namespace
