#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "core/diagnostics/breadcrumbs.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "support/keys.h"
#include "support/scoped_scan_detector.h"

using namespace tallyra;
using std::chrono::milliseconds;

namespace {

struct Key {
    Qt::Key key;
    QString text;
    qint64 atMs;
    bool modifier = false;
};

Key ch(char c, qint64 at)
{
    const QString t{QChar(char16_t(c))};
    Qt::Key k = Qt::Key(QChar(char16_t(c)).toUpper().unicode());
    return {k, t, at};
}
Key enter(qint64 at, bool modifier = false) { return {Qt::Key_Return, QStringLiteral("\r"), at, modifier}; }

struct BurstCase {
    const char* name;
    std::vector<Key> keys;
    ScanKeyAction expected;
    int burstLength;
    std::optional<qint64> gapMs;
};

class ScanBurstTrackerCases : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ScanBurstTrackerCases, EnterIsJudgedByTheBurstBeforeIt)
{
    ScanBurstTracker tracker;
    ScanKeyResult last;
    for (const Key& k : GetParam().keys) {
        last = tracker.onKeyDown(k.text, k.modifier, k.key, ScanDuration(milliseconds(k.atMs)));
        if (k.key != Qt::Key_Return) {
            EXPECT_EQ(last, ScanKeyResult::notEnter());
        }
    }
    EXPECT_TRUE(last.isEnter);
    EXPECT_EQ(last.action, GetParam().expected);
    EXPECT_EQ(last.burstLength, GetParam().burstLength);
    if (GetParam().gapMs)
        EXPECT_EQ(last.gapBeforeEnter, ScanDuration(milliseconds(*GetParam().gapMs)));
    else
        EXPECT_FALSE(last.gapBeforeEnter.has_value());
    // After every Enter the burst starts from zero.
    EXPECT_EQ(tracker.burstLength(), 0);
    EXPECT_FALSE(tracker.lastCharacterTime().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, ScanBurstTrackerCases,
    ::testing::Values(
        BurstCase{"gaps80Enter150",
                  {ch('1', 0), ch('2', 80), ch('3', 160), ch('4', 240), enter(390)},
                  ScanKeyAction::suppress,
                  4,
                  150},
        BurstCase{"gaps80Enter151",
                  {ch('1', 0), ch('2', 80), ch('3', 160), ch('4', 240), enter(391)},
                  ScanKeyAction::passThrough,
                  4,
                  151},
        // An 81 ms gap restarts the burst with that character: only three counted.
        BurstCase{"gap81Restarts",
                  {ch('1', 0), ch('2', 81), ch('3', 161), ch('4', 241), enter(250)},
                  ScanKeyAction::passThrough,
                  3,
                  9},
        BurstCase{"gap81ThenFourMore",
                  {ch('9', 0), ch('1', 81), ch('2', 161), ch('3', 241), ch('4', 321), enter(330)},
                  ScanKeyAction::suppress,
                  4,
                  9},
        BurstCase{"threeCharacters", {ch('a', 0), ch('b', 1), ch('c', 2), enter(3)}, ScanKeyAction::passThrough, 3, 1},
        BurstCase{"hyphensAndSpacesNeitherCountNorBreak",
                  {ch('A', 0),
                   {Qt::Key_Minus, "-", 50},
                   ch('B', 60),
                   {Qt::Key_Space, " ", 100},
                   {Qt::Key_Slash, "/", 130},
                   ch('c', 140),
                   ch('7', 200),
                   enter(210)},
                  ScanKeyAction::suppress,
                  4,
                  10},
        BurstCase{"lettersOutsideAsciiDoNotCount",
                  {ch('a', 0), {Qt::Key_unknown, QStringLiteral("æ"), 10}, ch('b', 20), ch('c', 30), enter(40)},
                  ScanKeyAction::passThrough,
                  3,
                  10},
        BurstCase{"tabClearsTheBurst",
                  {ch('1', 0), ch('2', 10), {Qt::Key_Tab, "\t", 20}, ch('3', 30), ch('4', 40), enter(50)},
                  ScanKeyAction::passThrough,
                  2,
                  10},
        BurstCase{"backspaceClearsTheBurst",
                  {ch('1', 0), ch('2', 10), ch('3', 20), {Qt::Key_Backspace, "", 25}, ch('4', 30), enter(50)},
                  ScanKeyAction::passThrough,
                  1,
                  20},
        BurstCase{"controlHeldEnterIsNoScan",
                  {ch('1', 0), ch('2', 10), ch('3', 20), ch('4', 30), enter(40, true)},
                  ScanKeyAction::passThrough,
                  4,
                  10},
        BurstCase{"enterWithoutCharacters", {enter(5)}, ScanKeyAction::passThrough, 0, std::nullopt},
        BurstCase{"handTyping",
                  {ch('h', 0), ch('e', 120), ch('j', 260), ch('s', 380), enter(450)},
                  ScanKeyAction::passThrough,
                  1,
                  70}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanBurstTracker, EveryResetKeyClearsTheBurst)
{
    for (Qt::Key reset : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backspace,
                          Qt::Key_Delete, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Control, Qt::Key_Meta}) {
        ScanBurstTracker tracker;
        for (int i = 0; i < 5; ++i)
            tracker.onKeyDown(QStringLiteral("7"), false, Qt::Key_7, ScanDuration(milliseconds(i)));
        tracker.onKeyDown({}, false, reset, ScanDuration(milliseconds(6)));
        EXPECT_EQ(tracker.burstLength(), 0) << reset;
    }
    ScanBurstTracker tracker;
    tracker.onKeyDown(QStringLiteral("7"), false, Qt::Key_7, ScanDuration(0));
    tracker.onKeyDown({}, false, Qt::Key_Shift, ScanDuration(1));
    EXPECT_EQ(tracker.burstLength(), 1) << "Shift changes nothing";
}

// A window with a search field that counts its submissions, inside a map of shortcuts.
struct SearchWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit;
    QPushButton* defaultButton = new QPushButton(QStringLiteral("Save"));
    int submissions = 0;
    QString submitted;
    int shortcutCalls = 0;

