/*
 * Shows the dialog in which a purchase order is filled in and created. The opener makes the cubit,
 * which starts loading, wraps it in a body widget and hands both to the shared create dialog. Data
 * goes round in one direction: a field's callback calls the cubit, the cubit changes its state,
 * and the body renders that state back into the widgets. A change of load status replaces the
 * whole body, while other changes go to one render method per section. The supplier, currency,
 * proposal and address sections remember a key of what they last drew, and are made again only
 * when that key differs.
 */
#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/create/purchase_order_address_selection.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/ui/display_helpers.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_tracker.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/warehouse/warehouse.h"
#include "features/currencies/currency_dropdown.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Goes with the coroutines started here and with the retry of a failed load, so their log entries
// can be told apart.
const QString kCreatePurchaseOrderLogName = QStringLiteral("CreatePurchaseOrderDialog");

// Empty while the device has no info. Only the currency label uses it; whether the rate field
// appears is decided by the state.
QString createPurchaseOrderDeviceCurrencyCode()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
}

// The dialog's body: the working indicator, the error view or the form, following the load.
class CreatePurchaseOrderContent : public QWidget {
public:
    CreatePurchaseOrderContent(std::shared_ptr<CreatePurchaseOrderCubit> cubit,
                               CreatePurchaseOrderDialogRepositories repositories)
        : m_cubit(std::move(cubit)), m_repositories(std::move(repositories))
    {
        setObjectName(QStringLiteral("createPurchaseOrderContent"));
        // Made before the first render, which passes it to the address section. It belongs to this
        // widget and not to that section, so it outlives the section being made again for another
        // store.
        m_nameFocus = new FocusNode(this);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        // The cubit is already loading when this widget is made, so a change may have come before
        // the connection. The direct render() below draws whatever state there is by now.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

    // Checks the form only now; failing fields show their messages and nothing is sent.
    void submit()
    {
        // Without a form there is nothing to validate, and a press while a create is still running
        // is dropped, so the same order is not sent twice at once.
        const CreatePurchaseOrderState& s = m_cubit->state();
        if (!m_form || !s.initState.isComplete() || s.purchaseOrderCreateState.isInProgress())
            return;
        if (!m_form->validate())
            return;
        // Nothing waits for the coroutine here; its progress and outcome are read from
        // purchaseOrderCreateState.
        spawn(m_cubit->onSubmitted(), kCreatePurchaseOrderLogName);
    }

private:
    // Runs on every change of the cubit, so each step has to be cheap or do nothing when its part
    // of the state is unchanged.
    void render()
    {
        const CreatePurchaseOrderState& s = m_cubit->state();
        // The missing body forces the first build, as m_shownInit starts at idle and an idle state
        // would otherwise look already drawn. After that only a new load status rebuilds, so edits
        // to the form never throw the form away.
        if (!m_body || s.initState.status != m_shownInit) {
            m_shownInit = s.initState.status;
            rebuild();
        }
        // The sections live in slots that exist only once the form is built, so during loading or
        // after a failed load there is nothing to fill.
        if (!m_form)
            return;
        renderSupplier(s);
        renderCurrency(s);
        renderProposal(s);
        renderAddresses(s);
        // The banner comes only on the step into the error status. Later renders with the same
        // failed addresses stay quiet, and a reload that fails again shows it again, provided a
        // render saw another status in between.
        if (s.storeAddresses.isError() && m_shownAddresses != AsyncStatus::error)
            GlobalBanner::showErrorBanner(failureText(s.storeAddresses.error));
        m_shownAddresses = s.storeAddresses.status;
    }

    // Swaps the body for the one that fits the load status. m_form stays null unless the form
    // builder passed below runs, and that null is how render() and submit() know there is no form.
    void rebuild()
    {
        m_form = nullptr;
        m_supplier = nullptr;
        m_currencyRow = nullptr;
        m_proposal = nullptr;
        m_addresses = nullptr;
        m_warehouse = nullptr;
        const CreatePurchaseOrderState& s = m_cubit->state();
        replaceDialogBody(m_column, m_body, [&] {
            return recordLoadBody(
                s.initState.status, s.initState.error, retryInit(m_cubit, kCreatePurchaseOrderLogName),
                {.objectName = QStringLiteral("createPurchaseOrder"), .minimumHeight = 120, .indicatorAlignment = {}},
                [this] { return m_form = new GlobalFormScope(buildForm()); });
        });
    }

    // Builds the lasting frame: the store dropdown, empty slots for the other sections, and the
    // button. It leaves the slots empty, because render() fills them straight after the rebuild.
    QWidget* buildForm()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const CreatePurchaseOrderState& s = m_cubit->state();
        // The callbacks hold the cubit weakly, so a widget waiting for its deletion neither keeps
        // the cubit alive nor calls one that is gone.
        std::weak_ptr<CreatePurchaseOrderCubit> weak = m_cubit;
        auto* fields = new QWidget;
        m_fields = new QVBoxLayout(fields);
        // Clear of the scroll bar.
        m_fields->setContentsMargins(0, 0, 16, 0);
        m_fields->setSpacing(20);

        FutureStoreDropdownOptions store;
        // The dropdown gets a pointer into this widget's own copy of the repositories, so
        // m_repositories must stay in place for as long as the dropdown lives.
        store.repository = &m_repositories.orders.stores;
        store.label = l.store();
        store.isRequired = true;
        store.autofocus = true;
        store.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
        if (s.selectedStore)
            store.selectedStoreUid = s.selectedStore->storeUid;
        QPointer<CreatePurchaseOrderContent> self(this);
        store.onChanged = [weak, self](const std::optional<Store>& chosen) {
            auto c = weak.lock();
            // A cleared choice is ignored, so the cubit keeps the store it had.
            if (!c || !chosen)
                return;
            spawn(c->onStoreChanged(*chosen), kCreatePurchaseOrderLogName);
            // Focus moves on without waiting for onStoreChanged to finish. Both pointers are
            // checked because the call before may already have run code that changes the dialog.
            if (self && self->m_store)
                GlobalFocusScopeArea::nextFocus(self->m_store);
        };
        m_store = new FutureStoreDropdownWidget(store);
        m_store->setObjectName(QStringLiteral("createPurchaseOrderStore"));
        m_fields->addWidget(m_store);

        // Each section has a slot of its own so that it can be removed and added again without
        // losing its place: supplier, currency, proposal, then addresses.
        m_supplierSlot = new QVBoxLayout;
        m_supplierSlot->setContentsMargins(0, 0, 0, 0);
        m_fields->addLayout(m_supplierSlot);
        m_currencySlot = new QVBoxLayout;
        m_currencySlot->setContentsMargins(0, 0, 0, 0);
        m_fields->addLayout(m_currencySlot);
        m_proposalSlot = new QVBoxLayout;
        m_proposalSlot->setContentsMargins(0, 0, 0, 0);
        m_fields->addLayout(m_proposalSlot);
        m_addressSlot = new QVBoxLayout;
        m_addressSlot->setContentsMargins(0, 0, 0, 0);
        m_fields->addLayout(m_addressSlot);
        m_fields->addStretch(1);

        // The fields scroll within the dialog's height; the button stays under them.
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(24);
        m_scroll = new GlobalSingleChildScrollViewWidget(fields);
        // With the title and the button the dialog stays within 700.
        m_scroll->setMaximumHeight(540);
        // Together with the maximum this keeps the scroll area between 440 and 540 high, however
        // many optional fields are shown.
        m_scroll->setMinimumHeight(440);
        column->addWidget(m_scroll, 1);
        auto* confirm = GlobalButtonPrimary::submit([this] { submit(); }, {.expandWidth = true});
        confirm->setObjectName(QStringLiteral("createPurchaseOrderConfirm"));
        column->addWidget(confirm);
        // An unset key equals no string, not even an empty one, so every section is drawn anew
        // into the fresh slots. With the old keys kept, a section whose choice had not changed
        // would be skipped and its slot left empty.
        m_shownSupplier.reset();
        m_shownCurrency.reset();
        m_shownProposal.reset();
        m_shownStoreUid.reset();
        return body;
    }

