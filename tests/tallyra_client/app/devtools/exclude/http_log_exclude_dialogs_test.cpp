/*
 * Checks the exclude rules from their texts up to the two dialogs that edit them. The plain tests
 * feed tables of cases to the functions for pattern errors, count labels and the replace question.
 * The fixture opens the rule dialog or the list of excluded endpoints on a page in a test window,
 * where a cubit works on an in-memory log and rule repository. Input goes through the topmost
 * layer, and results are read back from the repository, the rows or the awaited dialog result.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/exclude/http_log_exclude_dialogs.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// Stores the pattern exactly as given, without normalising it, so an expected rule has to be
// written in its normalised form.
HTTPLogExcludeRule excludeCaseRule(const char* pattern, std::optional<Method> method, bool enabled,
                                   HTTPLogExcludeModeENUM mode)
{
    return HTTPLogExcludeRule{QString::fromLatin1(pattern), method, enabled, mode};
}

TEST(HttpLogExcludeTexts, PatternErrors)
{
    struct PatternCase {
        const char* text;
        std::optional<QString> error;
    };
    const QString enter = QStringLiteral("Enter a path pattern");
    const QString starStar = QStringLiteral("\"**\" is only allowed as the last segment");
    // Blanks and lone slashes contain no segment and count as an empty pattern. Surrounding
    // spaces, doubled slashes and a trailing slash are tolerated, so "  //v2//health/ " is valid.
    // std::nullopt means no error.
    const PatternCase cases[] = {
        {"", enter},
        {"   ", enter},
        {"///", enter},
        {"/v2/**/orders", starStar},
        {"/v2/**", std::nullopt},
        {"/v2/tenants/*/orders", std::nullopt},
        {"  //v2//health/ ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpLogPatternError(QString::fromLatin1(c.text)), c.error) << c.text;
}

