/*
 * Shows a CreateRmaOrderCubit as a dialog and hands back the order it makes. The content widget
 * draws the cubit's state, its fields write each edit back into the cubit, and every change the
 * cubit reports runs a render that patches only what differs. Submitting checks the form and
 * starts the cubit's write, whose outcome comes back through the same state. The opening coroutine
 * starts the prefill, wires the closing rules, waits for the dialog to end and then closes the
 * cubit. For a repair case the order can exist before its line and link do, so the form can be
 * locked and leaving needs a question.
 */
#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/view_styles.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_tracker.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/store.h"
#include "data/models/supplier/supplier.h"
#include "data/models/warehouse/warehouse.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/fitting_scroll_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCreateRmaOrderLogName = QStringLiteral("CreateRMAOrderDialog");

// The label reads its text as rich text, so caption, value and tail are escaped one by one and
// only the bold tags stay markup. A value of "A<1" is shown as typed instead of being taken for a
// tag.
QLabel* createRmaOrderSourceLine(const QString& caption, const QString& value, const QString& tail, const char* name)
{
    auto* label = new QLabel(caption.toHtmlEscaped() + QStringLiteral(": <b>") + value.toHtmlEscaped()
                             + QStringLiteral("</b>") + tail.toHtmlEscaped());
    label->setTextFormat(Qt::RichText);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QVBoxLayout* createRmaOrderSection(QWidget* box)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    return column;
}

