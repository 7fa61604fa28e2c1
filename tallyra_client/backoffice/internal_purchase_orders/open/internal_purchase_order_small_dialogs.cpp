/*
 * Builds four modal dialogs as coroutines, plus a small panel with a store's name and address.
 * Each dialog assembles its content first, with callbacks that share state through shared
 * pointers, then hands it to one helper that wraps it in a dialog, opens it and waits. The buttons
 * and shortcuts close the dialog by popping a value, which the waiting coroutine turns into its
 * typed result; no value comes back as none. The dialogs change no order themselves: the caller
 * acts on the answer. Since the dialog object exists only once the content is complete, callbacks
 * reach it through a holder filled in later.
 */
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_small_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Cancel (red, Escape) and the primary confirm button, each half the width; arrows move between them.
QWidget* ipoButtonPair(std::function<void()> cancel, std::function<void()> confirm, const QString& confirmLabel,
                       bool confirmFocused, GlobalButton** confirmOut = nullptr, bool cancelRed = true)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Both callbacks are moved into their buttons, so neither can be used further down in this
    // function.
    auto* cancelButton = GlobalButtonSecondary::closeOrDismiss(l.cancel(), std::move(cancel),
                                                               {.destructive = cancelRed, .expandWidth = true});
    // The note dialog finds the cancel button by this object name, because only the confirm button
    // is handed out; changing the name here breaks that lookup without a compile error.
    cancelButton->setObjectName(QStringLiteral("internalPurchaseOrderDialogCancel"));
    auto* confirmButton = GlobalButtonPrimary::submit(std::move(confirm),
                                                      {.autofocus = confirmFocused, .expandWidth = true}, confirmLabel);
    confirmButton->setObjectName(QStringLiteral("internalPurchaseOrderDialogConfirm"));
    // Callers that must focus or disable the confirm button later pass a pointer here; the others
    // leave it null.
    if (confirmOut)
        *confirmOut = confirmButton;
    // The row has no parent yet. It gets one when the caller adds it to a layout that is installed
    // on a widget.
    auto* row = new QWidget;
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    cells->addWidget(cancelButton, 1);
    cells->addWidget(confirmButton, 1);
    // The shortcuts hold guarded pointers, so a key that arrives after a button is gone does
    // nothing.
    QPointer<QWidget> left(cancelButton);
    QPointer<QWidget> right(confirmButton);
    // Left goes to cancel and Right to confirm whichever of the two has the focus, so there is no
    // wrapping at the ends.
    GlobalCallbackShortcuts::attach(row,
                                    {ShortcutConfig{Qt::Key_Left, false}.bind([left] {
                                         if (left)
                                             FocusNodeX::requestFocus(left, Qt::TabFocusReason);
                                     }),
                                     ShortcutConfig{Qt::Key_Right, false}.bind([right] {
                                         if (right)
                                             FocusNodeX::requestFocus(right, Qt::TabFocusReason);
                                     })});
    return row;
}

// Shows content in a regular dialog whose Escape answers none; completes with what pop gave.
QCoro::Task<std::optional<QVariant>> ipoShow(QWidget* context, QWidget* content, const QString& title,
                                             const QString& objectName, std::optional<int> width,
                                             std::shared_ptr<QPointer<GlobalDialog>> dialogRef)
{
    // The title and object name are references, and callers pass temporaries for them. They must
    // be read before the first suspension below; after the wait they may no longer exist.
    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.width = width;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(objectName);
    *dialogRef = dialog;
    // The holder is filled before the layer opens, so a button or shortcut finds the dialog as
    // soon as the user can reach it.
    auto showing = openLayer(context, dialog->makeLayer());
    std::optional<QVariant> result = co_await std::move(showing);
    co_return result;
}

// Header, line and total cells are all made here; the shared padding of 8 on the left and right
// keeps their texts in line within a column.
QWidget* ipoTableText(const QString& text, Qt::Alignment alignment)
{
    return new GlobalTableCellWidget({.alignment = alignment, .padding = QMargins(8, 0, 8, 0)},
                                     new GlobalCellTextWidget(text, 1));
}

} // namespace

