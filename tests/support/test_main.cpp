#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/global_state.h"
#include "support/pump.h"
#include "support/test_paths.h"
#include "support/test_shards.h"

namespace {

std::vector<tallyra::test::GlobalState>& globalStates()
{
    static std::vector<tallyra::test::GlobalState> states;
    return states;
}

// Compares the process-wide state before and after each test and each suite's own set-up and
// tear-down; what a test left changed fails it and is put back.
class GlobalStateWatch : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_beforeSuite = takeAll(); }
    void OnTestStart(const ::testing::TestInfo&) override { m_beforeTest = takeAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { compare(m_beforeTest, "This test"); }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        compare(m_beforeSuite, "The set-up or tear-down of test suite " + std::string(suite.name()));
    }

private:
    static std::vector<tallyra::test::GlobalStateSnapshot> takeAll()
    {
        std::vector<tallyra::test::GlobalStateSnapshot> all;
        for (const auto& state : globalStates())
            all.push_back(state.take());
        return all;
    }
    static void compare(const std::vector<tallyra::test::GlobalStateSnapshot>& before, const std::string& who)
    {
        const auto& states = globalStates();
        for (size_t i = 0; i < before.size() && i < states.size(); ++i) {
            const auto now = states[i].take();
            if (now.value == before[i].value)
                continue;
            ADD_FAILURE() << who << " left " << states[i].name << " changed: it was " << before[i].shown.toStdString()
                          << ", it is " << now.shown.toStdString() << ". Keep it with " << states[i].keepWith
                          << "; it is put back for the next test.";
            before[i].restore();
        }
    }

    std::vector<tallyra::test::GlobalStateSnapshot> m_beforeSuite;
    std::vector<tallyra::test::GlobalStateSnapshot> m_beforeTest;
};

QString paletteText(const QPalette& palette)
{
    QString text;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            text += palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).name(QColor::HexArgb);
    }
    return text;
}

// What Qt holds for the whole application. Added after the pieces of the client's layers, so
// that a theme is put back before the style sheet, font and palette it set.
void addApplicationStates()
{
    using tallyra::test::addGlobalState;
    using tallyra::test::GlobalStateSnapshot;
    addGlobalState({"the application style sheet", "ScopedTheme or KeptTheme (support/scoped_theme.h)", [] {
                        const QString sheet = qApp->styleSheet();
                        return GlobalStateSnapshot{sheet,
                                                   sheet.isEmpty() ? QStringLiteral("empty")
                                                                   : QStringLiteral("%1 characters").arg(sheet.size()),
                                                   [sheet] { qApp->setStyleSheet(sheet); }};
                    }});
    addGlobalState(
        {"the application font", "ScopedTheme or KeptTheme (support/scoped_theme.h)", [] {
             const QFont font = QApplication::font();
             return GlobalStateSnapshot{font.toString(), font.toString(), [font] { QApplication::setFont(font); }};
         }});
    addGlobalState({"the application palette", "ScopedTheme or KeptTheme (support/scoped_theme.h)", [] {
                        const QPalette palette = QApplication::palette();
                        const QString window = palette.color(QPalette::Window).name();
                        return GlobalStateSnapshot{paletteText(palette), QStringLiteral("window colour ") + window,
                                                   [palette] { QApplication::setPalette(palette); }};
                    }});
    addGlobalState(
        {"the default locale", "a fixture that sets QLocale::setDefault back", [] {
             const QLocale locale;
             return GlobalStateSnapshot{locale.name(), locale.name(), [locale] { QLocale::setDefault(locale); }};
         }});
    addGlobalState({"the process's time zone (TZ)", "ScopedProcessTimeZone (support/scoped_process_time_zone.h)", [] {
                        const char* tz = std::getenv("TZ");
                        const std::optional<std::string> value = tz ? std::optional<std::string>(tz) : std::nullopt;
                        const QString text = value ? QString::fromStdString(*value) : QStringLiteral("unset");
                        return GlobalStateSnapshot{text, text, [value] {
                                                       if (value)
                                                           ::setenv("TZ", value->c_str(), 1);
                                                       else
                                                           ::unsetenv("TZ");
                                                       ::tzset();
                                                   }};
                    }});
    addGlobalState(
        {"the layout direction", "a fixture that sets it back", [] {
             const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
             const QString text =
                 direction == Qt::RightToLeft ? QStringLiteral("right to left") : QStringLiteral("left to right");
             return GlobalStateSnapshot{text, text, [direction] { QGuiApplication::setLayoutDirection(direction); }};
         }});
}

