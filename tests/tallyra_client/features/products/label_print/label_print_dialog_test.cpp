/*
 * Opens the real label print dialog on a shown window and works it with keys and mouse, checking
 * both what is shown and which print requests go out. Opening is a coroutine that ends with the
 * dialog, so the fixture keeps the task and sets a flag when it finishes. Widgets are looked up
 * again through the top dialog on each use, and results are waited for by pumping events, because
 * a change reaches the view only on a later turn of the event loop. The layouts, store printers
 * and device printer must be scripted before the dialog opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "features/printer/future_printer_dropdown.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "label_print_fixture.h"
#include "support/keys.h"
#include "support/print_again_cases.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The tenant in this path has to be the one the context puts on the device, or the scripted answer
// is not found.
const QString kLabelDialogStorePrintersPath = QStringLiteral("/tenants/tenant-s/printers/search");

class LabelPrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key router and an active window are needed before any dialog opens, since the tests
        // send their keys to whatever has the focus.
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed while the window and the client still exist. The events pumped
        // afterwards let the closing and deferred deletes finish before the members go.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    // Opens the dialog over the lines; the device's one label printer fills the form.
    void openWith(QList<LabelPrintProduct> lines)
    {
        context.client->script("GET", kLabelLayoutsPath, 200, labelFixture("labels_two_sizes.json"));
        context.client->script("POST", kLabelDialogStorePrintersPath, 200,
                               fixtureAnswer("printers", "store_printers.json"));
        context.client->script("GET", kLabelPrinterPath, 200, labelFixture("printer_36x20.json"));
        // The task is kept in a member because the dialog outlives this function; the lines are
        // moved in and are not used again here.
        running =
            watch(ProductLabelPrintDialog::open(&window, {context.repositories(), std::move(lines), std::nullopt}));
        // The content field is filled last, after printer and size, so a value there means the
        // whole form is ready. ASSERT_TRUE leaves only this helper, not the test that called it.
        ASSERT_TRUE(pumpUntil([&] {
            return body() && body()->form()->typeField() && body()->form()->typeField()->value();
        })) << "the printer, size and content fill themselves";
    }
    // Wraps the dialog's task to record its end. The flag turns true only when the awaited dialog
    // has finished, however it was closed.
    QCoro::Task<void> watch(QCoro::Task<void> dialog)
    {
        co_await std::move(dialog);
        closed = true;
    }
    // Null while no dialog is open or the top one is of another kind, such as a question above it.
    // Conditions that wait for the dialog test this first.
    ProductLabelPrintBodyWidget* body() const
    {
        auto* top = DialogHost::of(&window)->top();
        return top ? top->findChild<ProductLabelPrintBodyWidget*>() : nullptr;
    }
    // Needs an open dialog, as body() is used unchecked. The waiting tests check the returned row
    // as well before they read from it.
    ProductLabelPrintItemTableRowWidget* row(const char* uid) const
    {
        return body()->rows()->row(QString::fromLatin1(uid));
    }
    // The one shown: a replaced view lingers hidden until it is deleted.
    QWidget* named(const char* name) const
    {
        // No dialog and no visible widget both give null, so a test can wait for null to see that
        // a button has gone.
        auto* top = DialogHost::of(&window)->top();
        if (!top)
            return nullptr;
        for (QWidget* w : top->findChildren<QWidget*>(QLatin1String(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // The cast is unchecked and relies on this object name being given to a GlobalButton only.
    GlobalButton* printAll() const { return static_cast<GlobalButton*>(named("labelPrintAll")); }

    // Members are destroyed from the last to the first: the task goes before the window, and the
    // window before the context whose client and device the dialog uses.
    LabelPrintContext context;
    QWidget window;
    QCoro::Task<void> running;
    bool closed = false;
};

// The count on the print-all button follows the marked rows: 1 + 2 + 2 = 5 labels, then 3 without
// the last row, and with a single marked row the button gives way.
TEST_F(LabelPrintDialogTest, MarkedRowsShowTheirWholeLabelTotalAndAZeroRowCannotPrint)
{
    openWith({labelLine("p-1", 100, "Sykkelhjelm Pro", "HELM-100"),
              labelLine("p-2", 200, "Drikkeflaske 750 ml", "FLASKE-750"),
              labelLine("p-3", 250, "Garmin Edge 540 sykkelcomputer med kart og mye mer tekst", "GE540")});
    const ProductLabelPrintFormWidget* form = body()->form();
    ASSERT_TRUE(form->sizeField()->value());
    EXPECT_EQ(*form->sizeField()->value(), LabelSizeENUM::value_36x20);
    // The button is created once there is something to print, so it is awaited before its text is
    // read.
    ASSERT_TRUE(pumpUntil([&] { return printAll() != nullptr; }));
    EXPECT_EQ(printAll()->text(), "Print labels (5)") << "250 proposes two labels";
    pumpEvents(150);
    test::screenshot(&window, "label_print_dialog_marked_rows");

    // Space on a row unmarks it; its Print is off and the total follows.
    static_cast<GlobalItemsActionDialogActionItemWidget*>(row("p-3")->actionRow())->listItem()->rowButton()->setFocus();
    pumpEvents(20);
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return row("p-3") && !row("p-3")->printButton()->isEnabled(); }));
    ASSERT_TRUE(pumpUntil([&] { return printAll() && printAll()->text() == "Print labels (3)"; }));

    // Typing 0 unmarks the second row: one row left, no print-all button.
    QLineEdit* second = row("p-2")->quantityField()->lineEdit();
    second->setFocus();
    // With the old quantity selected, the typed 0 replaces it instead of being added to it.
    second->selectAll();
    test::typeText("0");
    ASSERT_TRUE(pumpUntil([&] { return row("p-2") && !row("p-2")->printButton()->isEnabled(); }));
    EXPECT_TRUE(pumpUntil([&] { return printAll() == nullptr; }));
    // Adding products stays on offer when the print-all button is gone.
    EXPECT_TRUE(pumpUntil([&] { return named("labelAddProducts") != nullptr; }));
}

// The shortcut works while a quantity field has the focus, prints one request per marked row and
// closes the dialog once all have succeeded.
TEST_F(LabelPrintDialogTest, CtrlEnterPrintsTheMarkedRowsAndTheDialogClosesAfterwards)
{
    openWith({labelLine("p-1", 100), labelLine("p-2", 300)});
    // The first line's quantity has the keys as the dialog opens.
    ASSERT_TRUE(test::holdsTheKeys(row("p-1")->quantityField()->lineEdit()));
    pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(context.printedProducts(), (QStringList{"p-1", "p-2"}));
    // The last request belongs to p-2, whose 300 hundredths are three copies.
    EXPECT_EQ(context.printsSent().last().value("copies").toInt(), 3);
}

// Two separate openings: the first shows that Escape cannot close the dialog in the middle of a
// print, the second that it can once nothing is being sent.
TEST_F(LabelPrintDialogTest, EscapeIsIgnoredWhileTheLabelsAreSentAndCtrlAUnmarksAll)
{
    openWith({labelLine("p-1", 100), labelLine("p-2", 100)});
    // The request waits until the test lets it through.
    context.client->heldPath = labelPrintPath("p-1");
    QTest::mouseClick(row("p-1")->printButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(&window)->isLoading(); }));
    test::tap(Qt::Key_Escape);
    pumpEvents(50);
    EXPECT_FALSE(closed) << "Escape does nothing while the labels are sent";
    // Opening the gate lets the held print go on. The dialog then closes by itself, although p-2
    // was not printed.
    context.client->gate.complete(true);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(context.printedProducts(), QStringList{"p-1"});
    // Back to the starting point, so the second opening neither holds a request nor finds the flag
    // still set from the first.
    context.client->heldPath.clear();
    closed = false;

    openWith({labelLine("p-1", 100), labelLine("p-2", 100)});
    ASSERT_TRUE(test::holdsTheKeys(row("p-1")->quantityField()->lineEdit()));
    // The quantity field has the focus, and a line edit by itself would take Ctrl+A to select its
    // text. Here it must reach the rows, where both are marked and so both get unmarked.
    test::tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(
        pumpUntil([&] { return row("p-1") && !row("p-1")->item().isSelected() && !row("p-2")->item().isSelected(); }));
    EXPECT_TRUE(pumpUntil([&] { return named("labelPrintAll") == nullptr; }));
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
}

// A print whose answer was lost may have printed: each way of printing (a row's Print, the
// print-all button, the keyboard's submit) asks first and prints once more only on the user's
// yes; a refused print is printed again at once.
TEST_F(LabelPrintDialogTest, APrintWhoseAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    // Every way of printing starts from a newly opened dialog. The flag is reset first, as it
    // would still be true from the dialog before.
    const auto opened = [&] {
        closed = false;
        openWith({labelLine("p-1", 100), labelLine("p-2", 100)});
        ASSERT_TRUE(pumpUntil([&] { return printAll() != nullptr; }));
    };
    // The first product's print fails; its answer is what each case is about.
    test::PrintAgainDialog d;
    // The shared walk knows nothing of labels. It gets the window, the client, the path whose
    // answer fails and a few callbacks, which all refer to this fixture.
    d.window = &window;
    d.client = context.client;
    d.path = labelPrintPath("p-1");
    d.posts = [&] { return context.printsSent().size(); };
    // The dialog is at rest when its body is on top again and no loading overlay covers it. While
    // a question lies above, body() gives null and this stays false.
    d.settled = [&] { return body() && !GlobalLoadingOverlayWidget::of(&window)->isLoading(); };
    d.closed = [&] { return closed; };
    d.screenshot = QStringLiteral("label_print_print_again_question");
    const std::vector<test::PrintWay> ways = {
        {"a row's Print", opened, [&] { QTest::mouseClick(row("p-1")->printButton(), Qt::LeftButton); }},
        {"the print-all button", opened, [&] { QTest::mouseClick(printAll(), Qt::LeftButton); }},
        {"the keyboard's submit", opened,
         [&] {
             row("p-1")->quantityField()->lineEdit()->setFocus();
             pumpEvents(20);
             test::tap(Qt::Key_Return, Qt::ControlModifier);
         }},
    };
    d.printedOnceMore = [&](const test::PrintWay& way, qsizetype before) {
        // The way is recognised by its address, so the walk must pass on the elements of this
        // vector and not copies.
        const QStringList all = &way == &ways.front() ? QStringList{"p-1"} : QStringList{"p-1", "p-2"};
        // The list starts with the p-1 that failed, where printing stopped, followed by the
        // repeat. For print-all that gives p-1, p-1, p-2; for a row's own button p-1, p-1.
        EXPECT_EQ(context.printedProducts().mid(before), QStringList{"p-1"} + all) << "printed once more";
    };
    test::walkPrintAgainCases(d, ways);
}

} // namespace
