/*
 * Builds the stock adjustment dialog and keeps it in step with its cubit. A shared parts object
 * holds the cubit, guarded pointers to the widgets and the state last drawn. Inputs call the
 * cubit, whose change signal calls render(); that compares the new state with the one last drawn
 * and rebuilds just the sections that differ, so a field being typed in is not replaced. A
 * finished write pops the dialog, and a failed one leaves it open with a banner. The opening
 * coroutine owns the parts until the dialog has closed, while the handlers hold weak pointers.
 */
#include "features/products/stock_adjustment/product_stock_adjustment_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/keyboard_traversal.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/products/stock_adjustment/product_stock_adjustment_cubit.h"
#include "features/serialnumber/serialnumber_input_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/fitting_scroll_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// A rounded box in the surface tint, or red-tinted for an error.
class StockAdjustmentBox : public QWidget {
public:
    explicit StockAdjustmentBox(bool error) : m_error(error) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read on each paint, so a new theme shows with the next repaint.
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_error ? c.errorBackground : c.tileBackground);
        p.drawRoundedRect(rect(), 6, 6);
    }

private:
    bool m_error;
};

QLabel* stockPlainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QWidget* stockFigureBox(const QString& title, qint64 hundredths, const char* name)
{
    auto* box = new StockAdjustmentBox(false);
    box->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(stockPlainLabel(title));
    // The integer division cuts the figure to whole units: 1250 hundredths become 1200 and are
    // shown as 12.
    auto* figure = stockPlainLabel(displayableQuantity(hundredths / 100 * 100));
    figure->setObjectName(QStringLiteral("stockFigure"));
    followTextStyle(figure,
                    [](const TextTheme& t, const ColorTheme&) { return ViewTextSteps::figureBody(t).withWeight(600); });
    column->addWidget(figure);
    return box;
}

// Shared by the handlers of the dialog, which hold it weakly so that the widgets do not keep it
// alive. The widgets belong to the dialog, and the QPointers turn null when they are destroyed. It
// must be owned by a shared_ptr, because renderType() takes a weak pointer to itself.
struct StockDialogParts : std::enable_shared_from_this<StockDialogParts> {
    std::shared_ptr<ProductStockAdjustmentCubit> cubit;
    // The dropdowns get pointers to the repositories in here, so it must not be replaced or moved
    // once the first field exists.
    ProductStockAdjustmentDialogArgs args;
    QPointer<GlobalDialog> dialog;
    QPointer<GlobalFormScope> form;
    QPointer<QVBoxLayout> warehouseSlot;
    QPointer<QVBoxLayout> detailsSlot;
    QPointer<QVBoxLayout> typeSlot;
    QPointer<QVBoxLayout> fieldsSlot;
    QPointer<QWidget> warehouseField;
    QPointer<QWidget> details;
    QPointer<GlobalDropDownButtonWidget<StockAdjustmentType>> typeField;
    QPointer<QWidget> fields;
    QPointer<GlobalButton> confirm;
    // The state last drawn, against which the render methods compare. Empty before the first
    // render, which makes them build their sections.
    std::optional<ProductStockAdjustmentState> shown;
    // Blocks the dialog while a write is running; reactToWrite() takes and releases it.
    LoadingOverlayHold overlay;
    // True while the question about closing is open, so that it is not asked twice.
    bool closeAsked = false;
    // Whether a write succeeded; open() reads it after the dialog has closed.
    bool adjusted = false;

    void submit()
    {
        // Nothing is sent while a field is invalid. The cubit relies on this, as it does not check
        // the amounts itself.
        if (!form || !form->validate())
            return;
        // Not waited for: the outcome comes back through the state and render().
        spawn(cubit->onSubmitted(), QStringLiteral("stock adjustment"));
    }
    void render();
    void renderWarehouse(const ProductStockAdjustmentState& s);
    void renderDetails(const ProductStockAdjustmentState& s);
    void renderType(const ProductStockAdjustmentState& s);
    void renderFields(const ProductStockAdjustmentState& s);
    void reactToWrite(const ProductStockAdjustmentState& s);
};

