#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/log_areas.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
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
        // A scanner's burst that stops once (the display busy) and goes on fast is one scan, its
        // Return too may come late; a person's burst, or a second stop, is not.
        BurstCase{"scannerStallsOnceMidCode",
                  {ch('7', 0), ch('0', 2), ch('9', 4), ch('0', 6), ch('0', 8), ch('2', 10), ch('0', 12), ch('0', 400),
                   ch('0', 402), ch('8', 404), enter(406)},
                  ScanKeyAction::suppress,
                  10,
                  2},
        BurstCase{"scannerStallsBeforeItsReturn",
                  {ch('1', 0), ch('2', 3), ch('3', 6), ch('4', 9), ch('5', 12), enter(600)},
                  ScanKeyAction::suppress,
                  5,
                  588},
        BurstCase{"scannerStallTooLong",
                  {ch('1', 0), ch('2', 3), ch('3', 6), ch('4', 9), ch('5', 610), ch('6', 612), enter(614)},
                  ScanKeyAction::passThrough,
                  2,
                  2},
        BurstCase{
            "scannerStallsTwiceInARow",
            {ch('1', 0), ch('2', 3), ch('3', 6), ch('4', 9), ch('5', 300), ch('6', 600), ch('7', 602), enter(604)},
            ScanKeyAction::passThrough,
            2,
            2},
        BurstCase{"stallBeforeFourScannerKeys",
                  {ch('1', 0), ch('2', 3), ch('3', 6), ch('4', 300), ch('5', 302), enter(304)},
                  ScanKeyAction::passThrough,
                  2,
                  2},
        BurstCase{"personsFastKeysDoNotStall",
                  {ch('1', 0), ch('2', 40), ch('3', 80), ch('4', 120), ch('5', 400), ch('6', 402), enter(404)},
                  ScanKeyAction::passThrough,
                  2,
                  2},
        BurstCase{"personsLateReturnAfterAScannerBurstIsNoScan",
                  {ch('1', 0), ch('2', 3), ch('3', 6), ch('4', 9), enter(700)},
                  ScanKeyAction::passThrough,
                  4,
                  691},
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

    // stallMs: the keys stop that long once, after the fifth.
    void scan(const QString& code, qint64 startMs, int gapMs, int enterGapMs, int stallMs = 0)
    {
        qint64 t = startMs;
        int n = 0;
        for (QChar c : code) {
            const Qt::Key key = Qt::Key(c.toUpper().unicode());
            test::keyDown(key, {}, quint64(t), false, QString(c));
            test::keyUp(key, {}, quint64(t + 2));
            t += ++n == 5 && stallMs > 0 ? stallMs : gapMs;
        }
        if (enterGapMs < 0)
            return; // no Return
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
        ScanDetector::instance().setRefusedScanHandler([this](const QStringList& codes) { refusals << codes; });
    }
    void TearDown() override
    {
        m_scans.reset();
        ScanDetector::setFrontGate({});
    }

    QList<QStringList> refusals;

    // The screen around the window's field takes every scan, recording it in taken, and holds scans
    // while it is covered.
    static void recordScansAround(SearchWindow& w, QStringList& taken)
    {
        ScanDetector::instance().addScanPlace(w.field->parentWidget(),
                                              ScanPlace{.take =
                                                            [&taken](const ScanArrival& s) {
                                                                taken << s.code;
                                                                return true;
                                                            },
                                                        .holdsWhileCovered = true});
    }

    // The screen around the window's field takes scans (none of these), so keys are held there.
    static void scansTakenAround(SearchWindow& w)
    {
        ScanDetector::instance().addScanPlace(w.field->parentWidget(),
                                              ScanPlace{.take = [](const ScanArrival&) { return false; }});
    }

private:
    std::optional<test::ScopedScanDetector> m_scans;
};

// Where a scan goes from the field it was begun in, and what the field and its Return do.
struct RouteCase {
    const char* name;
    QString code;
    bool fieldAsks;                // the field asks for scans
    bool ignoreView;               // a GlobalIgnoreScan is shown
    bool placeAround;              // the field is inside a place that takes scans
    bool placeTakes;               // that place takes this scan
    QString fieldAfter;            // what the field holds after the scan (it held "100")
    int submissions;               // Returns that reached the field
    QString placeGot;              // what the place took
    bool refused;                  // the scan was told as not used
    bool suppressed;               // lastEvaluation's verdict on the Return
    bool pageTakesNoScans = false; // the page the field is on says it takes no scans (the sign-in)
    int gapMs = 2;                 // between its keys
    int returnMs = 2;              // its Return after the last key; -1: none comes
    int stallMs = 0;               // its keys stop once, this long, after the fifth
};