// The dialog's body: the working indicator while a case is looked up, then the form.
class CreateRMAOrderContent : public QWidget {
public:
    // Draws once straight away, because the signal only tells of later changes. The connection has
    // the widget as its context, so it ends when the widget is destroyed.
    CreateRMAOrderContent(std::shared_ptr<CreateRmaOrderCubit> cubit, CreateRMAOrderDialogRepositories repositories)
        : m_cubit(std::move(cubit)), m_repositories(std::move(repositories)), m_submitFocus(new FocusNode(this))
    {
        setObjectName(QStringLiteral("createRmaOrderContent"));
        // The focus node belongs to the content and not to the form, so it outlives a rebuild of
        // the form.
        m_submitFocus->setObjectName(QStringLiteral("CreateRmaOrderServiceCaseSubmit"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

    // Checks the form only now; nothing is sent while a field fails.
    void submit()
    {
        // Nothing starts without a form, during the lookup or while a write is running, so a
        // second press cannot begin a second write.
        const CreateRmaOrderState& s = m_cubit->state();
        if (!m_form || s.isPreparing() || s.createRmaOrderState.isInProgress() || s.isSubmittingServiceCase)
            return;
        // A locked form was checked when its order was made.
        if (!s.serviceCaseRmaOrder && !m_form->validate())
            return;
        // Both checks are skipped once a case's order exists. Its fields are locked by then, and a
        // new submission only has the line and the link left to do.
        if (!s.serviceCaseRmaOrder && !requiredChoicesGiven(s))
            return;
        // Not awaited: progress, success and failure all arrive as state changes, which render
        // here or are followed by the dialog.
        spawn(m_cubit->onSubmit(), kCreateRmaOrderLogName);
    }

    // Null as long as the working indicator stands in place of the form.
    GlobalFormScope* form() const { return m_form; }

private:
    // A dropdown whose list has not arrived has no field to check: the state must hold each
    // required choice all the same.
    bool requiredChoicesGiven(const CreateRmaOrderState& s) const
    {
        // Reason, store and supplier are needed in every variant, even where the form shows no
        // dropdown for them because the purchase order or the case settles them.
        if (!s.reason || s.storeUid.isEmpty() || s.supplierUid.isEmpty())
            return false;
        // Follows the condition under which buildForm adds the warehouse dropdown. An order made
        // from nothing has no such field, so an empty warehouse must not stop it.
        if ((s.purchaseOrder || s.serviceCase) && s.warehouseUid.isEmpty())
            return false;
        // Trimmed like the field's own validator, so a reference of three blanks counts as missing
        // in both places.
        return !s.requireReasonReference() || !s.reasonReference.trimmed().isEmpty();
    }

    // The body is replaced only at the first call and when the preparing state flips. All other
    // changes go to the widgets that exist, since typing a letter also publishes and a rebuild
    // would then take away the field being typed in.
    void render()
    {
        const CreateRmaOrderState& s = m_cubit->state();
        if (!m_body || s.isPreparing() != m_shownPreparing) {
            m_shownPreparing = s.isPreparing();
            rebuild();
        }
        // While the indicator is shown, the button and the slots used below are either not made
        // yet or belong to a body that is going away.
        if (!m_form)
            return;
        // The reference comes before the lock: a reference field created in this pass is then
        // already among the children whose focus the lock switches off.
        renderReference(s);
        renderLock(s);
        // A field shown or hidden changes what the fields need.
        if (m_orderScroll)
            m_orderScroll->updateGeometry();
        // Only the case's flag is read here, so this call does not mark the button as working for
        // an order without a case.
        m_submit->setWorking(s.isSubmittingServiceCase);
    }

    void rebuild()
    {
        // A render can be set off by a widget inside this very body, so the body is hidden now and
        // deleted later from the event loop.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        // Until that deletion the guarded pointers would still point at the old widgets, so they
        // are cleared by hand and no later step touches the body on its way out.
        m_form = nullptr;
        m_reference = nullptr;
        m_notice = nullptr;
        if (m_cubit->state().isPreparing()) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("createRmaOrderPreparing"));
            auto* center = new QHBoxLayout(box);
            center->addStretch(1);
            auto* indicator = new GlobalWorkingIndicatorWidget(50);
            // With no field on show, the indicator is made focusable and takes the focus itself.
            // The request waits for the next turn, after the new box has been put in place.
            indicator->setFocusPolicy(Qt::StrongFocus);
            center->addWidget(indicator);
            center->addStretch(1);
            box->setMinimumHeight(160);
            m_body = box;
            m_column->addWidget(m_body);
            FocusNodeX::requestFocusNextTurn(indicator);
            return;
        }
        // The form scope is also the body, so both members point to one widget and go together.
        m_form = new GlobalFormScope(buildForm());
        m_body = m_form;
        m_column->addWidget(m_body);
        // An unset value equals neither true nor false, so the next render draws the reference
        // field and the lock for the new form even when the state has not changed since the last
        // one.
        m_shownReference.reset();
        m_shownLock.reset();
    }

    // The variants differ in their fields. From nothing: reason, store and supplier. From a
    // purchase order: reason and warehouse. From a case: reason, supplier, warehouse and serial
    // number. Fields take their first values from the state at this moment, which for a case is
    // after the prefill. The callbacks hold the cubit weakly, so a leftover widget neither keeps
    // it alive nor calls into a destroyed one.
    QWidget* buildForm()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const CreateRmaOrderState& s = m_cubit->state();
        std::weak_ptr<CreateRmaOrderCubit> weak = m_cubit;
        QPointer<CreateRMAOrderContent> self(this);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        m_orderSection = new QWidget;
        m_orderSection->setObjectName(QStringLiteral("createRmaOrderOrderSection"));
        QVBoxLayout* order = createRmaOrderSection(m_orderSection);
        if (s.purchaseOrder)
            order->addWidget(createRmaOrderSourceLine(l.purchaseOrder(), s.purchaseOrder->purchaseNumber, QString(),
                                                      "createRmaOrderPurchaseOrderLine"));
        if (s.serviceCase) {
            const QString tail =
                s.serviceCase->productName.isEmpty() ? QString() : QStringLiteral(" · ") + s.serviceCase->productName;
            order->addWidget(createRmaOrderSourceLine(l.createRmaOrderServiceCaseCaption(),
                                                      s.serviceCase->serviceNumber, tail,
                                                      "createRmaOrderServiceCaseLine"));
        }

        // The reason and its reference get a column of their own, with 8 between them instead of
        // the section's 16. The slot below the dropdown keeps the place of a reference field that
        // comes and goes.
        auto* reasonBox = new QWidget;
        auto* reasonColumn = new QVBoxLayout(reasonBox);
        reasonColumn->setContentsMargins(0, 0, 0, 0);
        reasonColumn->setSpacing(8);
        FutureReasonDropdownOptions reason;
        reason.repository = &m_repositories.reasons;
        reason.reasonType = ReasonTypeENUM::rma;
        reason.isRequired = true;
        reason.autofocus = true;
        reason.onChanged = [weak, self](const std::optional<Reason>& chosen) {
            auto c = weak.lock();
            if (!c || !self)
                return;
            // Has to be worked out before the cubit takes the choice; afterwards the state holds
            // the new reason and the two would be equal.
            const bool changed = chosen != c->state().reason;
            c->onReasonChanged(chosen);
            // When the old and the new reason both need a reference, renderReference keeps the
            // same field, so the text written for the old reason has to be emptied here.
            if (changed && self->m_reference)
                self->m_reference->setText(QString());
            if (self->m_reason)
                GlobalFocusScopeArea::nextFocus(self->m_reason);
        };
        m_reason = new FutureReasonDropdownWidget(reason);
        m_reason->setObjectName(QStringLiteral("createRmaOrderReason"));
        reasonColumn->addWidget(m_reason);
        m_referenceSlot = new QVBoxLayout;
        m_referenceSlot->setContentsMargins(0, 0, 0, 0);
        reasonColumn->addLayout(m_referenceSlot);
        order->addWidget(reasonBox);

        // A purchase order or a case brings its store along, so the choice is offered only without
        // either.
        if (!s.purchaseOrder && !s.serviceCase) {
            FutureStoreDropdownOptions store;
            store.repository = &m_repositories.stores;
            store.label = l.selectStore();
            store.isRequired = true;
            store.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
            if (!s.storeUid.isEmpty())
                store.selectedStoreUid = s.storeUid;
            // An empty choice is dropped, so the state keeps the store it had. The focus moves on
            // only after a real choice.
            store.onChanged = [weak, self](const std::optional<Store>& chosen) {
                auto c = weak.lock();
                if (!c || !chosen)
                    return;
                c->onStoreChanged(chosen->storeUid);
                if (self && self->m_store)
                    GlobalFocusScopeArea::nextFocus(self->m_store);
            };
            m_store = new FutureStoreDropdownWidget(store);
            m_store->setObjectName(QStringLiteral("createRmaOrderStore"));
            order->addWidget(m_store);
        }
        // With a purchase order the supplier is settled. For a case the prefill only suggests one:
        // it is selected beforehand if found, and the user can still change it.
        if (!s.purchaseOrder) {
            FutureSupplierDropdownOptions supplier;
            supplier.repository = &m_repositories.orders.suppliers;
            supplier.isRequired = true;
            if (!s.supplierUid.isEmpty())
                supplier.selectedSupplierUid = s.supplierUid;
            supplier.onChanged = [weak, self](const std::optional<Supplier>& chosen) {
                auto c = weak.lock();
                if (!c || !chosen)
                    return;
                c->onSupplierChanged(chosen->supplierUid);
                if (self && self->m_supplier)
                    GlobalFocusScopeArea::nextFocus(self->m_supplier);
            };
            m_supplier = new FutureSupplierDropdownWidget(supplier);
            m_supplier->setObjectName(QStringLiteral("createRmaOrderSupplier"));
            order->addWidget(m_supplier);
        }
        if (s.purchaseOrder || s.serviceCase) {
            // Goods leave from a warehouse the user may take stock out of, as on a line of its own.
            FutureWarehouseAccessDropdownOptions warehouse;
            warehouse.warehouseRepository = &m_repositories.warehouses;
            // Read once, when the form is built. That is enough because neither variant with a
            // warehouse has a store dropdown, so the store cannot change underneath the list.
            warehouse.storeUid = s.storeUid;
            warehouse.role = WarehouseAccessRoleENUM::reserve;
            warehouse.onChanged = [weak](const std::optional<WarehouseAccess>& chosen) {
                if (auto c = weak.lock(); c && chosen)
                    c->onWarehouseChanged(chosen->warehouseUid);
            };
            auto* dropdown = new FutureWarehouseAccessDropdownWidget(warehouse);
            dropdown->setObjectName(QStringLiteral("createRmaOrderWarehouse"));
            order->addWidget(dropdown);
        }
        if (s.serviceCase) {
            // Starts with the unit's serial number and stays editable; the cubit prefers the text
            // typed here when it makes the line.
            GlobalTextFieldOptions serial;
            serial.label = l.serialNumber();
            serial.initialText = s.serialNumber;
            serial.textInputAction = TextInputAction::next;
            serial.onChanged = [weak](const QString& text) {
                if (auto c = weak.lock())
                    c->onSerialNumberChanged(text);
            };
            auto* field = new GlobalTextFieldWidget(serial);
            field->setObjectName(QStringLiteral("CreateRmaOrderSerialNumber"));
            order->addWidget(field);
        }
        // The order's fields scroll when the window is too low for the form, never squeezed below
        // what they need; the references and the button stay under them.
        m_orderScroll = new GlobalFittingScrollViewWidget(wrapTraversal(m_orderSection));
        m_orderScroll->setObjectName(QStringLiteral("createRmaOrderOrderScroll"));
        column->addWidget(m_orderScroll);

        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("createRmaOrderDivider"));
        column->addWidget(divider);