// Swaps the widget in one place of the dialog. Null as the next widget empties the place and hides
// its holder.
template <class Slot>
void replaceStockView(Slot* slot, QPointer<QWidget>& current, QWidget* next)
{
    if (current) {
        // Hidden at once, since deleteLater() acts only when control is back in the event loop and
        // the old widget would show beside the new one. Deleting it directly is no option, as the
        // call may come from one of its own handlers.
        current->hide();
        current->deleteLater();
    }
    current = next;
    if (!slot)
        return;
    if (next)
        slot->addWidget(next);
    // An empty place takes no room between its neighbours.
    if (QWidget* holder = slot->parentWidget())
        holder->setVisible(next != nullptr);
}

void StockDialogParts::renderWarehouse(const ProductStockAdjustmentState& s)
{
    // The list depends on the store alone, so choosing a warehouse in the field does not rebuild
    // it.
    if (shown && shown->storeUid == s.storeUid && warehouseField)
        return;
    FutureWarehouseAccessDropdownOptions o;
    o.warehouseRepository = &args.warehouses;
    o.stockRepository = &args.stock;
    o.storeUid = s.storeUid;
    // Empty after a change of store, because the cubit clears the warehouse together with it.
    o.selectedWarehouseUid = s.warehouse ? std::optional<QString>(s.warehouse->warehouseUid) : std::nullopt;
    o.productUid = s.product.productUid;
    o.onlyLocalWarehouses = true;
    std::weak_ptr<ProductStockAdjustmentCubit> weak = cubit;
    // Clearing the field is not passed on; only a real choice starts a read.
    o.onChanged = [weak](const std::optional<WarehouseAccess>& w) {
        if (auto c = weak.lock(); c && w)
            spawn(c->onWarehouseChanged(*w), QStringLiteral("stock warehouse"));
    };
    auto* field = new FutureWarehouseAccessDropdownWidget(o);
    field->setObjectName(QStringLiteral("stockWarehouseField"));
    replaceStockView(warehouseSlot.data(), warehouseField, field);
}

void StockDialogParts::renderDetails(const ProductStockAdjustmentState& s)
{
    if (shown && shown->productStock == s.productStock)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    // Stays null while no read has been asked for, and the place then takes no room.
    QWidget* view = nullptr;
    if (s.productStock.isInProgress()) {
        auto* box = new StockAdjustmentBox(false);
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new GlobalWorkingIndicatorWidget(20), 0, Qt::AlignCenter);
        box->setFixedHeight(64);
        view = box;
    } else if (s.productStock.isComplete() && s.productStock.data) {
        view = new QWidget;
        auto* row = new QHBoxLayout(view);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(stockFigureBox(l.inStock(), s.productStock.data->quantityStock, "stockInStock"), 1);
        row->addWidget(stockFigureBox(l.reserved(), s.productStock.data->quantityReserved, "stockReserved"), 1);
    } else if (s.productStock.isError()) {
        auto* box = new StockAdjustmentBox(true);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(12, 10, 12, 10);
        auto* text = stockPlainLabel(failureText(s.productStock.error));
        text->setObjectName(QStringLiteral("stockErrorText"));
        ControlStyles::textColor(text, ThemeManager::instance().palette().errorForeground);
        column->addWidget(text);
        view = box;
    }
    if (view)
        view->setObjectName(view->objectName().isEmpty() ? QStringLiteral("stockDetails") : view->objectName());
    replaceStockView(detailsSlot.data(), details, view);
    // Matches the check in onSubmitted(), which sends nothing after a failed read. The button
    // comes back with the next read.
    if (confirm)
        confirm->setButtonDisabled(s.productStock.isError());
    // After a warehouse is chosen, on to the action.
    if (shown && shown->productStock.status != s.productStock.status && typeField)
        FocusNodeX::requestFocus(typeField);
}