// Gives three outcomes: a result holding true for confirm, a result holding false for cancel, and
// none when the dialog closes without a value. A caller must check both the optional and the flag
// inside it.
QCoro::Task<std::optional<InternalPurchaseOrderOpenConfirmReadyForConfirmationDialogResult>>
InternalPurchaseOrderOpenConfirmReadyForConfirmationDialog::open(QWidget* context, Store fromStore,
                                                                 InternalPurchaseOrder order, Store toStore)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The holder is shared because the callbacks are built before the dialog exists: they copy the
    // shared pointer now and look inside it when they run.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("internalPurchaseOrderReadyForConfirmationContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* box = new GlobalInfoBoxWidget(
        {},
        {new GlobalKeyValueWidget(l.internalPurchaseOrderConfirmReadyForConfirmationDialogPurchaseNumberLabel(),
                                  order.internalPurchaseOrderNumber),
         new GlobalKeyValueWidget(l.fromStore(), fromStore.name), new GlobalKeyValueWidget(l.toStore(), toStore.name)});
    // The info box is for reading only. It and its inner box refuse the focus, so that Tab moves
    // between the buttons.
    box->setFocusPolicy(Qt::NoFocus);
    if (box->box())
        box->box()->setFocusPolicy(Qt::NoFocus);
    column->addWidget(box);
    // Once the dialog is destroyed the guarded pointer is null, and a late call does nothing.
    const auto answer = [dialogRef](bool confirmed) {
        if (*dialogRef)
            (*dialogRef)->pop(QVariant(confirmed));
    };
    // There is no input field here, so the confirm button takes the initial focus, unlike in the
    // dialogs below.
    column->addWidget(ipoButtonPair([answer] { answer(false); }, [answer] { answer(true); }, l.confirm(), true));
    // Cancel is bound here as well, so that shortcut pops false just as the button does, instead
    // of leaving the answer empty.
    GlobalCallbackShortcuts::attach(content,
                                    GlobalFormShortcuts::bindingsFor({.onSubmit = [answer] { answer(true); },
                                                                      .onCancel = [answer] { answer(false); }}));
    auto showing = ipoShow(context, content, l.internalPurchaseOrderConfirmReadyForConfirmationDialogTitle(),
                           QStringLiteral("internalPurchaseOrderReadyForConfirmationDialog"), 500, dialogRef);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    co_return InternalPurchaseOrderOpenConfirmReadyForConfirmationDialogResult{result->toBool()};
}