        auto* lower = new QWidget;
        QVBoxLayout* lowerColumn = createRmaOrderSection(lower);
        m_referencesSection = new QWidget;
        m_referencesSection->setObjectName(QStringLiteral("createRmaOrderReferences"));
        auto* refs = new QVBoxLayout(m_referencesSection);
        refs->setContentsMargins(0, 0, 0, 0);
        refs->setSpacing(16);
        // Both references are built alike and differ in the cubit method they report to. The inner
        // callback copies the weak pointer and the method pointer, because this helper and its
        // parameters are gone when the user types.
        const auto reference = [&](const QString& label, const QString& initial, const char* name,
                                   void (CreateRmaOrderCubit::*onChanged)(QString)) {
            GlobalTextFieldOptions o;
            o.label = label;
            o.initialText = initial;
            o.minLines = 1;
            o.maxLines = 5;
            o.textInputAction = TextInputAction::next;
            o.onChanged = [weak, onChanged](const QString& text) {
                if (auto c = weak.lock())
                    (c.get()->*onChanged)(text);
            };
            auto* field = new GlobalTextFieldWidget(o);
            field->setObjectName(QString::fromLatin1(name));
            refs->addWidget(field);
        };
        reference(l.ourReference(), s.ourReference, "createRmaOrderOurReference",
                  &CreateRmaOrderCubit::onOurReferenceChanged);
        reference(l.suppliersReference(), s.suppliersReference, "createRmaOrderSuppliersReference",
                  &CreateRmaOrderCubit::onSuppliersReferenceChanged);
        // Each section has its own arrow key traversal, and the submit button lies outside both.
        lowerColumn->addWidget(wrapTraversal(m_referencesSection));
        m_noticeSlot = new QVBoxLayout;
        m_noticeSlot->setContentsMargins(0, 0, 0, 0);
        lowerColumn->addLayout(m_noticeSlot);
        ButtonOptions submitOptions;
        submitOptions.expandWidth = true;
        // Only a case's form is ever locked, and the lock is what asks for the focus on this node.
        if (s.serviceCase)
            submitOptions.focusNode = m_submitFocus;
        m_submit = GlobalButtonPrimary::submit([this] { submit(); }, submitOptions);
        m_submit->setObjectName(QStringLiteral("createRmaOrderConfirm"));
        lowerColumn->addWidget(m_submit);
        column->addWidget(lower);
        return body;
    }

    static QWidget* wrapTraversal(QWidget* child)
    {
        KeyboardTraversalOptions arrows;
        arrows.mode = KeyboardTraversalModeENUM::direction;
        return new GlobalKeyboardTraversalWidget(arrows, child);
    }

    // Acts only when the need for a reference flips. Each letter typed into the field publishes
    // and comes back here, and the early return leaves the field and its cursor alone.
    void renderReference(const CreateRmaOrderState& s)
    {
        const bool shown = s.requireReasonReference();
        if (m_shownReference == shown)
            return;
        m_shownReference = shown;
        if (m_reference) {
            m_reference->hide();
            m_reference->deleteLater();
            m_reference = nullptr;
        }
        if (!shown)
            return;
        const AppLocalizations& l = AppLocalizations::current();
        std::weak_ptr<CreateRmaOrderCubit> weak = m_cubit;
        GlobalTextFieldOptions o;
        o.label = l.reference() + QStringLiteral(" *");
        o.initialText = s.reasonReference;
        o.textInputAction = TextInputAction::next;
        // Blanks alone fail and " 12 " passes. The message is looked up at the time of the check.
        o.validator = [](const QString& text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return AppLocalizations::current().fieldIsRequired();
            return std::nullopt;
        };
        o.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onReasonReferenceChanged(text);
        };
        m_reference = new GlobalTextFieldWidget(o);
        m_reference->setObjectName(QStringLiteral("createRmaOrderReasonReference"));
        m_referenceSlot->addWidget(m_reference);
    }

    // The key pairs "locked" with "notice shown". A case goes from {false, false} to {true, false}
    // when its order is made and to {true, true} when the line or the link fails. A new attempt
    // takes the notice away with {true, false}, and another failure brings it back.
    void renderLock(const CreateRmaOrderState& s)
    {
        const bool locked = s.serviceCaseRmaOrder.has_value();
        const bool notice = locked && s.hasServiceCaseLinkFailed;
        const std::pair<bool, bool> key{locked, notice};
        if (m_shownLock == key)
            return;
        // True only on the step from unlocked to locked. Later steps change just the notice and
        // must not pull the focus again.
        const bool firstLock = locked && (!m_shownLock || !m_shownLock->first);
        m_shownLock = key;
        // There is no way back: the order has been made, so its fields stay locked for the rest of
        // this form's life. The loop may run again while locked; Qt then deletes the section's
        // previous effect when the new one is set.
        for (QWidget* section : {m_orderSection.data(), m_referencesSection.data()}) {
            if (!section)
                continue;
            if (locked) {
                auto* fade = new QGraphicsOpacityEffect(section);
                fade->setOpacity(0.8);
                section->setGraphicsEffect(fade);
                // Turns away the mouse for the section and its children; the loop below does the
                // same for the keyboard. Either one alone would leave the other way in open.
                section->setAttribute(Qt::WA_TransparentForMouseEvents, true);
                for (QWidget* w : section->findChildren<QWidget*>())
                    w->setFocusPolicy(Qt::NoFocus);
                section->setProperty("locked", true);
            }
        }
        if (m_notice) {
            m_notice->hide();
            m_notice->deleteLater();
            m_notice = nullptr;
        }
        if (notice) {
            const ColorTheme& theme = ThemeManager::instance().palette();
            m_notice =
                new QLabel(AppLocalizations::current().rmaOrderCreatedNotLinkedText(s.serviceCaseRmaOrder->rmaNumber));
            // Plain text, so nothing in the order's number can be read as markup.
            m_notice->setTextFormat(Qt::PlainText);
            m_notice->setWordWrap(true);
            m_notice->setObjectName(QStringLiteral("CreateRmaOrderServiceCaseNotLinked"));
            ViewStyles::chipLabel(m_notice, ViewStyles::opaque(theme.warningForeground),
                                  ViewStyles::opaque(theme.warningBackground), 8, 12, 12, false);
            m_noticeSlot->addWidget(m_notice);
        }
        // The field that had the focus may just have become unfocusable. The focus goes to the
        // button, from where the missing steps can be tried again.
        if (firstLock)
            m_submitFocus->requestFocus(Qt::OtherFocusReason);
    }

    std::shared_ptr<CreateRmaOrderCubit> m_cubit;
    // The dropdowns are given pointers into this member, so it has to live as long as the form
    // does.
    CreateRMAOrderDialogRepositories m_repositories;
    FocusNode* m_submitFocus = nullptr;
    QVBoxLayout* m_column = nullptr;
    // The guarded pointers turn null when a body is destroyed, so callbacks and render steps can
    // test them before use.
    QPointer<GlobalFittingScrollViewWidget> m_orderScroll;
    QWidget* m_body = nullptr;
    GlobalFormScope* m_form = nullptr;
    QPointer<QWidget> m_orderSection;
    QPointer<QWidget> m_referencesSection;
    QPointer<FutureReasonDropdownWidget> m_reason;
    QPointer<FutureStoreDropdownWidget> m_store;
    QPointer<FutureSupplierDropdownWidget> m_supplier;
    QVBoxLayout* m_referenceSlot = nullptr;
    QPointer<GlobalTextFieldWidget> m_reference;
    QVBoxLayout* m_noticeSlot = nullptr;
    QPointer<QLabel> m_notice;
    GlobalButton* m_submit = nullptr;
    bool m_shownPreparing = false;
    // This and the lock's key record what was last drawn into the current form; unset means
    // nothing yet.
    std::optional<bool> m_shownReference;
    std::optional<std::pair<bool, bool>> m_shownLock;
};

