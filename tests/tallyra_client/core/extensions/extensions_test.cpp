/*
 * Tests the small helpers for text, lists, dates, focus, delayed work and prices, for the larger
 * part as tables of input and expected result run through one loop. Whatever depends on time runs
 * on a ScopedVirtualClock, which moves only when a test calls advance, so a delay can be checked
 * one millisecond before it ends and again when it does. Work put off to the next turn of the
 * event loop needs processEvents instead. The focus and delay tests also delete widgets and
 * contexts early, and look at pendingTimers and weak pointers to see that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "core/extensions/collection_extensions.h"
#include "core/extensions/date_time_extensions.h"
#include "core/extensions/focus_extensions.h"
#include "core/extensions/number_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/extensions/view_context_extensions.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "core/time/run_later.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

// Reads the literal's bytes as UTF-8, which names such as "Åse" need. The parentheses matter at
// the call: u8("x") calls this function, while u8"x" is a prefixed literal of the language.
QString u8(const char* s) { return QString::fromUtf8(s); }

QStringList sortedAsNames(QStringList names, const char* language)
{
    // The comparison has to be "less than zero" and not "at most zero": std::sort requires that
    // equal names do not order before each other, and its behaviour is undefined otherwise. names
    // was taken by value, so the caller's list keeps its order.
    std::sort(names.begin(), names.end(), [language](const QString& a, const QString& b) {
        return StringX::compareAsName(a, b, QString::fromLatin1(language)) < 0;
    });
    return names;
}

QTimeZone zone_oslo() { return QTimeZone("Europe/Oslo"); }

QString englishAnd(const QString& a, const QString& b) { return a + QStringLiteral(" and ") + b; }

} // namespace

TEST(NameComparison, OrdersByLanguage)
{
    const QStringList names{u8("Åse"),
                            u8("Øystein"),
                            u8("Zelda"),
                            u8("Ærlig"),
                            u8("Ase"),
                            u8("Ärla"),
                            u8("Ölund"),
                            u8("Åsa"),
                            QStringLiteral("anna"),
                            QStringLiteral("12 Bakers")};
    // Norwegian and Danish end the alphabet with æ, ø, å, so Åsa and Åse come last, with Ärla
    // beside Ærlig and Ölund beside Øystein. Swedish and Finnish end with å, ä, ö, which moves Åsa
    // and Åse to just after Zelda. Case does not decide: "anna" stands before "Ase" because n
    // precedes s.
    struct Case {
        const char* language;
        const char* expected;
    } cases[] = {
        {"nb", "12 Bakers,anna,Ase,Zelda,Ärla,Ærlig,Ölund,Øystein,Åsa,Åse"},
        {"nb_NO", "12 Bakers,anna,Ase,Zelda,Ärla,Ærlig,Ölund,Øystein,Åsa,Åse"},
        {"da", "12 Bakers,anna,Ase,Zelda,Ärla,Ærlig,Ölund,Øystein,Åsa,Åse"},
        {"sv", "12 Bakers,anna,Ase,Zelda,Åsa,Åse,Ärla,Ærlig,Ölund,Øystein"},
        {"fi", "12 Bakers,anna,Ase,Zelda,Åsa,Åse,Ärla,Ærlig,Ölund,Øystein"},
        // No language table: the letters fold ("æ" to "ae"), ties go by the texts themselves.
        {"en", "12 Bakers,Ærlig,anna,Ärla,Åsa,Ase,Åse,Ölund,Øystein,Zelda"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortedAsNames(names, c.language).join(QLatin1Char(',')), u8(c.expected)) << c.language;

    EXPECT_GT(StringX::compareAsName(u8("Åse"), u8("Øystein"), QStringLiteral("nb")), 0);
    EXPECT_LT(StringX::compareAsName(u8("Åsa"), u8("Ärla"), QStringLiteral("sv")), 0);
    EXPECT_LT(StringX::compareAsName(u8("Ase"), u8("Åse"), QStringLiteral("en")), 0);
    EXPECT_EQ(StringX::compareAsName(u8("Åse"), u8("Åse"), QStringLiteral("en")), 0);
    // A decomposed accent loses its mark: "é" written as e + U+0301 sorts as "e".
    EXPECT_LT(StringX::compareAsName(QStringLiteral("Re\u0301ne"), QStringLiteral("Rf"), QStringLiteral("en")), 0);
}

TEST(SearchFolding, FoldsAndMatchesWords)
{
    // Folding can lengthen a text: "Ærø" has three letters and "aero" four, so a position in the
    // folded text does not point to the same letter in the original. The row with raw bytes holds
    // one decomposed and one composed é, and both come out as e.
    struct Fold {
        const char* text;
        const char* folded;
    } folds[] = {
        {"Crème Brûlée", "creme brulee"},
        {"Straße", "strasse"},
        {"Ærø", "aero"},
        {"Œuvre Ñandú", "oeuvre nandu"},
        {"Čížek", "cizek"},
        {"e\xcc\x81t\xc3\xa9", "ete"},
        {"ÿ Ž Š", "y z s"},
        {"Łódź", "łodź"}, // only the table's letters fold
    };
    for (const auto& f : folds)
        EXPECT_EQ(StringX::foldedForSearch(u8(f.text)), u8(f.folded)) << f.text;

    // Text and query are both folded, word order is free and part of a word is enough: "ann  BER"
    // finds "Anna Berg". Every query word has to be found, so "creme tart" fails on its second
    // word, while a blank query has no words and matches.
    struct Match {
        const char* text;
        const char* query;
        bool matches;
    } matches[] = {
        {"Ærø", "aero", true},           {"aero", "Ærø", true},          {"Crème Brûlée", "brulee creme", true},
        {"Crème Brûlée", "", true},      {"Crème Brûlée", "   ", true},  {"Crème Brûlée", "creme tart", false},
        {"Anna Berg", "ann  BER", true}, {"Anna Berg", "bergen", false},
    };
    for (const auto& m : matches)
        EXPECT_EQ(StringX::matchesSearchWords(u8(m.text), u8(m.query)), m.matches) << m.text << " / " << m.query;
}

TEST(TextHelpers, SmallConversions)
{
    EXPECT_EQ(StringX::capitalize(QString()), QString());
    // The rest of the word is put in lower case as well, so capitalize is unsuitable for names
    // with inner capitals.
    EXPECT_EQ(StringX::capitalize(u8("øYSTEIN")), u8("Øystein"));
    EXPECT_EQ(StringX::ifEmptyPlaceholder(QStringLiteral("  "), QStringLiteral("-")), QStringLiteral("-"));
    // Blank text counts as empty, but text that is kept comes back with its spaces: the trimming
    // decides and does not change the value.
    EXPECT_EQ(StringX::ifEmptyPlaceholder(QStringLiteral(" a "), QStringLiteral("-")), QStringLiteral(" a "));
    EXPECT_EQ(StringX::appendIf(QStringLiteral("Price"), true, QStringLiteral("incl. VAT")),
              QStringLiteral("Price incl. VAT"));
    EXPECT_EQ(StringX::appendIf(QStringLiteral("Price"), false, QStringLiteral("incl. VAT")), QStringLiteral("Price"));
    EXPECT_EQ(StringX::appendColonIf(QStringLiteral("Name"), true), QStringLiteral("Name:"));
    EXPECT_EQ(StringX::appendColonIf(QStringLiteral("Name"), false), QStringLiteral("Name"));
    EXPECT_EQ(StringX::trimAll(u8(" 12 34\t56\n")), QStringLiteral("123456"));
    EXPECT_EQ(StringX::mapIfNotNullOrEmpty(QStringLiteral(" "), [](const QString& s) { return s.size(); }),
              std::nullopt);
    EXPECT_EQ(StringX::mapIfNotNullOrEmpty(QStringLiteral("ab"), [](const QString& s) { return s.size(); }), 2);

    EXPECT_TRUE(StringNullX::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(StringNullX::isNullOrEmpty(QStringLiteral(" \t")));
    EXPECT_EQ(StringNullX::ifNullOrEmptyPlaceholder(std::nullopt, QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(StringNullX::ifNullOrEmptyPlaceholder(QStringLiteral("x"), QStringLiteral("-")), QStringLiteral("x"));
    EXPECT_EQ(StringNullX::normalized(std::nullopt), QString());
    EXPECT_EQ(StringNullX::normalized(QStringLiteral("  Anna BERG ")), QStringLiteral("anna berg"));
    EXPECT_EQ(StringNullX::mapIfNotNullOrEmpty(std::optional<QString>(), [](const QString& s) { return s; }),
              std::nullopt);
}

TEST(TextHelpers, Numbers)
{
    // The conversions disagree on purpose in some rows. "12,5" gives the double 12.5 but is not
    // numeric, and "12.5" gives the integer 0, not 12. Since toInt answers 0 for unreadable text
    // too, its result cannot tell "abc" from zero. The last row exceeds 2147483647 and so needs 64
    // bits.
    struct Case {
        const char* text;
        qint64 asInt;
        std::optional<double> asDouble;
        bool numeric;
    } cases[] = {
        {"12", 12, 12.0, true},
        {"-7", -7, -7.0, true},
        {" 42 ", 42, 42.0, true},
        {"12,5", 0, 12.5, false},
        {"12.5", 0, 12.5, true},
        {"1e3", 0, 1000.0, true},
        {"", 0, std::nullopt, false},
        {"abc", 0, std::nullopt, false},
        {"1 000", 0, std::nullopt, false},
        {"99999999999", 99999999999, 99999999999.0, true},
    };
    for (const auto& c : cases) {
        const QString text = u8(c.text);
        EXPECT_EQ(StringX::toInt(text), c.asInt) << c.text;
        EXPECT_EQ(StringX::tryToDouble(text), c.asDouble) << c.text;
        EXPECT_EQ(StringX::toDouble(text), c.asDouble.value_or(0.0)) << c.text;
        EXPECT_EQ(StringX::isNumeric(text), c.numeric) << c.text;
    }
}

TEST(TextHelpers, ShapesColoursInitialsAndTimes)
{
    // Only the shape counts: 8, 12 or 13 digits and nothing else. "12345678" passes although an
    // EAN beginning 1234567 would need the check digit 0. The row with a trailing newline must
    // fail, which a pattern ending in a bare $ could let through.
    struct Ean {
        const char* text;
        bool ok;
    } eans[] = {{"12345678", true},     {"123456789012", true},    {"1234567890123", true},
                {"12345678901", false}, {"1234567 8", false},      {"", false},
                {"12345678\n", false},  {"12345678901234", false}, {"123456789", false},
                {"1234567a", false}};
    for (const auto& e : eans)
        EXPECT_EQ(StringX::isEanNumberFormat(u8(e.text)), e.ok) << e.text;

    EXPECT_EQ(StringX::tryToColor(QStringLiteral(" #1a2B3c ")), QColor(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(StringX::tryToColor(QStringLiteral("#1a2B3c"))->alpha(), 255);
    for (const char* bad : {"1a2b3c", "#1a2b3", "#1a2b3c4", "#gg0000", "", "#1a2b3c\n#"})
        EXPECT_EQ(StringX::tryToColor(u8(bad)), std::nullopt) << bad;

    // Initials come from the first and the last word, so "anna maria berg" gives AB and a single
    // word gives one letter. A combining accent stays with its letter, and blank text gives a
    // question mark.
    struct Initials {
        const char* text;
        const char* initials;
    } initials[] = {
        {"anna maria berg", "AB"}, {"   ", "?"}, {"", "?"}, {"élodie", "É"}, {"e\xcc\x81lodie", "E\xcc\x81"},
        {" øystein  åsen ", "ØÅ"}, {"Cher", "C"}};
    for (const auto& i : initials)
        EXPECT_EQ(StringX::getInitials(u8(i.text)), u8(i.initials)) << i.text;

    // Hours run to 23 and minutes to 59, so "24:00" and "12:60" are refused. Missing zeros are
    // accepted, as "7:5" becomes 07:05, and seconds are dropped.
    struct Time {
        const char* text;
        std::optional<TimeOfDay> time;
    } times[] = {{"24:00", std::nullopt},
                 {"7", std::nullopt},
                 {"ab:cd", std::nullopt},
                 {"7:5", TimeOfDay{7, 5}},
                 {"12:30:45", TimeOfDay{12, 30}},
                 {"23:59", TimeOfDay{23, 59}},
                 {"-1:30", std::nullopt},
                 {"12:60", std::nullopt},
                 {":30", std::nullopt}};
    for (const auto& t : times)
        EXPECT_EQ(StringX::tryToTimeOfDay(u8(t.text)), t.time) << t.text;
}

TEST(TextHelpers, JoinedWithAnd)
{
    struct Case {
        QStringList items;
        const char* joined;
    } cases[] = {
        {{}, ""},
        {{QStringLiteral("a")}, "a"},
        {{QStringLiteral("a"), QStringLiteral("b")}, "a and b"},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "a, b and c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringListX::joinedWithAnd(c.items, englishAnd), u8(c.joined));
}

TEST(TextHelpers, RemovesHtmlTags)
{
    // Tags vanish without leaving a space, hence "Linknext". "&amp;lt;" turns into "&lt;" and then
    // into "<", so entities are not decoded in a single pass, and the result may itself hold a
    // "<". The "<" in "a < b" opens no tag and stays.
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>Tom&nbsp;&amp;&nbsp;Jerry</p>", "Tom & Jerry"},
        {"&amp;lt;", "<"},
        {"<a href=\"x\">Link</a><br/>next", "Linknext"},
        {"5 &times; 3 &divide; 2 &plusmn; 1&deg;", "5 × 3 ÷ 2 ± 1°"},
        {"&ldquo;Hi&rdquo; &lsquo;x&rsquo; &hellip; &ndash; &mdash; &euro;5", "\"Hi\" 'x' … - — €5"},
        {"&#39;&apos;&#43;&quot;", "''+\""},
        {"&eacute; &#233; &unknown;", "&eacute; &#233; &unknown;"}, // others stay as they are
        {"a < b", "a < b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlX::removeHtmlTags(u8(c.html)), u8(c.text)) << c.html;
}

TEST(ListHelpers, NullsAndEmpties)
{
    QList<int> list{1};
    ListX::addNonNulls(list, QList<std::optional<int>>{2, std::nullopt, 3});
    EXPECT_EQ(list, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(ListNullX::isNullOrEmpty(std::optional<QList<int>>()));
    EXPECT_TRUE(ListNullX::isNullOrEmpty(std::optional<QList<int>>(QList<int>{})));
    EXPECT_EQ(ListNullX::nullIfEmpty(std::optional<QList<int>>(QList<int>{})), std::nullopt);
    EXPECT_EQ(ListNullX::nullIfEmpty(std::optional<QList<int>>(QList<int>{4})), (QList<int>{4}));
    // The wrapper keeps "set to nothing" apart from "no change given", a difference a bare empty
    // optional cannot express.
    const auto wrapped = ObjectX::toWrapped(std::optional<int>());
    EXPECT_EQ(Wrapped<int>::apply(wrapped, 5), std::nullopt); // set to none, not left unchanged
}

TEST(DateTimeHelpers, UserFacedTimeAndDays)
{
    ScopedLocalTimeZone zone(QTimeZone("Europe/Oslo"));
    const QDateTime t(QDate(2026, 3, 9), QTime(8, 5, 7, 42), Qt::UTC); // 09:05:07.042 in Oslo
    // Designated initializers must follow the order in which UserFacedTimeOptions declares its
    // fields, so includeMilliseconds stands before includeSeconds. The expected texts are in Oslo
    // time, one hour ahead of UTC on this date.
    struct Case {
        UserFacedTimeOptions options;
        const char* text;
    } cases[] = {
        {{}, "09:05"},
        {{.includeSeconds = true}, "09:05:07"},
        {{.includeMilliseconds = true, .includeSeconds = true}, "09:05:07:042"},
        {{.includeDate = true}, "09.03.2026 09:05"},
        {{.excludeTime = true}, ""},
        {{.excludeTime = true, .includeDate = true}, "09.03.2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeX::toUserFacedTime(t, c.options), u8(c.text)) << c.text;
    EXPECT_EQ(DateTimeNullableX::toUserFacedTime(std::nullopt), QString());
    // The nullable variant includes the date by default, whereas the plain one with empty options
    // gives "09:05" alone.
    EXPECT_EQ(DateTimeNullableX::toUserFacedTime(t), QStringLiteral("09.03.2026 09:05"));
    EXPECT_EQ(DateTimeNullableX::toUserFacedTime(t, true), QStringLiteral("09.03.2026"));
    EXPECT_EQ(TimeOfDayX::toTimeString({9, 5}), QStringLiteral("09:05"));

    // Local midnight three calendar days on, across the spring change.
    const QDateTime later = DateTimeX::daysInFuture(QDateTime(QDate(2026, 3, 27), QTime(23, 30), zone_oslo()), 3);
    // Three days after 27 March is 30 March, and its midnight in Oslo is already summer time, two
    // hours ahead: 22:00 UTC on the 29th. With the winter offset it would be 23:00.
    EXPECT_EQ(later, QDateTime(QDate(2026, 3, 29), QTime(22, 0), Qt::UTC));
    EXPECT_EQ(later.timeSpec(), Qt::UTC);

    // 23:30 UTC on the 9th is 00:30 on the 10th in Oslo, so today is the 10th there. 22:00 on the
    // 9th is refused although it falls on the clock's UTC date.
    ScopedVirtualClock vc(QDateTime(QDate(2026, 3, 9), QTime(23, 30), Qt::UTC));
    EXPECT_TRUE(DateTimeX::isToday(QDateTime(QDate(2026, 3, 10), QTime(1, 0), zone_oslo())));
    EXPECT_FALSE(DateTimeX::isToday(QDateTime(QDate(2026, 3, 9), QTime(22, 0), zone_oslo())));
}

TEST(FocusHelpers, RequestsFocusAfterTheDelay)
{
    // Declared before the window and so destroyed after it, which lets widgets with pending timers
    // go while the virtual clock still exists.
    ScopedVirtualClock vc;
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    window.show();
    first->setFocus();
    FocusNodeX::requestFocusDelayed(second);
    // The default delay is 20 ms: nothing happens at 19, and the next millisecond moves the focus.
    vc->advance(19);
    EXPECT_EQ(window.focusWidget(), first);
    vc->advance(1);
    EXPECT_EQ(window.focusWidget(), second);
    EXPECT_EQ(vc->pendingTimers(), 0);

    // A widget gone before the timer fires is left alone.
    auto* third = new QLineEdit(&window);
    FocusNodeX::requestFocusDelayedCallback(third, 50)();
    delete third;
    vc->advance(50);
    EXPECT_EQ(window.focusWidget(), second);
}

TEST(FocusHelpers, AWidgetGoneBeforeTheDelayTakesItsTimerWithIt)
{
    ScopedVirtualClock vc;
    QWidget window;
    auto* field = new QLineEdit(&window);
    FocusNodeX::requestFocusDelayed(field, 50);
    // The timer belongs to the widget: deleting the field takes the count from 1 to 0 without the
    // clock moving.
    EXPECT_EQ(vc->pendingTimers(), 1);
    delete field;
    EXPECT_EQ(vc->pendingTimers(), 0);
}

TEST(FocusHelpers, TheNextTurnGivesTheFocusToWhatIsThereThenAndLeavesAGoneWidgetAlone)
{
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    window.show();
    FocusNodeX::requestFocus(first);
    EXPECT_EQ(window.focusWidget(), first);
    FocusNodeX::requestFocus(nullptr);
    EXPECT_EQ(window.focusWidget(), first);

    struct Case {
        const char* name;
        // Both ways of asking fit this signature, so one loop tests them. In the second the
        // context is the window, which outlives the target; only the QPointer, captured by value,
        // turns null when the target is deleted, where a raw pointer would dangle.
        std::function<void(QLineEdit* target, QObject* context)> request;
    } const cases[] = {
        {"the widget", [](QLineEdit* target, QObject*) { FocusNodeX::requestFocusNextTurn(target); }},
        {"what the target gives then",
         [](QLineEdit* target, QObject* context) {
             QPointer<QLineEdit> guard(target);
             FocusNodeX::requestFocusNextTurn(context, [guard]() -> QWidget* { return guard; });
         }},
    };
    for (const Case& c : cases) {
        FocusNodeX::requestFocus(first);
        c.request(second, &window);
        // Not before the turn ends: what is being built or shown now settles first.
        EXPECT_EQ(window.focusWidget(), first) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(window.focusWidget(), second) << c.name;

        // A widget gone before the turn is left alone.
        FocusNodeX::requestFocus(first);
        auto* gone = new QLineEdit(&window);
        c.request(gone, &window);
        delete gone;
        QCoreApplication::processEvents();
        EXPECT_EQ(window.focusWidget(), first) << c.name;
    }

    // A context gone before the turn runs nothing; a target that gives nothing moves nothing.
    auto* context = new QObject;
    FocusNodeX::requestFocusNextTurn(context, [second]() -> QWidget* { return second; });
    delete context;
    FocusNodeX::requestFocusNextTurn(&window, []() -> QWidget* { return nullptr; });
    // One pass handles both requests. Had either moved or cleared the focus, first would no longer
    // hold it.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), first);
}

TEST(LaterHelpers, RunsOnceAndFreesItselfWhenFiredOrWithItsContext)
{
    ScopedVirtualClock vc;
    // The callback holds a copy of token. Once the test resets its own, watched expires exactly
    // when the callback is destroyed, which shows that it was freed and not merely left unused.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watched = token;
    int runs = 0;

    // Fired: run once, nothing left on the context or the clock.
    QObject context;
    runOnceLater(&context, 30, [token, &runs] { ++runs; });
    token.reset();
    EXPECT_EQ(context.children().size(), 1);
    vc->advance(29);
    EXPECT_EQ(runs, 0);
    vc->advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(context.children().isEmpty());
    EXPECT_EQ(vc->pendingTimers(), 0);
    EXPECT_TRUE(watched.expired());
    vc->advance(100);
    EXPECT_EQ(runs, 1);

    // The context gone first: never run, and the callback freed with it.
    token = std::make_shared<int>(0);
    watched = token;
    auto* shortLived = new QObject;
    runOnceLater(shortLived, 30, [token, &runs] { ++runs; });
    token.reset();
    delete shortLived;
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(vc->pendingTimers(), 0);
    vc->advance(30);
    EXPECT_EQ(runs, 1);

    // A callback that ends its own context.
    auto* closing = new QObject;
    QPointer<QObject> closingGuard(closing);
    // Deleting the context inside the callback also ends whatever the context owns, while the
    // callback is still running. The count goes up before the delete, so no capture is touched
    // afterwards.
    runOnceLater(closing, 10, [closing, &runs] {
        ++runs;
        delete closing;
    });
    vc->advance(10);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(closingGuard);

    // No context, nothing run.
    runOnceLater(nullptr, 10, [&runs] { ++runs; });
    vc->advance(10);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(vc->pendingTimers(), 0);
}

// Waits on delayBoundTo and notes how it ended; the frame holds token until it ends.
QCoro::Task<void> waitBound(QObject* context, int ms, std::shared_ptr<int> token, std::optional<bool>* ended)
{
    auto waiting = delayBoundTo(context, ms);
    const bool elapsed = co_await std::move(waiting);
    *ended = elapsed;
    // Comes after the wait, so an expired token shows that the coroutine got past co_await and was
    // not left hanging.
    token.reset();
}

TEST(LaterHelpers, ABoundDelayEndsWithItsTimeOrWithItsContextAndLeavesNothingBehind)
{
    ScopedVirtualClock vc;
    struct Case {
        const char* name;
        bool contextGoesFirst;
    };
    for (const Case& c : {Case{"time passes", false}, Case{"context goes", true}}) {
        SCOPED_TRACE(c.name);
        auto* context = new QObject;
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> watched = token;
        std::optional<bool> ended;
        auto waiting = waitBound(context, 100, std::move(token), &ended);
        (void)waiting;
        vc->advance(99);
        EXPECT_FALSE(ended.has_value());
        if (c.contextGoesFirst)
            delete context;
        else
            vc->advance(1);
        // A context gone ends the wait in the event loop's next turn, the clock standing still.
        QCoreApplication::processEvents();
        // ASSERT stops here if the wait has not ended; the next line would otherwise read an empty
        // optional.
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(*ended, !c.contextGoesFirst);
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(vc->pendingTimers(), 0);
        if (!c.contextGoesFirst)
            delete context; // no longer watched
    }
    // No context: over at once.
    std::optional<bool> ended;
    auto waiting = waitBound(nullptr, 100, std::make_shared<int>(0), &ended);
    (void)waiting;
    EXPECT_EQ(ended, std::optional<bool>(false));
    EXPECT_EQ(vc->pendingTimers(), 0);
}

namespace {
// A widget of its own type, so that a pointer to it reads as set only while it is one.
class LaterWaitingView : public QWidget {};

// Waits on delayBoundTo(view) and notes whether a pointer to the view still read as set when the
// wait ended.
QCoro::Task<void> waitOnView(LaterWaitingView* view, std::optional<bool>* stillSet)
{
    // Taken while the view is still alive. After the wait only self may be asked about the view,
    // since the raw parameter may dangle by then.
    QPointer<LaterWaitingView> self(view);
    auto waiting = delayBoundTo(view, 100);
    co_await std::move(waiting);
    *stillSet = !self.isNull();
}
} // namespace

// A widget tells it goes before its pointers read null: the wait goes on only once they do, so the
// flow never reaches a half-destroyed view through one.
TEST(LaterHelpers, AFlowWhoseViewWentFindsItsPointersToItNull)
{
    ScopedVirtualClock vc;
    auto* view = new LaterWaitingView;
    std::optional<bool> stillSet;
    auto waiting = waitOnView(view, &stillSet);
    (void)waiting;
    delete view;
    QCoreApplication::processEvents();
    ASSERT_TRUE(stillSet.has_value());
    EXPECT_FALSE(*stillSet);
    EXPECT_EQ(vc->pendingTimers(), 0);
}

TEST(NumberHelpers, ToPrice)
{
    EXPECT_EQ(IntX::toPrice(1250).asIntApiValue(), 1250);    // minor units
    EXPECT_EQ(DoubleX::toPrice(12.5).asIntApiValue(), 1250); // major units
    // 0.1 + 0.2 is slightly more than 0.3 in binary, yet the price has to be exactly 30 minor
    // units.
    EXPECT_EQ(DoubleX::toPrice(0.1 + 0.2).asIntApiValue(), 30);
}

TEST(ViewContextHelpers, ScreenSizeAndActions)
{
    QWidget window;
    window.resize(1280, 960);
    auto* child = new QLineEdit(&window);
    // The size is that of the window around the child, not the child's own. The window need not be
    // shown for that.
    EXPECT_EQ(BuildContextX::screenSize(child), QSize(1280, 960));

    ScopedVirtualClock vc;
    bool done = false;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame.
    // excludeFocusWhile therefore has to keep the action alive while it is suspended, or done
    // would be reached through a destroyed object.
    auto task = BuildContextX::excludeFocusWhile(child, [&done]() -> QCoro::Task<int> {
        co_await appClock().delay(100);
        done = true;
        co_return 7;
    });
    EXPECT_FALSE(done); // it waits for the action
    vc->advance(100);
    EXPECT_EQ(tallyra::test::runTask(std::move(task)), 7);
    EXPECT_TRUE(done);
}