void StockDialogParts::renderType(const ProductStockAdjustmentState& s)
{
    // Compared with the value in the field and not with the last drawn state, because the field
    // can show a choice that the cubit has not taken over.
    if (typeField && typeField->value() == s.adjustmentType)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const bool mayChangeCost = mayChangeCostPrice(cubit->user());
    GlobalDropDownButtonOptions<StockAdjustmentType> o;
    o.items = allStockAdjustmentTypes();
    o.value = s.adjustmentType;
    o.label = requiredFieldLabel(l.chooseStockAdjustmentType(), true);
    o.searchHintText = l.chooseStockAdjustmentType();
    o.isRequired = true;
    o.itemLabel = [](StockAdjustmentType t) { return stockAdjustmentTypeLabel(t); };
    // Users without the right still see the cost price entry, marked as not accessible; the
    // handler below refuses it.
    if (!mayChangeCost) {
        o.itemSuffixBuilder = [](StockAdjustmentType t) -> QWidget* {
            if (t != StockAdjustmentType::setCostPrice)
                return nullptr;
            auto* mark = stockPlainLabel(QStringLiteral("(%1)").arg(AppLocalizations::current().noAccess()));
            mark->setWordWrap(false);
            mark->setObjectName(QStringLiteral("stockNoAccess"));
            ControlStyles::textColor(mark, ThemeManager::instance().palette().textMedium);
            return mark;
        };
    }
    std::weak_ptr<ProductStockAdjustmentCubit> weak = cubit;
    std::weak_ptr<StockDialogParts> weakParts = weak_from_this();
    o.onChanged = [weak, weakParts, mayChangeCost](const std::optional<StockAdjustmentType>& t) {
        auto c = weak.lock();
        if (!c)
            return;
        // The cost price needs the right to change it. Without that right, or when the field is
        // cleared, the chosen kind is removed.
        if (t && (*t != StockAdjustmentType::setCostPrice || mayChangeCost))
            return c->onAdjustmentTypeChanged(*t);
        c->onRemoveAdjustmentType();
        // The field shows no action again, also when none was chosen before.
        QTimer::singleShot(0, [weakParts] {
            // Runs from the event loop, because renderType() replaces the very field whose handler
            // is running now. The state has no kind by then while the field still shows the
            // refused one, so the field is rebuilt empty.
            if (auto p = weakParts.lock())
                p->renderType(p->cubit->state());
        });
    };
    // Has to be noted before the swap, since hiding the old field takes the focus away from it.
    const bool hadFocus = typeField && typeField->isAncestorOf(QApplication::focusWidget());
    auto* field = new GlobalDropDownButtonWidget<StockAdjustmentType>(o);
    field->setObjectName(QStringLiteral("stockTypeField"));
    // The helper takes a QPointer to a plain QWidget, which the typed member cannot be bound to,
    // so a local one stands in and the member is set afterwards.
    QPointer<QWidget> old = typeField.data();
    replaceStockView(typeSlot.data(), old, field);
    typeField = field;
    if (hadFocus)
        FocusNodeX::requestFocus(field);
}