// Lists what is sent from which warehouse and asks for a tracking number. Confirming gives a
// result with the number as typed; cancelling gives none. The number is not checked, so an empty
// one is still a confirmation and differs from none.
QCoro::Task<std::optional<InternalPurchaseOrderConfirmSetInTransitDialogResult>>
InternalPurchaseOrderConfirmSetInTransitDialog::open(QWidget* context,
                                                     QList<std::pair<InternalPurchaseOrderItem, Warehouse>> lines)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // Holds the typed text outside the field: the field's callback writes it and the answer reads
    // it, even though this function is suspended by then.
    auto tracking = std::make_shared<QString>();
    // The quantity column follows the size factor and is cut to whole pixels: a factor of 1.25
    // gives 87.5, so 87. It is computed once, so header, lines and total get the same width.
    const int quantityWidth = int(70 * AppSizesScaler::instance().factor());
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("internalPurchaseOrderSetInTransitContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Header and lines take their columns from this one function, so a changed flex or width
    // applies to both. The total row below repeats the proportions by hand and must be changed
    // along with it.
    const auto columns = [quantityWidth](QWidget* name, QWidget* sku, QWidget* warehouse, QWidget* quantity) {
        return QList<GlobalTableCell>{GlobalTableCell::ofFlex(4, name), GlobalTableCell::ofFlex(2, sku),
                                      GlobalTableCell::ofFlex(2, warehouse),
                                      GlobalTableCell::ofWidth(quantityWidth, quantity).ofAmounts()};
    };
    column->addWidget(new GlobalTableHeaderWidget(
        columns(ipoTableText(l.name(), Qt::AlignLeft | Qt::AlignVCenter), ipoTableText(l.sku(), Qt::AlignCenter),
                ipoTableText(l.fromWarehouse(), Qt::AlignCenter),
                ipoTableText(l.quantity(), Qt::AlignRight | Qt::AlignVCenter))));
    auto* rowsBox = new QWidget;
    auto* rows = new QVBoxLayout(rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    qint64 total = 0;
    for (const auto& [line, warehouse] : lines) {
        // Sent quantities are in hundredths of a piece; the division drops any fraction. A
        // quantity of 1250 counts as 12 pieces and is shown from 1200. The total adds these whole
        // pieces, so it matches the lines as displayed: two lines of 250 give 4, not 5.
        const qint64 pieces = line.quantitySent / 100;
        total += pieces;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("internalPurchaseOrderSetInTransitRow"));
        row->setFixedHeight(30);
        layoutTableCells(row,
                         columns(ipoTableText(line.product.productName, Qt::AlignLeft | Qt::AlignVCenter),
                                 ipoTableText(line.product.productSku, Qt::AlignCenter),
                                 ipoTableText(warehouse.name, Qt::AlignCenter),
                                 ipoTableText(displayableQuantity(pieces * 100), Qt::AlignRight | Qt::AlignVCenter)));
        rows->addWidget(row);
    }
    // Only the lines scroll; the header and the total are outside this area and stay visible.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(rowsBox);
    scroll->setMaximumHeight(500);
    // The list grows with its lines up to the maximum of 500: 3 lines ask for 3 * 30 + 2 = 92,
    // while 17 would need 512 and are held at 500. The 30 must match the fixed row height above.
    scroll->setMinimumHeight(std::min(500, int(lines.size()) * 30 + 2));
    column->addWidget(scroll);
    auto* totalRow = new QWidget;
    totalRow->setObjectName(QStringLiteral("internalPurchaseOrderSetInTransitTotal"));
    totalRow->setFixedHeight(30);
    // A plain widget does not paint its palette's window colour unless this is set; without it the
    // tile background below would not show.
    totalRow->setAutoFillBackground(true);
    QPalette pal = totalRow->palette();
    pal.setColor(QPalette::Window, ThemeManager::instance().palette().tileBackground);
    totalRow->setPalette(pal);
    auto* totalText = ipoTableText(displayableQuantity(total * 100), Qt::AlignRight | Qt::AlignVCenter);
    totalText->setObjectName(QStringLiteral("internalPurchaseOrderSetInTransitTotalQuantity"));
    // The empty cell's 6 spans the name and SKU columns (4 + 2), and the label's 2 matches the
    // warehouse column, so the total stands under the quantities.
    layoutTableCells(
        totalRow,
        {GlobalTableCell::ofFlex(6, new QWidget),
         // not an amount: the total's label
         GlobalTableCell::ofFlex(
             2, ipoTableText(l.internalPurchaseOrderConfirmSetInTransitDialogTotalLabel(), Qt::AlignCenter)),
         GlobalTableCell::ofWidth(quantityWidth, totalText).ofAmounts()});
    column->addWidget(totalRow);
    column->addSpacing(20);
    GlobalButton* confirm = nullptr;
    // Cancel pops none rather than an empty string, which is how the caller tells it from a
    // confirmation without a number.
    const auto answer = [dialogRef, tracking](bool confirmed) {
        if (*dialogRef)
            (*dialogRef)->pop(confirmed ? std::optional<QVariant>(QVariant(*tracking)) : std::nullopt);
    };
    GlobalTextFieldOptions field;
    field.label = l.trackingNumber();
    field.autofocus = true;
    field.onChanged = [tracking](const QString& text) { *tracking = text; };
    // The field comes before the button in the layout and is built first, so its submit callback
    // gets this empty holder, filled once the button exists.
    auto confirmRef = std::make_shared<QPointer<QWidget>>();
    // Submitting the field moves the focus to the confirm button instead of closing the dialog,
    // leaving one more step before the answer is given.
    field.onSubmitted = [confirmRef](const QString&) {
        if (*confirmRef)
            FocusNodeX::requestFocus(*confirmRef, Qt::TabFocusReason);
    };
    auto* trackingField = new GlobalTextFieldWidget(field);
    trackingField->setObjectName(QStringLiteral("internalPurchaseOrderTrackingNumber"));
    column->addWidget(trackingField);
    column->addSpacing(20);
    column->addWidget(
        ipoButtonPair([answer] { answer(false); }, [answer] { answer(true); }, l.confirm(), false, &confirm));
    *confirmRef = confirm;
    // Unlike the button pair, this shortcut confirms straight from the tracking field.
    GlobalCallbackShortcuts::attach(content,
                                    GlobalFormShortcuts::bindingsFor({.onSubmit = [answer] { answer(true); }}));
    auto showing = ipoShow(context, content, l.internalPurchaseOrderConfirmSetInTransitDialogTitle(),
                           QStringLiteral("internalPurchaseOrderSetInTransitDialog"), 600, dialogRef);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    co_return InternalPurchaseOrderConfirmSetInTransitDialogResult{result->toString()};
}