// Asks before a case's order, made but not linked, is left; true: close with it.
QCoro::Task<void> createRmaOrderAskClose(QPointer<GlobalDialog> dialog, std::shared_ptr<CreateRmaOrderCubit> cubit,
                                         std::shared_ptr<bool> asking, std::shared_ptr<std::optional<RMAOrder>> result)
{
    // Needs an order in the state, which the closing hook checks before it starts this. The order
    // is copied because it is used again after the wait.
    const RMAOrder order = *cubit->state().serviceCaseRmaOrder;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions o;
    o.title = l.rmaOrder();
    o.bodyText = l.rmaOrderCreatedNotLinkedText(order.rmaNumber);
    o.confirmLabel = l.openRMAOrderButtonLabel();
    *asking = true;
    // The flag is raised before the question opens and lowered once it is answered, so the dialog
    // counts as writing in between.
    auto confirming = GlobalConfirmDialog::open(dialog, GlobalConfirmDialogType::confirm, o);
    const std::optional<bool> confirmed = co_await std::move(confirming);
    *asking = false;
    // A question closed without an answer counts as a no. The dialog is tested again because it
    // may have gone during the wait. The result is stored before the pop, since the opener reads
    // it once the dialog has ended.
    if (confirmed.value_or(false) && dialog) {
        *result = order;
        dialog->pop(true);
    }
}

} // namespace