    void renderSupplier(const CreatePurchaseOrderState& s)
    {
        const QString uid = s.selectedSupplier ? s.selectedSupplier->supplierUid : QString();
        // Supplier s1 out of 12 gives "s1|12". The count is part of the key so that the dropdown
        // is also made again when the list is filled after the form was drawn.
        const QString key = uid + u'|' + QString::number(s.availableSuppliers.size());
        if (m_supplier && m_shownSupplier == key)
            return;
        m_shownSupplier = key;
        if (m_supplier) {
            // Hidden at once so that old and new are not seen together, but deleted later, because
            // this render can be running inside the old dropdown's own onChanged.
            m_supplier->hide();
            m_supplier->deleteLater();
        }
        std::weak_ptr<CreatePurchaseOrderCubit> weak = m_cubit;
        SupplierDropdownOptions o;
        o.suppliers = s.availableSuppliers;
        if (s.selectedSupplier)
            o.selectedSupplierUid = uid;
        QPointer<CreatePurchaseOrderContent> self(this);
        o.onChanged = [weak, self](const std::optional<Supplier>& chosen) {
            auto c = weak.lock();
            if (!c || !chosen)
                return;
            c->onSupplierChanged(*chosen);
            // The dropdown is made again for the choice; focus goes on from the new one.
            QTimer::singleShot(0, self, [self] {
                // m_supplier is read when the timer fires, not when it is set, so this finds the
                // dropdown in place by then. The dialog may have closed meanwhile, hence the check
                // of self.
                if (self && self->m_supplier)
                    GlobalFocusScopeArea::nextFocus(self->m_supplier->focusTarget());
            });
        };
        m_supplier = new SupplierDropdownWidget(o);
        m_supplier->setObjectName(QStringLiteral("createPurchaseOrderSupplier"));
        m_supplierSlot->addWidget(m_supplier);
    }