TEST(HttpLogExcludeTexts, CountLabels)
{
    struct CountCase {
        HTTPLogExcludeRule rule;
        int hidden;
        int skipped;
        const char* label;
    };
    using M = HTTPLogExcludeModeENUM;
    // A switched-off rule reads "Off" whatever its counts, here 5 and 5. A hide rule states its
    // hidden count even at 0. A rule that does not record leads with the skipped count and adds
    // the hidden part when that is above 0, so 2 hidden and 3 skipped give both parts, while 0 and
    // 1 give "skipped 1 call". Exactly 1 takes the singular.
    const CountCase cases[] = {
        {excludeCaseRule("/a", Method::GET, false, M::hide), 5, 5, "Off"},
        {excludeCaseRule("/a", Method::GET, true, M::hide), 0, 0, "hides 0 calls"},
        {excludeCaseRule("/a", Method::GET, true, M::hide), 1, 0, "hides 1 call"},
        {excludeCaseRule("/a", std::nullopt, true, M::dontRecord), 2, 3, "skipped 3 calls, hides 2 calls"},
        {excludeCaseRule("/a", std::nullopt, true, M::dontRecord), 0, 1, "skipped 1 call"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpLogHiddenCountLabel(c.rule, c.hidden, c.skipped), QString::fromLatin1(c.label));
    // The question names the mode of both rules, but the off state just for the existing one.
    EXPECT_EQ(httpLogReplaceRuleText(excludeCaseRule("/v2/health", Method::GET, false, M::hide),
                                     excludeCaseRule("/v2/health", Method::GET, true, M::dontRecord)),
              QStringLiteral("There is a rule for GET /v2/health already (Hide, off). Replace it with Don't record?"));
}

// A page in the test window with the dialogs opened on it, the rules in memory.
class ExcludeDialogsTest : public ::testing::Test {
protected:
    // The page is shown before any dialog opens on it, and the cubit is initialised before a test
    // adds its first rule.
    void SetUp() override
    {
        page = new QWidget;
        page->setObjectName(QStringLiteral("excludeTestPage"));
        root.show(page);
        cubit = DevtoolsCubit::create(log, rules);
        cubit->onInit();
    }
    // Closes the cubit while the log and rules it was created from are still alive. It is also
    // declared after them, so its pointer is released first.
    void TearDown() override { cubit->close(); }

    // Read afresh on each call, because the dialogs here open on top of each other. inTop()
    // therefore finds nothing in a dialog that is covered by another.
    DialogLayer* top() { return root.topLayer(); }
    template <class T>
    T* inTop(const char* name)
    {
        return top() ? top()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Adding is asynchronous: the task is run to its end, then the pumped events let listeners
    // catch up before the test continues.
    void addRule(const HTTPLogExcludeRule& r)
    {
        test::runTask(rules.add(r));
        test::pumpEvents(10);
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    QWidget* page = nullptr;
    HTTPLogExcludeRepository rules;
    // Built from the rules, so it must be declared after them.
    HTTPLogRepository log{rules};
    std::shared_ptr<DevtoolsCubit> cubit;
};

TEST_F(ExcludeDialogsTest, TheRuleDialogChecksAndSavesTheNormalisedPattern)
{
    std::optional<HTTPLogExcludeRule> result;
    bool done = false;
    // The coroutine reads its captures through the lambda object. That object has to outlive the
    // suspension, which is why it is a named local and not a temporary.
    auto run = [&]() -> QCoro::Task<void> {
        auto ask = HTTPLogExcludeRuleDialog::open(page, HTTPLogExcludeRule{}, QStringLiteral("Add rule"),
                                                  QStringLiteral("Add"));
        result = co_await std::move(ask);
        done = true;
    };
    // The task is kept while the test goes on, since the coroutine stays suspended until the
    // dialog answers.
    auto started = test::start(run());
    auto* field = inTop<GlobalTextFieldWidget>("httpLogExcludeRulePatternField");
    auto* confirm = inTop<GlobalButton>("httpLogExcludeRuleConfirm");
    ASSERT_TRUE(field && confirm);
    // Either form of disabling is accepted: a button that looks disabled but can be pressed, or
    // one that is really disabled.
    EXPECT_TRUE(confirm->isDisabledButPressable() || !confirm->isEnabled());
    EXPECT_EQ(field->shownError(), QString()) << "no error before the first edit";
    test::typeText(QStringLiteral(" /"));
    EXPECT_EQ(field->shownError(), QStringLiteral("Enter a path pattern"));
    test::typeText(QStringLiteral("v2/**/x"));
    EXPECT_EQ(field->shownError(), QStringLiteral("\"**\" is only allowed as the last segment"));
    test::tap(Qt::Key_Return);
    EXPECT_FALSE(done) << "an invalid pattern stays";
    // Selecting everything makes the typed text replace the invalid pattern.
    field->lineEdit()->selectAll();
    test::typeText(QStringLiteral(" //v2//health "));
    EXPECT_EQ(field->shownError(), QString());
    auto* method = inTop<GlobalSegmentedRadioButtonsWidget<int>>("httpLogExcludeRuleMethodField");
    ASSERT_TRUE(method);
    QTest::mouseClick(method->segments().at(2), Qt::LeftButton); // GET
    auto* mode = inTop<GlobalSegmentedRadioButtonsWidget<HTTPLogExcludeModeENUM>>("httpLogExcludeRuleModeField");
    QTest::mouseClick(mode->segments().at(1), Qt::LeftButton);
    test::screenshot(&root.window(), QStringLiteral("devtools_rule_dialog"));
    // Ctrl+Return confirms here although the last click went to the mode control and not to the
    // text field.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(10);
    ASSERT_TRUE(done);
    ASSERT_TRUE(result);
    // The entered " //v2//health " comes back as "/v2/health", and segment 1 of the mode field
    // turns out to be dontRecord.
    EXPECT_EQ(*result, excludeCaseRule("/v2/health", Method::GET, true, HTTPLogExcludeModeENUM::dontRecord));
}

TEST_F(ExcludeDialogsTest, TheListTogglesDeletesAndAsksBeforeReplacing)
{
    const auto hideHealth = excludeCaseRule("/v2/health", Method::GET, true, HTTPLogExcludeModeENUM::hide);
    const auto skipCounts =
        excludeCaseRule("/v2/tenants/*/orders/search/counts", Method::POST, true, HTTPLogExcludeModeENUM::dontRecord);
    addRule(hideHealth);
    addRule(skipCounts);
    // spawn() starts the dialog without waiting for its end, which leaves the test free to operate
    // it.
    spawn(HTTPLogExcludedEndpointsDialog::open(page, cubit));
    test::pumpEvents(10);
    auto* view = top()->findChild<HTTPLogExcludedEndpointsView*>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rows().size(), 2);
    EXPECT_EQ(view->rows()[0]->countLabel(), QStringLiteral("hides 0 calls"));
    EXPECT_EQ(view->rows()[1]->countLabel(), QStringLiteral("skipped 0 calls"));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(view->addButton()));
    test::screenshot(&root.window(), QStringLiteral("devtools_excluded_endpoints"));

    // The switch writes through to the repository. Rows are fetched from the view again for every
    // step, so no row pointer is kept across a change.
    QTest::mouseClick(view->rows()[0]->enabledSwitch()->switchButton(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_FALSE(rules.rules().at(0).isEnabled);
    EXPECT_EQ(view->rows()[0]->countLabel(), QStringLiteral("Off"));

    // Adding a rule for the endpoint of the switched-off one asks to replace it; declining keeps it.
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    test::pumpEvents(10);
    test::typeText(QStringLiteral("/v2/health"));
    auto* method = inTop<GlobalSegmentedRadioButtonsWidget<int>>("httpLogExcludeRuleMethodField");
    // GET is chosen because method and pattern together identify an endpoint. The pattern alone
    // would not name the existing GET rule.
    QTest::mouseClick(method->segments().at(2), Qt::LeftButton);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(10);
    ASSERT_TRUE(top()->findChild<QLabel*>(QStringLiteral("confirmDialogBody")));
    EXPECT_EQ(top()->findChild<QLabel*>(QStringLiteral("confirmDialogBody"))->text(),
              QStringLiteral("There is a rule for GET /v2/health already (Hide, off). Replace it with Hide?"));
    test::tap(Qt::Key_Escape);
    test::pumpEvents(10);
    // Declining changes nothing: there are still two rules, and the first is still switched off.
    EXPECT_EQ(rules.rules().size(), 2);
    EXPECT_FALSE(rules.rules().at(0).isEnabled);

    QTest::mouseClick(view->rows()[1]->deleteButton(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(rules.rules(), QList<HTTPLogExcludeRule>{rules.rules().at(0)});
    EXPECT_EQ(view->rows().size(), 1);
}

// Starting from a, b, c, the last rule is edited to the pattern of a. After the confirmation the
// old a is gone and the edited rule keeps its own place, which gives b, a. Replacing at the
// position of the old rule would give a, b.
TEST_F(ExcludeDialogsTest, EditingIntoAnotherRulesEndpointReplacesItInPlace)
{
    const auto a = excludeCaseRule("/v2/a", Method::GET, true, HTTPLogExcludeModeENUM::hide);
    const auto b = excludeCaseRule("/v2/b", Method::GET, true, HTTPLogExcludeModeENUM::hide);
    const auto c = excludeCaseRule("/v2/c", Method::GET, true, HTTPLogExcludeModeENUM::hide);
    addRule(a);
    addRule(b);
    addRule(c);
    spawn(HTTPLogExcludedEndpointsDialog::open(page, cubit));
    test::pumpEvents(10);
    auto* view = top()->findChild<HTTPLogExcludedEndpointsView*>();
    QTest::mouseClick(view->rows()[2]->editButton(), Qt::LeftButton);
    test::pumpEvents(10);
    auto* field = inTop<GlobalTextFieldWidget>("httpLogExcludeRulePatternField");
    ASSERT_TRUE(field);
    field->lineEdit()->selectAll();
    test::typeText(QStringLiteral("/v2/a"));
    // Return is accepted since the pattern is valid. The clash with a brings up the question,
    // which Ctrl+Return then answers with yes.
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    ASSERT_TRUE(top()->findChild<QLabel*>(QStringLiteral("confirmDialogBody")));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(10);
    EXPECT_EQ(rules.rules(), (QList<HTTPLogExcludeRule>{b, a})) << "one rule, in the edited rule's place";
}

} // namespace