// Returns the uid of the chosen warehouse, or none when the dialog is cancelled or there is no uid
// to give.
QCoro::Task<std::optional<QString>>
InternalPurchaseOrderOpenSelectReceiveWarehouseDialog::open(QWidget* context, Store store,
                                                            const WarehouseRepository* warehouses)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // Starts at the store's default, the same uid the dropdown is given as its selection, so
    // confirming without touching the dropdown returns the default.
    auto selected = std::make_shared<QString>(store.defaultWarehouseUid);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("internalPurchaseOrderReceiveWarehouseContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto confirmRef = std::make_shared<QPointer<QWidget>>();
    FutureWarehouseAccessDropdownOptions o;
    o.warehouseRepository = warehouses;
    o.storeUid = store.storeUid;
    o.role = WarehouseAccessRoleENUM::receive;
    o.selectedWarehouseUid = store.defaultWarehouseUid;
    o.autofocus = true;
    // A callback without a warehouse keeps the previous uid and leaves the focus alone. One that
    // comes before the confirm button is built stores the uid but has nothing to focus.
    o.onChanged = [selected, confirmRef](const std::optional<WarehouseAccess>& chosen) {
        if (!chosen)
            return;
        *selected = chosen->warehouseUid;
        if (*confirmRef)
            FocusNodeX::requestFocusNextTurn(confirmRef->data(), Qt::TabFocusReason);
    };
    auto* dropdown = new FutureWarehouseAccessDropdownWidget(o);
    dropdown->setObjectName(QStringLiteral("internalPurchaseOrderReceiveWarehouse"));
    // The dropdown carries its own label.
    column->addWidget(dropdown);
    // Confirming with an empty uid closes the dialog just as cancel does, so the caller never
    // receives an empty string as a warehouse.
    const auto answer = [dialogRef, selected](bool confirmed) {
        if (!*dialogRef)
            return;
        // Without a default and a choice nothing is received.
        if (confirmed && !selected->isEmpty())
            (*dialogRef)->pop(QVariant(*selected));
        else
            (*dialogRef)->pop();
    };
    GlobalButton* confirm = nullptr;
    column->addWidget(
        ipoButtonPair([answer] { answer(false); }, [answer] { answer(true); }, l.confirm(), false, &confirm));
    *confirmRef = confirm;
    GlobalCallbackShortcuts::attach(content,
                                    GlobalFormShortcuts::bindingsFor({.onSubmit = [answer] { answer(true); }}));
    auto showing = ipoShow(context, content, l.receiveToWarehouse(),
                           QStringLiteral("internalPurchaseOrderReceiveWarehouseDialog"), 500, dialogRef);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

// Returns the edited text, or none on cancel. An emptied note comes back as an empty string, so
// the caller can tell clearing the note from leaving it as it was.
QCoro::Task<std::optional<QString>> InternalPurchaseOrderOpenNoteDialog::open(QWidget* context, QString note)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // The working copy; the original stays in the note parameter, and the callbacks compare
    // against their own copies of it.
    auto edited = std::make_shared<QString>(note);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("internalPurchaseOrderNoteContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto saveRef = std::make_shared<QPointer<GlobalButton>>();
    const auto save = [dialogRef, edited] {
        if (*dialogRef)
            (*dialogRef)->pop(QVariant(*edited));
    };
    GlobalTextFieldOptions field;
    field.label = l.note();
    field.autofocus = true;
    field.maxLines = 5;
    field.initialText = note;
    // The comparison is with the original text, not with the last keystroke: changing "abc" to
    // "abcd" enables saving, and going back to "abc" disables it again.
    field.onChanged = [edited, saveRef, note](const QString& text) {
        *edited = text;
        if (*saveRef)
            (*saveRef)->setButtonDisabled(text == note);
    };
    auto* noteField = new GlobalTextFieldWidget(field);
    noteField->setObjectName(QStringLiteral("internalPurchaseOrderNoteField"));
    column->addWidget(noteField);
    GlobalButton* saveButton = nullptr;
    column->addWidget(ipoButtonPair(
        [dialogRef] {
            if (*dialogRef)
                (*dialogRef)->pop();
        },
        save, l.save(), false, &saveButton, false));
    // The text equals the original at first and no change has been reported yet, so the disabled
    // state has to be set by hand.
    saveButton->setButtonDisabled(true);
    *saveRef = saveButton;
    // Arrow Down leads to the save button once the note has changed.
    QPointer<QWidget> cancelButton = content->findChild<QWidget*>(QStringLiteral("internalPurchaseOrderDialogCancel"));
    // While the text is unchanged the save button is disabled, so Down goes to cancel instead. The
    // cancel button was found by name, which works because adding the button row to the layout
    // made it a descendant of the content.
    GlobalCallbackShortcuts::attach(noteField,
                                    {ShortcutConfig{Qt::Key_Down, false}.bind([saveRef, edited, note, cancelButton] {
                                        if (*saveRef && *edited != note)
                                            FocusNodeX::requestFocus(*saveRef, Qt::TabFocusReason);
                                        else if (cancelButton)
                                            FocusNodeX::requestFocus(cancelButton, Qt::TabFocusReason);
                                    })});
    // Ctrl+Enter saves even while unchanged.
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = save}));
    auto showing =
        ipoShow(context, content, l.editNote(), QStringLiteral("internalPurchaseOrderNoteDialog"), 500, dialogRef);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