    void renderCurrency(const CreatePurchaseOrderState& s)
    {
        // The row needs a supplier, whose currency is the fallback choice, and a list to choose
        // from.
        const bool shown = s.selectedSupplier && !s.currencies.isEmpty();
        // Supplier s1 with EUR gives "s1|EUR", with no currency chosen "s1|", and a hidden row
        // gives an empty key. The exchange rate is left out on purpose: with it, each typed
        // character would replace the field being typed in.
        const QString key = !shown ? QString()
                                   : s.selectedSupplier->supplierUid + u'|'
                + (s.selectedCurrency ? s.selectedCurrency->currencyCode : QString());
        if (m_shownCurrency == key)
            return;
        m_shownCurrency = key;
        if (m_currencyRow) {
            m_currencyRow->hide();
            m_currencyRow->deleteLater();
            m_currencyRow = nullptr;
        }
        if (!shown)
            return;
        const AppLocalizations& l = AppLocalizations::current();
        std::weak_ptr<CreatePurchaseOrderCubit> weak = m_cubit;
        m_currencyRow = new QWidget;
        m_currencyRow->setObjectName(QStringLiteral("createPurchaseOrderCurrencyRow"));
        auto* line = new QHBoxLayout(m_currencyRow);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(16);
        CurrencyDropdownOptions currency;
        currency.currencies = s.currencies;
        currency.label = l.supplierFormDefaultCurrencyLabelText() + QStringLiteral(" (")
            + createPurchaseOrderDeviceCurrencyCode() + u')';
        // The empty choice is the store's own currency: it says so.
        currency.emptyValueText = *currency.label;
        // With no currency chosen in the state, the dropdown falls back to the code set on the
        // supplier.
        currency.selectedCurrencyCode =
            s.selectedCurrency ? s.selectedCurrency->currencyCode : s.selectedSupplier->currency;
        currency.onChanged = [weak](const CurrencyDetails& chosen) {
            if (auto c = weak.lock())
                c->onCurrencyChanged(chosen);
        };
        auto* dropdown = new CurrencyDropdownWidget(currency);
        dropdown->setObjectName(QStringLiteral("createPurchaseOrderCurrency"));
        line->addWidget(dropdown, 1, Qt::AlignTop);
        // The currency is part of the row's key, so switching between the device's currency and
        // another makes the row again with or without this field.
        if (s.showCurrencyExchangeRateInput()) {
            GlobalAmountTextFieldOptions rate;
            rate.label = l.exchangeRate();
            // Read only when the field is made; from then on the text belongs to the user and
            // flows to the cubit through onChanged.
            rate.initialText =
                s.currencyExchangeRate ? Price::fromInt(*s.currencyExchangeRate).displayableRaw() : QString();
            // An empty or unreadable rate stops the form at this field.
            rate.required = true;
            rate.defaultErrorText = l.fieldIsRequired();
            rate.onChanged = [weak](const QString& text) {
                if (auto c = weak.lock())
                    c->onCurrencyExchangeRateChanged(text);
            };
            auto* field = new GlobalAmountTextFieldWidget(rate);
            field->setObjectName(QStringLiteral("createPurchaseOrderExchangeRate"));
            line->addWidget(field, 1, Qt::AlignTop);
        }
        m_currencySlot->addWidget(m_currencyRow);
    }