class ScanRouteCases : public ScanDetectorTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ScanRouteCases, AScanGoesWholeToOnePlaceAndNeverToAFieldThatDidNotAsk)
{
    const RouteCase& c = GetParam();
    ScopedVirtualClock clock;
    SearchWindow w;
    std::unique_ptr<GlobalIgnoreScan> ignore;
    if (c.ignoreView)
        ignore = std::make_unique<GlobalIgnoreScan>(new QWidget);
    if (c.fieldAsks)
        ScanDetector::takeScansIn(w.field);
    if (c.pageTakesNoScans)
        ScanDetector::setTakesNoScans(w.field->parentWidget());
    QStringList taken;
    if (c.placeAround)
        ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                                  if (!c.placeTakes)
                                                      return false;
                                                  taken << s.code;
                                                  return true;
                                              }});
    w.field->setText(QStringLiteral("100"));
    w.scan(c.code, 1000, c.gapMs, c.returnMs, c.stallMs);
    if (c.returnMs < 0)
        clock->advance(ScanDetector::kScannerBurstWaitMs + ScanDetector::kHoldSlackMs);
    EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
    EXPECT_EQ(w.field->text(), c.fieldAfter);
    EXPECT_EQ(w.submissions, c.submissions);
    EXPECT_EQ(taken, c.placeGot.isEmpty() ? QStringList{} : QStringList{c.placeGot});
    EXPECT_EQ(refusals, c.refused ? QList<QStringList>{{c.code}} : QList<QStringList>{});
    EXPECT_EQ(w.shortcutCalls, 0) << "no key of the scan reached a shortcut";
    if (c.returnMs < 0)
        return; // no Return was judged
    ASSERT_TRUE(ScanDetector::instance().lastEvaluation());
    EXPECT_EQ(ScanDetector::instance().lastEvaluation()->suppressed, c.suppressed);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ScanRouteCases,
    ::testing::Values(
        // A field that did not ask, where no screen takes scans (receiving's quantity): refused,
        // nothing of it typed.
        RouteCase{"plainFieldRefuses", "SO-12345678", false, false, false, false, "100", 0, "", true, true},
        // On a page that takes no scans (the sign-in) every key goes where it was typed at once; a
        // scanner's burst (a barcode's length, every key under 30 ms, its Return within 150 ms) is
        // taken back out of the field at its Return, which submits nothing, and told; nothing is
        // asked of a place around.
        RouteCase{"pageTakesNoScansTakesBackAScannersBurst", "SO-12345678", false, false, false, false, "100", 0, "",
                  true, true, true},
        RouteCase{"pageTakesNoScansAsksNothingOfAPlaceAround", "SO-12345678", false, false, true, true, "100", 0, "",
                  true, true, true},
        RouteCase{"pageTakesNoScansTakesBackAnEan8", "70900201", false, false, false, false, "100", 0, "", true, true,
                  true},
        RouteCase{"pageTakesNoScansTakesBackABarcodeAt29Ms", "7090020000886", false, false, false, false, "100", 0, "",
                  true, true, true, 29, 29},
        RouteCase{"pageTakesNoScansTakesBackABarcodeWhoseReturnComesAt150Ms", "7090020000886", false, false, false,
                  false, "100", 0, "", true, true, true, 2, 150},
        // A person's pace, a burst shorter than a barcode, a Return later than a scanner's or none:
        // typing, its Return submits.
        RouteCase{"pageTakesNoScansTypesABarcodeAt30Ms", "7090020000886", false, false, false, false,
                  "1007090020000886", 1, "", false, false, true, 30, 30},
        RouteCase{"pageTakesNoScansTypesSevenCharactersAtAScannersSpeed", "1234567", false, false, false, false,
                  "1001234567", 1, "", false, false, true},
        RouteCase{"pageTakesNoScansTypesASlowTypistsCode", "7090020000886", false, false, false, false,
                  "1007090020000886", 1, "", false, false, true, 150, 150},
        // A scanner's burst is one whatever comes after it: a late Return (its one stop), none, and
        // its keys may stop once (the machine busy) and go on as the same code.
        RouteCase{"pageTakesNoScansTakesBackABarcodeWhoseReturnComesAt151Ms", "7090020000886", false, false, false,
                  false, "100", 0, "", true, true, true, 2, 151},
        RouteCase{"pageTakesNoScansTakesBackABarcodeWhoseReturnComesAt600Ms", "7090020000886", false, false, false,
                  false, "100", 0, "", true, true, true, 2, 600},
        RouteCase{"pageTakesNoScansTakesBackABarcodeWithoutItsReturn", "7090020000886", false, false, false, false,
                  "100", 0, "", true, false, true, 2, -1},
        RouteCase{"pageTakesNoScansTakesBackABarcodeThatStops30Ms", "7090020000886", false, false, false, false, "100",
                  0, "", true, true, true, 2, 2, 30},
        RouteCase{"pageTakesNoScansTakesBackABarcodeThatStops60Ms", "7090020000886", false, false, false, false, "100",
                  0, "", true, true, true, 2, 2, 60},
        RouteCase{"pageTakesNoScansTakesBackABarcodeThatStops300Ms", "7090020000886", false, false, false, false, "100",
                  0, "", true, true, true, 2, 2, 300},
        RouteCase{"pageTakesNoScansTakesBackABarcodeThatStops30MsWithoutItsReturn", "7090020000886", false, false,
                  false, false, "100", 0, "", true, false, true, 2, -1, 30},
        RouteCase{"pageTakesNoScansTakesBackABarcodeThatStops60MsWithoutItsReturn", "7090020000886", false, false,
                  false, false, "100", 0, "", true, false, true, 2, -1, 60},
        RouteCase{"pageTakesNoScansTakesBackABarcodeThatStopsAndReturnsLate", "7090020000886", false, false, false,
                  false, "100", 0, "", true, true, true, 2, 400, 60},
        // A field there that asks for scans still gets them whole.
        RouteCase{"pageTakesNoScansButTheFieldAsks", "SO-12345678", true, false, false, false, "100SO-12345678", 1, "",
                  false, false, true},
        // A view that must not be submitted by a scan (the PIN confirmation) is shown: nothing of the
        // scan reaches its field.
        RouteCase{"plainFieldInIgnoreViewRefuses", "SO-12345678", false, true, false, false, "100", 0, "", true, true},
        // Shorter than any barcode, in a field that did not ask, at a person's pace: a person typing fast.
        RouteCase{"shortBurstInPlainFieldIsTyping", "SO-1234", false, false, true, true, "100SO-1234", 1, "", false,
                  false, false, 40, 40},
        RouteCase{"twoDigitsTypedFastAreTyping", "57", false, false, false, false, "10057", 1, "", false, false, false,
                  10, 10},
        // A short serial number at a scanner's speed with the scanner's Return is a scan whatever its
        // length: refused by a field that did not ask (receiving's quantity), nothing of it typed.
        RouteCase{"shortSerialInPlainFieldRefuses", "TM5-7201", false, false, false, false, "100", 0, "", true, true},
        RouteCase{"fourDigitsInPlainFieldRefuses", "7201", false, false, false, false, "100", 0, "", true, true},
        RouteCase{"shortSerialInPlainFieldItsReturnAfterASecondIsTyping", "TM5-7201", false, false, false, false,
                  "100TM5-7201", 1, "", false, false, false, 2, 1000},
        // Without a Return a short burst cannot be told from a program typing: typed once the wait is over.
        RouteCase{"shortSerialInPlainFieldWithoutItsReturnIsTyping", "TM5-7201", false, false, false, false,
                  "100TM5-7201", 0, "", false, false, false, 2, -1},
        // The sale's field asks: typed whole, its Return after it; the sale around it takes it whole.
        RouteCase{"shortSerialInAskingFieldIsTypedAndSubmitted", "TM5-7201", true, false, false, false, "100TM5-7201",
                  1, "", false, false},
        RouteCase{"fourDigitsInAskingFieldWithoutItsReturnIsTyped", "7201", true, false, false, false, "1007201", 0, "",
                  false, false, false, 2, -1},
        RouteCase{"shortSerialPlaceAroundTheAskingFieldTakesIt", "TM5-7201", true, false, true, true, "100", 0,
                  "TM5-7201", false, true},
        RouteCase{"fourDigitsWithoutItsReturnPlaceAroundTheAskingFieldTakesIt", "7201", true, false, true, true, "100",
                  0, "7201", false, false, false, 2, -1},
        // On a page that takes no scans every key is typed, its Return too.
        RouteCase{"shortSerialOnAPageThatTakesNoScansIsTyped", "TM5-7201", false, false, false, false, "100TM5-7201", 1,
                  "", false, false, true},
        RouteCase{"fourDigitsWithoutItsReturnOnAPageThatTakesNoScansAreTyped", "7201", false, false, false, false,
                  "1007201", 0, "", false, false, true, 2, -1},
        // A field that asks gets it typed, with its Return, unless a view swallows the Return.
        RouteCase{"askingFieldIsTypedAndSubmitted", "SO-1234", true, false, false, false, "100SO-1234", 1, "", false,
                  false},
        RouteCase{"askingFieldInIgnoreViewIsNotSubmitted", "SO-1234", true, true, false, false, "100SO-1234", 0, "",
                  false, true},
        // The screen the field is on takes it whole; the field keeps what it held.
        RouteCase{"placeAroundTakesIt", "SO-12345678", false, false, true, true, "100", 0, "SO-12345678", false, true},
        RouteCase{"placeAroundBeforeTheAskingField", "SO-1234", true, false, true, true, "100", 0, "SO-1234", false,
                  true},
        // A place that declines leaves it to the field, if the field asks for scans.
        RouteCase{"placeDeclinesAskingFieldTypes", "SO-1234", true, false, true, false, "100SO-1234", 1, "", false,
                  false},
        RouteCase{"placeDeclinesPlainFieldRefuses", "SO-12345678", false, false, true, false, "100", 0, "", true,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// A scan without its Return on a page that takes no scans (the sign-in), then more keys: a
// person's key after it, or the rest of the scan after its one stop.
struct KeysAfterScanCase {
    const char* name;
    QString after;      // the keys after the scan "709002000088"
    int stopMs;         // before the first of them
    int gapMs;          // between the others
    int returnMs;       // a Return after the last, this long; -1: none
    QString fieldAfter; // it held "100"
    int submissions;
    QString told; // the code told as not used
};

class KeysAfterScanCases : public ScanDetectorTest, public ::testing::WithParamInterface<KeysAfterScanCase> {};

// A person's key after a scanner's run stays typed, its Return too; keys that go on at a
// scanner's speed after the stop are the same scan.
TEST_P(KeysAfterScanCases, APersonsKeyAfterAScanStaysTyped)
{
    const KeysAfterScanCase& c = GetParam();
    ScopedVirtualClock clock;
    SearchWindow w;
    ScanDetector::setTakesNoScans(w.field->parentWidget());
    w.field->setText(QStringLiteral("100"));
    quint64 t = 1000;
    auto key = [&](QChar ch, int gapMs) {
        clock->advance(gapMs);
        t += quint64(gapMs);
        const Qt::Key k = Qt::Key(ch.toUpper().unicode());
        test::keyDown(k, {}, t, false, QString(ch));
        test::keyUp(k, {}, t + 1);
    };
    for (const QChar ch : QStringLiteral("709002000088"))
        key(ch, 2);
    for (qsizetype i = 0; i < c.after.size(); ++i)
        key(c.after.at(i), i == 0 ? c.stopMs : c.gapMs);
    if (c.returnMs >= 0) {
        clock->advance(c.returnMs);
        t += quint64(c.returnMs);
        test::tap(Qt::Key_Return, {}, t);
    }
    clock->advance(ScanDetector::kScannerBurstWaitMs + ScanDetector::kHoldSlackMs);
    test::pumpEvents();
    EXPECT_EQ(w.field->text(), c.fieldAfter);
    EXPECT_EQ(w.submissions, c.submissions);
    EXPECT_EQ(refusals, QList<QStringList>{{c.told}});
}

INSTANTIATE_TEST_SUITE_P(
    KeysAfterScan, KeysAfterScanCases,
    ::testing::Values(KeysAfterScanCase{"aKeyAfter40Ms", QStringLiteral("5"), 40, 0, -1, QStringLiteral("1005"), 0,
                                        QStringLiteral("709002000088")},
                      KeysAfterScanCase{"aKeyAfter300Ms", QStringLiteral("5"), 300, 0, -1, QStringLiteral("1005"), 0,
                                        QStringLiteral("709002000088")},
                      KeysAfterScanCase{"aKeyAfter600Ms", QStringLiteral("5"), 600, 0, -1, QStringLiteral("1005"), 0,
                                        QStringLiteral("709002000088")},
                      KeysAfterScanCase{"twoKeysAtAPersonsPace", QStringLiteral("56"), 100, 60, -1,
                                        QStringLiteral("10056"), 0, QStringLiteral("709002000088")},
                      KeysAfterScanCase{"aKeyAndItsReturn", QStringLiteral("5"), 100, 0, 80, QStringLiteral("1005"), 1,
                                        QStringLiteral("709002000088")},
                      // The scanner's own stop: its keys or its Return go on at its speed.
                      KeysAfterScanCase{"itsLastKeyAfterAStopThenItsReturn", QStringLiteral("6"), 200, 0, 2,
                                        QStringLiteral("100"), 0, QStringLiteral("7090020000886")},
                      KeysAfterScanCase{"itsKeysGoOnAfterAStop", QStringLiteral("6123"), 200, 2, -1,
                                        QStringLiteral("100"), 0, QStringLiteral("7090020000886123")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanDetectorTest, TypingByHandReachesTheFieldAndItsReturnSubmits)
{
    SearchWindow w;
    w.scan(QStringLiteral("1234"), 5000, 200, 200);
    EXPECT_EQ(w.field->text(), QStringLiteral("1234"));
    EXPECT_EQ(w.submissions, 1);
    EXPECT_TRUE(refusals.isEmpty());
    ASSERT_TRUE(ScanDetector::instance().lastEvaluation());
    EXPECT_FALSE(ScanDetector::instance().lastEvaluation()->detectedAsScan);
    // A letter typed alone is a shortcut where the field does not claim it.
    w.defaultButton->setFocus();
    test::keyDown(Qt::Key_A, {}, 9000, false, QStringLiteral("a"));
    test::keyUp(Qt::Key_A, {}, 9001);
    test::keyDown(Qt::Key_Tab, {}, 9400, false, QStringLiteral("\t"));
    EXPECT_EQ(w.shortcutCalls, 1);
}

// The program busy just past the hold's window (a line being drawn): the timer fires late while
// the rest of the scan waits in the queue. However little it is late, those keys come first and
// the scan stays whole; nothing of its head is typed into the field.
TEST_F(ScanDetectorTest, AHoldTimerMadeLateByABusyProgramLetsTheQueuedKeysFinishTheScan)
{
    for (const int lateMs : {2, 10, 40, 200}) {
        SCOPED_TRACE(lateMs);
        ScopedVirtualClock clock;
        test::ScopedScanDetector fresh;
        SearchWindow w;
        QStringList taken;
        ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                                  taken << s.code;
                                                  return true;
                                              }});
        // Long after the window opened, so the burst's first keys have their plain window.
        clock->advance(2 * ScanBurstTracker::kMaxStallGap.count() / 1000 + 1);
        const QString code = QStringLiteral("7090020000770");
        quint64 at = 5000;
        const auto key = [&](QChar c) {
            const Qt::Key k = Qt::Key(Qt::Key_0 + c.digitValue());
            test::keyDown(k, {}, at, false, QString(c));
            test::keyUp(k, {}, at + 1);
            at += 2;
        };
        key(code.at(0));
        key(code.at(1));
        // The loop was busy: the clock went on without the timer firing, then it fires late.
        clock->setNow(clock->now().addMSecs(lateMs));
        clock->advance(ScanBurstTracker::kMaxCharacterGap.count() / 1000 + ScanDetector::kHoldSlackMs);
        EXPECT_EQ(w.field->text(), QString()) << "the head of the scan is not typed while the rest is queued";
        for (qsizetype i = 2; i < code.size(); ++i)
            key(code.at(i));
        test::tap(Qt::Key_Return, {}, at);
        clock->advance(1000);
        EXPECT_EQ(taken, QStringList{code});
        EXPECT_EQ(w.field->text(), QString());
        EXPECT_EQ(w.submissions, 0);
    }
}

TEST_F(ScanDetectorTest, TheFirstKeyOfAPauseWaitsOnlyUntilTheBurstCannotBecomeAScan)
{
    ScopedVirtualClock clock;
    SearchWindow w;
    scansTakenAround(w);
    test::keyDown(Qt::Key_7, {}, 1000, false, QStringLiteral("7"));
    test::keyUp(Qt::Key_7, {}, 1001);
    EXPECT_EQ(w.field->text(), QString()) << "held while a burst may follow";
    EXPECT_TRUE(ScanDetector::instance().isHoldingKeys());
    clock->advance(ScanBurstTracker::kMaxCharacterGap.count() / 1000 + ScanDetector::kHoldSlackMs - 1);
    EXPECT_EQ(w.field->text(), QString());
    clock->advance(1);
    EXPECT_EQ(w.field->text(), QStringLiteral("7"));
    EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());

    // Four keys typed fast, by a person, wait for the Return's window, then are typing.
    for (int i = 0; i < 4; ++i)
        test::keyDown(Qt::Key(Qt::Key_1 + i), {}, quint64(5000 + i * 40), false, QString::number(i + 1));
    clock->advance(ScanBurstTracker::kMaxEnterGap.count() / 1000 + ScanDetector::kHoldSlackMs - 1);
    EXPECT_EQ(w.field->text(), QStringLiteral("7"));
    clock->advance(1);
    EXPECT_EQ(w.field->text(), QStringLiteral("71234"));

    // Four at a scanner's speed wait for the rest of their code however the screen stalls them; too
    // short for a barcode in a field that did not ask, they are then typing.
    for (int i = 0; i < 4; ++i)
        test::keyDown(Qt::Key(Qt::Key_1 + i), {}, quint64(8000 + i * 3), false, QString::number(i + 1));
    clock->advance(ScanDetector::kScannerBurstWaitMs - 1);
    EXPECT_EQ(w.field->text(), QStringLiteral("71234"));
    clock->advance(1);
    EXPECT_EQ(w.field->text(), QStringLiteral("712341234"));

    // Keys without a time stamp (a program's, not a keyboard's) are never held.
    test::keyDown(Qt::Key_9, {}, 0, false, QStringLiteral("9"));
    EXPECT_EQ(w.field->text(), QStringLiteral("7123412349"));
}

