#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "core/money/price.h"
#include "features/payment/payment_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "service/service_orders_page/service_orders_page.h"
#include "shown_in.h"
#include "signed_in_app.h"
#include "support/accessible_tree.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using namespace tallyra;

namespace accessible_tree_e2e {

// The main screens of the program as a screen reader walks them: from the window's interface down,
// every control that takes the keys has a name and a control's role.
class AccessibleTreeEndToEnd : public test::SignedInAppTest {
protected:
    // Joins both lists of offenders into one failure, so a single run names every control to mend
    // on that screen. It expects rather than asserts, so the test goes on to the next screens.
    static void expectEveryControlTold(QWidget& window, const char* screen)
    {
        const QStringList untold = test::untoldControls(&window) + test::namelessControls(&window);
        EXPECT_TRUE(untold.isEmpty()) << screen << ":\n  " << qPrintable(untold.join(QStringLiteral("\n  ")));
    }
    // The texts of the shown static texts under window.
    static QStringList staticTexts(QWidget& window)
    {
        QStringList out;
        for (QAccessibleInterface* iface : test::accessibleOfRole(&window, QAccessible::StaticText))
            out << iface->text(QAccessible::Name);
        return out;
    }
};

TEST_F(AccessibleTreeEndToEnd, SignInSaleAndPaymentAreToldControlByControl)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    // A fatal failure inside a helper returns from that helper alone; the macro is what stops the
    // test here as well.
    ASSERT_NO_FATAL_FAILURE(link(run, QStringLiteral("demo1234")));
    ASSERT_TRUE(test::pumpUntil([&] { return loginPage(run)->view()->body()->keyboardForm() != nullptr; }, 10000));
    test::pumpEvents(100);
    expectEveryControlTold(run.window(), "sign-in");