void StockDialogParts::renderFields(const ProductStockAdjustmentState& s)
{
    // For a move the source warehouse counts too, because the target list leaves it out and has to
    // be built again when it changes.
    const bool sameKind = shown && shown->adjustmentType == s.adjustmentType
        && (!s.adjustmentType || *s.adjustmentType != StockAdjustmentType::moveBetweenWarehouses
            || shown->warehouse == s.warehouse);
    // Typing a quantity, cost or reason ends here, so the fields keep their text and cursor.
    // Without a kind there is nothing to build, and the place is already empty or was never
    // filled.
    if (sameKind && (fields || !s.adjustmentType))
        return;
    if (!s.adjustmentType) {
        replaceStockView(fieldsSlot.data(), fields, nullptr);
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const StockAdjustmentType type = *s.adjustmentType;
    std::weak_ptr<ProductStockAdjustmentCubit> weak = cubit;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("stockFields"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Enter in a field goes on to the next one below instead of sending the form.
    const auto moveOn = [](const QString&) {
        if (QWidget* f = QApplication::focusWidget())
            moveFocusInDirection(f, FocusDirection::down);
    };
    const std::optional<Stock>& stock = s.productStock.data;

    if (type != StockAdjustmentType::setCostPrice) {
        GlobalAmountTextFieldOptions q;
        // The field marks itself as required.
        q.label = l.quantity();
        q.required = true;
        q.allowDecimal = true;
        q.allowNegative = false;
        // An empty shelf is a valid new level, but taking out or moving nothing is not a change.
        q.allowZero = type == StockAdjustmentType::setNewQuantity;
        q.validationMode = FieldValidationMode::onUserInteraction;
        // The value in the state goes first. Failing that, a new level starts from the present
        // stock, and a withdrawal or a move from 100, which is one unit.
        std::optional<qint64> start = s.quantity;
        if (!start && type == StockAdjustmentType::setNewQuantity && stock)
            start = stock->quantityStock;
        if (!start && type != StockAdjustmentType::setNewQuantity)
            start = 100;
        // an input: the field's starting text
        q.initialText = start ? api::intFromApiDecimalValueToString(*start) : QString();
        // Text that gives no number is stored as an empty quantity, so the state does not keep an
        // old value that the field no longer shows.
        q.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onQuantityChanged(api::parseStringToApiDecimalValueOrNull(text));
        };
        q.onSubmitted = moveOn;
        auto* quantity = new GlobalAmountTextFieldWidget(q);
        quantity->setObjectName(QStringLiteral("stockQuantityField"));
        column->addWidget(quantity);
    }
    if (type == StockAdjustmentType::setNewQuantity || type == StockAdjustmentType::setCostPrice) {
        GlobalAmountTextFieldOptions c;
        c.label = l.costPrice();
        c.required = true;
        c.allowDecimal = true;
        c.allowNegative = false;
        c.allowZero = false;
        c.validationMode = FieldValidationMode::onUserInteraction;
        // The cost already in the state wins over the average cost of the stock. If neither is
        // known this is 0, and the field starts empty because it does not accept zero; 1250 starts
        // as "12.5".
        const qint64 start = s.newAverageCost.value_or(stock ? stock->averageCost : 0);
        c.initialText = start != 0 ? plainCurrencyUnits(start) : QString();
        c.onChanged = [weak](const QString& text) {
            if (auto cb = weak.lock())
                cb->onCostChanged(api::parseStringToApiDecimalValueOrNull(text));
        };
        c.onSubmitted = moveOn;
        auto* cost = new GlobalAmountTextFieldWidget(c);
        cost->setObjectName(QStringLiteral("stockCostField"));
        column->addWidget(cost);
        // Shown beside the cost only for comparison, and left out when the product has no agreed
        // price.
        if (s.product.purchasePrice != 0) {
            auto* agreed = new QLabel;
            agreed->setObjectName(QStringLiteral("stockAgreedPrice"));
            // Rich text for the bold price, so both inserted texts are escaped and cannot be read
            // as markup.
            agreed->setTextFormat(Qt::RichText);
            agreed->setText(QStringLiteral("%1: <b>%2</b>")
                                .arg(l.agreedPurchasePrice().toHtmlEscaped(),
                                     Price::fromInt(s.product.purchasePrice).displayable().toHtmlEscaped()));
            agreed->setAlignment(Qt::AlignRight);
            column->addWidget(agreed);
        }
    }
    // Each kind but a move needs a reason; a move has a target warehouse in its place.
    if (type != StockAdjustmentType::moveBetweenWarehouses) {
        GlobalTextFieldOptions r;
        r.label = requiredFieldLabel(type == StockAdjustmentType::setCostPrice ? l.reasonForCostPriceChange()
                                                                               : l.reasonForStockAdjustment(),
                                     true);
        r.required = true;
        r.validationMode = FieldValidationMode::onUserInteraction;
        r.validator = [](const QString& text) -> std::optional<QString> {
            if (text.isEmpty())
                return AppLocalizations::current().fieldIsRequired();
            return std::nullopt;
        };
        r.onChanged = [weak](const QString& text) {
            // The cubit is held weakly because this handler lives in a widget that may outlast it.
            if (auto c = weak.lock())
                c->onReasonChanged(text);
        };
        r.onSubmitted = moveOn;
        auto* reason = new GlobalTextFieldWidget(r);
        reason->setObjectName(QStringLiteral("stockReasonField"));
        column->addWidget(reason);
    } else {
        FutureWarehouseAccessDropdownOptions t;
        t.warehouseRepository = &args.warehouses;
        t.stockRepository = &args.stock;
        t.storeUid = s.storeUid;
        t.role = WarehouseAccessRoleENUM::move;
        // Goods cannot be moved to the warehouse they are already in.
        t.excludedWarehouseUid = s.warehouse ? std::optional<QString>(s.warehouse->warehouseUid) : std::nullopt;
        t.productUid = s.product.productUid;
        t.onChanged = [weak](const std::optional<WarehouseAccess>& w) {
            if (auto c = weak.lock(); c && w)
                c->onTargetWarehouseChanged(*w);
        };
        auto* target = new FutureWarehouseAccessDropdownWidget(t);
        target->setObjectName(QStringLiteral("stockTargetField"));
        column->addWidget(target);
    }
    replaceStockView(fieldsSlot.data(), fields, view);
}

// Acts on a change of the write status and not on the status itself, so that redrawing the same
// outcome does not repeat its banner.
void StockDialogParts::reactToWrite(const ProductStockAdjustmentState& s)
{
    // Before the first render there is no earlier state, and the write counts as idle.
    const AsyncStatus before = shown ? shown->stockAdjustingState.status : AsyncStatus::idle;
    if (before == s.stockAdjustingState.status)
        return;
    if (s.stockAdjustingState.isInProgress()) {
        if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(dialog.data()))
            overlay = o->hold();
        return;
    }
    // Released for each status that follows a running write, idle included, so that the dialog
    // cannot stay blocked.
    overlay.release();
    // The dialog stays open with its entries. If the change turns out to have landed after all, a
    // complete state follows and takes the branch below.
    if (s.stockAdjustingState.isError()) {
        GlobalBanner::showErrorBanner(failureText(s.stockAdjustingState.error));
    } else if (s.stockAdjustingState.isComplete()) {
        GlobalBanner::showSuccessBanner(stockAdjustmentSuccessMessage(s));
        // Set before the pop, because open() reads it once the dialog has closed.
        adjusted = true;
        if (dialog)
            dialog->pop(true);
    }
}