// On a page or dialog that takes no scans (the onboarding, the sign-in) no key is held: each reaches
// its field at once, whatever its pace and whatever else on the window takes scans, and its Return
// goes on.
TEST_F(ScanDetectorTest, OnAPageThatTakesNoScansEveryKeyReachesItsFieldAtOnce)
{
    enum class Declared { page, window };
    struct Case {
        const char* name;
        QString typed;
        int gapMs;
        Declared declared;
        bool saleOnTheWindow; // a screen on the same window that holds scans while covered
        bool scanner = false; // a scanner's burst: taken back at its Return, which submits nothing
    };
    const Case cases[] = {
        {"deviceCodeAt40Ms", QStringLiteral("DEMO1234"), 40, Declared::page, false},
        {"deviceCodeAt30Ms", QStringLiteral("DEMO1234"), 30, Declared::page, false},
        {"userNumberAt60Ms", QStringLiteral("1001"), 60, Declared::page, false},
        {"pinAtAScannersSpeed", QStringLiteral("123456"), 2, Declared::page, false},
        {"aBarcodeAtAScannersSpeed", QStringLiteral("7090020000886"), 2, Declared::page, false, true},
        {"aBarcodeOnADialogThatTakesNoScans", QStringLiteral("7090020000886"), 2, Declared::window, false, true},
        {"aBarcodeWithASaleHoldingScansOnTheWindow", QStringLiteral("7090020000886"), 2, Declared::page, true, true},
        {"aDialogThatTakesNoScans", QStringLiteral("DEMO1234"), 40, Declared::window, false},
        {"aSaleHoldingScansOnTheWindow", QStringLiteral("DEMO1234"), 40, Declared::page, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refusals.clear();
        ScopedVirtualClock clock;
        SearchWindow w;
        ScanDetector::setTakesNoScans(c.declared == Declared::page ? w.field->parentWidget() : &w.window);
        auto* sale = new QWidget(&w.window);
        if (c.saleOnTheWindow) {
            sale->show();
            ScanDetector::instance().addScanPlace(
                sale, ScanPlace{.take = [](const ScanArrival&) { return true; }, .holdsWhileCovered = true});
        }
        quint64 at = 1000;
        QString expected;
        for (const QChar ch : c.typed) {
            clock->advance(c.gapMs);
            at += quint64(c.gapMs);
            const Qt::Key key = Qt::Key(ch.toUpper().unicode());
            test::keyDown(key, {}, at, false, QString(ch));
            test::keyUp(key, {}, at + 1);
            expected += ch;
            EXPECT_EQ(w.field->text(), expected) << "each key at once";
        }
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
        clock->advance(c.gapMs);
        test::tap(Qt::Key_Return, {}, at + quint64(c.gapMs));
        clock->advance(1000);
        EXPECT_EQ(w.shortcutCalls, 0);
        if (c.scanner) {
            EXPECT_EQ(w.field->text(), QString()) << "nothing of the scan stays";
            EXPECT_EQ(w.submissions, 0) << "its Return submits nothing";
            EXPECT_EQ(refusals, QList<QStringList>{{c.typed}});
            continue;
        }
        EXPECT_EQ(w.field->text(), c.typed);
        EXPECT_EQ(w.submissions, 1) << "its Return submits";
        EXPECT_EQ(w.submitted, c.typed);
        EXPECT_TRUE(refusals.isEmpty());
    }
}

// The key log is off unless switched on; on, each key says its time stamp, the gap and where it
// went, never the text (a PIN is typed through the detector).
TEST_F(ScanDetectorTest, TheKeyLogIsOffByDefaultAndNeverHoldsWhatWasTyped)
{
    SearchWindow w;
    scansTakenAround(w);
    auto lines = std::make_shared<QStringList>();
    setNamedLogSink([lines](const QString& name, const QString& message) {
        if (name == QLatin1String("ScanDetector"))
            *lines << message;
    });
    EXPECT_FALSE(lcKeys().isDebugEnabled());
    w.field->setObjectName(QStringLiteral("pinField"));
    w.scan(QStringLiteral("pqxz"), 1000, 200, 200);
    EXPECT_EQ(*lines, QStringList{}) << "nothing logged while the switch is off";

    const_cast<QLoggingCategory&>(lcKeys()).setEnabled(QtDebugMsg, true);
    w.field->clear();
    // A person's fast typing (a scanner's keys come 30 ms apart or closer).
    w.scan(QStringLiteral("pqxz"), 5000, 35, 35);
    const_cast<QLoggingCategory&>(lcKeys()).setEnabled(QtDebugMsg, false);
    setNamedLogSink({});
    const QStringList keys = lines->filter(QStringLiteral(" t="));
    ASSERT_EQ(keys.size(), 5) << lines->join(u'\n').toStdString();
    EXPECT_TRUE(keys.at(0).startsWith(QStringLiteral("letter t=5000 "))) << keys.at(0).toStdString();
    EXPECT_TRUE(keys.at(1).contains(QStringLiteral(" gap=35 "))) << keys.at(1).toStdString();
    EXPECT_TRUE(keys.at(1).contains(QStringLiteral("to=QLineEdit#pinField"))) << keys.at(1).toStdString();
    EXPECT_TRUE(keys.at(4).startsWith(QStringLiteral("Return "))) << keys.at(4).toStdString();
    for (const QString& line : *lines)
        EXPECT_FALSE(line.contains(QStringLiteral("pqxz")) || line.contains(QStringLiteral("xz")))
            << line.toStdString();
    EXPECT_EQ(w.field->text(), QStringLiteral("pqxz"));
}

TEST_F(ScanDetectorTest, KeysThatEndABurstFollowTheTypingTheyEnd)
{
    SearchWindow w;
    auto* second = new QLineEdit(w.field->parentWidget());
    second->show();
    // Typed fast, then Tab: the two letters land in the first field before Tab moves on.
    test::keyDown(Qt::Key_B, {}, 1000, false, QStringLiteral("b"));
    test::keyDown(Qt::Key_C, {}, 1010, false, QStringLiteral("c"));
    test::keyDown(Qt::Key_Tab, {}, 1020, false, QStringLiteral("\t"));
    EXPECT_EQ(w.field->text(), QStringLiteral("bc"));
    EXPECT_FALSE(w.field->hasFocus());
    // Backspace after a fast pair deletes the second of them.
    w.field->setFocus();
    w.field->end(false);
    test::keyDown(Qt::Key_D, {}, 2000, false, QStringLiteral("d"));
    test::keyDown(Qt::Key_E, {}, 2010, false, QStringLiteral("e"));
    test::keyDown(Qt::Key_Backspace, {}, 2020, false, QString());
    EXPECT_EQ(w.field->text(), QStringLiteral("bcd"));
}

TEST_F(ScanDetectorTest, AFastPinIsTypingWhereAScanMustBeAsLongAsTheShortestBarcode)
{
    SearchWindow w;
    scansTakenAround(w);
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
    EXPECT_EQ(refusals, (QList<QStringList>{{QStringLiteral("70900200")}, {QStringLiteral("7090020000770")}}));
}

TEST_F(ScanDetectorTest, AScansReturnPressesNoButtonAndAFocusMovedMidBurstDoesNotSplitIt)
{
    SearchWindow w;
    scansTakenAround(w);
    int clicks = 0;
    auto* tab = new QPushButton(QStringLiteral("Sale"), w.field->parentWidget());
    QObject::connect(tab, &QPushButton::clicked, [&clicks] { ++clicks; });
    tab->show();
    tab->setFocus();
    ASSERT_TRUE(tab->hasFocus());
    w.scan(QStringLiteral("7090020000770"), 1000, 2, 2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(refusals, (QList<QStringList>{{QStringLiteral("7090020000770")}}));
    // Return typed by hand still presses it.
    test::tap(Qt::Key_Return, {}, 9000);
    EXPECT_EQ(clicks, 1);

    // A burst begun in the screen that takes scans goes there whole, though the focus moved to the
    // button before its Return: the button is not pressed and nothing is typed.
    QStringList taken;
    ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                              taken << s.code;
                                              return true;
                                          }});
    w.field->setFocus();
    quint64 at = 20000;
    for (int i = 1; i <= 8; ++i) {
        if (i == 3)
            tab->setFocus();
        test::keyDown(Qt::Key(Qt::Key_0 + i), {}, at += 2, false, QString::number(i));
    }
    test::tap(Qt::Key_Return, {}, at + 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_EQ(taken, QStringList{QStringLiteral("12345678")});
}

