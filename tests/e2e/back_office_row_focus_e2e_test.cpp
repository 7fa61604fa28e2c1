// The back office's lists on the whole program against the stand-in: a dialog opened from a row
// gives the keys back to that record's row once it closes, whether the list is read again or not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/root/tallyra_sales_app.h"
#include "backoffice/suppliers/create_or_update_supplier_modal.h"
#include "core/keyboard/focus_moves.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/navigation/app_page_cubit.h"
#include "signed_in_app.h"
#include "standin/store.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/amount_fields.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The rows of the list shown on the page: the paged list's, or the page-by-page list's.
QList<QWidget*> shownRows(QWidget* window)
{
    for (auto* list : window->findChildren<InfinitePaginationListFrame*>())
        if (list->isVisible() && !DialogHost::of(window)->isAncestorOf(list) && list->rowWidgets().size() >= 2)
            return list->rowWidgets();
    for (auto* list : window->findChildren<ListSearchPageLayoutFrame*>())
        if (list->isVisible() && !DialogHost::of(window)->isAncestorOf(list) && list->rows().size() >= 2) {
            QList<QWidget*> rows;
            for (auto* r : list->rows())
                rows << r;
            return rows;
        }
    return {};
}

// What a row shows: its texts, which name its record.
QString rowText(const QWidget* row)
{
    QStringList texts;
    for (const QLabel* l : row->findChildren<QLabel*>())
        if (l->isVisibleTo(row) && !l->text().isEmpty())
            texts << l->text();
    if (texts.isEmpty())
        texts << row->accessibleName();
    return texts.join(u'|');
}

// The row of rows that holds widget; null for none.
QWidget* rowHolding(const QList<QWidget*>& rows, const QWidget* widget)
{
    for (QWidget* row : rows)
        if (widget && (row == widget || row->isAncestorOf(widget)))
            return row;
    return nullptr;
}

// The control of row that takes the keys first: the row itself, or its first control.
QWidget* firstControlOf(QWidget* row)
{
    if (canTakeKeyboardFocus(row))
        return row;
    const QList<QWidget*> controls = focusableControls(row);
    return controls.isEmpty() ? nullptr : controls.first();
}

// A supplier's freight typed anew and saved with Ctrl+Enter: a write, so the list is read again.
void saveSupplierFreight(QWidget* window)
{
    CreateOrUpdateSupplierModal* panel = nullptr;
    if (!test::pumpUntil([&] { return (panel = window->findChild<CreateOrUpdateSupplierModal*>()) != nullptr; }, 5000))
        return;
    QWidget* editor = panel->fields()->freightField()->field()->editor();
    editor->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::tap(Qt::Key_Backspace);
    test::typeText(QStringLiteral("7"));
    test::pumpEvents(20);
    test::tapUncovered(Qt::Key_Return, Qt::ControlModifier);
}

struct ListPage {
    const char* name;
    AppPageENUM page;
    // What closes the dialog instead of Escape: a write in it.
    std::function<void(QWidget* window)> write = {};
};

// The back-office PC at Storgata, signed in as Kari, with two transfers between the stores.
class BackOfficeRowFocusEndToEnd : public test::SignedInAppTest {
protected:
    void seedTransfers()
    {
        for (const char* n : {"1", "2"}) {
            const std::string uid = std::string("ipo-focus-") + n;
            nlohmann::ordered_json order = {{"createdAt", "2026-12-20T09:00:00.000Z"},
                                            {"createdBy", "Kari Nordmann"},
                                            {"lastModifiedAt", "2026-12-20T09:00:00.000Z"},
                                            {"lastModifiedBy", "Kari Nordmann"},
                                            {"sendingStoreUid", "store-demo-2"},
                                            {"receivingStoreUid", "store-demo-1"},
                                            {"creatingStoreUid", "store-demo-1"},
                                            {"organizationUid", "organization-demo"},
                                            {"note", std::string("Overføring ") + n},
                                            {"status", "NEW"},
                                            {"trackingNumber", ""},
                                            {"items", nlohmann::ordered_json::array()},
                                            {"internalPurchaseOrderUid", uid},
                                            {"internalPurchaseOrderNumber", std::string("90") + n}};
            standin.store().table(QStringLiteral("internalPurchaseOrders")).put(QString::fromStdString(uid), order);
        }
    }
};

} // namespace