void StockDialogParts::render()
{
    // One copy for all sections, so that they draw the same state.
    const ProductStockAdjustmentState s = cubit->state();
    renderWarehouse(s);
    renderDetails(s);
    renderType(s);
    renderFields(s);
    reactToWrite(s);
    // Must come last: each method above compares against the state drawn before this one.
    shown = s;
}

// Asks whether the dialog may be closed and pops it on a yes. The parts are passed weakly, so a
// pending question does not keep them alive.
QCoro::Task<void> askBeforeClosingStockDialog(std::weak_ptr<StockDialogParts> weak)
{
    auto parts = weak.lock();
    if (!parts || !parts->dialog || parts->closeAsked)
        co_return;
    parts->closeAsked = true;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions o;
    o.title = l.stockAdjustment();
    o.bodyText = l.dialogCloseConfirmationText(nounInText(l.stockAdjustment()));
    QPointer<GlobalDialog> dialog = parts->dialog;
    // Gives up the strong pointer before the wait; only the weak one and the guarded dialog
    // pointer are used after it.
    parts.reset();
    auto asking = GlobalConfirmDialog::open(dialog.data(), GlobalConfirmDialogType::close, o);
    const std::optional<bool> answer = co_await std::move(asking);
    // Reset for each answer, so that after a no the user can ask to close again.
    if (auto p = weak.lock())
        p->closeAsked = false;
    // Dismissing the question counts as a no. The dialog may have gone while it was open, so the
    // pointer is checked as well.
    if (answer.value_or(false) && dialog)
        dialog->pop();
}

} // namespace