TEST_F(ScanDetectorTest, ScansForACoveredPlaceWaitInOrderAndAreToldOnceWhenItGoes)
{
    SearchWindow w;
    bool covered = true;
    ScanDetector::setFrontGate([&covered](const QWidget*) { return !covered; });
    QList<std::pair<QString, bool>> taken;
    auto* area = new QWidget(w.field->parentWidget());
    area->show();
    ScanDetector::instance().addScanPlace(area,
                                          ScanPlace{.take =
                                                        [&](const ScanArrival& s) {
                                                            taken.append({s.code, s.held});
                                                            return true;
                                                        },
                                                    .holdsWhileCovered = true});
    w.field->setFocus();
    w.scan(QStringLiteral("11111111"), 1000, 2, 2);
    w.scan(QStringLiteral("22222222"), 2000, 2, 2);
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_EQ(ScanDetector::instance().heldScans(),
              (QStringList{QStringLiteral("11111111"), QStringLiteral("22222222")}));
    EXPECT_EQ(w.field->text(), QString()) << "the field under the dialog got nothing";
    covered = false;
    ScanDetector::instance().frontChanged();
    // One scan made now, before the held ones have come: it follows them.
    w.scan(QStringLiteral("33333333"), 3000, 2, 2);
    test::pumpEvents(5);
    EXPECT_EQ(taken,
              (QList<std::pair<QString, bool>>{{QStringLiteral("11111111"), true},
                                               {QStringLiteral("22222222"), true},
                                               {QStringLiteral("33333333"), true}}));
    EXPECT_TRUE(refusals.isEmpty());

    covered = true;
    w.scan(QStringLiteral("44444444"), 4000, 2, 2);
    w.scan(QStringLiteral("55555555"), 5000, 2, 2);
    delete area;
    test::pumpEvents(5);
    EXPECT_EQ(refusals, (QList<QStringList>{{QStringLiteral("44444444"), QStringLiteral("55555555")}}))
        << "told once, with every code";
    EXPECT_TRUE(ScanDetector::instance().heldScans().isEmpty());
}