    SearchWindow()
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(field);
        column->addWidget(defaultButton);
        defaultButton->setDefault(true);
        QObject::connect(defaultButton, &QPushButton::clicked, [this] { ++shortcutCalls; });
        QObject::connect(field, &QLineEdit::returnPressed, [this] {
            ++submissions;
            submitted = field->text();
        });
        auto count = [this] { ++shortcutCalls; };
        auto* shortcuts = new GlobalCallbackShortcuts({ShortcutConfig(Qt::Key_Return, true).bind(count),
                                                       ShortcutConfig(Qt::Key_A, false).bind(count),
                                                       ShortcutConfig(Qt::Key_1, false).bind(count)},
                                                      content);
        (new QVBoxLayout(&window))->addWidget(shortcuts);
        test::showActive(&window);
        field->setFocus();
    }

    void scan(const QString& code, qint64 startMs, int gapMs, int enterGapMs)
    {
        qint64 t = startMs;
        for (QChar c : code) {
            const Qt::Key key = Qt::Key(c.toUpper().unicode());
            test::keyDown(key, {}, quint64(t), false, QString(c));
            test::keyUp(key, {}, quint64(t + 2));
            t += gapMs;
        }
        t += enterGapMs - gapMs;
        test::tap(Qt::Key_Return, {}, quint64(t));
    }
};

class ScanDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scans.emplace();
        Breadcrumbs::instance().clear();
    }
    void TearDown() override { m_scans.reset(); }

private:
    std::optional<test::ScopedScanDetector> m_scans;
};

TEST_F(ScanDetectorTest, AScanReachesTheSearchFieldAsOneSubmissionAndNoShortcutFires)
{
    SearchWindow w;
    w.scan(QStringLiteral("a1b2c3"), 1000, 20, 30);
    EXPECT_EQ(w.submissions, 1);
    EXPECT_EQ(w.submitted, QStringLiteral("a1b2c3"));
    EXPECT_EQ(w.shortcutCalls, 0);
    ASSERT_TRUE(ScanDetector::instance().lastEvaluation());
    EXPECT_TRUE(ScanDetector::instance().lastEvaluation()->detectedAsScan);
    EXPECT_FALSE(ScanDetector::instance().lastEvaluation()->suppressed);
}

