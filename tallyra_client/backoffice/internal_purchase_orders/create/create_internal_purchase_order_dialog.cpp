/*
 * Opens the dialog that creates an internal purchase order from a sending and a receiving store.
 * The dialog's content draws a form from the cubit's state and rebuilds it when the load status or
 * either store changes. A choice goes to the cubit, whose change signal leads back to render,
 * which then also moves the focus on. Submitting validates the form before the cubit is asked to
 * create the order.
 */
#include "backoffice/internal_purchase_orders/create/create_internal_purchase_order_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/form_scope.h"

namespace tallyra {

namespace {

const QString kIpoCreateLog = QStringLiteral("CreateInternalPurchaseOrderDialog");

// The two store choices and the confirm button; the choices are built again when the store list
// arrives or fails.
class CreateInternalPurchaseOrderContent : public QWidget {
public:
    explicit CreateInternalPurchaseOrderContent(std::shared_ptr<InternalPurchaseOrderCreateCubit> cubit)
        : m_cubit(std::move(cubit))
    {
        setObjectName(QStringLiteral("createInternalPurchaseOrderContent"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

    void submit()
    {
        // A form that fails validation stops here, and nothing is sent to the cubit.
        if (m_form && !m_form->validate())
            return;
        spawn(m_cubit->onSubmitted(), kIpoCreateLog);
    }

private:
    void render()
    {
        const InternalPurchaseOrderCreateState& s = m_cubit->state();
        // These three values decide whether to rebuild; a store not yet chosen counts as an empty
        // string.
        const auto shown =
            std::make_tuple(s.availableStores.status, s.fromStore.has_value() ? s.fromStore->storeUid : QString(),
                            s.toStore.has_value() ? s.toStore->storeUid : QString());
        // Choosing sending store "a" turns the middle value from empty to "a" and rebuilds, which
        // also refreshes the stores excluded from the other dropdown. Changes elsewhere in the
        // state leave the form and its focus alone.
        if (m_form && shown == m_shown)
            return;
        const bool first = !m_form;
        // Compared before m_shown is overwritten below, or the old status would be lost.
        const bool storesChanged = !m_form || std::get<0>(shown) != std::get<0>(m_shown);
        m_shown = shown;
        // Read before the old form is hidden, since hiding a widget takes the focus from it.
        QWidget* hadFocus = focusWidget();
        const bool toHadFocus = m_to && hadFocus && m_to->isAncestorOf(hadFocus);
        if (m_form) {
            m_form->hide();
            // A dropdown of this very form may have started the rebuild through its onChanged, so
            // it must not be deleted while that call is still running.
            m_form->deleteLater();
        }
        const AppLocalizations& l = AppLocalizations::current();
        // While the stores are loading or after a failure without data, both dropdowns are built
        // with an empty list.
        const QList<Store> stores = s.availableStores.data.value_or(QList<Store>{});
        auto* fields = new QWidget;
        auto* form = new QVBoxLayout(fields);
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(16);
        std::weak_ptr<InternalPurchaseOrderCreateCubit> weak = m_cubit;

        StoreDropdownOptions from;
        from.stores = stores;
        from.excludedStoreUids = s.unavailableFromStoreUids();
        if (s.fromStore)
            from.selectedStoreUid = s.fromStore->storeUid;
        from.label = l.fromStore();
        // The sending store takes the focus on the first build and when the load status changes,
        // unless the user is already in the receiving dropdown.
        from.autofocus = first || (storesChanged && !toHadFocus);
        from.onChanged = [weak, this](const std::optional<Store>& store) {
            auto c = weak.lock();
            if (!c || !store)
                return;
            // Set before the cubit is called, because the change may run render within that call,
            // and render reads this value.
            m_focusNext = 1;
            c->onFromStoreChanged(store);
        };
        m_from = new StoreDropdownWidget(from);
        m_from->setObjectName(QStringLiteral("createInternalPurchaseOrderFromStore"));
        form->addWidget(m_from);

        StoreDropdownOptions to;
        to.stores = stores;
        to.excludedStoreUids = s.unavailableToStoreUids();
        if (s.toStore)
            to.selectedStoreUid = s.toStore->storeUid;
        to.label = l.toStore();
        to.onChanged = [weak, this](const std::optional<Store>& store) {
            auto c = weak.lock();
            if (!c || !store)
                return;
            m_focusNext = 2;
            c->onToStoreChanged(store);
        };
        m_to = new StoreDropdownWidget(to);
        m_to->setObjectName(QStringLiteral("createInternalPurchaseOrderToStore"));
        form->addWidget(m_to);

        m_confirm = GlobalButtonPrimary::submit([this] { submit(); }, {.expandWidth = true}, l.confirm());
        m_confirm->setObjectName(QStringLiteral("createInternalPurchaseOrderConfirm"));
        form->addWidget(m_confirm);
        m_form = new GlobalFormScope(fields);
        m_column->addWidget(m_form);
        // A choice moves the focus on: from the sending store to the receiving one, from there to the button.
        QWidget* next = m_focusNext == 1 ? m_to.data() : m_focusNext == 2 ? m_confirm.data() : nullptr;
        // Without a new choice, a focus that was in the old receiving dropdown goes to its
        // replacement.
        if (!next && toHadFocus)
            next = m_to;
        // Used up by this build, so a later rebuild, such as one for a new load status, does not
        // move the focus again.
        m_focusNext = 0;
        // After the closing menu has given the focus back, which takes it a turn of its own.
        if (next) {
            QPointer<QWidget> target(next);
            // Two turns are needed: the first callback returns null, so it focuses nothing itself
            // and only queues the real request for the turn after.
            FocusNodeX::requestFocusNextTurn(next, [target]() -> QWidget* {
                FocusNodeX::requestFocusNextTurn(target.data(), Qt::TabFocusReason);
                return nullptr;
            });
        }
    }

    std::shared_ptr<InternalPurchaseOrderCreateCubit> m_cubit;
    QVBoxLayout* m_column = nullptr;
    GlobalFormScope* m_form = nullptr;
    QPointer<QWidget> m_from;
    QPointer<QWidget> m_to;
    QPointer<QWidget> m_confirm;
    std::tuple<AsyncStatus, QString, QString> m_shown;
    // 0 moves nothing, 1 leads to the receiving store and 2 to the confirm button.
    int m_focusNext = 0;
};

} // namespace

QCoro::Task<std::optional<InternalPurchaseOrder>>
CreateInternalPurchaseOrderDialog::open(QWidget* context, InternalPurchaseOrderCreateRepositories repositories)
{
    return open(context, InternalPurchaseOrderCreateCubit::create(std::move(repositories)));
}

QCoro::Task<std::optional<InternalPurchaseOrder>>
CreateInternalPurchaseOrderDialog::open(QWidget* context, std::shared_ptr<InternalPurchaseOrderCreateCubit> cubit)
{
    // The content takes its own share of the cubit here, before the pointer is moved into
    // openCreateDialog below.
    auto* content = new CreateInternalPurchaseOrderContent(cubit);
    attachSubmitKeys(content);
    CreateDialogOptions options;
    options.frame.dialogTitle = AppLocalizations::current().createNew();
    options.frame.width = 500;
    options.objectName = QStringLiteral("createInternalPurchaseOrderDialog");
    // The member pointer names the state field that belongs to the creation, so the dialog needs
    // no knowledge of this cubit's other fields.
    return openCreateDialog(context, std::move(cubit), content,
                            &InternalPurchaseOrderCreateState::createInternalPurchaseOrder, std::move(options));
}

} // namespace tallyra