// The product search asks for scans, except over a place that waits for them (the sale).
// While the screen that takes scans is on its way (the sale a PIN confirmation opens), scans wait in
// the order they came, those made once it shows but before it is ready too; they go to it once it
// is ready, or are told once, every code in one notice, when it does not come.
TEST_F(ScanDetectorTest, ScansMadeWhileAPlaceIsOnItsWayWaitForItAndAreToldOnceWhenItDoesNotCome)
{
    enum class End { arrives, stops, arrivesWithoutAPlace };
    struct Case {
        const char* name;
        End end;
    };
    for (const Case& c : {Case{"arrives", End::arrives}, Case{"stops", End::stops},
                          Case{"arrivesWithoutAPlace", End::arrivesWithoutAPlace}}) {
        SCOPED_TRACE(c.name);
        test::ScopedScanDetector fresh;
        QList<QStringList> told;
        ScanDetector::instance().setRefusedScanHandler([&told](const QStringList& codes) { told << codes; });
        SearchWindow w;
        bool covered = true;
        ScanDetector::setFrontGate([&covered](const QWidget*) { return !covered; });
        QStringList taken;
        auto coming = std::make_unique<ScanPlaceComing>();
        w.scan(QStringLiteral("11111111"), 1000, 2, 2);
        w.scan(QStringLiteral("22222222"), 2000, 2, 2);
        EXPECT_EQ(ScanDetector::instance().heldScans(),
                  (QStringList{QStringLiteral("11111111"), QStringLiteral("22222222")}));
        EXPECT_EQ(w.field->text(), QString()) << "the field on top got nothing";
        QStringList expectedHeld{QStringLiteral("11111111"), QStringLiteral("22222222")};
        std::unique_ptr<QWidget> area;
        if (c.end != End::arrivesWithoutAPlace) {
            // The place shows, in front, before it is ready: a scan made now waits behind the others.
            area = std::make_unique<QWidget>(&w.window);
            area->show();
            ScanDetector::instance().addScanPlace(area.get(),
                                                  ScanPlace{.take =
                                                                [&taken](const ScanArrival& s) {
                                                                    taken << s.code;
                                                                    return true;
                                                                },
                                                            .holdsWhileCovered = true});
            covered = false;
            ScanDetector::instance().frontChanged();
            w.scan(QStringLiteral("33333333"), 3000, 2, 2);
            expectedHeld << QStringLiteral("33333333");
            EXPECT_TRUE(test::pumpUntil([] { return !ScanDetector::instance().isHoldingKeys(); }));
            EXPECT_EQ(ScanDetector::instance().heldScans(), expectedHeld);
            EXPECT_TRUE(taken.isEmpty()) << "nothing before the place is ready";
        }
        if (c.end == End::stops)
            coming.reset();
        else
            coming->arrived();
        ASSERT_TRUE(test::pumpUntil([] { return ScanDetector::instance().heldScans().isEmpty(); }));
        if (c.end == End::arrives) {
            EXPECT_EQ(taken, expectedHeld) << "in scan order";
            EXPECT_TRUE(told.isEmpty());
        } else {
            EXPECT_TRUE(taken.isEmpty());
            EXPECT_EQ(told, QList<QStringList>{expectedHeld}) << "told once, with every code";
        }
        // Once the opening is over, scans go on as before.
        w.scan(QStringLiteral("44444444"), 4000, 2, 2);
        ASSERT_TRUE(test::pumpUntil([] { return !ScanDetector::instance().isHoldingKeys(); }));
        if (area)
            EXPECT_EQ(taken.value(taken.size() - 1), QStringLiteral("44444444"));
        else
            EXPECT_EQ(told.value(told.size() - 1), QStringList{QStringLiteral("44444444")});
        EXPECT_EQ(w.field->text(), QString());
        ScanDetector::setFrontGate({});
    }
}

TEST_F(ScanDetectorTest, ASearchThatGivesWayTypesAScanOnlyWhileNoCoveredPlaceWaits)
{
    SearchWindow w;
    ScanDetector::takeScansIn(w.field, false);
    w.scan(QStringLiteral("7090020000770"), 1000, 2, 2);
    EXPECT_EQ(w.submitted, QStringLiteral("7090020000770")) << "no place waits: the search takes it";
    w.field->clear();
    auto* sale = new QWidget(w.field->parentWidget());
    sale->show();
    QStringList taken;
    ScanDetector::instance().addScanPlace(sale,
                                          ScanPlace{.take =
                                                        [&](const ScanArrival& s) {
                                                            taken << s.code;
                                                            return true;
                                                        },
                                                    .holdsWhileCovered = true});
    ScanDetector::setFrontGate([sale](const QWidget* widget) { return widget != sale; });
    w.scan(QStringLiteral("7090020000886"), 5000, 2, 2);
    EXPECT_EQ(w.field->text(), QString()) << "over the waiting place the search gets nothing";
    EXPECT_EQ(ScanDetector::instance().heldScans(), QStringList{QStringLiteral("7090020000886")});
    ScanDetector::setFrontGate({});
    ScanDetector::instance().frontChanged();
    test::pumpEvents(5);
    EXPECT_EQ(taken, QStringList{QStringLiteral("7090020000886")});
}

TEST_F(ScanDetectorTest, AClosedIgnoreScanViewWaitingToBeDeletedSwallowsNoReturn)
{
    SearchWindow w;
    ScanDetector::takeScansIn(w.field);
    // A dialog's content: shown, then hidden as its dialog closes, deleted later.
    auto* ignore = new GlobalIgnoreScan(new QWidget, w.field->window());
    ignore->show();
    w.scan(QStringLiteral("4006381333931"), 1000, 9, 9);
    EXPECT_EQ(w.submissions, 0);
    EXPECT_EQ(ScanDetector::instance().lastEvaluation()->toString(),
              QStringLiteral("burstLength=13 gapBeforeEnterMs=9 detectedAsScan=true suppressed=true"));
    ignore->hide();
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 0);
    w.field->clear();
    w.scan(QStringLiteral("4006381333931"), 5000, 9, 9);
    EXPECT_EQ(w.submissions, 1) << "the next scan's Return reaches the field";
    EXPECT_EQ(w.submitted, QStringLiteral("4006381333931"));
    ignore->show();
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 1);
    delete ignore;
    EXPECT_EQ(ScanDetector::instance().suppressorCount(), 0);
}

TEST_F(ScanDetectorTest, KeyRepeatsAreInvisibleToTheDetector)
{
    SearchWindow w;
    scansTakenAround(w);
    test::keyDown(Qt::Key_7, {}, 100, false, QStringLiteral("7"));
    for (int i = 1; i <= 5; ++i)
        test::keyDown(Qt::Key_7, {}, quint64(100 + i * 10), true, QStringLiteral("7"));
    EXPECT_EQ(ScanDetector::instance().tracker().burstLength(), 0);
    EXPECT_EQ(w.field->text(), QStringLiteral("777777")) << "a key held down is typing";
}

// A scanner's doubled digits can reach the program flagged as key repeats (the press right after
// the release); inside a burst at a scanner's pace they are its keys: the scan stays whole.
TEST_F(ScanDetectorTest, AScannersDoubledDigitsFlaggedAsRepeatsStayInTheScan)
{
    SearchWindow w;
    QStringList taken;
    ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                              taken << s.code;
                                              return true;
                                          }});
    const QString code = QStringLiteral("7090020000886");
    quint64 at = 1000;
    for (qsizetype i = 0; i < code.size(); ++i) {
        at += 2;
        const bool repeat = i > 0 && code.at(i) == code.at(i - 1);
        const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
        test::keyDown(key, {}, at, repeat, QString(code.at(i)));
        test::keyUp(key, {}, at + 1);
    }
    test::tap(Qt::Key_Return, {}, at + 2);
    EXPECT_EQ(taken, QStringList{code});
    EXPECT_EQ(w.field->text(), QString()) << "no fragment in the field";
    EXPECT_TRUE(refusals.isEmpty());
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

