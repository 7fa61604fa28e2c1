/*
 * Shows the progress of adding purchase requests to a purchase order and hands back the result.
 * open() creates the cubit, which starts working at once, and puts a view with two pages into a
 * dialog layer. The view follows the cubit's state: the error page when a run failed, the working
 * indicator otherwise. Completion closes the layer with true, and any other ending gives an empty
 * result.
 */
#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_dialog.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The error view inside the titled frame, with a Retry that runs the addition again.
class AddToExistingPurchaseOrderErrorFrame final : public GlobalDialog {
public:
    explicit AddToExistingPurchaseOrderErrorFrame(QWidget* content)
        : GlobalDialog(
            {.dialogTitle = AppLocalizations::current().customerReservationsAddToExistingPurchaseOrderButtonLabel()},
            content)
    {
        setObjectName(QStringLiteral("addToExistingPurchaseOrderDialog"));
    }
    // The layer is made by the frame but shows the view around it, so closing through the frame
    // also works while the indicator page is up.
    DialogLayer* layerShowing(QWidget* shown) { return makeLayerShowing(shown, false); }
};

// What the layer shows: a bare centred working indicator while the addition runs, the titled
// frame with the error view when it failed. Escape closes it in either case.
class AddToExistingPurchaseOrderView final : public QWidget {
public:
    explicit AddToExistingPurchaseOrderView(std::shared_ptr<AddToExistingPurchaseOrderCubit> cubit)
        : m_cubit(std::move(cubit))
    {
        setObjectName(QStringLiteral("addToExistingPurchaseOrderView"));
        m_stack = new QStackedLayout(this);
        m_working = new QWidget;
        m_working->setObjectName(QStringLiteral("addToExistingPurchaseOrderWorking"));
        // Lets the page take keyboard focus, without which its Escape shortcut would have nothing
        // to act on.
        m_working->setFocusPolicy(Qt::StrongFocus);
        setAccessibleHolder(m_working);
        auto* centred = new QVBoxLayout(m_working);
        centred->setContentsMargins(0, 0, 0, 0);
        centred->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        m_stack->addWidget(m_working);
        m_errorSlot = new QWidget;
        auto* slot = new QVBoxLayout(m_errorSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        m_errorSlot->setMinimumSize(460, 160);
        m_frame = new AddToExistingPurchaseOrderErrorFrame(m_errorSlot);
        m_stack->addWidget(m_frame);
        // The indicator page lies outside the frame, so it needs an Escape binding of its own,
        // passed on to the frame's close request.
        GlobalCallbackShortcuts::attach(
            m_working, {ShortcutConfig(Qt::Key_Escape, false).bind([this] { m_frame->requestClose(); })});
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
        // The cubit may have changed state before the connection was made, so the present state is
        // applied once by hand.
        follow();
    }

    AddToExistingPurchaseOrderErrorFrame* frame() const { return m_frame; }
    QWidget* working() const { return m_working; }

    // Reports the size of the visible page alone; a QStackedLayout's own hint covers its largest
    // page, which would give the bare indicator the room of the error frame. Each page change
    // therefore calls updateGeometry().
    QSize sizeHint() const override { return m_stack->currentWidget()->sizeHint(); }

private:
    void follow()
    {
        const auto& s = m_cubit->state();
        // Idle, running and complete states all show the indicator; a completed run is closed by
        // the handler in open(), not here.
        if (!s.isError()) {
            if (m_stack->currentWidget() != m_working) {
                m_stack->setCurrentWidget(m_working);
                updateGeometry();
            }
            FocusNodeX::requestFocus(m_working);
            return;
        }
        // The view of an earlier failure stays in the hidden page during a retry and is removed
        // when the next failure arrives, so the slot never holds two.
        if (m_error)
            delete m_error;
        std::weak_ptr<AddToExistingPurchaseOrderCubit> weak = m_cubit;
        GlobalErrorWidget* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("AddToExistingPurchaseOrderDialog"));
            },
            AppLocalizations::current().somethingWentWrong(), true, s.error);
        error->setObjectName(QStringLiteral("addToExistingPurchaseOrderError"));
        m_error = error;
        m_errorSlot->layout()->addWidget(error);
        m_stack->setCurrentWidget(m_frame);
        updateGeometry();
        // The indicator page that had the focus is now hidden, so the focus moves to the first
        // button of the error view.
        if (!error->buttons().isEmpty())
            FocusNodeX::requestFocus(error->buttons().first());
    }

    std::shared_ptr<AddToExistingPurchaseOrderCubit> m_cubit;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_working = nullptr;
    QWidget* m_errorSlot = nullptr;
    AddToExistingPurchaseOrderErrorFrame* m_frame = nullptr;
    QPointer<QWidget> m_error;
};

} // namespace

QCoro::Task<std::optional<AddToExistingPurchaseOrderResult>>
AddToExistingPurchaseOrderDialog::open(QWidget* context, AddToExistingPurchaseOrderRepositories repositories,
                                       PurchaseOrder purchaseOrder,
                                       std::optional<QList<PurchaseRequestOrderLine>> orderLinesToAdd,
                                       std::optional<QList<PurchaseRequestProduct>> productsToAdd)
{
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the run goes ahead with an empty tenant uid.
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    auto cubit = AddToExistingPurchaseOrderCubit::create(std::move(purchaseOrder), std::move(orderLinesToAdd),
                                                         std::move(productsToAdd), std::move(repositories), tenantUid);
    auto* view = new AddToExistingPurchaseOrderView(cubit);
    // Turns null when the frame is destroyed, so a change that arrives late does not pop a dialog
    // that is gone.
    QPointer<GlobalDialog> guard(view->frame());
    // Closes with the result as soon as all is added.
    QObject::connect(cubit.get(), &CubitBase::changed, view, [guard, cubit] {
        if (guard && cubit->state().isComplete())
            guard->pop(true);
    });
    DialogLayer* layer = view->frame()->layerShowing(view);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->working()));
    auto waiting = openLayer(context, layer);
    // A run that completed before the handler above was connected sends no further change, so the
    // finished state is looked at once more after the layer is opened.
    if (guard && cubit->state().isComplete())
        guard->pop(true);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    std::optional<AddToExistingPurchaseOrderResult> result;
    // Escape gives an empty result even if some lines were already added; empty means not
    // finished, not that the order is unchanged. The result is copied out before the cubit is
    // closed.
    if (ended && ended->toBool() && cubit->state().result)
        result = *cubit->state().result;
    cubit->close();
    co_return result;
}

} // namespace tallyra