// A word as a shell reads it back: quoted when it holds anything but letters, digits and ones like
// "/._-=:,+".
std::string shellWord(const std::string& text)
{
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || (c != 0 && std::strchr("/._-=:,+", c));
    });
    if (plain)
        return text;
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// A shuffled round's seed, with the command that runs the same order again. ctest runs the
// programs with brief output, which prints no seed, and shows a program's output only when it
// fails; the seed goes out before the round's first test, so a crash or a time-out keeps it too.
class ShuffleSeedNote : public ::testing::EmptyTestEventListener {
public:
    void OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) override
    {
        if (!GTEST_FLAG_GET(shuffle))
            return;
        const int repeat = GTEST_FLAG_GET(repeat);
        std::string round = std::to_string(iteration + 1);
        if (repeat > 1)
            round += " of " + std::to_string(repeat);
        std::printf("Shuffled with seed %d (round %s); this order again: %s\n", unitTest.random_seed(), round.c_str(),
                    command(unitTest.random_seed()).c_str());
        std::fflush(stdout);
    }
    void OnTestIterationEnd(const ::testing::UnitTest& unitTest, int) override
    {
        if (!GTEST_FLAG_GET(shuffle) || !unitTest.Failed())
            return;
        std::printf("[  FAILED  ] in the shuffled order of seed %d: %s\n", unitTest.random_seed(),
                    command(unitTest.random_seed()).c_str());
        std::fflush(stdout);
    }

private:
    static std::string command(int seed)
    {
        // The order depends on the seed alone: a filter or a shard only leaves tests out of it.
        std::string line;
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
            const QByteArray value = qgetenv(name);
            if (!value.isEmpty())
                line += std::string(name) + "=" + shellWord(value.toStdString()) + " ";
        }
        line += shellWord(QCoreApplication::applicationFilePath().toStdString())
            + " --gtest_shuffle --gtest_random_seed=" + std::to_string(seed) + " --gtest_repeat=1";
        const std::string filter = GTEST_FLAG_GET(filter);
        if (filter != "*")
            line += " " + shellWord("--gtest_filter=" + filter);
        if (GTEST_FLAG_GET(also_run_disabled_tests))
            line += " --gtest_also_run_disabled_tests";
        return line;
    }
};

// A widget shown before it has a parent becomes a window of its own for a moment, and the real
// window loses activation: keys then reach nothing. Every test fails when that happens.
class StrayWindowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::ParentChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::Show) {
            if (widget->isWindow() && !widget->parentWidget() && widget->windowType() == Qt::Window
                && !m_shownWindows.contains(widget)) {
                m_shownWindows.insert(widget);
                connect(widget, &QObject::destroyed, this, [this, widget] { m_shownWindows.remove(widget); });
            }
        } else if (widget->parentWidget() && m_shownWindows.remove(widget)) {
            ADD_FAILURE() << "A " << widget->metaObject()->className() << " named \""
                          << widget->objectName().toStdString()
                          << "\" was shown as a window of its own before it was placed in "
                          << widget->parentWidget()->metaObject()->className();
        }
        return false;
    }

private:
    QSet<QWidget*> m_shownWindows;
};

