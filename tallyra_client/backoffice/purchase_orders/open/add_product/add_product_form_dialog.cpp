/*
 * Shows a form that adds a product to an open purchase order or edits one of its lines, and closes
 * its dialog once the save has succeeded. Two cubits drive it: m_form holds what is typed and
 * loaded for this one line, while m_args.cubit holds the order and carries out the save. Field
 * callbacks write to m_form, whose changes run render; submit passes the form data to the order
 * cubit, whose changes run followSave. The fields are built once for each loading status, and only
 * the stock, reservation and totals parts are renewed in between, so typed text survives.
 * Quantities and prices are integers in hundredths.
 */
#include "backoffice/purchase_orders/open/add_product/add_product_form_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/products/widgets/list_item_body_product.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_view.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/fitting_scroll_view.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kAddFormLog = QStringLiteral("AddProductFormDialog");

QLabel* addFormLabel(const QString& text, const char* name, bool bold = false, bool green = false)
{
    QLabel* label = styledLabel(text, [bold, green](const TextTheme& t, const ColorTheme& c) {
        TextStyle s = bold ? t.bodyMedium.withWeight(600) : t.bodyMedium;
        return green ? s.withColor(c.success) : s;
    });
    // Store names and purchase numbers are shown through this too, so markup characters in them
    // must appear as typed.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Reads a typed number as hundredths: "12" gives 1200. Text that is not a number gives none, which
// the validators refuse and the change handlers turn into 0.
std::optional<qint64> addFormParse(const QString& text) { return api::parseStringToApiDecimalValueOrNull(text); }

// Both package types are handled alike: the form gives them no price field and no totals.
bool addFormIsPackage(const StoreProduct& product)
{
    return product.productType == ProductTypeENUM::packageFixed
        || product.productType == ProductTypeENUM::packageDynamic;
}

ShortcutBindings addFormSubmitKeys(std::function<void()> submit)
{
    // Qt has separate key codes for the main Return key and the keypad's Enter, so each needs its
    // own binding.
    return {ShortcutConfig{Qt::Key_Return, true}.bind(submit), ShortcutConfig{Qt::Key_Enter, true}.bind(submit)};
}

} // namespace

// Gathers what the form needs from the order as it stands when the form opens. The order and the
// supplier may not be loaded, and their fields then keep the defaults of the setup.
PurchaseOrderAddProductFormSetup addProductFormSetupOf(const PurchaseOrderOpenState& state, StoreProduct product,
                                                       std::optional<PurchaseOrderItem> purchaseOrderItem,
                                                       QString tenantUid)
{
    PurchaseOrderAddProductFormSetup setup;
    setup.product = std::move(product);
    if (state.purchaseOrder.data) {
        setup.storeUid = state.purchaseOrder.data->storeUid;
        setup.supplierUid = state.purchaseOrder.data->supplierUid;
    }
    if (state.supplier.data)
        setup.representedStoreUid = state.supplier.data->representedStoreUid;
    setup.lastSetExpectedDeliveryDate = state.lastSetExpectedDeliveryDate;
    setup.purchaseOrderItem = std::move(purchaseOrderItem);
    setup.discountRate = state.supplierDisountRate();
    setup.tenantUid = std::move(tenantUid);
    return setup;
}

// Adding and updating have separate async states in the order cubit, so each has its own follower.
// The type is complete only from here on, which is why the constructor and destructor that handle
// m_outcomes come below it.
struct AddProductFormView::Outcomes {
    OrderActionOutcome add;
    OrderActionOutcome update;
};

// Hands out the one shared picker by reference: assigning to it replaces what later calls of
// openReservationPicker open. The default opens the items dialog with the availabilities the form
// has already loaded.
AddProductFormView::ReservationPicker& AddProductFormView::reservationPicker()
{
    static ReservationPicker picker = [](QWidget* context, PurchaseRepository purchases, StoreProduct product,
                                         QString storeUid, QList<InterStorePurchaseAvailability> availabilities)
        -> QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>> {
        PurchaseOrderItemsForProductDialogOptions options;
        options.forceInterStoreAvailabilities = std::move(availabilities);
        auto opening = PurchaseOrderItemsForProductDialog::open(
            context, std::move(purchases), {PurchaseOrderProductEntry{product.name, product.productUid, 100}},
            std::move(storeUid), std::move(options));
        co_return co_await std::move(opening);
    };
    return picker;
}