    // Draws the option to suggest quantities, and with a proposal also the reserved items box and
    // the warehouse. Changes that keep the same widgets are set in place; others make the section
    // again.
    void renderProposal(const CreatePurchaseOrderState& s)
    {
        // No store gives an empty key, store st1 without a proposal "st1|-", and with warehouse w1
        // "st1|w1". Ticking the suggestion or choosing another warehouse therefore remakes the
        // section, while the reserved items flag does not.
        const QString key = !s.selectedStore ? QString()
                                             : s.selectedStore->storeUid + u'|'
                + (s.autoOrderProposal ? s.autoOrderProposal->warehouseUid : QStringLiteral("-"));
        if (m_shownProposal == key) {
            // The flag for reserved items is not in the key, so this is where its box follows the
            // state.
            if (m_suggest)
                m_suggest->setValue(s.hasAutoOrderProposal());
            if (m_countReserved && s.autoOrderProposal)
                m_countReserved->setValue(!s.autoOrderProposal->countReservedItems);
            return;
        }
        // Asked before the old section is hidden, since hiding a widget takes the focus away from
        // it.
        const bool hadFocus = m_proposal && m_proposal->isAncestorOf(QApplication::focusWidget());
        m_shownProposal = key;
        if (m_proposal) {
            m_proposal->hide();
            m_proposal->deleteLater();
            // The boxes and the warehouse dropdown are children of the section and go with it, so
            // their pointers are cleared together with its own.
            m_proposal = nullptr;
            m_suggest = nullptr;
            m_countReserved = nullptr;
            m_warehouse = nullptr;
        }
        if (!s.selectedStore)
            return;
        const AppLocalizations& l = AppLocalizations::current();
        std::weak_ptr<CreatePurchaseOrderCubit> weak = m_cubit;
        m_proposal = new QWidget;
        m_proposal->setObjectName(QStringLiteral("createPurchaseOrderProposal"));
        auto* column = new QVBoxLayout(m_proposal);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        GlobalCheckboxListTileOptions suggest;
        suggest.titleText = l.suggestQuantityBasedOnMaxMinStockCheckboxLabel();
        suggest.value = s.hasAutoOrderProposal();
        // The box's new value is ignored: the cubit flips its own state, and the box is then set
        // or made again from that.
        suggest.onChanged = [weak](bool) {
            if (auto c = weak.lock())
                c->onToggleAutoOrderProposalChanged();
        };
        m_suggest = new GlobalCheckboxListTileWidget(suggest);
        m_suggest->setObjectName(QStringLiteral("createPurchaseOrderSuggest"));
        column->addWidget(m_suggest);
        if (s.autoOrderProposal) {
            // The box shows the opposite of the flag.
            GlobalCheckboxListTileOptions count;
            count.titleText = l.countReservedItemsCheckboxLabel();
            count.value = !s.autoOrderProposal->countReservedItems;
            count.onChanged = [weak](bool) {
                if (auto c = weak.lock())
                    c->onToggleCountReservedItemsChanged();
            };
            m_countReserved = new GlobalCheckboxListTileWidget(count);
            m_countReserved->setObjectName(QStringLiteral("createPurchaseOrderCountReserved"));
            column->addWidget(m_countReserved);
            FutureWarehouseDropdownOptions warehouse;
            warehouse.repository = &m_repositories.warehouses;
            warehouse.storeUid = s.selectedStore->storeUid;
            warehouse.selectedWarehouseUid = s.autoOrderProposal->warehouseUid;
            warehouse.label = l.warehouse();
            QPointer<CreatePurchaseOrderContent> self(this);
            warehouse.onChanged = [weak, self](const std::optional<Warehouse>& chosen) {
                auto c = weak.lock();
                if (!c || !chosen)
                    return;
                c->onWarehouseChanged(*chosen);
            };
            column->addSpacing(12);
            m_warehouse = new FutureWarehouseDropdownWidget(warehouse);
            m_warehouse->setObjectName(QStringLiteral("createPurchaseOrderWarehouse"));
            column->addWidget(m_warehouse);
        }
        m_proposalSlot->addWidget(m_proposal);
        // The suggestion box exists with and without a proposal, so keyboard focus can always
        // return to it. Going from warehouse w1 to w2 remakes the section too, and focus then
        // lands here and not on the warehouse.
        if (hadFocus && m_suggest)
            FocusNodeX::requestFocus(m_suggest->row());
    }

