#include "service/shipments/dialogs/service_shipment_act_openers.h"

#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "service/shipments/cubit/service_shipment_cubit.h"

namespace tallyra {

ServiceShipmentActRepositories& ServiceShipmentActRepositories::instance()
{
    static ServiceShipmentActRepositories registered;
    return registered;
}

QCoro::Task<ServiceShipmentActEnd> onSendServiceShipment(QWidget*, ServiceShipment)
{
    co_return ServiceShipmentActEnd{};
}

QCoro::Task<ServiceShipmentActEnd> onReceiveServiceShipment(QWidget*, QList<QString>, ServiceShipment)
{
    co_return ServiceShipmentActEnd{};
}

QCoro::Task<void> onReceiveServiceShipmentBox(QWidget*, std::shared_ptr<ServiceShipmentCubit>) { co_return; }

QCoro::Task<ServiceShipmentActEnd> onReceiveServiceShipmentCases(QWidget*, QList<ServiceShipmentActBox>,
                                                                 QMap<QString, QString>)
{
    co_return ServiceShipmentActEnd{};
}

QCoro::Task<bool> onConfirmServiceShipmentAct(QWidget*, QString, QStringList, QString, bool) { co_return false; }

} // namespace tallyra