AddProductFormView::AddProductFormView(AddProductFormDialogArgs args, std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_onSaved(std::move(onSaved)), m_outcomes(std::make_unique<Outcomes>())
{
    setObjectName(QStringLiteral("addProductFormView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    const PurchaseOrderOpenState& open = m_args.cubit->state();
    m_form = std::make_shared<PurchaseOrderAddProductFormCubit>(
        m_args.repositories,
        addProductFormSetupOf(open, m_args.product, m_args.purchaseOrderItem, orderActionTenantUid()));
    // Remembered from the opening, because the selection in the form can change later. It decides
    // whether the reservation may be removed.
    m_hadInterStoreReservation =
        m_args.purchaseOrderItem && m_args.purchaseOrderItem->hasInterStoreReservationPurchaseOrder();
    // The edited line's own quantity is already taken out of what the purchase has available, so
    // it is kept aside and added back in availableHundredths.
    if (m_hadInterStoreReservation)
        m_heldByEditedLine = m_args.purchaseOrderItem->quantityOrdered;
    connect(m_form.get(), &CubitBase::changed, this, [this] { render(); });
    QPointer<AddProductFormView> self(this);
    // Runs when an add has succeeded. The banner needs the saved line, but m_onSaved is called
    // without one as well, so the dialog still closes. That call comes last because it may end
    // this view.
    m_outcomes->add = OrderActionOutcome([self] {
        if (!self)
            return;
        const AsyncState<PurchaseOrderItem>& s = self->m_args.cubit->state().addItemState;
        if (s.result)
            GlobalBanner::showSuccessBanner(AppLocalizations::current().purchaseOrderProductAddedBannerText(
                displayableQuantity(s.result->quantityOrdered), s.result->productName));
        if (self->m_onSaved)
            self->m_onSaved();
    });
    m_outcomes->update = OrderActionOutcome([self] {
        if (!self)
            return;
        const AsyncState<PurchaseOrderItem>& s = self->m_args.cubit->state().updateItemState;
        if (s.result)
            GlobalBanner::showSuccessBanner(
                AppLocalizations::current().purchaseOrderProductEditedBannerText(s.result->productName));
        if (self->m_onSaved)
            self->m_onSaved();
    });
    // Connected after both outcomes are set up, since followSave hands states to them.
    connect(m_args.cubit.get(), &CubitBase::changed, this, [this] { followSave(); });
    GlobalCallbackShortcuts::attach(this, addFormSubmitKeys([self] {
                                        if (self)
                                            self->submit();
                                    }));
    // Rendered before loading starts, so that the working indicator is there from the first
    // moment.
    render();
    spawn(m_form->onInit(), kAddFormLog);
}

// The outcomes are released first, so that they stop following saves for a view that is going
// away. The form cubit is held by a shared pointer and may have other owners, so it is closed
// explicitly rather than left to its last one.
AddProductFormView::~AddProductFormView()
{
    m_outcomes->add.release();
    m_outcomes->update.release();
    m_form->close();
}

// Runs on any change of the order cubit, not just on saves. Both states are passed on each time,
// and react decides whether there is something to do.
void AddProductFormView::followSave()
{
    const PurchaseOrderOpenState& s = m_args.cubit->state();
    m_outcomes->add.react(s.addItemState, this);
    m_outcomes->update.react(s.updateItemState, this);
}

void AddProductFormView::render()
{
    const PurchaseOrderAddProductFormState& s = m_form->state();
    // Idle is the state before onInit has begun; it is shown as loading rather than as an empty
    // form.
    AsyncStatus status = s.initFormDataState.status;
    if (status == AsyncStatus::idle)
        status = AsyncStatus::inProgress;
    // The whole content is replaced only when the status changes. Doing it on each change of the
    // cubit would throw away the fields, and with them the focus and the cursor, at every
    // keystroke.
    if (m_shownStatus != status) {
        m_shownStatus = status;
        if (m_shown) {
            m_shown->hide();
            m_shown->deleteLater();
        }
        // These widgets belong to the content that was just given up and will be deleted with it.
        // The pointers must be cleared here, because the rebuild methods, submit and
        // resolvePercentage take a null pointer to mean that the part is not on screen.
        m_packs = m_quantity = m_unitPrice = nullptr;
        m_save = nullptr;
        m_reservationSlot = m_reservation = m_totalsSlot = m_totals = m_errorBox = m_stockSlot = nullptr;
        m_selectionShown = false;
        m_stockShown = false;
        if (status == AsyncStatus::inProgress) {
            m_shown = new GlobalWorkingIndicatorWidget;
            m_shown->setObjectName(QStringLiteral("addProductFormWorking"));
            m_column->addWidget(m_shown, 0, Qt::AlignCenter);
        } else if (status == AsyncStatus::error) {
            QPointer<AddProductFormView> self(this);
            m_shown = new GlobalErrorWidget(AppLocalizations::current().somethingWentWrong(), s.initFormDataState.error,
                                            {GlobalErrorActionItem{AppLocalizations::current().tryAgain(), [self] {
                                                                       if (self)
                                                                           spawn(self->m_form->onInit(), kAddFormLog);
                                                                   }}});
            m_shown->setObjectName(QStringLiteral("addProductFormError"));
            m_column->addWidget(m_shown);
        } else {
            buildForm();
        }
        // A new form has already been filled by buildForm, so the partial rebuilds below are not
        // needed.
        return;
    }
    if (status == AsyncStatus::complete) {
        // Stock comes before reservation: rebuildStock may replace the slot that
        // rebuildReservation fills, and marks the selection as not shown so that the new slot is
        // filled in the same pass.
        rebuildStock();
        rebuildReservation();
        rebuildTotals();
    }
}

// The most the line may take from the selected purchase. If 300 is left there and the edited line
// holds 200, the answer is 500, that is 5 units. Without a selection it is 0, which means no
// reservation and not a limit, so callers test the selection first.
qint64 AddProductFormView::availableHundredths() const
{
    const auto& selected = m_form->state().formData.selectedInterStorePurchase.value;
    if (!selected)
        return 0;
    return selected->quantityAvailable + m_heldByEditedLine;
}

void AddProductFormView::buildForm()
{
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderAddProductFormState& s = m_form->state();
    // The product loaded into the form is preferred; the one the dialog was opened with stands in
    // when there is none.
    const StoreProduct product = s.formData.storeProduct.value.value_or(m_args.product);
    const bool package = addFormIsPackage(product);
    QPointer<AddProductFormView> self(this);

    m_shown = new QWidget;
    m_shown->setObjectName(QStringLiteral("addProductForm"));
    auto* outer = new QVBoxLayout(m_shown);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    m_column->addWidget(m_shown);
    // The fields scroll when the window is too low for them, never squeezed below what they need
    // (the stock strip wrapped at the dialog's width included); the button stays under them.
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("addProductFormFields"));
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* scroll = new GlobalFittingScrollViewWidget(fields);
    scroll->setObjectName(QStringLiteral("addProductFormScroll"));
    outer->addWidget(scroll);

    // Every warehouse of the stock reads whole: the strip wraps rather than scrolls.
    auto* row = new GlobalListItemBodyProduct(product, {}, false, GlobalListItemBodyProduct::StockLayout::wrapped);
    row->setObjectName(QStringLiteral("addProductFormProduct"));
    column->addWidget(row);

    // The represented store's stock arrives after the form's own data.
    m_stockSlot = new QWidget;
    m_stockSlot->setObjectName(QStringLiteral("addProductFormStockSlot"));
    auto* stockColumn = new QVBoxLayout(m_stockSlot);
    stockColumn->setContentsMargins(0, 0, 0, 0);
    stockColumn->setSpacing(16);
    column->addWidget(m_stockSlot);

    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(12);
    // The trade unit is in hundredths as well: 1200 means 12 to a pack.
    const qint64 perPack = product.tradeUnit / 100;
    // Without a trade unit there is no packs field. m_packs then stays null, and the quantity
    // field takes the first focus instead.
    if (product.tradeUnit > 0) {
        GlobalTextFieldOptions packs;
        packs.label = l.dpack();
        packs.autofocus = true;
        packs.selectAllOnFocus = true;
        packs.textAlign = Qt::AlignCenter;
        // Whole packs, no more digits than an amount takes.
        packs.inputFormatters = {std::make_shared<NumberInputFormatter>(NumberInputOptions{.allowDecimal = false})};
        packs.validationMode = FieldValidationMode::onUserInteraction;
        // Empty is accepted because packs are just a way of filling in the quantity. Whole packs
        // are multiples of 100 here: "3" is read as 300 and passes, while 250 would be two and a
        // half packs and is refused.
        packs.validator = [](const QString& text) -> std::optional<QString> {
            if (text.isEmpty())
                return std::nullopt;
            const std::optional<qint64> v = addFormParse(text);
            if (!v || *v < 0 || *v % 100 != 0)
                return AppLocalizations::current().invalidNumber();
            return std::nullopt;
        };
        // Packs overwrite the quantity, but a typed quantity does not change the packs. With 12 to
        // a pack, "3" is read as 300: the cubit gets 300, and the quantity field gets 300 / 100 *
        // 12 = "36". Clearing the packs sets the quantity to 0, which its validator refuses.
        packs.onChanged = [self, perPack](const QString& text) {
            if (!self)
                return;
            const qint64 packs = addFormParse(text).value_or(0);
            self->m_form->onDpackChanged(packs);
            if (self->m_quantity)
                // an input: the quantity field's text
                self->m_quantity->setText(QString::number((packs / 100) * perPack));
        };
        packs.onSubmitted = [self](const QString&) {
            if (self)
                self->submit();
        };
        m_packs = new GlobalTextFieldWidget(packs);
        m_packs->setObjectName(QStringLiteral("addProductFormPacks"));
        inputs->addWidget(m_packs, 1);
        inputs->addWidget(addFormLabel(QStringLiteral("x"), "addProductFormTimes"), 0, Qt::AlignVCenter);
        inputs->addWidget(addFormLabel(u' ' + QString::number(perPack), "addProductFormPerPack", true), 0,
                          Qt::AlignVCenter);
    }

    GlobalTextFieldOptions quantity;
    quantity.label = l.quantity();
    quantity.autofocus = product.tradeUnit <= 0;
    quantity.selectAllOnFocus = true;
    quantity.textAlign = Qt::AlignCenter;
    quantity.required = true;
    quantity.requiredMessage = l.fieldIsRequired();
    // an input: the field's starting text
    quantity.initialText = api::intFromApiDecimalValueToString(addProductFormQuantityHundredths(s.formData));
    // No more digits than an amount takes, at most two decimals; a refused keystroke says why.
    quantity.inputFormatters = {std::make_shared<NumberInputFormatter>()};
    quantity.validationMode = FieldValidationMode::onUserInteraction;
    // Zero is refused, and so is anything above the reserved purchase's limit. The selection is
    // looked up at each check, so a reservation made after the quantity was typed still counts:
    // with a limit of 500, "5" passes and "6" does not.
    quantity.validator = [self](const QString& text) -> std::optional<QString> {
        const std::optional<qint64> v = addFormParse(text);
        if (!v || *v <= 0)
            return AppLocalizations::current().invalidNumber();
        if (self && self->m_form->state().formData.selectedInterStorePurchase.value && *v > self->availableHundredths())
            return AppLocalizations::current().invalidNumber();
        return std::nullopt;
    };
    quantity.onChanged = [self](const QString& text) {
        if (self)
            self->m_form->onQuantityChanged(addFormParse(text).value_or(0));
    };
    quantity.onSubmitted = [self](const QString&) {
        if (self)
            self->submit();
    };
    m_quantity = new GlobalTextFieldWidget(quantity);
    m_quantity->setObjectName(QStringLiteral("addProductFormQuantity"));
    inputs->addWidget(m_quantity, 1);

    // The price as the form was built, not updated while typing. Percentages are worked out from
    // it, so a second one does not build on the result of the first, and clearReservation goes
    // back to it.
    m_initialUnitPrice = s.formData.unitPrice;
    // For a package m_unitPrice stays null, and the code that locks, reads or sets the price skips
    // it.
    if (!package) {
        GlobalTextFieldOptions price;
        price.label = l.purchasePrice();
        price.prefix = m_args.cubit->state().currencyCode() + u' ';
        price.selectAllOnFocus = true;
        price.textAlign = Qt::AlignRight;
        price.required = true;
        price.requiredMessage = l.fieldIsRequired();
        price.initialText = Price::fromInt(m_initialUnitPrice).displayableRaw();
        price.validationMode = FieldValidationMode::onUserInteraction;
        price.validator = [self](const QString& text) -> std::optional<QString> {
            // A percentage is resolved on Enter or on leaving; only a save refuses one still typed.
            if (text.trimmed().endsWith(u'%'))
                return self && self->m_saving ? std::optional<QString>(AppLocalizations::current().invalidAmount())
                                              : std::nullopt;
            const std::optional<qint64> v = addFormParse(text);
            if (!v || *v <= 0)
                return AppLocalizations::current().invalidAmount();
            return std::nullopt;
        };
        // A percentage is held back from the cubit until it is resolved. Typing "15%" sends 100
        // for "1" and 1500 for "15", then nothing for the last character, so the totals stay at a
        // price of 15 until Enter or leaving the field.
        price.onChanged = [self](const QString& text) {
            if (!self || text.trimmed().endsWith(u'%'))
                return;
            self->m_form->onUnitPriceChanged(addFormParse(text).value_or(0));
        };
        // With a percentage in the field, Enter just turns it into an amount, so the result can be
        // seen; the next Enter saves.
        price.onSubmitted = [self](const QString& text) {
            if (!self)
                return;
            if (text.trimmed().endsWith(u'%'))
                self->resolvePercentage();
            else
                self->submit();
        };
        // An ordinary amount is left alone here, since resolvePercentage returns unless the text
        // ends in a percent sign.
        price.onFocusChanged = [self](bool focused) {
            if (self && !focused)
                self->resolvePercentage();
        };
        const QString currencyPrefix = price.prefix;
        m_unitPrice = new GlobalTextFieldWidget(price);
        m_unitPrice->setObjectName(QStringLiteral("addProductFormUnitPrice"));
        // Room for the currency code and a price of a hundred thousand with its decimals, so
        // neither is pushed out of sight.
        const QFontMetrics metrics(m_unitPrice->lineEdit()->font());
        m_unitPrice->setMinimumWidth(metrics.horizontalAdvance(currencyPrefix + QStringLiteral("999 999,99")) + 48);
        inputs->addWidget(m_unitPrice, 2);
    }

    // Neither this field nor the note has a validator, and submit does not check them; both may be
    // left empty.
    GlobalTextFieldOptions sku;
    sku.label = l.suppliersSku();
    sku.selectAllOnFocus = true;
    sku.initialText = s.formData.supplierSku.value_or(QString());
    sku.onChanged = [self](const QString& text) {
        if (self)
            self->m_form->onSupplierSkuChanged(text);
    };
    sku.onSubmitted = [self](const QString&) {
        if (self)
            self->submit();
    };
    auto* skuField = new GlobalTextFieldWidget(sku);
    skuField->setObjectName(QStringLiteral("addProductFormSupplierSku"));
    inputs->addWidget(skuField, 2);
    column->addLayout(inputs);

    GlobalTextFieldOptions note;
    note.label = l.note();
    note.selectAllOnFocus = true;
    note.minLines = 1;
    note.maxLines = 5;
    note.initialText = s.formData.note.value_or(QString());
    note.onChanged = [self](const QString& text) {
        if (self)
            self->m_form->onNoteChanged(text);
    };
    auto* noteField = new GlobalTextFieldWidget(note);
    noteField->setObjectName(QStringLiteral("addProductFormNote"));
    column->addWidget(noteField);

    // The slot keeps the place of the totals in the column while their content is replaced.
    // Without it, as for packages, rebuildTotals does nothing.
    if (!package) {
        m_totalsSlot = new QWidget;
        auto* slot = new QVBoxLayout(m_totalsSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_totalsSlot);
    }

    if (s.errorMessage.value) {
        auto* box = new PaintedBox([](const ColorTheme& c) { return BoxLook{c.errorBackground, c.error, 1, 6}; });
        box->setObjectName(QStringLiteral("addProductFormErrorBox"));
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(12, 10, 12, 10);
        QLabel* text = styledLabel(
            QStringLiteral("\u26A0  ") + *s.errorMessage.value,
            [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.error); }, true);
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("addProductFormErrorText"));
        inside->addWidget(text, 1);
        m_errorBox = box;
        column->addWidget(box);
    }

    // A message in the form state rules out saving, so the button starts disabled next to the box
    // that explains it. The label follows the same test that submit uses to choose between update
    // and add.
    m_save = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->submit();
        },
        {.preferredWidth = 280, .disabled = s.errorMessage.value.has_value()},
        m_args.purchaseOrderItem ? l.update() : l.add());
    m_save->setObjectName(QStringLiteral("addProductFormSave"));
    outer->addWidget(m_save, 0, Qt::AlignRight);

    // Fills the slots made above, in the same order as render and for the same reason.
    rebuildStock();
    rebuildReservation();
    rebuildTotals();
}