    // The inputs are gathered on every render, but an existing widget only receives them through
    // setInputs. That keeps the same widget in place while the user types a delivery address, as
    // each edit comes back here as a state change.
    void renderAddresses(const CreatePurchaseOrderState& s)
    {
        std::weak_ptr<CreatePurchaseOrderCubit> weak = m_cubit;
        PurchaseOrderAddressSelectionInputs in;
        in.invoiceAddresses = s.invoiceAddresses();
        in.deliveryAddresses = s.deliveryAddresses();
        in.selectedInvoiceAddress = s.selectedInvoiceAddress;
        in.selectedDeliveryAddress = s.selectedStoreAddress;
        in.deliveryInfo = s.deliveryInfo;
        in.showInvoiceSection = s.hasInvoiceAddresses();
        in.nameFocusNode = m_nameFocus;
        in.onInvoiceAddressChanged = [weak](const std::optional<StoreAddress>& a) {
            if (auto c = weak.lock())
                c->onInvoiceAddressChanged(a);
        };
        in.onDeliveryAddressChanged = [weak](const std::optional<StoreAddress>& a) {
            if (auto c = weak.lock())
                c->onStoreAddressChanged(a);
        };
        in.onDeliveryInfoChanged = [weak](const PurchaseOrderDeliveryInfo& info) {
            if (auto c = weak.lock())
                c->onDeliveryInfoChanged(info);
        };
        // Made again from scratch for another store.
        const QString storeUid = s.selectedStore ? s.selectedStore->storeUid : QString();
        // Before a store is chosen the uid is empty, which still counts as drawn: the widget stays
        // until a store with another uid is selected.
        if (m_addresses && m_shownStoreUid == storeUid) {
            m_addresses->setInputs(std::move(in));
            return;
        }
        m_shownStoreUid = storeUid;
        if (m_addresses) {
            m_addresses->hide();
            m_addresses->deleteLater();
        }
        m_addresses = new PurchaseOrderAddressSelectionWidget(std::move(in));
        m_addressSlot->addWidget(m_addresses);
    }

    std::shared_ptr<CreatePurchaseOrderCubit> m_cubit;
    // A copy of its own, as the dropdowns point into it after open() has returned.
    CreatePurchaseOrderDialogRepositories m_repositories;
    FocusNode* m_nameFocus = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    GlobalFormScope* m_form = nullptr;
    QVBoxLayout* m_fields = nullptr;
    GlobalSingleChildScrollViewWidget* m_scroll = nullptr;
    // A QPointer turns null when its widget is deleted, which the callbacks that move focus rely
    // on.
    QPointer<FutureStoreDropdownWidget> m_store;
    QVBoxLayout* m_supplierSlot = nullptr;
    QPointer<SupplierDropdownWidget> m_supplier;
    QVBoxLayout* m_currencySlot = nullptr;
    QWidget* m_currencyRow = nullptr;
    QVBoxLayout* m_proposalSlot = nullptr;
    QWidget* m_proposal = nullptr;
    GlobalCheckboxListTileWidget* m_suggest = nullptr;
    GlobalCheckboxListTileWidget* m_countReserved = nullptr;
    FutureWarehouseDropdownWidget* m_warehouse = nullptr;
    QVBoxLayout* m_addressSlot = nullptr;
    PurchaseOrderAddressSelectionWidget* m_addresses = nullptr;
    AsyncStatus m_shownInit = AsyncStatus::idle;
    AsyncStatus m_shownAddresses = AsyncStatus::idle;
    // What each section last drew. None means not drawn since the form was built, while an empty
    // string means drawn for a state with nothing chosen, so the two must not be merged.
    std::optional<QString> m_shownSupplier;
    std::optional<QString> m_shownCurrency;
    std::optional<QString> m_shownProposal;
    std::optional<QString> m_shownStoreUid;
};

} // namespace

QCoro::Task<std::optional<PurchaseOrder>>
CreatePurchaseOrderDialog::open(QWidget* context, CreatePurchaseOrderDialogRepositories repositories,
                                CreatePurchaseOrderInputs inputs)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = CreatePurchaseOrderCubit::create(std::move(inputs), repositories.orders);
    // The content takes its own share of the cubit here, before the cubit is moved into
    // openCreateDialog below. The repositories are passed by copy because both the cubit and the
    // content need them.
    auto* content = new CreatePurchaseOrderContent(cubit, repositories);
    attachSubmitKeys(content);
    CreateDialogOptions options;
    options.frame.dialogTitle = l.createNew();
    options.frame.width = 560;
    options.frame.flexibleContent = true;
    options.objectName = QStringLiteral("createPurchaseOrderDialog");
    // The member pointer tells the shared dialog which part of the state holds the create, so it
    // can follow that without knowing the rest of the state.
    return openCreateDialog(context, std::move(cubit), content, &CreatePurchaseOrderState::purchaseOrderCreateState,
                            std::move(options));
}

} // namespace tallyra