    test::typeDemoKeys(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    test::typeDemoKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(signedInAt(run));
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    expectEveryControlTold(run.window(), "sale page");
    // The bottom bar's items are buttons named by their text.
    QStringList buttons;
    // The list is matched by whole names: an item called "Salg" counts, one that merely contains
    // the word does not.
    for (QAccessibleInterface* b : test::accessibleOfRole(&run.window(), QAccessible::Button))
        buttons << b->text(QAccessible::Name);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Salg"))) << qPrintable(buttons.join(u'|'));

    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::passSalePinGate(run.window()));
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(view);
    // Keys go to whatever has the focus, so the codes below are typed only once the product search
    // holds it.
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    const QStringList codes = {QStringLiteral("7090020000770"), QStringLiteral("7090020000886")};
    for (const QString& code : codes) {
        // Counted afresh for each code, so the wait is for exactly one more line: 0 to 1, then 1
        // to 2. A code that raised the quantity of an existing line would leave the count as it
        // was and time out.
        const qsizetype before = sale.state().getOrderLines().size();
        test::typeDemoKeys(code);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::untilDoneAnsweringThePin(
            run.window(), [&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
            << qPrintable(code);
    }
    test::pumpEvents(200);
    test::screenshot(&run.window(), QStringLiteral("e2e_accessible_sale_lines"));
    expectEveryControlTold(run.window(), "sale with lines");
    // The lines are the rows of one table: a reader says "row 2 of 2".
    const QList<QAccessibleInterface*> tables = test::accessibleOfRole(&run.window(), QAccessible::Table);
    // The window may show other tables too, so the one with the lines is known by its shape, not
    // by its place.
    bool linesTable = false;
    QStringList rowNames;
    for (QAccessibleInterface* table : tables) {
        QStringList names;
        for (int i = 0; i < table->childCount(); ++i)
            if (table->child(i)->role() == QAccessible::Row)
                names << table->child(i)->text(QAccessible::Name);
        // Two counts must agree: the children with the Row role and the table interface's own
        // rowCount. The interface is tested first because it is null for an object that offers
        // none.
        if (names.size() == 2 && table->tableInterface() && table->tableInterface()->rowCount() == 2) {
            linesTable = true;
            rowNames = names;
        }
    }
    // This also guards the loop below, which checks nothing when no table matched and rowNames is
    // empty.
    EXPECT_TRUE(linesTable) << "tables shown: " << tables.size();
    // Each line says its quantity as its cell shows it: one, not the hundredths the order keeps.
    for (const QString& name : rowNames)
        EXPECT_TRUE(name.contains(QStringLiteral(", 1, "))) << qPrintable(name);
    // The amount to pay is read with its label: one text, or the amount labelled by "Å betale".
    const QString total = Price::fromInt(sale.state().order.data->orderTotals.grandTotal).displayable();
    QStringList read;
    test::walkAccessible(&run.window(), [&](QAccessibleInterface* iface) {
        if (iface->role() != QAccessible::StaticText || !iface->text(QAccessible::Name).contains(total))
            return;
        const QString name = iface->text(QAccessible::Name);
        QString text = name;
        // Puts each label's name before the amount: the label "Å betale" and an amount X give "Å
        // betale X". A text that holds both already reads "Å betale, X" by itself, hence the two
        // forms accepted below.
        for (const auto& [label, relation] : iface->relations(QAccessible::Label))
            text.prepend(label->text(QAccessible::Name) + u' ');
        read << name << text;
    });
    EXPECT_TRUE(read.contains(QStringLiteral("Å betale, ") + total)
                || read.contains(QStringLiteral("Å betale ") + total))
        << qPrintable(read.join(u'|'));

    // A drawn line's cells are its children: a reader ticks its mark and deletes it there.
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, so its name, sku and price can still be compared after the line is deleted from the
    // order.
    const OrderLine helmetLight = sale.state().getOrderLines().last();
    const QString light = helmetLight.orderItem.name;
    // Found by the product's name with the comma after it, so a longer name that starts with the
    // same words is not taken for it.
    QAccessibleInterface* lightRow = nullptr;
    for (QAccessibleInterface* row : test::accessibleOfRole(&run.window(), QAccessible::Row))
        if (row->text(QAccessible::Name).startsWith(light + QStringLiteral(", ")))
            lightRow = row;
    ASSERT_TRUE(lightRow);
    QStringList cellNames;
    QAccessibleInterface* mark = nullptr;
    QAccessibleInterface* remove = nullptr;
    for (int i = 0; i < lightRow->childCount(); ++i) {
        QAccessibleInterface* cell = lightRow->child(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->role(), QAccessible::Cell) << i;
        // The tree has to agree in both directions: the row finds the cell at its index, and the
        // cell names the row as its parent.
        EXPECT_EQ(lightRow->indexOfChild(cell), i);
        EXPECT_EQ(cell->parent(), lightRow);
        EXPECT_TRUE(lightRow->rect().contains(cell->rect())) << qPrintable(cell->text(QAccessible::Name));
        cellNames << cell->text(QAccessible::Name);
        if (cell->text(QAccessible::Name) == l.mark() + QStringLiteral(", ") + light)
            mark = cell;
        if (cell->text(QAccessible::Name) == l.delete_() + QStringLiteral(", ") + light)
            remove = cell;
    }
    const QString joined = cellNames.join(QStringLiteral(" | "));
    EXPECT_TRUE(cellNames.contains(helmetLight.orderItem.sku)) << qPrintable(joined);
    EXPECT_TRUE(cellNames.contains(Price::fromInt(helmetLight.orderItem.totalPrice).displayable()))
        << qPrintable(joined);
    // Both are used through their pointers from here on, so the test stops if either cell is
    // absent.
    ASSERT_TRUE(mark && remove) << qPrintable(joined);
    EXPECT_TRUE(mark->state().checkable);
    // The action flips the mark and does not set it, so the starting state has to be known before
    // it is used.
    EXPECT_FALSE(mark->state().checked);
    mark->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().isOrderLineSelected(helmetLight); }, 5000));
    // The cubit's state and the tree are waited for separately. Rows are looked up again on each
    // turn, so the answer comes from the tree as it is now and not from the pointers fetched
    // before the toggle.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (QAccessibleInterface* row : test::accessibleOfRole(&run.window(), QAccessible::Row))
                if (row->text(QAccessible::Name).startsWith(light + QStringLiteral(", ")) && row->childCount() > 0)
                    return bool(row->child(0)->state().checked);
            return false;
        },
        5000));
    // Cleared first, so that the assertion after the loop proves the cell was found anew and does
    // not pass on the old pointer.
    mark = nullptr;
    for (QAccessibleInterface* row : test::accessibleOfRole(&run.window(), QAccessible::Row))
        if (row->text(QAccessible::Name).startsWith(light + QStringLiteral(", ")))
            for (int i = 0; i < row->childCount(); ++i)
                if (row->child(i)->text(QAccessible::Name) == l.mark() + QStringLiteral(", ") + light)
                    mark = row->child(i);
    ASSERT_TRUE(mark);
    // The second toggle takes the selection back, so the delete below acts on a line that is not
    // marked.
    mark->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().isOrderLineSelected(helmetLight); }, 5000));
    remove = nullptr;
    for (QAccessibleInterface* row : test::accessibleOfRole(&run.window(), QAccessible::Row))
        if (row->text(QAccessible::Name).startsWith(light + QStringLiteral(", ")))
            for (int i = 0; i < row->childCount(); ++i)
                if (row->child(i)->text(QAccessible::Name) == l.delete_() + QStringLiteral(", ") + light)
                    remove = row->child(i);
    ASSERT_TRUE(remove);
    remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QString orderUid = sale.state().order.data->orderUid;
    // Done only when the order on screen and the order in the store are both down to one line. The
    // stored order is tested before its items are read.
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
        run.window(),
        [&] {
            const auto stored = standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(orderUid);
            return sale.state().getOrderLines().size() == 1 && stored && stored->items.size() == 1;
        },
        15000));
    const auto stored = standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(orderUid);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->items.first().name, light);

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The till's dialog is optional here: when it shows, it is checked, given 1000 and submitted.
    // Otherwise the wait runs its full 10 seconds and the test goes straight on to payment.
    if (test::pumpUntil([&] { return test::shownIn(run.window(), QStringLiteral("openTillView")) != nullptr; },
                        10000)) {
        test::pumpEvents(250);
        expectEveryControlTold(run.window(), "open the till");
        test::typeDemoKeys(QStringLiteral("1000"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
    }
    ASSERT_TRUE(test::pumpUntil(
        [&] { return test::shownIn(run.window(), QStringLiteral("paymentMethodsView")) != nullptr; }, 15000));
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_accessible_payment"));
    expectEveryControlTold(run.window(), "payment");
}

TEST_F(AccessibleTreeEndToEnd, TheWorkshopsListAndACaseAreToldControlByControl)
{
    const QString caseUid = QStringLiteral("service-case-bill-1");
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    test::pumpEvents(200);
    onOpenServiceOrdersPage(&run.window(), std::make_shared<ServiceOrdersOpenRequest>());
    ServiceOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = run.window().findChild<ServiceOrdersPage*>();
            // Waits for the list to be complete as well as visible, so the walk below covers the
            // loaded list.
            return page && page->isVisible() && page->listCubit()->state().itemList.isComplete();
        },
        15000));
    test::pumpEvents(200);
    test::screenshot(&run.window(), QStringLiteral("e2e_accessible_workshop_list"));
    expectEveryControlTold(run.window(), "the workshop's list");

    onReturnToServiceOrder(&run.window(), caseUid);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looks through all the case dialogs and takes a visible one whose view, cubit and
            // order data are there, testing each before the next is read through it.
            for (ServiceOrderCaseDialog* d : run.window().findChildren<ServiceOrderCaseDialog*>())
                if (d->isVisible() && d->caseView() && d->cubit() && d->cubit()->state().serviceOrder.data)
                    return true;
            return false;
        },
        15000));
    test::pumpEvents(300);
    test::screenshot(&run.window(), QStringLiteral("e2e_accessible_case"));
    expectEveryControlTold(run.window(), "a case");
}

} // namespace accessible_tree_e2e
