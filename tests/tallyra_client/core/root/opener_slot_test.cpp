#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "l10n/localization_scope.h"
#include "support/function_slots.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

// What a call of an empty slot leaves: the log lines of the slots' log and the notices shown.
class EmptySlotCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        setNamedLogSink([this](const QString& name, const QString& message) {
            if (name == QStringLiteral("openerSlots"))
                logged << message;
        });
        notice.show = [this](const QString& text) { shown << text; };
    }
    void TearDown() override
    {
        setNamedLogSink({});
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    QStringList logged;
    QStringList shown;
    EmptySlotNotice notice;
    ScopedPart<EmptySlotNotice> givenNotice{&notice};
};

// How often the filled void slot ran.
int voidCalls = 0;

struct Openers {
    OpenerSlot<void(int)> openVoid;
    OpenerSlot<bool(const QString&)> confirm;
    OpenerSlot<std::optional<int>()> choose;
    OpenerSlot<QList<QString>(QString)> pick;
    OpenerSlot<QObject*()> make;
    OpenerSlot<QCoro::Task<std::optional<QString>>(QString)> openForResult;
    OpenerSlot<QCoro::Task<bool>()> ask;
    OpenerSlot<QCoro::Task<void>(int)> run;
    using Builder = std::function<int(int)>;
    OpenerSlot<Builder> build;
};

// Each kind of slot, called while empty, gives what a closed screen gives, writes one log line
// naming this file and shows the notice once; filled, it calls its function and neither logs nor
// shows anything.
struct SlotCase {
    const char* name;
    // Calls the slot and says whether it gave the closed screen's answer.
    std::function<bool(const Openers&)> callGivesClosed;
    // Fills the slot with a function that answers otherwise.
    std::function<void(Openers&)> fill;
};

class EmptySlotCalls : public EmptySlotCall, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(EmptySlotCalls, GiveTheClosedAnswerLogTheCallAndTellTheUserOnce)
{
    Openers openers;
    EXPECT_TRUE(GetParam().callGivesClosed(openers));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("opener_slot_test.cpp"))) << logged[0].toStdString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("This screen is not available.")});

    logged.clear();
    shown.clear();
    GetParam().fill(openers);
    EXPECT_FALSE(GetParam().callGivesClosed(openers));
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EmptySlotCalls,
    ::testing::Values(SlotCase{"Void",
                               [](const Openers& o) {
                                   const int before = voidCalls;
                                   o.openVoid(1);
                                   return voidCalls == before;
                               },
                               [](Openers& o) { o.openVoid = [](int) { ++voidCalls; }; }},
                      SlotCase{"Bool", [](const Openers& o) { return o.confirm(QStringLiteral("x")) == false; },
                               [](Openers& o) { o.confirm = [](const QString&) { return true; }; }},
                      SlotCase{"Optional", [](const Openers& o) { return o.choose() == std::nullopt; },
                               [](Openers& o) { o.choose = [] { return std::optional<int>(3); }; }},
                      SlotCase{"List", [](const Openers& o) { return o.pick(QStringLiteral("a")).isEmpty(); },
                               [](Openers& o) { o.pick = [](QString s) { return QList<QString>{s}; }; }},
                      SlotCase{"Pointer", [](const Openers& o) { return o.make() == nullptr; },
                               [](Openers& o) { o.make = []() -> QObject* { return qApp; }; }},
                      SlotCase{"TaskOfOptional",
                               [](const Openers& o) {
                                   return test::runTask(o.openForResult(QStringLiteral("a"))) == std::nullopt;
                               },
                               [](Openers& o) {
                                   o.openForResult = [](QString s) -> QCoro::Task<std::optional<QString>> {
                                       co_return s;
                                   };
                               }},
                      SlotCase{"TaskOfBool", [](const Openers& o) { return !test::runTask(o.ask()); },
                               [](Openers& o) { o.ask = []() -> QCoro::Task<bool> { co_return true; }; }},
                      SlotCase{"AliasOfAFunction", [](const Openers& o) { return o.build(2) == 0; },
                               [](Openers& o) { o.build = [](int v) { return v * 2; }; }}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(EmptySlotCall, AnEmptyTaskSlotFinishesAndAFilledOneRunsItsTask)
{
    Openers openers;
    test::runTask(openers.run(1));
    EXPECT_EQ(logged.size(), 1);
    int ran = 0;
    openers.run = [&ran](int v) -> QCoro::Task<void> {
        ran = v;
        co_return;
    };
    test::runTask(openers.run(5));
    EXPECT_EQ(ran, 5);
    EXPECT_EQ(logged.size(), 1);
}

TEST_F(EmptySlotCall, TheNoticeSpeaksTheAppsLanguage)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    Openers openers;
    openers.confirm(QStringLiteral("x"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Dette skjermbildet er ikke tilgjengelig.")});
}

TEST_F(EmptySlotCall, WithoutANoticeTheCallIsOnlyLogged)
{
    notice.show = nullptr;
    Openers openers;
    EXPECT_FALSE(openers.confirm(QStringLiteral("x")));
    EXPECT_EQ(logged.size(), 1);
}

TEST(OpenerSlotValue, ReadsAsEmptyOrFilledAndIsClearedByNull)
{
    OpenerSlot<int()> slot;
    EXPECT_FALSE(slot);
    EXPECT_TRUE(slot == nullptr);
    slot = [] { return 7; };
    EXPECT_TRUE(slot);
    EXPECT_EQ(slot(), 7);
    slot = nullptr;
    EXPECT_FALSE(slot);
    EXPECT_EQ(slot(), 0);
}

// A std::function takes only what it can copy: a slot, never copied, cannot be read into one (and
// read as filled while empty); what it holds comes out through function(), empty while it is.
static_assert(!std::is_copy_constructible_v<OpenerSlot<int()>>);
static_assert(!std::is_copy_constructible_v<OpenerSlot<std::function<int(int)>>>);
static_assert(!std::is_copy_assignable_v<OpenerSlot<int()>>);
static_assert(!std::is_copy_constructible_v<Openers>);

TEST(OpenerSlotValue, GivesTheFunctionItHoldsEmptyWhileItIsEmpty)
{
    OpenerSlot<int(int)> slot;
    EXPECT_FALSE(slot.function());
    slot = [](int v) { return v + 1; };
    const std::function<int(int)> held = slot.function();
    ASSERT_TRUE(held);
    EXPECT_EQ(held(1), 2);
    OpenerSlot<int(int)> moved = std::move(slot);
    EXPECT_EQ(moved(2), 3);
}

// A test that gives the root's set with a few slots of its own copies the set: each slot of the
// copy holds what the set's held, an empty one stays empty, and the two go on apart.
TEST(OpenerSetCopy, HoldsWhatTheSetHeldAndGoesOnApart)
{
    Openers openers;
    openers.confirm = [](const QString& text) { return text == QStringLiteral("x"); };
    openers.build = [](int v) { return v * 3; };
    Openers copy = test::copyOfSet(openers);
    EXPECT_TRUE(copy.confirm(QStringLiteral("x")));
    EXPECT_EQ(copy.build(2), 6);
    EXPECT_FALSE(copy.choose);
    EXPECT_FALSE(copy.openVoid);
    openers.confirm = nullptr;
    EXPECT_TRUE(copy.confirm);
    copy.build = nullptr;
    EXPECT_EQ(openers.build(1), 3);
}

} // namespace