QCoro::Task<std::optional<ListSearchPageLayoutModalResult>>
ProductStockAdjustmentlDialog::open(QWidget* context, ProductStockAdjustmentDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<StockDialogParts>();
    parts->args = std::move(args);
    parts->cubit = ProductStockAdjustmentCubit::create(parts->args.product, parts->args.stock, parts->args.user);
    // A strong pointer of its own, so that the cubit can still be closed after the wait below.
    const auto cubit = parts->cubit;
    std::weak_ptr<ProductStockAdjustmentCubit> weakCubit = cubit;
    std::weak_ptr<StockDialogParts> weak = parts;

    // The inputs scroll above the confirm button in a window too low for them.
    auto* fields = new QWidget;
    auto* outer = new QVBoxLayout(fields);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    auto* inputs = new QWidget;
    auto* column = new QVBoxLayout(inputs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    FutureStoreDropdownOptions store;
    // Points into the shared parts and not into the parameter, whose content was moved out above.
    store.repository = &parts->args.stores;
    store.label = l.selectStore();
    store.selectedStoreUid = cubit->state().storeUid;
    store.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
    store.autofocus = true;
    store.isRequired = true;
    store.variant = DropdownVariant::outlined;
    store.onChanged = [weakCubit](const std::optional<Store>& chosen) {
        auto c = weakCubit.lock();
        if (!c || !chosen)
            return;
        // The store is changed before the focus moves on, because the warehouse field below is
        // built for one store.
        c->onStoreChanged(chosen->storeUid);
        if (QWidget* f = QApplication::focusWidget())
            moveFocusInDirection(f, FocusDirection::down);
    };
    auto* storeField = new FutureStoreDropdownWidget(store);
    storeField->setObjectName(QStringLiteral("stockStoreField"));
    column->addWidget(storeField);

    // Makes a fixed place in the column. A section can then be swapped inside its holder without
    // changing the order of its neighbours.
    auto slot = [&](const char* name) {
        auto* holder = new QWidget;
        holder->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder);
        return l;
    };
    parts->warehouseSlot = slot("stockWarehouseSlot");
    parts->detailsSlot = slot("stockDetailsSlot");
    parts->typeSlot = slot("stockTypeSlot");
    parts->fieldsSlot = slot("stockFieldsSlot");

    auto* form = new GlobalFormScope(fields);
    parts->form = form;
    // One handler for the button and the submit shortcut, so that both run the same validation.
    auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };
    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true});
    confirm->setObjectName(QStringLiteral("stockConfirm"));
    parts->confirm = confirm;
    outer->addWidget(new GlobalFittingScrollViewWidget(inputs), 1);
    outer->addWidget(confirm);

    // From the inside out, the form is wrapped by keyboard traversal, then by the serial number
    // handler, and that goes into the dialog.
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, form);
    GlobalCallbackShortcuts::attach(traversal, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));
    // Serial numbers asked while the adjustment is sent open above this dialog.
    auto* serials = new SerialnumberInputHandler(traversal, parts->args.warehouses);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.stockAdjustment();
    frame.dialogSubtitle = parts->args.product.name;
    frame.width = 720;
    // A request to close asks the user first. A successful write calls pop() itself and does not
    // go through this question.
    frame.onClose = [weak] { spawn(askBeforeClosingStockDialog(weak), QStringLiteral("stock dialog close")); };
    auto* dialog = new GlobalDialog(frame, serials);
    dialog->setObjectName(QStringLiteral("productStockAdjustmentDialog"));
    // Needed before any write can finish, since reactToWrite() finds both the overlay and the
    // dialog to close through it.
    parts->dialog = dialog;
    // With the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    // Draws the starting state by hand, because the cubit has not reported a change yet.
    parts->render();

    auto waiting = openLayer(context, dialog->makeLayer(false));
    // The local pointer to the parts lives across this wait and keeps them alive; the handlers
    // alone would not.
    co_await std::move(waiting);
    // The dialog can close while a write is still running, so a hold that is left over is given
    // back here.
    parts->overlay.release();
    // Also stops looking for a change whose answer was lost.
    cubit->close();
    // Decided by the write and not by how the dialog was closed: closing it without a successful
    // write gives no result.
    if (parts->adjusted)
        co_return ListSearchPageLayoutModalResult{true};
    co_return std::nullopt;
}

} // namespace tallyra
