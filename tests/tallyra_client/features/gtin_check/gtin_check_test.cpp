/*
 * Follows the barcode question from the matching rule up to the dialog. A request goes through the
 * service to the handler shown last, which opens a dialog over the window, and the outcome returns
 * to the awaiting coroutine: true for a match, false for a skip, no value for a dismissal. The
 * matching rule is tried on the cubit alone, the sharing of answers and the choice of handler
 * through the fixture, and the last test opens the dialog without service or handler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "data/models/order/order_item.h"
#include "features/gtin_check/gtin_check_cubit.h"
#include "features/gtin_check/gtin_check_dialog.h"
#include "features/gtin_check/gtin_check_handler.h"
#include "features/gtin_check/gtin_check_service.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Each code becomes an entry of its own, so one line can match several barcodes. The product uid
// is derived from the line's: l1 gives prod-l1.
OrderItem gtinLine(const QString& uid, const QString& name, QStringList gtins)
{
    OrderItem line;
    line.orderItemUid = uid;
    line.productUid = QStringLiteral("prod-") + uid;
    line.name = name;
    for (const QString& g : gtins) {
        ProductGtin pg;
        pg.gtin = g;
        line.gtins.append(pg);
    }
    return line;
}

// Runs one request and keeps its outcome. `done` is needed beside `answer`, because an empty
// answer can mean either that none has come yet or that the dialog was dismissed.
struct GtinProbe {
    bool done = false;
    std::optional<bool> answer;
    // The coroutine writes into this object and refers to the service, so both must outlive it.
    // The line is taken by value and moved on, so the caller's temporary may go.
    QCoro::Task<void> run(GtinCheckService& service, OrderItem line)
    {
        auto asked = service.requestCheck(std::move(line));
        answer = co_await std::move(asked);
        done = true;
    }
};

class GtinCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Handlers are made without being given a service, so it is registered before the first
        // one is shown.
        AppRoot::self().replace<GtinCheckService>(&service);
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // The order matters: open dialogs are closed and the events pumped while the handlers and
        // the service still stand, then the handlers go, and the service is taken out last.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        handlers.clear();
        AppRoot::self().replace<GtinCheckService>(nullptr);
    }
    // The handler shown last becomes the active one. `handlers` owns them in the order they were
    // shown, so the returned pointer is good until its entry is removed.
    GtinCheckHandler* showHandler()
    {
        handlers.push_back(std::make_unique<GtinCheckHandler>(new QWidget, &window));
        handlers.back()->show();
        return handlers.back().get();
    }
    // Null when no dialog is open; the lookups below build on this.
    DialogLayer* top() const { return DialogHost::of(&window)->top(); }
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return top() ? top()->findChild<T*>(name) : nullptr;
    }
    // Gives an empty string without a dialog, so a comparison fails with a readable message
    // instead of reaching through a null pointer.
    QString prompt() const
    {
        return find<QLabel>("gtinCheckPrompt") ? find<QLabel>("gtinCheckPrompt")->text() : QString();
    }
    // Null without an open dialog, so call it only while one is up.
    GlobalTextFieldWidget* barcode() const { return find<GlobalTextFieldWidget>("gtinCheckBarcode"); }

    GtinCheckService service;
    std::vector<std::unique_ptr<GtinCheckHandler>> handlers;
    QWidget window;
};

TEST(GtinCheckMatching, LowerCasedAndUntrimmed)
{
    struct Case {
        const char* code;
        bool matches;
    };
    // Case is ignored on both sides: abc-7040X and ABC-7040x both match the stored ABC-7040X.
    // Nothing is trimmed or padded, so a leading blank or an extra leading 0 makes a different
    // code, and an empty input matches nothing.
    const Case cases[] = {{"7040000123456", true},   {"abc-7040X", true},       {"ABC-7040x", true},     {"", false},
                          {" 7040000123456", false}, {"07040000123456", false}, {"7040000123457", false}};
    for (const Case& c : cases) {
        // A new cubit for each case keeps one outcome from reaching the next.
        const auto cubit = GtinCheckCubit::create(gtinLine("l1", "Helmet", {"7040000123456", "ABC-7040X"}));
        cubit->onCodeChanged(c.code);
        cubit->onConfirmed();
        EXPECT_EQ(cubit->state().checkState.isComplete(), c.matches) << c.code;
        if (!c.matches) {
            EXPECT_EQ(cubit->state().checkState.error, "The barcode does not match this product") << c.code;
        }
        // Runs after a match as well as after a mismatch, so both outcomes must give way to the
        // next change.
        cubit->onCodeChanged(QStringLiteral("x"));
        EXPECT_TRUE(cubit->state().checkState.isIdle()) << "typing clears the outcome";
    }
}

TEST_F(GtinCheckTest, WithoutAHandlerTheCheckCountsAsDismissed)
{
    GtinProbe probe;
    auto running = probe.run(service, gtinLine("l1", "Helmet", {"1"}));
    // No events have been pumped yet, so the answer must already have come within the call to run.
    ASSERT_TRUE(probe.done);
    // Asks whether there is a value. A skip holds the value false and would fail here; a dismissal
    // holds none.
    EXPECT_FALSE(probe.answer);
    EXPECT_EQ(service.waitingCount(), 0);
}

TEST_F(GtinCheckTest, TheSameLineSharesTheAnswerAndAnotherLineWaitsForItsOwnDialog)
{
    showHandler();
    GtinProbe first, again, other;
    // Three requests are made before any events run, two of them for line l1. One typed 111
    // answers both, while l2 gets a dialog of its own afterwards.
    auto a = first.run(service, gtinLine("l1", "Helmet", {"111"}));
    auto b = again.run(service, gtinLine("l1", "Helmet", {"111"}));
    auto c = other.run(service, gtinLine("l2", "Gloves", {"222"}));
    test::pumpEvents(30);
    ASSERT_EQ(layerCount(), 1) << "one dialog at a time";
    EXPECT_EQ(prompt(), "Scan or type the barcode of Helmet");
    test::typeText("111");
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return first.done && again.done; });
    EXPECT_EQ(first.answer, true);
    EXPECT_EQ(again.answer, true) << "the same line shares the answer";
    EXPECT_FALSE(other.done) << "another line is never given the first line's answer";
    test::pumpEvents(30);
    ASSERT_EQ(layerCount(), 1);
    EXPECT_EQ(prompt(), "Scan or type the barcode of Gloves");
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return other.done; });
    EXPECT_FALSE(other.answer);
}

TEST_F(GtinCheckTest, OnlyTheHandlerShownLastAnswers)
{
    GtinCheckHandler* outer = showHandler();
    GtinCheckHandler* inner = showHandler();
    EXPECT_FALSE(service.isActiveHandler(outer));
    EXPECT_TRUE(service.isActiveHandler(inner));
    GtinProbe probe;
    auto a = probe.run(service, gtinLine("l1", "Helmet", {"111"}));
    test::pumpEvents(30);
    EXPECT_EQ(layerCount(), 1) << "one dialog, not one per handler";
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return probe.done; });
    // Destroys the inner handler. Its question was dismissed just above, so none is waiting when
    // the outer one takes over.
    handlers.pop_back();
    EXPECT_TRUE(service.isActiveHandler(outer)) << "the earlier handler answers again";
    GtinProbe next;
    auto b = next.run(service, gtinLine("l2", "Gloves", {"222"}));
    test::pumpEvents(30);
    ASSERT_EQ(layerCount(), 1);
    test::typeText("222");
    // Ctrl with Return confirms just as Return alone does in the test before.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpUntil([&] { return next.done; });
    EXPECT_EQ(next.answer, true);
}

TEST_F(GtinCheckTest, AMismatchSelectsTheCodeAndCtrlXSkipsOnlyOnceTicked)
{
    showHandler();
    GtinProbe probe;
    auto a = probe.run(service, gtinLine("l1", "Trek helmet", {"7040000123456"}));
    test::pumpEvents(30);
    // Confirming an empty field is a mismatch.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(barcode()->shownError(), "The barcode does not match this product");
    // 14 digits against the stored 13: the extra leading 0 is not dropped, so this is a mismatch.
    test::typeText("07040000123456");
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    EXPECT_EQ(barcode()->shownError(), "The barcode does not match this product");
    EXPECT_EQ(barcode()->lineEdit()->selectedText(), "07040000123456") << "the next scan replaces it";
    // The focus has to be in the field as well, or the next scan would not land on the selected
    // code.
    EXPECT_EQ(QApplication::focusWidget(), barcode()->editor());
    test::screenshot(&window, "gtin_check_mismatch");
    // Ctrl+X neither skips nor cuts the code while the box is unticked.
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_FALSE(probe.done);
    EXPECT_EQ(barcode()->text(), "07040000123456");
    auto* skip = find<GlobalButton>("gtinCheckSkip");
    EXPECT_FALSE(skip->isEnabled());
    auto* box = find<GlobalCheckboxWidget>("gtinCheckSkipCheckbox");
    QTest::mouseClick(box->box(), Qt::LeftButton);
    EXPECT_TRUE(box->value());
    EXPECT_TRUE(skip->isEnabled());
    // Puts the focus back in the text field, where Ctrl+X would normally cut. With the box ticked,
    // the skip must win there too.
    barcode()->editor()->setFocus();
    test::pumpEvents(20);
    test::screenshot(&window, "gtin_check_skip_ticked");
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::pumpUntil([&] { return probe.done; });
    // A value that is false, unlike the missing value left by Escape.
    EXPECT_EQ(probe.answer, false) << "skipped";
}

TEST_F(GtinCheckTest, TheDialogAloneAnswersTrueForAMatchingScan)
{
    bool done = false;
    std::optional<bool> answer;
    // Kept in a variable for the whole test: a coroutine lambda reaches its captures through the
    // lambda object, which must live until the coroutine ends.
    auto body = [&]() -> QCoro::Task<void> {
        auto dialog = GtinCheckDialog::open(&window, gtinLine("l9", "Lock", {"ABC123"}));
        answer = co_await std::move(dialog);
        done = true;
    };
    auto running = test::start(body());
    test::pumpEvents(30);
    EXPECT_EQ(QApplication::focusWidget(), barcode()->editor()) << "autofocus";
    // Made-up key times at the even, quick pace of a scanner: the six characters go in at 5000,
    // 5004 and so on to 5020, and Return follows at 5028.
    quint64 t = 5000;
    for (const QChar ch : QStringLiteral("abc123")) {
        // The key code is unknown and the character comes only as text, so the field has to take
        // the code from the text. It is lower case against the stored ABC123.
        test::keyDown(Qt::Key_unknown, {}, t, false, QString(ch));
        test::keyUp(Qt::Key_unknown, {}, t);
        t += 4;
    }
    test::keyDown(Qt::Key_Return, {}, t + 4);
    test::pumpUntil([&] { return done; });
    EXPECT_EQ(answer, true);
}

} // namespace