// A program holds the tests of several folders; --tests_of=<folder below tests/> runs the tests
// defined in that folder's own files (not in its subfolders), as its ctest test does.
// --tests_outside=<folder>,<folder>... lists the tests defined in none of them and fails if there
// is one: the ctest tests of the program's folders would never run it.
std::optional<std::string> takeOption(int& argc, char** argv, std::string_view option)
{
    std::optional<std::string> value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, option.size()) == option)
            value = std::string(arg.substr(option.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return value;
}

// Whether a source path (absolute, or relative to a build folder) names a file directly in
// tests/<folder>.
bool inTestFolder(std::string_view file, const std::string& folder)
{
    const std::string needle = "tests/" + folder + "/";
    for (size_t at = file.find(needle); at != std::string_view::npos; at = file.find(needle, at + 1)) {
        if (at != 0 && file[at - 1] != '/')
            continue;
        const std::string_view rest = file.substr(at + needle.size());
        if (!rest.empty() && rest.find('/') == std::string_view::npos)
            return true;
    }
    return false;
}

// gtest's wildcard match: '*' any run of characters, '?' one character.
bool wildcardMatches(std::string_view pattern, std::string_view name)
{
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool anyMatches(std::string_view patterns, std::string_view name)
{
    while (true) {
        const size_t end = patterns.find(':');
        if (wildcardMatches(patterns.substr(0, end), name))
            return true;
        if (end == std::string_view::npos)
            return false;
        patterns.remove_prefix(end + 1);
    }
}

// gtest's filter: "positive patterns[-negative patterns]", each list split by ':'.
bool filterMatches(std::string_view filter, std::string_view name)
{
    const size_t minus = filter.find('-');
    const std::string_view positive = filter.substr(0, minus);
    if (!anyMatches(positive.empty() ? std::string_view("*") : positive, name))
        return false;
    return minus == std::string_view::npos || !anyMatches(filter.substr(minus + 1), name);
}

// Narrows gtest's filter to the folder's tests (a filter given as well still applies). False when
// the program holds no test of the folder.
bool selectTestsOf(const std::string& folder)
{
    const std::string given = GTEST_FLAG_GET(filter);
    std::string filter;
    bool any = false;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const auto* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const auto* test = suite->GetTestInfo(t);
            if (!inTestFolder(test->file(), folder))
                continue;
            any = true;
            const std::string name = std::string(suite->name()) + "." + test->name();
            if (!filterMatches(given, name))
                continue;
            if (!filter.empty())
                filter += ':';
            filter += name;
        }
    }
    // No test of the folder passes the given filter: one that matches none.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    return any;
}

// --shard=<n>/<count> with --shard_times=<file>: narrows the filter to the n-th of count shards of
// the tests it selects, planned from the file's measured seconds (support/test_shards.h), so that
// the shards of a long folder take about the same time. False, with the reason on stderr, when the
// choice or the file is not usable.
bool selectShard(const std::string& choiceText, const std::optional<std::string>& timesPath)
{
    const auto choice = tallyra::test::parseShardChoice(choiceText);
    if (!choice) {
        std::cerr << "--shard=" << choiceText << " is not <n>/<count> with 1 <= n <= count\n";
        return false;
    }
    tallyra::test::TestTimes times;
    if (timesPath) {
        std::ifstream file(*timesPath);
        std::string error;
        std::optional<tallyra::test::TestTimes> read;
        if (file)
            read = tallyra::test::readTestTimes(file, &error);
        else
            error = "it cannot be read";
        if (!read) {
            std::cerr << "The test times in " << *timesPath << " are not usable: " << error << "\n";
            return false;
        }
        times = std::move(*read);
    }
    const std::string given = GTEST_FLAG_GET(filter);
    const bool disabledToo = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> selected;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const auto* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const auto* test = suite->GetTestInfo(t);
            const std::string name = std::string(suite->name()) + "." + test->name();
            const bool disabled = std::string_view(suite->name()).find("DISABLED_") != std::string_view::npos
                || std::string_view(test->name()).substr(0, 9) == "DISABLED_";
            if ((disabledToo || !disabled) && filterMatches(given, name))
                selected.push_back(name);
        }
    }
    const tallyra::test::ShardPlan plan = tallyra::test::planShards(selected, times, choice->count);
    std::string filter;
    for (const auto& name : plan.tests[choice->index]) {
        if (!filter.empty())
            filter += ':';
        filter += name;
    }
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    std::printf("Shard %d of %d: %zu of %zu tests, planned at %.0f s\n", choice->index + 1, choice->count,
                plan.tests[choice->index].size(), selected.size(), plan.seconds[choice->index]);
    std::fflush(stdout);
    return true;
}

