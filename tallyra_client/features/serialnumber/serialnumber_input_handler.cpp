#include "features/serialnumber/serialnumber_input_handler.h"

#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"

namespace tallyra {

namespace serialnumber_handler {

SerialnumberInputCubit::SerialnumberInputCubit(SerialnumberInputService& service) : Cubit(SerialnumberInputState{})
{
    m_subscription = connect(&service, &SerialnumberInputService::inputRequested, this,
                             [this](const SerialnumberRequest& request) { emit(SerialnumberInputState{request}); });
}

void SerialnumberInputCubit::close()
{
    disconnect(m_subscription);
    Cubit::close();
}

} // namespace serialnumber_handler

namespace {

QCoro::Task<void> answerSerialnumberRequest(QWidget* context, SerialnumberInputService* service,
                                            WarehouseRepository warehouses, SerialnumberRequest request,
                                            std::shared_ptr<serialnumber_handler::SerialnumberInputCubit> cubit)
{
    SerialnumberItem item = request.item;
    if (item.isSingleSerialnumberExpected()) {
        auto dialog = SerialnumberInputDialog::openWithArgs(context, warehouses, item.toSingleSerialnumberInputArgs());
        const std::optional<SerialnumberInputDialogResult> answer = co_await std::move(dialog);
        if (answer)
            item = item.copyWith({answer->serialnumber}, answer->warehouseUid);
    } else {
        MultiSerialnumberInputDialogOptions o;
        o.availabilityType = item.availabilityType;
        o.productUid = item.productUid;
        o.serialnumbers = item.serialnumbers;
        o.storeUid = item.storeUid;
        o.productName = item.productName;
        o.warehouseUid = item.warehouseUid;
        o.expectedQuantity = item.expectedQuantity;
        o.skipAvailabilityCheck = item.skipAvailabilityCheck;
        auto dialog = MultiSerialnumberInputDialog::open(context, warehouses, std::move(o));
        const std::optional<MultiSerialnumberInputDialogResult> answer = co_await std::move(dialog);
        if (answer)
            item = item.copyWith(answer->serialnumbers);
    }
    // Only the request this dialog was opened for; a replaced one has had its answer.
    service->provideResult(request.id, SerialnumberInputResult{item});
    if (cubit->state().serialnumberItem && cubit->state().serialnumberItem->id == request.id)
        cubit->clear();
}

} // namespace

SerialnumberInputHandler::SerialnumberInputHandler(QWidget* child, WarehouseRepository warehouses, QWidget* parent)
    : QWidget(parent), m_service(&SerialnumberInputService::instance()), m_warehouses(std::move(warehouses)),
      m_cubit(serialnumber_handler::SerialnumberInputCubit::create(*m_service)), m_child(child)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (child)
        column->addWidget(child);
    m_service->registerHandler(this);
    connect(m_cubit.get(), &CubitBase::changed, this, &SerialnumberInputHandler::onStateChanged);
}

SerialnumberInputHandler::~SerialnumberInputHandler()
{
    m_service->unregisterHandler(this);
    m_cubit->close();
}

void SerialnumberInputHandler::onStateChanged()
{
    const std::optional<SerialnumberRequest> current = m_cubit->state().serialnumberItem;
    const bool opens = current && current != m_previous;
    m_previous = current;
    if (!opens)
        return;
    spawn(answerSerialnumberRequest(this, m_service, m_warehouses, *current, m_cubit),
          QStringLiteral("SerialnumberInputHandler"));
}

} // namespace tallyra