// Not a coroutine itself: it makes the cubit and returns the other overload's task. The order
// repositories are copied into the cubit before the whole set is moved on.
QCoro::Task<std::optional<RMAOrder>>
CreateRMAOrderDialog::open(QWidget* context, CreateRMAOrderDialogRepositories repositories, CreateRMAOrderArgs args)
{
    auto cubit = std::make_shared<CreateRmaOrderCubit>(std::move(args.linkToServiceOrder), std::move(args.products),
                                                       std::move(args.purchaseOrder), repositories.orders,
                                                       std::move(args.serviceCase));
    return open(context, std::move(repositories), std::move(cubit));
}

// The coroutine holds the cubit until the dialog has ended, while the hooks below only hold it
// weakly.
QCoro::Task<std::optional<RMAOrder>> CreateRMAOrderDialog::open(QWidget* context,
                                                                CreateRMAOrderDialogRepositories repositories,
                                                                std::shared_ptr<CreateRmaOrderCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Runs before the content is made. A QCoro task starts at once, so for a case the prefill is
    // already in progress at the first render and the indicator appears instead of a form that
    // would soon be replaced.
    spawn(cubit->onInit(), kCreateRmaOrderLogName);
    auto* content = new CreateRMAOrderContent(cubit, repositories);
    QPointer<CreateRMAOrderContent> contentRef(content);
    attachSubmitKeys(content);

    // Shared between this coroutine, the dialog's hooks and the closing question, none of which
    // can count on the others still running.
    auto result = std::make_shared<std::optional<RMAOrder>>();
    auto asking = std::make_shared<bool>(false);
    std::weak_ptr<CreateRmaOrderCubit> weak = cubit;
    WriteDialogOptions write;
    write.frame.dialogTitle =
        cubit->state().purchaseOrder ? l.rmaOrderCreateFromPurchaseOrderDialogTitle() : l.createRmaDialogTitle();
    write.frame.width = 560;
    write.frame.flexibleContent = true;
    write.frame.contentPadding = QMargins(0, 0, 0, 0);
    write.objectName = QStringLiteral("createRmaOrderDialog");
    // The cubit is closed further down instead, after the wait.
    write.closeCubit = false;
    // The case's own order is made first; so is the question before leaving it.
    write.alsoWriting = [weak, asking] {
        auto c = weak.lock();
        return *asking || (c && c->state().isSubmittingServiceCase);
    };
    // True means the question now decides about closing. Without an order there is nothing to ask
    // about, so false leaves the closing to the dialog.
    write.closeTakenOver = [weak, asking, result, contentRef] {
        auto c = weak.lock();
        if (!c || !c->state().serviceCaseRmaOrder || !contentRef)
            return false;
        spawn(createRmaOrderAskClose(dialogAround(contentRef), c, asking, result), kCreateRmaOrderLogName);
        return true;
    };
    // Remembers the prefill state last seen. The signal fires for every edit, so without it a
    // failed prefill would raise its banner again with each letter typed.
    auto shownPrefill = std::make_shared<AsyncState<>>();
    QObject::connect(cubit.get(), &CubitBase::changed, content, [weak, shownPrefill] {
        auto c = weak.lock();
        if (!c || c->state().prefill == *shownPrefill)
            return;
        *shownPrefill = c->state().prefill;
        if (c->state().prefill.isError())
            GlobalBanner::showWarningBanner(failureText(c->state().prefill.error));
    });
    auto creating =
        openWriteDialog(context, cubit, content, &CreateRmaOrderState::createRmaOrderState, std::move(write));
    const std::optional<RMAOrder> created = co_await std::move(creating);
    cubit->close();
    // An order completed through the write comes first. The other value is set only when the user
    // confirmed leaving with an unlinked order; if both are empty, the dialog was closed without
    // one.
    co_return created ? created : *result;
}

} // namespace tallyra