// Returns a panel without a parent; the caller places it in a layout or gives it one.
QWidget* internalPurchaseOrderStoreInfoWidget(const QString& label, const Store& store)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("internalPurchaseOrderStoreInfo"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The label is rich text for the bold name, so both texts are escaped and a name such as "A<B"
    // appears as written. Passing both to a single arg call also keeps a "%2" inside the label
    // from being replaced by the name.
    auto* title = new QLabel(QStringLiteral("%1 <b>%2</b>").arg(label.toHtmlEscaped(), store.name.toHtmlEscaped()));
    title->setTextFormat(Qt::RichText);
    column->addWidget(title);
    QLabel* address = plainLabel(store.address.isEmpty() ? l.addressMissingPlaceholder() : store.address);
    address->setObjectName(QStringLiteral("internalPurchaseOrderStoreAddress"));
    // The placeholder gets a softer text colour, so that it does not pass for a real address.
    if (store.address.isEmpty()) {
        QPalette pal = address->palette();
        pal.setColor(QPalette::WindowText, ThemeManager::instance().palette().textMedium);
        address->setPalette(pal);
    }
    column->addWidget(address);
    // The space is added even when the postal code or the city is empty.
    column->addWidget(plainLabel(store.postalCode + u' ' + store.city));
    return panel;
}

} // namespace tallyra
