#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_settings.h"
#include "service/shipments/rules/service_shipment_receivers.h"

namespace tallyra {

class GlobalDropDownButtonBase;
class GlobalSegmentedRadioButtonsBase;

struct ServiceShipmentReceiverPickerOptions {
    QList<ServiceStore> stores{};
    QList<ServiceExternalWorkshop> externalWorkshops{};
    ServiceShipmentReceiverKindENUM kind = ServiceShipmentReceiverKindENUM::store;
    std::optional<QString> chosenStoreUid{};
    std::optional<QString> chosenExternalWorkshopUid{};
    // The lists start afresh when it changes.
    QString keySuffix{};
    std::function<void(ServiceShipmentReceiverKindENUM)> onKindChanged{};
    std::function<void(const ServiceShipmentReceiver&)> onPicked{};
    bool required = false;
    bool autofocus = false;
    bool disabled = false;
    std::optional<QString> errorText{};
};

// Where a box goes: a store/workshop switch when both are offered, and the list of the shown kind.
class ServiceShipmentReceiverPickerWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentReceiverPickerWidget(ServiceShipmentReceiverPickerOptions options,
                                                 QWidget* parent = nullptr);

    // None with only one kind offered.
    GlobalSegmentedRadioButtonsBase* kindSwitch() const { return m_kindSwitch; }
    GlobalDropDownButtonBase* list() const { return m_list; }
    const ServiceShipmentReceiverPickerOptions& options() const { return m_options; }

private:
    ServiceShipmentReceiverPickerOptions m_options;
    GlobalSegmentedRadioButtonsBase* m_kindSwitch = nullptr;
    GlobalDropDownButtonBase* m_list = nullptr;
};

} // namespace tallyra