// A scan whose keys stop a moment, where it starts, when something opens on screen meanwhile or
// at a scanner's speed alone: one scan, or (without either) the keys before the stop are typing.
struct StallCase {
    const char* name;
    int stopAfter;     // keys of the code before the stop
    int stopMs;        // how long the keys stop
    bool frontChanges; // a layer opens while they stop
    bool whole;        // the place takes the whole code
    int returnMs = 2;  // how long after the last key its Return comes
};

class ScanStallCases : public ScanDetectorTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(ScanStallCases, AScanThatStopsWhileSomethingOpensStaysOneScan)
{
    const StallCase& c = GetParam();
    ScopedVirtualClock clock;
    SearchWindow w;
    QStringList taken;
    ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                              taken << s.code;
                                              return true;
                                          }});
    const QString code = QStringLiteral("7090020000886");
    quint64 at = 1000;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (i == c.stopAfter) {
            if (c.frontChanges)
                ScanDetector::instance().frontChanged();
            clock->advance(c.stopMs);
            at += quint64(c.stopMs);
        } else {
            clock->advance(2);
            at += 2;
        }
        const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
        test::keyDown(key, {}, at, false, QString(code.at(i)));
        test::keyUp(key, {}, at + 1);
    }
    clock->advance(c.returnMs);
    test::tap(Qt::Key_Return, {}, at + quint64(c.returnMs));
    clock->advance(1000);
    EXPECT_EQ(w.submissions, 0) << "the scan's Return submits nothing";
    if (c.whole) {
        EXPECT_EQ(taken, QStringList{code});
        EXPECT_EQ(w.field->text(), QString()) << "no fragment in the field";
    } else {
        EXPECT_EQ(w.field->text(), code.left(c.stopAfter)) << "typing before the stop stays where it went";
        EXPECT_EQ(taken, QStringList{code.mid(c.stopAfter)});
    }
    EXPECT_TRUE(refusals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stalls, ScanStallCases,
                         ::testing::Values(StallCase{"afterTheFirstKeyWhileADialogOpens", 1, 300, true, true},
                                           StallCase{"afterTwoKeysWhileADialogOpens", 2, 500, true, true},
                                           StallCase{"midCodeWhileADialogOpens", 7, 400, true, true},
                                           StallCase{"midCodeAtAScannersSpeed", 7, 400, false, true},
                                           StallCase{"afterTheFirstKeyWithNothingOpening", 1, 300, false, false},
                                           StallCase{"afterTwoKeysWithNothingOpening", 2, 300, false, false},
                                           StallCase{"tooLongAfterTwoKeysEvenWhileADialogOpens", 2, 700, true, false},
                                           // Once the keys came at a scanner's speed, no stop ends the scan.
                                           StallCase{"afterFourKeysForSeconds", 4, 2500, false, true},
                                           StallCase{"afterFourKeysForSecondsWhileADialogOpens", 4, 2500, true, true},
                                           StallCase{"itsReturnSecondsLate", 13, 2, false, true, 2500},
                                           StallCase{"midCodeAndItsReturnSecondsLate", 6, 1500, true, true, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A field that asks for scans and goes with its screen while its scan is held: the scan is told as
// not used, nothing is typed elsewhere and nothing reads the field that went.
TEST_F(ScanDetectorTest, AScanWhoseFieldGoesMidBurstIsToldAsNotUsed)
{
    const QString code = QStringLiteral("7090020000886");
    for (const int goneAfter : {1, 6, 13}) {
        SCOPED_TRACE(goneAfter);
        ScopedVirtualClock clock;
        refusals.clear();
        SearchWindow w;
        ScanDetector::takeScansIn(w.field);
        quint64 at = 1000;
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (i == goneAfter) {
                delete w.field;
                w.field = nullptr;
            }
            clock->advance(2);
            at += 2;
            const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
            test::keyDown(key, {}, at, false, QString(code.at(i)));
            test::keyUp(key, {}, at + 1);
        }
        if (goneAfter == code.size()) {
            delete w.field;
            w.field = nullptr;
        }
        clock->advance(2);
        test::tap(Qt::Key_Return, {}, at + 2);
        clock->advance(1000);
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
        EXPECT_EQ(refusals, QList<QStringList>{{code}});
        EXPECT_EQ(w.shortcutCalls, 0) << "no key of the scan reached a shortcut or the default button";
    }
}

// A scanner's burst whose keys stop while another field takes the focus (a PIN dialog opening over
// the screen) goes whole to where its first key went, however late its Return or with none at all;
// the field that took the focus receives none of it.
TEST_F(ScanDetectorTest, AScannersBurstGoesWholeToWhereItBeganWhateverTakesTheFocus)
{
    struct Case {
        const char* name;
        int stopAfter; // keys before the focus moves and the keys stop
        int stopMs;
        int returnMs; // after the last key; -1: no Return, the wait runs out
        bool tabEnds; // the scanner ends the code with Tab instead
    };
    const Case cases[] = {
        {"returnRightAfter", 5, 1500, 2, false},         {"returnLate", 5, 1500, 1500, false},
        {"stopBeforeItsReturnOnly", 13, 2, 2500, false}, {"noReturn", 6, 900, -1, false},
        {"tabAfterTheCode", 4, 1200, 2, true},
    };
    const QString code = QStringLiteral("7090020000886");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        SearchWindow w;
        auto* pin = new QLineEdit(&w.window);
        w.window.layout()->addWidget(pin);
        pin->show();
        int pinSubmits = 0;
        QObject::connect(pin, &QLineEdit::returnPressed, [&] { ++pinSubmits; });
        QStringList taken;
        ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                                  taken << s.code;
                                                  return true;
                                              }});
        quint64 at = 1000;
        for (qsizetype i = 0; i < code.size(); ++i) {
            const int gap = i == c.stopAfter ? c.stopMs : 2;
            if (i == c.stopAfter)
                pin->setFocus();
            clock->advance(gap);
            at += quint64(gap);
            const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
            test::keyDown(key, {}, at, false, QString(code.at(i)));
            test::keyUp(key, {}, at + 1);
        }
        if (c.tabEnds) {
            clock->advance(2);
            test::tap(Qt::Key_Tab, {}, at + 2);
        } else if (c.returnMs >= 0) {
            clock->advance(c.returnMs);
            test::tap(Qt::Key_Return, {}, at + quint64(c.returnMs));
        } else {
            clock->advance(ScanDetector::kScannerBurstWaitMs - 1);
            EXPECT_TRUE(taken.isEmpty()) << "it waits for its Return";
            clock->advance(1);
            EXPECT_EQ(taken, QStringList{code});
            // Its Return, late, belongs to it; a Return after the wait is the field's.
            clock->advance(ScanDetector::kScannerBurstWaitMs - 10);
            test::tap(Qt::Key_Return, {}, at + quint64(2 * ScanDetector::kScannerBurstWaitMs));
            EXPECT_EQ(pinSubmits, 0);
            clock->advance(ScanDetector::kScannerBurstWaitMs + 1);
            test::tap(Qt::Key_Return, {}, at + quint64(3 * ScanDetector::kScannerBurstWaitMs + 10));
            EXPECT_EQ(pinSubmits, 1) << "a person's Return later on is typing";
            pinSubmits = 0;
        }
        clock->advance(1000);
        EXPECT_EQ(taken, QStringList{code});
        EXPECT_EQ(pin->text(), QString()) << "no key of the scan in the field that took the focus";
        EXPECT_EQ(w.field->text(), QString());
        EXPECT_EQ(pinSubmits, 0) << "its Return submitted nothing";
        EXPECT_TRUE(refusals.isEmpty());
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
    }
}

