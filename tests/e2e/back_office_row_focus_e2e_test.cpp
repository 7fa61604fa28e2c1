// The back office's lists on the whole program against the stand-in: a dialog opened from a row
// gives the keys back to that record's row once it closes, whether the list is read again or not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/root/tallyra_sales_app.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/suppliers/create_or_update_supplier_modal.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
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
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The rows of the list shown in within (the page area, or a dialog the list lies in): the paged
// list's, or the page-by-page list's.
QList<QWidget*> shownRows(QWidget* window, QWidget* within)
{
    const auto inPlace = [&](QWidget* list) {
        return list->isVisible() && (within ? within->isAncestorOf(list) : !DialogHost::of(window)->isAncestorOf(list));
    };
    for (auto* list : window->findChildren<InfinitePaginationListFrame*>())
        if (inPlace(list) && list->rowWidgets().size() >= 2)
            return list->rowWidgets();
    for (auto* list : window->findChildren<ListSearchPageLayoutFrame*>())
        if (inPlace(list) && list->rows().size() >= 2) {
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

QWidget* firstControlOf(QWidget* row);

// The row's record: its key (on the row or the item inside it) and what it shows.
QString rowRecord(QWidget* row) { return focusRecordOf(firstControlOf(row)) + u'|' + rowText(row); }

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
    // The panel of the dialog on top (a create dialog closed before may not be gone yet).
    if (!test::pumpUntil(
            [&] {
                DialogLayer* top = DialogHost::of(window)->top();
                return top && (panel = top->findChild<CreateOrUpdateSupplierModal*>()) != nullptr;
            },
            5000))
        return;
    QWidget* editor = panel->fields()->freightField()->field()->editor();
    editor->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::tap(Qt::Key_Backspace);
    test::typeText(QStringLiteral("7"));
    test::pumpEvents(20);
    test::tapUncovered(Qt::Key_Return, Qt::ControlModifier);
}

// The history of a serial number, opened as the menu's report does, with its serial typed in.
void openSerialHistory(QWidget* window)
{
    spawn(SerialHistoryDialog::open(window, std::nullopt, QStringLiteral("PP500-1001")),
          QStringLiteral("row focus serial history"));
}

// The customers page lists what its search finds: "epost", the mail of four of the demo's customers.
void searchCustomers(QWidget* window)
{
    QLineEdit* field = nullptr;
    (void)test::pumpUntil(
        [&] {
            for (auto* list : window->findChildren<InfinitePaginationListFrame*>())
                if (list->isVisible() && !DialogHost::of(window)->isAncestorOf(list))
                    for (auto* edit : list->findChildren<QLineEdit*>())
                        if (edit->isVisible())
                            field = edit;
            return field != nullptr;
        },
        10000);
    if (!field)
        return;
    field->setFocus(Qt::TabFocusReason);
    test::pumpEvents(20);
    test::typeText(QStringLiteral("epost"));
}

enum class CloseWay { escape, closeButton };

// The close button of the dialog on top; null for none.
QWidget* closeButtonOf(DialogLayer* layer)
{
    if (layer)
        for (auto* button : layer->findChildren<GlobalDialogCloseButtonWidget*>())
            if (button->isVisible())
                return button;
    return nullptr;
}

struct ListPage {
    const char* name;
    // The page the list is on; none for a list in a dialog that reach opens.
    std::optional<AppPageENUM> page;
    std::function<void(QWidget* window)> reach = {};
    // What closes the dialog instead of Escape and its close button: a write in it.
    std::function<void(QWidget* window)> write = {};
    // The keys that open the row's dialog, and the row.
    QKeyCombination opens = QKeyCombination(Qt::Key_Return);
    int row = 1;
    // Ctrl+N opens the page's create dialog.
    bool creates = false;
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

// Every list a dialog opens from: the row's dialog opened by its keys, closed by Escape and then
// by its close button (where either asks how to leave, the question left too), the keys back on
// the row of that record, on the same control, also once the list has been read again; from there
// Enter opens the row again and Ctrl+N the page's create dialog. Every row carries its record's key.
TEST_F(BackOfficeRowFocusEndToEnd, EveryListGivesTheKeysBackToTheRowItsDialogWasOpenedFrom)
{
    seedTransfers();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    test::pumpEvents(50);
    QWidget* window = &run.window();
    DialogHost* host = DialogHost::of(window);
    AppPageCubit& pages = run.root().lookup<AppPageCubit>();
    const QList<ListPage> lists = {
        {"purchase orders", AppPageENUM::purchaseAndReceivementPurchases, {}, {}, Qt::Key_Return, 1, true},
        {"return orders", AppPageENUM::purchaseAndReceivementRmaOrders},
        {"transfers", AppPageENUM::purchaseAndReceivementInternalPurchase},
        {"suppliers", AppPageENUM::purchaseAndReceivementSuppliers, {}, {}, Qt::Key_Return, 1, true},
        {"suppliers, a freight saved", AppPageENUM::purchaseAndReceivementSuppliers, {}, saveSupplierFreight},
        {"pricelists", AppPageENUM::productsPricelists},
        {"campaigns", AppPageENUM::campaigns},
        {"customer groups", AppPageENUM::customersCustomerGroups},
        {"customers", AppPageENUM::customersCustomers, searchCustomers, {}, Qt::ControlModifier | Qt::Key_I, 1, true},
        {"workshop cases", AppPageENUM::service, {}, {}, Qt::Key_Return, 1, true},
        {"products, stock adjustment", AppPageENUM::productsProducts, {}, {}, Qt::ControlModifier | Qt::Key_U},
        // The registration at the workshop, the entry that opens its case.
        {"serial history", std::nullopt, openSerialHistory},
    };
    QStringList faults;
    for (const ListPage& list : lists) {
        const QString where = QString::fromLatin1(list.name);
        QWidget* within = nullptr;
        if (list.page) {
            pages.onSetActivePage(*list.page);
            if (list.reach)
                list.reach(window);
        } else {
            list.reach(window);
            if (!test::pumpUntil([&] { return host->top() != nullptr; }, 10000)) {
                faults << where + QStringLiteral(": its dialog did not open");
                continue;
            }
            within = host->top();
        }
        const qsizetype base = host->layers().size();
        QPointer<DialogLayer> baseLayer = host->top();
        const auto closeAbove = [&] {
            if (baseLayer)
                host->endLayersAbove(baseLayer);
            else
                host->closeAll();
            (void)test::pumpUntil([&] { return host->layers().size() <= base; }, 3000);
        };
        QList<QWidget*> rows;
        if (!test::pumpUntil([&] { return (rows = shownRows(window, within)).size() > list.row; }, 10000)) {
            faults << where + QStringLiteral(": too few rows");
            test::screenshot(window, QStringLiteral("back_office_row_focus_too_few_rows"));
            host->closeAll();
            continue;
        }
        // The page's own first focus has come.
        test::pumpEvents(400);
        rows = shownRows(window, within);
        for (QWidget* row : rows)
            if (focusRecordOf(firstControlOf(row)).isEmpty()) {
                faults << where + QStringLiteral(": the row \"%1\" carries no record key").arg(rowText(row));
                break;
            }
        QWidget* control = firstControlOf(rows.at(list.row));
        if (!control) {
            faults << where + QStringLiteral(": the row takes no keys");
            host->closeAll();
            continue;
        }
        control->setFocus(Qt::TabFocusReason);
        test::pumpEvents(20);
        const QString record = rowRecord(rows.at(list.row));
        const QString controlName = control->objectName();
        const auto keysOnTheRecord = [&] {
            QWidget* row = rowHolding(shownRows(window, within), QApplication::focusWidget());
            return row && rowRecord(row) == record && QApplication::focusWidget() == firstControlOf(row);
        };
        QList<CloseWay> ways{CloseWay::escape, CloseWay::closeButton};
        if (list.write)
            ways = {CloseWay::escape};
        for (CloseWay way : ways) {
            const QString how = list.write ? QStringLiteral("a write")
                : way == CloseWay::escape  ? QStringLiteral("Escape")
                                           : QStringLiteral("its close button");
            // The keys on the row: by hand the first time, then where the close before left them.
            if (!keysOnTheRecord()) {
                if (way != ways.first())
                    break;
            }
            test::tapUncovered(list.opens.key(), list.opens.keyboardModifiers());
            if (!test::pumpUntil([&] { return host->layers().size() > base; }, 10000)) {
                faults << where
                        + QStringLiteral(": %1 opened no dialog (before %2)")
                              .arg(QKeySequence(list.opens).toString(), how);
                break;
            }
            // The dialog's record has come.
            (void)test::pumpUntil([] { return test::noOverlayUp(); }, 5000);
            test::pumpEvents(500);
            if (list.write) {
                list.write(window);
                if (!test::pumpUntil([&] { return host->layers().size() <= base; }, 8000)) {
                    faults << where + QStringLiteral(": the write did not close the dialog");
                    closeAbove();
                    break;
                }
                // Written: the supplier of the row holds the new freight.
                // The record is its key, then its texts: the supplier's name first.
                const QString name = record.section(u'|', 1, 1);
                bool stored = false;
                for (const auto& [uid, row] : standin.store().table(QStringLiteral("suppliers")).rows())
                    stored = stored
                        || (row.value("name", std::string()) == name.toStdString()
                            && row.value("freightPercentage", 0) == 700);
                if (!stored)
                    faults << where + QStringLiteral(": the store holds no freight of 7 % for ") + name;
            } else if (way == CloseWay::escape) {
                test::tapUncovered(Qt::Key_Escape);
            } else if (QWidget* close = closeButtonOf(host->top())) {
                QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
            } else {
                faults << where + QStringLiteral(": the dialog shows no close button");
                closeAbove();
                break;
            }
            if (!test::pumpUntil([&] { return host->layers().size() <= base; }, 3000)) {
                // The close asked how to leave: the question is left, then the dialog.
                closeAbove();
            }
            (void)test::pumpUntil(keysOnTheRecord, 8000);
            // Whatever the list does once it has been read again (a first-row focus a little later).
            test::pumpEvents(800);
            if (!keysOnTheRecord()) {
                QWidget* focus = QApplication::focusWidget();
                QWidget* row = rowHolding(shownRows(window, within), focus);
                faults << where
                        + QStringLiteral(": after %1 the keys are on %2 (%3) of the row \"%4\", not on %5 of \"%6\"")
                              .arg(how,
                                   focus ? QString::fromLatin1(focus->metaObject()->className())
                                         : QStringLiteral("nothing"),
                                   focus ? focus->objectName() : QString(), row ? rowRecord(row) : QString(),
                                   controlName, record);
            }
        }
        if (list.creates && keysOnTheRecord()) {
            test::tapUncovered(Qt::Key_N, Qt::ControlModifier);
            if (!test::pumpUntil([&] { return host->layers().size() > base; }, 10000))
                faults << where + QStringLiteral(": Ctrl+N on the row opened nothing");
            (void)test::pumpUntil([] { return test::noOverlayUp(); }, 5000);
            test::pumpEvents(200);
            // Left by Escape, nothing made: the keys back on the row Ctrl+N was pressed on.
            test::tapUncovered(Qt::Key_Escape);
            if (!test::pumpUntil([&] { return host->layers().size() <= base; }, 3000))
                closeAbove();
            (void)test::pumpUntil(keysOnTheRecord, 8000);
            test::pumpEvents(800);
            if (!keysOnTheRecord()) {
                QWidget* focus = QApplication::focusWidget();
                faults << where
                        + QStringLiteral(": after the create dialog the keys are on %1 (%2), not on the row \"%3\"")
                              .arg(focus ? QString::fromLatin1(focus->metaObject()->className())
                                         : QStringLiteral("nothing"),
                                   focus ? focus->objectName() : QString(), record);
            }
        }
        if (list.page == AppPageENUM::purchaseAndReceivementSuppliers)
            test::screenshot(window, QStringLiteral("back_office_row_focus_suppliers"));
        if (list.page == AppPageENUM::service)
            test::screenshot(window, QStringLiteral("back_office_row_focus_workshop_cases"));
        if (!list.page) {
            test::screenshot(window, QStringLiteral("back_office_row_focus_serial_history"));
            host->closeAll();
            (void)test::pumpUntil([&] { return host->layers().isEmpty(); }, 3000);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