TEST_F(ScanDetectorTest, AnIgnoreScanViewConsumesOnlyTheScannersEnter)
{
    SearchWindow w;
    auto ignore = std::make_unique<GlobalIgnoreScan>(new QWidget);
    w.scan(QStringLiteral("4006381333931"), 1000, 9, 9);
    EXPECT_EQ(w.field->text(), QStringLiteral("4006381333931")) << "the characters still arrive";
    EXPECT_EQ(w.submissions, 0);
    EXPECT_EQ(ScanDetector::instance().lastEvaluation()->toString(),
              QStringLiteral("burstLength=13 gapBeforeEnterMs=9 detectedAsScan=true suppressed=true"));

    // Typed by hand the same Enter still submits.
    w.field->clear();
    w.scan(QStringLiteral("1234"), 5000, 200, 200);
    EXPECT_EQ(w.submissions, 1);

    ignore.reset();
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 0);
    w.scan(QStringLiteral("5678"), 9000, 10, 10);
    EXPECT_EQ(w.submissions, 2);
}

TEST_F(ScanDetectorTest, AScanKeptFromAFieldGoesToTheTakerOrIsRefused)
{
    // A dialog's field, inside the view that holds back scans.
    SearchWindow w;
    QWidget* content = w.field->parentWidget();
    auto* guard = new GlobalIgnoreScan(w.field, content);
    content->layout()->addWidget(guard);
    guard->show();
    w.field->setFocus();
    QStringList taken, refused;
    QObject owner;
    ScanDetector::instance().setRefusedScanHandler([&refused](const QString& code) { refused << code; });
    // A dialog's amount field: the scan neither stays in it nor submits it.
    w.field->setText(QStringLiteral("100"));
    w.scan(QStringLiteral("7090020014043"), 1000, 2, 2);
    EXPECT_EQ(w.field->text(), QStringLiteral("100"));
    EXPECT_EQ(w.submissions, 0);
    EXPECT_EQ(refused, QStringList{QStringLiteral("7090020014043")}) << "no taker: refused";

    ScanDetector::instance().setHeldScanTaker(&owner, [&taken](const QString& code) {
        taken << code;
        return true;
    });
    w.scan(QStringLiteral("SO-1234"), 2000, 2, 2);
    EXPECT_EQ(taken, QStringList{QStringLiteral("SO-1234")}) << "the hyphen is part of the code";
    EXPECT_EQ(w.field->text(), QStringLiteral("100"));
    EXPECT_EQ(refused.size(), 1);

    // Typed by hand, the same keys stay where they were typed.
    w.field->clear();
    w.scan(QStringLiteral("1234"), 5000, 200, 200);
    EXPECT_EQ(w.field->text(), QStringLiteral("1234"));
    EXPECT_EQ(taken.size(), 1);
    ScanDetector::instance().clearHeldScanTaker(&owner);
}

TEST_F(ScanDetectorTest, AFastPinIsTypingWhereAScanMustBeAsLongAsTheShortestBarcode)
{
    SearchWindow w;
    QStringList refused;
    ScanDetector::instance().setRefusedScanHandler([&refused](const QString& code) { refused << code; });
    ScanDetector::setShortestScanIn(w.field, 8);
    QWidget* content = w.field->parentWidget();
    auto* guard = new GlobalIgnoreScan(w.field, content);
    content->layout()->addWidget(guard);
    guard->show();
    w.field->setFocus();
    struct Case {
        QString typed;
        int gapMs;
        bool confirms;
    };
    const QList<Case> cases{
        {QStringLiteral("1234"), 40, true},          // a PIN typed fast
        {QStringLiteral("123456"), 2, true},         // even at a scanner's speed
        {QStringLiteral("1234"), 300, true},         // typed slowly
        {QStringLiteral("70900200"), 2, false},      // EAN-8
        {QStringLiteral("7090020000770"), 2, false}, // EAN-13
    };
    qint64 start = 1000;
    for (const Case& c : cases) {
        w.field->clear();
        const int before = w.submissions;
        w.scan(c.typed, start, c.gapMs, c.gapMs);
        start += 10000;
        EXPECT_EQ(w.submissions - before, c.confirms ? 1 : 0) << c.typed.toStdString() << " " << c.gapMs;
        EXPECT_EQ(w.field->text(), c.confirms ? c.typed : QString()) << c.typed.toStdString();
    }
    EXPECT_EQ(refused, (QStringList{QStringLiteral("70900200"), QStringLiteral("7090020000770")}));
}