// A field that asks for scans (the GTIN check, a serial number, a search box) and a dialog that
// opens over it while a scan comes: the scan goes whole to the field it began in, with its
// Return, and nothing of it reaches the dialog's field.
TEST_F(ScanDetectorTest, AScanIntoAnAskingFieldStaysWholeWhenADialogOpensOverItMidBurst)
{
    const int opensAfter[] = {1, 5, 12, 13};
    const QString code = QStringLiteral("7090020000886");
    for (const int after : opensAfter) {
        SCOPED_TRACE(after);
        ScopedVirtualClock clock;
        SearchWindow w;
        ScanDetector::takeScansIn(w.field);
        QWidget dialog(&w.window, Qt::Dialog);
        auto* dialogField = new QLineEdit(&dialog);
        int dialogSubmits = 0;
        QObject::connect(dialogField, &QLineEdit::returnPressed, [&] { ++dialogSubmits; });
        // The dialog is the top layer once shown: the field under it is not in front.
        ScanDetector::setFrontGate([&](const QWidget* widget) {
            return !dialog.isVisible() || widget == &dialog || dialog.isAncestorOf(widget);
        });
        quint64 at = 1000;
        for (qsizetype i = 0; i <= code.size(); ++i) {
            if (i == after) {
                dialog.show();
                dialogField->setFocus();
                ScanDetector::instance().frontChanged();
            }
            clock->advance(2);
            at += 2;
            if (i == code.size()) {
                test::tap(Qt::Key_Return, {}, at);
                break;
            }
            const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
            test::keyDown(key, {}, at, false, QString(code.at(i)));
            test::keyUp(key, {}, at + 1);
        }
        clock->advance(ScanDetector::kScannerBurstWaitMs + 1000);
        test::pumpEvents();
        EXPECT_EQ(w.field->text(), code) << "the code whole in the field it began in";
        EXPECT_EQ(w.submissions, 1) << "its Return after it";
        EXPECT_EQ(dialogField->text(), QString());
        EXPECT_EQ(dialogSubmits, 0);
        EXPECT_TRUE(refusals.isEmpty());
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
        ScanDetector::setFrontGate({});
        refusals.clear();
    }
}

// Scans that come back to back while a layer is drawn each stop a moment: every one of them stays
// whole, not only the first.
TEST_F(ScanDetectorTest, EveryScanBegunJustAfterALayerChangedMayStopOnce)
{
    ScopedVirtualClock clock;
    SearchWindow w;
    QStringList taken;
    ScanDetector::instance().addScanPlace(w.field->parentWidget(), ScanPlace{.take = [&](const ScanArrival& s) {
                                              taken << s.code;
                                              return true;
                                          }});
    const QStringList codes{QStringLiteral("7090020000886"), QStringLiteral("7090020000770"),
                            QStringLiteral("7090020000220")};
    const int stopAfter[] = {7, 2, 1};
    ScanDetector::instance().frontChanged();
    quint64 at = 1000;
    for (qsizetype s = 0; s < codes.size(); ++s) {
        const QString& code = codes.at(s);
        for (qsizetype i = 0; i < code.size(); ++i) {
            const int gap = i == stopAfter[s] ? 300 : 2;
            clock->advance(gap);
            at += quint64(gap);
            const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
            test::keyDown(key, {}, at, false, QString(code.at(i)));
            test::keyUp(key, {}, at + 1);
        }
        clock->advance(2);
        at += 2;
        test::tap(Qt::Key_Return, {}, at);
        clock->advance(20);
        at += 20;
    }
    clock->advance(1000);
    EXPECT_EQ(taken, codes);
    EXPECT_EQ(w.field->text(), QString()) << "no head of a scan typed into the field";
    EXPECT_TRUE(refusals.isEmpty());
}

// A busy display slows a scanner's keys past a scanner's pace. Begun just after a layer changed,
// or while scans wait for the covered screen, a burst of the scan window's pace is still a
// scanner's: its keys stop, the focus moves into the dialog, and it stays whole. Anywhere else the
// same keys are a person's, typed where they went.
TEST_F(ScanDetectorTest, ABurstSlowedByABusyDisplayStaysWholeWhereScansAreLikely)
{
    enum class Context { layerJustChanged, scansWaiting, nothing };
    for (const Context context : {Context::layerJustChanged, Context::scansWaiting, Context::nothing}) {
        SCOPED_TRACE(int(context));
        ScopedVirtualClock clock;
        test::ScopedScanDetector fresh;
        fresh.detector().setRefusedScanHandler([this](const QStringList& codes) { refusals << codes; });
        SearchWindow w;
        bool covered = context == Context::scansWaiting;
        ScanDetector::setFrontGate([&covered](const QWidget*) { return !covered; });
        auto* pin = new QLineEdit(&w.window);
        w.window.layout()->addWidget(pin);
        pin->show();
        QStringList taken;
        recordScansAround(w, taken);
        quint64 at = 1000;
        if (context == Context::scansWaiting) {
            w.scan(QStringLiteral("7090020000770"), int(at), 2, 2);
            clock->advance(2000);
            at += 2000;
        }
        if (context == Context::layerJustChanged)
            ScanDetector::instance().frontChanged();
        const QString code = QStringLiteral("7090020000886");
        for (qsizetype i = 0; i < code.size(); ++i) {
            const int gap = i == 5 ? 900 : 45;
            if (i == 5)
                pin->setFocus();
            clock->advance(gap);
            at += quint64(gap);
            const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
            test::keyDown(key, {}, at, false, QString(code.at(i)));
            test::keyUp(key, {}, at + 1);
        }
        clock->advance(45);
        test::tap(Qt::Key_Return, {}, at + 45);
        clock->advance(1000);
        covered = false;
        ScanDetector::instance().frontChanged();
        test::pumpEvents(5);
        if (context == Context::nothing) {
            EXPECT_EQ(w.field->text(), code.left(5)) << "a person's keys stay where they went";
            EXPECT_EQ(taken, QStringList{code.mid(5)});
        } else {
            EXPECT_EQ(taken.last(), code);
            EXPECT_EQ(w.field->text(), QString());
            EXPECT_EQ(pin->text(), QString()) << "no key of the scan in the dialog's field";
        }
        EXPECT_TRUE(refusals.isEmpty());
        ScanDetector::setFrontGate({});
    }
}

// While scans wait for the covered screen, a loaded machine may hand a scanner's keys on at a
// person's pace: what goes into the dialog's text field is judged at its Return, so a scan's length
// goes to the screen that waits, and a PIN typed by hand is typed and confirmed as ever.
TEST_F(ScanDetectorTest, WhileScansWaitAFieldThatDidNotAskTakesNoScanAtAPersonsPace)
{
    ScopedVirtualClock clock;
    SearchWindow w;
    bool covered = true;
    ScanDetector::setFrontGate([&covered](const QWidget* widget) { return !covered || widget->isWindow(); });
    auto* pin = new QLineEdit(&w.window);
    w.window.layout()->addWidget(pin);
    pin->show();
    ScanDetector::setShortestScanIn(pin, 8);
    int pinSubmits = 0;
    QString submitted;
    QObject::connect(pin, &QLineEdit::returnPressed, [&] {
        ++pinSubmits;
        submitted = pin->text();
    });
    QStringList taken;
    recordScansAround(w, taken);
    w.scan(QStringLiteral("7090020000770"), 1000, 2, 2);
    ASSERT_EQ(ScanDetector::instance().heldScans().size(), 1);
    pin->setFocus();
    quint64 at = 3000;
    auto typeAt = [&](const QString& text, int gapMs) {
        for (const QChar c : text) {
            clock->advance(gapMs);
            at += quint64(gapMs);
            const Qt::Key key = Qt::Key(Qt::Key_0 + c.digitValue());
            test::keyDown(key, {}, at, false, QString(c));
            test::keyUp(key, {}, at + 1);
        }
        clock->advance(gapMs);
        at += quint64(gapMs);
        test::tap(Qt::Key_Return, {}, at);
    };
    typeAt(QStringLiteral("7090020000886"), 150);
    EXPECT_EQ(pin->text(), QString()) << "no key of the scan in the PIN";
    EXPECT_EQ(pinSubmits, 0);
    EXPECT_EQ(ScanDetector::instance().heldScans(),
              (QStringList{QStringLiteral("7090020000770"), QStringLiteral("7090020000886")}));
    clock->advance(2000);
    at += 2000;
    typeAt(QStringLiteral("1234"), 200);
    EXPECT_EQ(pinSubmits, 1);
    EXPECT_EQ(submitted, QStringLiteral("1234"));
    covered = false;
    ScanDetector::instance().frontChanged();
    test::pumpEvents(5);
    EXPECT_EQ(taken, (QStringList{QStringLiteral("7090020000770"), QStringLiteral("7090020000886")}));
    EXPECT_TRUE(refusals.isEmpty());
}