// Every back-office list a dialog opens from: the second row opened by Enter, the dialog closed by
// Escape (and, where Escape asks how to leave, the question left too), the keys back on the row of
// that record, on the same control, also once the list has been read again and settled.
TEST_F(BackOfficeRowFocusEndToEnd, EveryListGivesTheKeysBackToTheRowItsDialogWasOpenedFrom)
{
    seedTransfers();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    test::pumpEvents(50);
    QWidget* window = &run.window();
    AppPageCubit& pages = run.root().lookup<AppPageCubit>();
    const QList<ListPage> lists = {
        {"purchase orders", AppPageENUM::purchaseAndReceivementPurchases},
        {"return orders", AppPageENUM::purchaseAndReceivementRmaOrders},
        {"transfers", AppPageENUM::purchaseAndReceivementInternalPurchase},
        {"suppliers", AppPageENUM::purchaseAndReceivementSuppliers},
        {"suppliers, a freight saved", AppPageENUM::purchaseAndReceivementSuppliers, saveSupplierFreight},
        {"pricelists", AppPageENUM::productsPricelists},
        {"campaigns", AppPageENUM::campaigns},
        {"customer groups", AppPageENUM::customersCustomerGroups},
    };
    QStringList faults;
    for (const ListPage& list : lists) {
        const QString where = QString::fromLatin1(list.name);
        pages.onSetActivePage(list.page);
        QList<QWidget*> rows;
        if (!test::pumpUntil([&] { return (rows = shownRows(window)).size() >= 2; }, 10000)) {
            faults << where + QStringLiteral(": fewer than two rows");
            continue;
        }
        // The page's own first focus has come.
        test::pumpEvents(400);
        rows = shownRows(window);
        QWidget* control = firstControlOf(rows.at(1));
        if (!control) {
            faults << where + QStringLiteral(": the second row takes no keys");
            continue;
        }
        control->setFocus(Qt::TabFocusReason);
        test::pumpEvents(20);
        const QString record = rowText(rows.at(1));
        const QString controlName = control->objectName();
        test::tapUncovered(Qt::Key_Return);
        if (!test::pumpUntil([&] { return DialogHost::of(window)->top() != nullptr; }, 10000)) {
            faults << where + QStringLiteral(": Enter opened no dialog");
            continue;
        }
        // The dialog's record has come.
        (void)test::pumpUntil([] { return test::noOverlayUp(); }, 5000);
        test::pumpEvents(500);
        if (list.write) {
            list.write(window);
            if (!test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 8000)) {
                faults << where + QStringLiteral(": the write did not close the dialog");
                DialogHost::of(window)->closeAll();
                continue;
            }
            // Written: the supplier of the row holds the new freight.
            const QString name = record.section(u'|', 0, 0);
            bool stored = false;
            for (const auto& [uid, row] : standin.store().table(QStringLiteral("suppliers")).rows())
                stored = stored
                    || (row.value("name", std::string()) == name.toStdString()
                        && row.value("freightPercentage", 0) == 700);
            if (!stored)
                faults << where + QStringLiteral(": the store holds no freight of 7 % for ") + name;
        } else {
            test::tapUncovered(Qt::Key_Escape);
        }
        if (!test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 3000)) {
            // Escape asked how to leave: the question is left by Escape too, then the dialog.
            DialogHost::of(window)->closeAll();
            (void)test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 3000);
        }
        const auto keysOnTheRecord = [&] {
            const QList<QWidget*> now = shownRows(window);
            QWidget* row = rowHolding(now, QApplication::focusWidget());
            return row && rowText(row) == record && QApplication::focusWidget() == firstControlOf(row);
        };
        (void)test::pumpUntil(keysOnTheRecord, 8000);
        // Whatever the list does once it has been read again (a first-row focus a little later).
        test::pumpEvents(800);
        if (!keysOnTheRecord()) {
            QWidget* focus = QApplication::focusWidget();
            QWidget* row = rowHolding(shownRows(window), focus);
            faults << where
                    + QStringLiteral(": the keys are on %1 (%2) of the row \"%3\", not on %4 of \"%5\"")
                          .arg(focus ? QString::fromLatin1(focus->metaObject()->className())
                                     : QStringLiteral("nothing"),
                               focus ? focus->objectName() : QString(), row ? rowText(row) : QString(), controlName,
                               record);
        }
        if (list.page == AppPageENUM::purchaseAndReceivementSuppliers)
            test::screenshot(window, QStringLiteral("back_office_row_focus_suppliers"));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
