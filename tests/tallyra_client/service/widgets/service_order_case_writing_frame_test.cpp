#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_writing_frame_tests {

// A writing view as the case's dialogs have them: a field, and a close that waits while it writes.
class FakeWritingView : public QWidget {
public:
    FakeWritingView()
    {
        auto* column = new QVBoxLayout(this);
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("fakeWritingField"));
        field->setAccessibleName(QStringLiteral("Tekst"));
        column->addWidget(field);
    }
    // Does nothing while writing, and pops without a value otherwise, so a close of this kind
    // carries no result.
    void requestClose()
    {
        if (!writing && frame)
            frame->pop();
    }
    bool isSaving() const { return writing; }

    // A QPointer turns null when the dialog is deleted, so the checks before pop() also cover a
    // dialog that has already gone.
    QPointer<GlobalDialog> frame;
    QLineEdit* field = nullptr;
    bool writing = false;
    int submits = 0;
};

class ServiceOrderCaseWritingFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves its test early with the dialog still open; closing here ends it
        // while the window still exists.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    // Asks for visibility relative to the window, so a dialog that is closed but not yet deleted
    // does not count. Null means that no dialog is showing.
    GlobalDialog* shown() const
    {
        for (auto* d : window.findChildren<GlobalDialog*>())
            if (d->isVisibleTo(&window))
                return d;
        return nullptr;
    }

public:
    QWidget window;
};

// The view is a plain pointer that owns nothing, and the tests use it only until the dialog is
// ended.
struct Opened {
    FakeWritingView* view = nullptr;
    // Ends the dialog as the view does once it has written.
    std::function<void()> written;
};

// The shared pointers are taken by value, so they live in the coroutine for as long as it waits,
// whatever becomes of the caller. The result is stored before the flag, so a test that sees ended
// as true can read out.
QCoro::Task<void> keepEnd(QCoro::Task<std::optional<QVariant>> task, std::shared_ptr<std::optional<QVariant>> out,
                          std::shared_ptr<bool> ended)
{
    *out = co_await std::move(task);
    *ended = true;
}

// Both frames of the case's writing dialogs: closing waits while the view writes and goes when it
// does not, the field has the focus, and the view's end resolves to what it was popped with.
TEST_F(ServiceOrderCaseWritingFrameTest, ClosingWaitsWhileTheViewWritesAndItsEndIsTheResult)
{
    using Open = std::function<Opened(QWidget*, std::shared_ptr<std::optional<QVariant>>, std::shared_ptr<bool>)>;
    // Both entries have the same signature and return the same struct, which lets one loop put the
    // same demands on either frame.
    const struct {
        const char* name;
        Open open;
    } cases[] = {
        {"the view's own frame",
         [](QWidget* at, std::shared_ptr<std::optional<QVariant>> out, std::shared_ptr<bool> ended) {
             auto* view = new FakeWritingView;
             DialogLayer* layer = serviceOrderCaseWritingFrame(
                 view,
                 {.title = QStringLiteral("Note"), .name = QStringLiteral("FakeWriting"), .initialFocus = view->field});
             spawn(keepEnd(openLayer(at, layer), out, ended), QStringLiteral("test"));
             // The ending function may be called when the view is gone; the guard then makes it do
             // nothing.
             QPointer<FakeWritingView> guard(view);
             return Opened{view, [guard] {
                               if (guard && guard->frame)
                                   guard->frame->pop(QVariant(true));
                           }};
         }},
        {"the shell around a view made after it",
         [](QWidget* at, std::shared_ptr<std::optional<QVariant>> out, std::shared_ptr<bool> ended) {
             auto shell = std::make_shared<ServiceOrderCaseWritingShell>(QStringLiteral("Note"), 560);
             auto* view = new FakeWritingView;
             QPointer<FakeWritingView> guard(view);
             // The shell knows nothing of the view's type, so it is given two functions: one says
             // whether a write is going on, the other submits. Both check the guard first, as the
             // view may be deleted before the shell.
             shell->place(
                 view, [guard] { return guard && guard->isSaving(); },
                 [guard] {
                     if (guard)
                         ++guard->submits;
                 });
             spawn(keepEnd(shell->open(at, view->field), out, ended), QStringLiteral("test"));
             // The ender is called after this lambda has returned, when the local handle to the
             // shell is gone, so it has to work without it.
             return Opened{view, shell->ender(QVariant(true))};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New variables for each case, so the result of the first frame cannot pass for that of
        // the second.
        auto out = std::make_shared<std::optional<QVariant>>();
        auto ended = std::make_shared<bool>(false);
        Opened opened = c.open(&window, out, ended);
        ASSERT_TRUE(pumpUntil([&] { return shown() != nullptr; }));
        pumpEvents(30);
        EXPECT_EQ(QApplication::focusWidget(), opened.view->field);

        // Stays true to the end of the case. Escape and the close button are therefore both
        // refused, while written() still ends the dialog: the view's own end does not pass through
        // the check that holds back the user.
        opened.view->writing = true;
        tap(Qt::Key_Escape);
        pumpEvents(20);
        ASSERT_NE(shown(), nullptr) << "Escape closed it while writing";
        // Tried apart from Escape because the key and the button are separate ways to close, and
        // both must wait.
        QTest::mouseClick(shown()->closeButton(), Qt::LeftButton);
        pumpEvents(20);
        ASSERT_NE(shown(), nullptr) << "the close button closed it while writing";
        EXPECT_FALSE(*ended);

        opened.written();
        ASSERT_TRUE(pumpUntil([&] { return *ended; }));
        ASSERT_TRUE(out->has_value());
        EXPECT_TRUE((*out)->toBool());
        EXPECT_EQ(shown(), nullptr);
    }
}

// Not writing, Escape closes with no result; the shell's Ctrl+Enter reaches the view's submit.
TEST_F(ServiceOrderCaseWritingFrameTest, EscapeClosesWhenNotWritingAndCtrlEnterSubmits)
{
    auto out = std::make_shared<std::optional<QVariant>>();
    auto ended = std::make_shared<bool>(false);
    // Lives on the stack for the whole test, so it is still there when the submit and the close
    // come in.
    ServiceOrderCaseWritingShell shell(QStringLiteral("Note"), 560);
    auto* view = new FakeWritingView;
    QPointer<FakeWritingView> guard(view);
    shell.place(
        view, [guard] { return guard && guard->isSaving(); },
        [guard] {
            if (guard)
                ++guard->submits;
        });
    spawn(keepEnd(shell.open(&window, view->field), out, ended), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return shown() != nullptr; }));
    pumpEvents(30);
    screenshot(&window, QStringLiteral("service_order_case_writing_shell"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    // Exactly one: the key press must reach the submit function once, and not again through
    // another handler.
    EXPECT_EQ(view->submits, 1);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return *ended; }));
    // An empty optional and one that holds an invalid QVariant both count as no result; only a
    // valid value would fail here.
    EXPECT_FALSE(out->has_value() && (*out)->isValid());
}

} // namespace service_order_case_writing_frame_tests