TEST_F(ScanDetectorTest, AScansEnterPressesNoButtonAndABurstSpreadOverTwoControlsIsNoScan)
{
    SearchWindow w;
    QStringList refused;
    ScanDetector::instance().setRefusedScanHandler([&refused](const QString& code) { refused << code; });
    int clicks = 0;
    auto* tab = new QPushButton(QStringLiteral("Sale"), w.field->parentWidget());
    QObject::connect(tab, &QPushButton::clicked, [&clicks] { ++clicks; });
    tab->show();
    tab->setFocus();
    ASSERT_TRUE(tab->hasFocus());
    w.scan(QStringLiteral("7090020000770"), 1000, 2, 2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(refused, QStringList{QStringLiteral("7090020000770")});
    ASSERT_TRUE(ScanDetector::instance().lastEvaluation());
    EXPECT_TRUE(ScanDetector::instance().lastEvaluation()->suppressed);
    // Return typed by hand still presses it.
    test::tap(Qt::Key_Return, {}, 9000);
    EXPECT_EQ(clicks, 1);

    // Digits typed into the field, then Enter on the button within the burst's time: not a scan.
    w.field->setFocus();
    test::keyDown(Qt::Key_1, {}, 20000, false, QStringLiteral("1"));
    test::keyDown(Qt::Key_2, {}, 20002, false, QStringLiteral("2"));
    test::keyDown(Qt::Key_3, {}, 20004, false, QStringLiteral("3"));
    test::keyDown(Qt::Key_4, {}, 20006, false, QStringLiteral("4"));
    tab->setFocus();
    test::tap(Qt::Key_Return, {}, 20008);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(w.field->text(), QStringLiteral("1234"));
    EXPECT_EQ(refused.size(), 1);
}

TEST_F(ScanDetectorTest, AClosedIgnoreScanViewWaitingToBeDeletedTakesNoScan)
{
    SearchWindow w;
    // A dialog's content: shown, then hidden as its dialog closes, deleted later.
    auto* ignore = new GlobalIgnoreScan(new QWidget, w.field->window());
    ignore->show();
    w.scan(QStringLiteral("4006381333931"), 1000, 9, 9);
    EXPECT_EQ(w.submissions, 0);
    ignore->hide();
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 0);
    w.field->clear();
    w.scan(QStringLiteral("4006381333931"), 5000, 9, 9);
    EXPECT_EQ(w.submissions, 1) << "the next scan's Enter reaches the field";
    ignore->show();
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 1);
    delete ignore;
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 0);
}

TEST_F(ScanDetectorTest, KeyRepeatsAreInvisibleToTheDetector)
{
    SearchWindow w;
    test::keyDown(Qt::Key_7, {}, 100, false, QStringLiteral("7"));
    for (int i = 1; i <= 5; ++i)
        test::keyDown(Qt::Key_7, {}, quint64(100 + i * 10), true, QStringLiteral("7"));
    EXPECT_EQ(ScanDetector::instance().tracker().burstLength(), 1);
}

TEST_F(ScanDetectorTest, ANestingLeakIsReportedOnceAndTheCountNeverGoesNegative)
{
    auto& d = ScanDetector::instance();
    {
        GlobalIgnoreScan a(nullptr), b(nullptr);
        EXPECT_TRUE(Breadcrumbs::instance().recent().isEmpty());
        GlobalIgnoreScan c(nullptr);
        ASSERT_EQ(Breadcrumbs::instance().recent().size(), 1);
        const Breadcrumb& crumb = Breadcrumbs::instance().recent().first();
        EXPECT_EQ(crumb.message, QStringLiteral("suppressorCount=3, expected at most 2"));
        EXPECT_EQ(crumb.category, QStringLiteral("scan.suppressor_leak"));
        EXPECT_EQ(crumb.level, BreadcrumbLevel::warning);
        EXPECT_EQ(crumb.data.value(QStringLiteral("suppressorCount")).toInt(), 3);
        EXPECT_EQ(d.suppressorCount(), 3);
    }
    EXPECT_EQ(d.suppressorCount(), 0);
    d.removeSuppressor();
    EXPECT_EQ(d.suppressorCount(), 0);
}

TEST(ScanEnterEvaluation, TextFormWithoutGap)
{
    EXPECT_EQ((ScanEnterEvaluation{2, std::nullopt, false, false}.toString()),
              QStringLiteral("burstLength=2 gapBeforeEnterMs=null detectedAsScan=false suppressed=false"));
    EXPECT_EQ(toString(ScanKeyAction::suppress), QStringLiteral("ScanKeyAction.suppress"));
}

} // namespace