// Without its Return only a scanner's own speed makes a scan: a word typed fast by a person, just
// after a layer changed or while a scan waits for the covered sale, is typed into the field whatever
// the field, and nothing is told as not found.
struct ReturnlessBurstCase {
    const char* name;
    const char* before; // "layer": a layer changed just before; "waiting": a scan waits; "": neither
    bool fieldAsks;
    int gapMs;
    bool scan; // the burst is a scan (the place takes it), not typing
};

class ReturnlessBurstCases : public ScanDetectorTest, public ::testing::WithParamInterface<ReturnlessBurstCase> {};

TEST_P(ReturnlessBurstCases, APersonsFastWordWithoutItsReturnIsTypedAndAScannersIsAScan)
{
    const ReturnlessBurstCase& c = GetParam();
    const QString before = QString::fromLatin1(c.before);
    ScopedVirtualClock clock;
    SearchWindow w;
    bool covered = false;
    ScanDetector::setFrontGate([&covered](const QWidget* widget) { return !covered || widget->isWindow(); });
    if (c.fieldAsks)
        ScanDetector::takeScansIn(w.field);
    QStringList taken;
    recordScansAround(w, taken);
    QStringList waiting;
    if (before == QLatin1String("waiting")) {
        covered = true;
        w.scan(QStringLiteral("7090020000770"), 1000, 2, 2);
        waiting = ScanDetector::instance().heldScans();
        ASSERT_EQ(waiting, QStringList{QStringLiteral("7090020000770")});
        clock->advance(2000);
    }
    if (before == QLatin1String("layer"))
        ScanDetector::instance().frontChanged();
    const QString word = QStringLiteral("sykkelhjelm");
    w.scan(word, 4000, c.gapMs, -1);
    clock->advance(ScanDetector::kScannerBurstWaitMs + ScanDetector::kHoldSlackMs);
    test::pumpEvents(3);
    EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
    EXPECT_EQ(ScanDetector::instance().heldScans(), c.scan && covered ? waiting + QStringList{word} : waiting);
    if (covered) {
        covered = false;
        ScanDetector::instance().frontChanged();
        test::pumpEvents(5);
    }
    const QStringList scans = c.scan ? waiting + QStringList{word} : waiting;
    EXPECT_EQ(taken, scans);
    EXPECT_EQ(w.field->text(), c.scan ? QString() : word) << "a person's keys reach the field they were typed in";
    EXPECT_TRUE(refusals.isEmpty());
    EXPECT_EQ(w.submissions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, ReturnlessBurstCases,
    ::testing::Values(ReturnlessBurstCase{"afterALayerAt40MsInAnAskingField", "layer", true, 40, false},
                      ReturnlessBurstCase{"afterALayerAt60MsInAnAskingField", "layer", true, 60, false},
                      ReturnlessBurstCase{"afterALayerAt80MsInAPlainField", "layer", false, 80, false},
                      ReturnlessBurstCase{"whileAScanWaitsAt40MsInAnAskingField", "waiting", true, 40, false},
                      ReturnlessBurstCase{"whileAScanWaitsAt70MsInAPlainField", "waiting", false, 70, false},
                      ReturnlessBurstCase{"plainAt40MsInAnAskingField", "", true, 40, false},
                      ReturnlessBurstCase{"afterALayerAtAScannersSpeed", "layer", true, 5, true},
                      ReturnlessBurstCase{"whileAScanWaitsAtAScannersSpeed", "waiting", true, 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys held while their burst was undecided and let go by the key that decides it close the field's
// dialog (its text complete, it confirms itself): the deciding key goes where the focus went, as it
// would have without the hold, and a scan's Return goes with its scan, never into the field under it.
TEST_F(ScanDetectorTest, TheKeyAfterHeldKeysThatCloseTheirDialogGoesWhereTheFocusWent)
{
    struct Case {
        const char* name;
        QString keys;
        int gapMs;
        bool fieldAsks;   // the dialog's field asks for scans
        int belowSubmits; // Returns that reached the field under the dialog
    };
    const Case cases[] = {
        {"typedTwoDigitChoice", QStringLiteral("12"), 40, false, 1},
        {"typedFastChoice", QStringLiteral("12"), 2, false, 1},
        {"scanCompletesTheCode", QStringLiteral("7090020000886"), 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        SearchWindow w;
        scansTakenAround(w);
        auto* dialog = new QWidget(&w.window);
        auto* dialogField = new QLineEdit(dialog);
        w.window.layout()->addWidget(dialog);
        dialog->show();
        if (c.fieldAsks)
            ScanDetector::takeScansIn(dialogField);
        int dialogSubmits = 0;
        QObject::connect(dialogField, &QLineEdit::returnPressed, [&] { ++dialogSubmits; });
        // Confirms itself once its text is complete, and the focus goes back under it.
        QObject::connect(dialogField, &QLineEdit::textChanged, [&, length = c.keys.size()](const QString& text) {
            if (text.size() == length) {
                dialog->hide();
                w.field->setFocus();
            }
        });
        dialogField->setFocus();
        ASSERT_TRUE(dialogField->hasFocus());
        quint64 at = 100000 * quint64(&c - cases + 1);
        for (const QChar ch : c.keys) {
            clock->advance(c.gapMs);
            at += quint64(c.gapMs);
            const Qt::Key key = Qt::Key(Qt::Key_0 + ch.digitValue());
            test::keyDown(key, {}, at, false, QString(ch));
            test::keyUp(key, {}, at + 1);
        }
        clock->advance(c.gapMs);
        test::tap(Qt::Key_Return, {}, at + quint64(c.gapMs));
        clock->advance(1000);
        EXPECT_EQ(dialogField->text(), c.keys);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialogSubmits, 0) << "the Return came after the dialog closed";
        EXPECT_EQ(w.submissions, c.belowSubmits);
        EXPECT_EQ(w.field->text(), QString());
        EXPECT_EQ(w.shortcutCalls, 0);
        EXPECT_TRUE(refusals.isEmpty());
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
    }
}

// On a page that takes no scans (the sign-in): a scanner's burst that stops once early in its code is
// still one scan, taken back; a person's typing at any pace, and a burst split by a stop longer than
// any scanner's, stay typed.
TEST_F(ScanDetectorTest, OnThePageThatTakesNoScansAnEarlyStopDoesNotSplitAScan)
{
    struct Case {
        const char* name;
        QString code;
        int gapMs;
        int stopAfter; // keys before the stop; 0: none
        int stopMs;
        bool takenBack;
    };
    const QString code = QStringLiteral("7090020000886");
    const Case cases[] = {
        {"stop100AfterKey1", code, 2, 1, 100, true},
        {"stop100AfterKey2", code, 2, 2, 100, true},
        {"stop300AfterKey3", code, 2, 3, 300, true},
        {"stop300AfterKey4", code, 2, 4, 300, true},
        {"stop600AfterKey2", code, 2, 2, 600, true},
        {"stop700AfterKey6", code, 2, 6, 700, false},
        {"userCodeAt20Ms", QStringLiteral("1001"), 20, 0, 0, false},
        {"userCodeAt60Ms", QStringLiteral("1001"), 60, 0, 0, false},
        {"pinAt150Ms", QStringLiteral("1234"), 150, 0, 0, false},
        {"userCodeAt60MsWithAStall", QStringLiteral("1001"), 60, 2, 400, false},
        {"longTextAt60Ms", code, 60, 0, 0, false},
        {"longTextAt150MsWithAStall", code, 150, 3, 700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        refusals.clear();
        SearchWindow w;
        ScanDetector::setTakesNoScans(w.field->parentWidget());
        quint64 at = 1000;
        for (qsizetype i = 0; i < c.code.size(); ++i) {
            const int gap = i == 0 ? 0 : (i == c.stopAfter ? c.stopMs : c.gapMs);
            clock->advance(gap);
            at += quint64(gap);
            const Qt::Key key = Qt::Key(Qt::Key_0 + c.code.at(i).digitValue());
            test::keyDown(key, {}, at, false, QString(c.code.at(i)));
            test::keyUp(key, {}, at + 1);
        }
        clock->advance(c.gapMs);
        test::tap(Qt::Key_Return, {}, at + quint64(c.gapMs));
        clock->advance(2000);
        EXPECT_EQ(w.field->text(), c.takenBack ? QString() : c.code);
        EXPECT_EQ(w.submissions, c.takenBack ? 0 : 1);
        EXPECT_EQ(refusals, c.takenBack ? QList<QStringList>{{c.code}} : QList<QStringList>{});
    }
}
