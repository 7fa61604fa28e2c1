#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_dialog.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The dialog's content: the indicator while the addition runs, the error view when it failed.
class AddToExistingPurchaseOrderView final : public QWidget {
public:
    explicit AddToExistingPurchaseOrderView(std::shared_ptr<AddToExistingPurchaseOrderCubit> cubit)
        : m_cubit(std::move(cubit))
    {
        setObjectName(QStringLiteral("addToExistingPurchaseOrderView"));
        setMinimumSize(460, 160);
        m_stack = new QStackedLayout(this);
        auto* working = new QWidget;
        auto* centred = new QVBoxLayout(working);
        centred->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        working->setObjectName(QStringLiteral("addToExistingPurchaseOrderWorking"));
        m_stack->addWidget(working);
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
        follow();
    }

private:
    void follow()
    {
        const auto& s = m_cubit->state();
        if (!s.isError()) {
            m_stack->setCurrentIndex(0);
            return;
        }
        if (m_error) {
            m_stack->removeWidget(m_error);
            m_error->deleteLater();
        }
        std::weak_ptr<AddToExistingPurchaseOrderCubit> weak = m_cubit;
        GlobalErrorWidget* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("AddToExistingPurchaseOrderDialog"));
            },
            AppLocalizations::current().somethingWentWrong(), true, s.error);
        error->setObjectName(QStringLiteral("addToExistingPurchaseOrderError"));
        m_error = error;
        m_stack->addWidget(error);
        m_stack->setCurrentWidget(error);
        if (!error->buttons().isEmpty())
            error->buttons().first()->setFocus(Qt::OtherFocusReason);
    }

    std::shared_ptr<AddToExistingPurchaseOrderCubit> m_cubit;
    QStackedLayout* m_stack = nullptr;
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
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    auto cubit = AddToExistingPurchaseOrderCubit::create(std::move(purchaseOrder), std::move(orderLinesToAdd),
                                                         std::move(productsToAdd), std::move(repositories), tenantUid);
    auto* view = new AddToExistingPurchaseOrderView(cubit);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().customerReservationsAddToExistingPurchaseOrderButtonLabel();
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("addToExistingPurchaseOrderDialog"));
    QPointer<GlobalDialog> guard(dialog);
    // Closes with the result as soon as all is added.
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [guard, cubit] {
        if (guard && cubit->state().isComplete())
            guard->pop(true);
    });
    DialogLayer* layer = dialog->makeLayer(false);
    auto waiting = openLayer(context, layer);
    if (guard && cubit->state().isComplete())
        guard->pop(true);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    std::optional<AddToExistingPurchaseOrderResult> result;
    if (ended && ended->toBool() && cubit->state().result)
        result = *cubit->state().result;
    cubit->close();
    co_return result;
}

} // namespace tallyra