// The tests defined outside every one of the folders (a comma-separated list).
int reportTestsOutside(std::string_view folders)
{
    std::vector<std::string> list;
    while (!folders.empty()) {
        const size_t end = folders.find(',');
        list.emplace_back(folders.substr(0, end));
        folders.remove_prefix(end == std::string_view::npos ? folders.size() : end + 1);
    }
    int outside = 0;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const auto* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const auto* test = suite->GetTestInfo(t);
            bool claimed = false;
            for (const auto& folder : list)
                claimed = claimed || inTestFolder(test->file(), folder);
            if (!claimed) {
                ++outside;
                std::cerr << suite->name() << "." << test->name() << " (" << test->file()
                          << ") is defined in no test folder of this program, so no ctest test runs it\n";
            }
        }
    }
    return outside == 0 ? 0 : 1;
}

// Network replies still alive: a request the last test started and did not wait for. Replies are
// children of their access manager, which is a child of the application.
int repliesInFlight()
{
    int alive = 0;
    for (QObject* object : QCoreApplication::instance()->findChildren<QObject*>())
        if (object->inherits("QNetworkReply"))
            ++alive;
    return alive;
}

// Lets such requests end (answered, refused, or aborted by the view that started them) while
// the event loop still turns: a reply freed with the application never resumes the code
// awaiting it, and the memory that code holds would count as leaked.
void settleRequestsInFlight()
{
    QElapsedTimer waited;
    waited.start();
    while (repliesInFlight() > 0 && waited.elapsed() < 5000) {
        tallyra::test::waitForEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

void tallyra::test::addGlobalState(GlobalState state) { globalStates().push_back(std::move(state)); }

const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }
const char* tallyra::test::sourceDir() { return TALLYRA_SOURCE_DIR; }
const char* tallyra::test::binaryDir() { return TALLYRA_BINARY_DIR; }

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen screen is a desktop's (1600 x 1000, as the real window's), not its 800 x 600, so
    // that the main window fits it as it fits a PC's; its children inherit it.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                QByteArray("offscreen:configfile=") + TALLYRA_SOURCE_DIR + "/tests/support/offscreen_screen.json");
    const std::optional<std::string> testsOf = takeOption(argc, argv, "--tests_of=");
    const std::optional<std::string> testsOutside = takeOption(argc, argv, "--tests_outside=");
    const std::optional<std::string> shard = takeOption(argc, argv, "--shard=");
    const std::optional<std::string> shardTimes = takeOption(argc, argv, "--shard_times=");
    QApplication app(argc, argv);
    StrayWindowWatch strayWindows;
    app.installEventFilter(&strayWindows);
    ::testing::InitGoogleTest(&argc, argv);
    if (testsOutside)
        return reportTestsOutside(*testsOutside);
    if (testsOf && !selectTestsOf(*testsOf)) {
        std::cerr << "This program holds no test of tests/" << *testsOf << "\n";
        return 1;
    }
    if (shard && !selectShard(*shard, shardTimes))
        return 1;
    addApplicationStates();
    ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateWatch);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShuffleSeedNote);
    const int result = RUN_ALL_TESTS();
    settleRequestsInFlight();
    // What the tests handed to deleteLater outside a running event loop (a dialog closed at a
    // test's end) goes now, not with the application unfreed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