void AddProductFormView::rebuildStock()
{
    const PurchaseOrderAddProductFormState& s = m_form->state();
    // m_stockShown tells "nothing drawn yet" from "drawn without data"; both have an empty
    // m_shownStock. Equal data is not drawn again, which spares the reservation part below it.
    if (!m_stockSlot || (m_stockShown && m_shownStock == s.interStoreStockInfo.data))
        return;
    m_stockShown = true;
    m_shownStock = s.interStoreStockInfo.data;
    // Direct children are enough, as the widgets inside them are deleted along with them.
    for (QWidget* w : m_stockSlot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->deleteLater();
    }
    // The reservation slot was one of the children just removed. Resetting the flag makes
    // rebuildReservation draw again even though the selection itself is the same.
    m_reservationSlot = m_reservation = nullptr;
    m_selectionShown = false;
    m_stockSlot->setVisible(s.interStoreStockInfo.data.has_value());
    if (!s.interStoreStockInfo.data)
        return;
    const ProductSearchStockDetails& stock = *s.interStoreStockInfo.data;
    auto* box = new PaintedBox([](const ColorTheme& c) { return BoxLook{c.surface, c.outlineLight, 1, 6}; });
    box->setObjectName(QStringLiteral("addProductFormInterStore"));
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(12, 12, 12, 12);
    // The name is taken from the first warehouse; with no warehouses the label is left empty.
    inside->addWidget(
        addFormLabel(stock.warehouseStockDetails.isEmpty() ? QString() : stock.warehouseStockDetails.first().storeName,
                     "addProductFormInterStoreName", true));
    inside->addWidget(new GlobalProductStoreStockInfoWidget(stock.totalQuantityStock, stock.totalQuantityReserved,
                                                            s.totalInterStoreAvailableQuantity()));
    m_stockSlot->layout()->addWidget(box);
    m_reservationSlot = new QWidget;
    auto* slot = new QVBoxLayout(m_reservationSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    m_stockSlot->layout()->addWidget(m_reservationSlot);
}

void AddProductFormView::rebuildReservation()
{
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderAddProductFormState& s = m_form->state();
    const std::optional<PurchaseOrderItemWithOrderInfo>& selected = s.formData.selectedInterStorePurchase.value;
    // Most calls come from typing and leave the selection as it was. The flag is needed besides
    // the comparison because "no selection" is also something that must be drawn once.
    if (m_selectionShown && m_shownSelection == selected)
        return;
    m_selectionShown = true;
    m_shownSelection = selected;
    // The fields are updated before the slot is looked at, because they exist even when no stock
    // has arrived. An edited line with a reservation thus has its limit shown and its price locked
    // at once, and the box follows when rebuildStock makes the slot.
    if (m_quantity)
        m_quantity->setHelper(selected ? l.xAvailable(displayableQuantity(availableHundredths())) : QString());
    if (m_unitPrice) {
        // A reserved line takes its price from the purchase it is reserved against, so it cannot
        // be typed over until the reservation is cleared.
        m_unitPrice->setReadOnly(selected.has_value());
        m_unitPrice->setEnabled(!selected.has_value());
        m_unitPrice->setHelper(selected ? l.lockedFromReservation() : QString());
    }
    if (!m_reservationSlot)
        return;
    if (m_reservation) {
        // Deleted later and not at once, since a click on the button inside can be what led here.
        m_reservation->hide();
        m_reservation->deleteLater();
        m_reservation = nullptr;
    }
    QPointer<AddProductFormView> self(this);
    if (!selected) {
        auto* button = new GlobalButton(GlobalButtonKind::secondary, l.reserveAgainstPurchase(), [self] {
            if (self)
                self->openReservationPicker();
        });
        button->setButtonDisabled(s.totalInterStoreAvailableQuantity() < 1);
        button->setObjectName(QStringLiteral("addProductFormReserve"));
        m_reservation = button;
        m_reservationSlot->layout()->addWidget(button);
        return;
    }
    auto* box = new PaintedBox([](const ColorTheme& c) { return BoxLook{c.infoBackground, QColor(), 1, 6}; });
    box->setObjectName(QStringLiteral("addProductFormReserved"));
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(12, 8, 12, 8);
    inside->setSpacing(6);
    inside->addWidget(addFormLabel(l.reserveAgainstPurchaseOrder(), "addProductFormReservedText"));
    inside->addWidget(addFormLabel(selected->purchaseNumber, "addProductFormReservedNumber", true));
    inside->addWidget(addFormLabel(u'(' + l.xAvailable(displayableQuantity(selected->quantityAvailable)) + u')',
                                   "addProductFormReservedAvailable"));
    inside->addStretch(1);
    // A line that already had a reservation when the form opened cannot drop it here; one chosen
    // in this form can still be taken back.
    if (!m_hadInterStoreReservation) {
        auto* clear = new GlobalButton(GlobalButtonKind::icon, QString(),
                                       [self] {
                                           if (self)
                                               self->clearReservation();
                                       },
                                       {.symbol = 0xE5CD, .foregroundColor = ThemeManager::instance().palette().error});
        clear->setObjectName(QStringLiteral("addProductFormReservedClear"));
        nameByCatalogue(clear, &AppLocalizations::remove);
        inside->addWidget(clear);
    }
    m_reservation = box;
    m_reservationSlot->layout()->addWidget(box);
}

void AddProductFormView::rebuildTotals()
{
    if (!m_totalsSlot)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderAddProductFormState& s = m_form->state();
    const PurchaseOrderOpenState& open = m_args.cubit->state();
    // Drawn afresh at each call without comparing, since quantity, price, discount and exchange
    // rate all feed into it.
    if (m_totals) {
        m_totals->hide();
        m_totals->deleteLater();
    }
    m_totals = new QWidget;
    m_totals->setObjectName(QStringLiteral("addProductFormTotals"));
    auto* grid = new QVBoxLayout(m_totals);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    auto pair = [&](const QString& label, const QString& value, const char* name, bool green) {
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(addFormLabel(label, "addProductFormTotalLabel", false, green));
        QLabel* v = addFormLabel(value, name, true, green);
        v->setMinimumWidth(140);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(v);
        grid->addLayout(line);
    };
    pair(l.total(), s.totalCostPrice().displayable(), "addProductFormTotal", false);
    // With a discount there are two totals: the first stays the full amount, and the second is
    // what is left after the percentage.
    if (s.discountRate > 0) {
        // a percent: never above 100
        pair(l.discount(), u'-' + api::intFromApiDecimalValueToString(s.discountRate) + u'%', "addProductFormDiscount",
             true);
        pair(l.total(), s.totalCostPriceAfterDiscount().displayable(), "addProductFormTotalAfterDiscount", true);
    }
    // An order in another currency gets one more line, the discounted total converted at the
    // order's own rate and labelled with the device's currency code. The device info is read only
    // after hasDeviceInfo has confirmed it.
    if (!open.isCurrencyDefault()) {
        const DeviceManager& manager = DeviceManager::instance();
        const QString code = manager.hasDeviceInfo() ? manager.deviceInfo().currencyCode() : QString();
        const QString device = l.total() + QStringLiteral(" (") + code + u')';
        pair(device, s.totalCostPriceAfterDiscountInDefaultCurrency(open.currencyExchangeRate()).displayable(),
             "addProductFormTotalDefaultCurrency", false);
    }
    m_totalsSlot->layout()->addWidget(m_totals);
}

// Replaces a typed percentage with the amount it stands for. It does nothing for other text, so
// Enter, leaving the field and submit can all call it, even one after the other.
void AddProductFormView::resolvePercentage()
{
    if (!m_unitPrice)
        return;
    const QString text = m_unitPrice->text().trimmed();
    if (!text.endsWith(u'%'))
        return;
    const std::optional<QString> amount = percentageInputToAmountString(text, m_initialUnitPrice, false);
    // A percentage that cannot be worked out stays in the field, and the price validator then
    // refuses it during a save.
    if (!amount)
        return;
    m_unitPrice->setText(*amount);
    // The cubit is told as well as the field, so that the form data submit reads next holds the
    // resolved price.
    m_form->onUnitPriceChanged(addFormParse(*amount).value_or(0));
}

// Checks the fields and then starts one of three things: an update, an add, or a question before
// adding again. It does not wait for the result; followSave picks that up from the order cubit.
void AddProductFormView::submit()
{
    // The Enter shortcuts hang on the whole view and work without the button. They must therefore
    // be stopped here while the form is loading or has failed, when m_save is null, and when a
    // message has disabled the button.
    if (!m_save || m_form->state().errorMessage.value)
        return;
    // Comes before validation, because a percentage still in the field counts as an error while
    // m_saving is set.
    resolvePercentage();
    bool refused = false;
    m_saving = true;
    // The loop goes on after the first refusal, so that each wrong field shows its message at
    // once. Fields this product does not have are null and are skipped.
    for (GlobalTextFieldWidget* field : {m_packs, m_quantity, m_unitPrice})
        if (field && field->validate())
            refused = true;
    m_saving = false;
    if (refused)
        return;
    // Copied after the checks: the confirm dialog below can stay open while the form's state moves
    // on, and what is sent is what was submitted.
    const AddProductFormData form = m_form->state().formData;
    if (m_args.purchaseOrderItem) {
        spawn(m_args.cubit->onNewUpdateItem(form, m_args.purchaseOrderItem->purchaseOrderItemUid), kAddFormLog);
        return;
    }
    // Set when an earlier add ended without a certain answer. It matters for the same product
    // only; another product, or an empty value, is added without asking.
    const QString landing = m_args.cubit->state().addItemMayStillLandProductUid;
    if (landing.isEmpty() || !form.storeProduct.value || form.storeProduct.value->productUid != landing) {
        spawn(m_args.cubit->onNewAddItem(form), kAddFormLog);
        return;
    }
    // The last add of this product may still land: sent again only on an explicit yes.
    auto ask = [](QPointer<AddProductFormView> view, AddProductFormData form) -> QCoro::Task<void> {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalConfirmDialogOptions options;
        options.title = l.saleLineAddAgainTitle();
        options.bodyText = l.purchaseOrderLineAddAgainText(form.storeProduct.value->name);
        options.confirmLabel = l.saleLineAddAgainConfirm();
        // The focus starts on cancel, so that an Enter pressed once too often does not add the
        // line twice.
        options.autofocusPrimaryButton = false;
        options.autofocusCancelButton = true;
        auto open = GlobalConfirmDialog::open(view, GlobalConfirmDialogType::confirm, std::move(options));
        const std::optional<bool> yes = co_await std::move(open);
        // Closing the dialog without an answer gives none, which counts as no. The view may have
        // gone while the question was open.
        if (view && yes == true)
            spawn(view->m_args.cubit->onNewAddItem(form), kAddFormLog);
    };
    // The lambda captures nothing and takes the view and the data as parameters. Parameters are
    // kept in the coroutine, whereas captures would end with the lambda when submit returns.
    spawn(ask(QPointer<AddProductFormView>(this), form), kAddFormLog);
}

// Lets the user pick a purchase line to reserve against and takes over its price. The typed
// quantity is left as it is; the quantity validator compares it with the new limit.
void AddProductFormView::openReservationPicker()
{
    QPointer<AddProductFormView> self(this);
    const PurchaseOrderAddProductFormState& s = m_form->state();
    // Copied, because the state can change while the picker is open; an empty list is passed when
    // nothing has been loaded.
    QList<InterStorePurchaseAvailability> availabilities =
        s.interStoreAvailability.data.value_or(QList<InterStorePurchaseAvailability>{});
    const QString storeUid = m_form->setup().storeUid;
    auto run = [](QPointer<AddProductFormView> view, ReservationPicker picker, PurchaseRepository purchases,
                  StoreProduct product, QString storeUid,
                  QList<InterStorePurchaseAvailability> availabilities) -> QCoro::Task<void> {
        auto picking =
            picker(view, std::move(purchases), std::move(product), std::move(storeUid), std::move(availabilities));
        const std::optional<PurchaseOrderItemsForProductResult> result = co_await std::move(picking);
        // The view can be closed while the picker is open, so it is tested before anything is
        // written. Closing the picker, or finishing it without a selected line, leaves the form
        // unchanged.
        if (!view || !result)
            co_return;
        const std::optional<PurchaseOrderItemWithOrderInfo> line = result->selectedItem();
        if (!line)
            co_return;
        // The selection and the price are separate values in the cubit, and the text in the field
        // is a third copy; all three are set so that totals, save and display agree.
        view->m_form->onSelectedInterStorePurchaseChanged(*line);
        view->m_form->onUnitPriceChanged(line->unitPrice);
        if (view->m_unitPrice)
            // an input: the price field's text
            view->m_unitPrice->setText(api::intFromApiDecimalValueToString(line->unitPrice));
    };
    spawn(run(self, reservationPicker(), m_args.repositories.purchases, m_args.product, storeUid,
              std::move(availabilities)),
          kAddFormLog);
}

// Undoes a reservation and returns to the price the form was built with, not the last one typed.
// With 100 at the start, 90 typed and then a reservation at 80, clearing gives 100 again.
void AddProductFormView::clearReservation()
{
    m_form->onSelectedInterStorePurchaseCleared();
    if (m_unitPrice)
        m_unitPrice->setText(Price::fromInt(m_initialUnitPrice).displayableRaw());
    m_form->onUnitPriceChanged(m_initialUnitPrice);
}

QCoro::Task<std::optional<bool>> AddProductFormDialog::open(QWidget* context, AddProductFormDialogArgs args)
{
    // Read before args is moved into the view.
    const bool editing = args.purchaseOrderItem.has_value();
    // The view needs its callback before the dialog around it exists. Both share this pointer,
    // which is filled once the dialog is made and turns null if the dialog is destroyed first.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new AddProductFormView(std::move(args), [dialogRef] {
        if (*dialogRef)
            (*dialogRef)->pop(QVariant(true));
    });
    GlobalDialogOptions frame;
    frame.dialogTitle = editing ? AppLocalizations::current().edit() : AppLocalizations::current().add();
    frame.width = 800;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("addProductFormDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> result = co_await std::move(waiting);
    // The result is true after a save and none otherwise; false is not returned.
    if (result && result->toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace tallyra
