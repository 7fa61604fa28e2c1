#pragma once

// The receiver picker of a box's header: the box's current receiver chosen, the list of its kind
// shown first, and a kind switch that only shows the other list. A picked receiver goes to the
// header, which writes it.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_settings.h"
#include "data/models/service/service_shipment.h"
#include "service/shipments/rules/service_shipment_receivers.h"

namespace tallyra {

class ServiceShipmentReceiverPickerWidget;

namespace service_shipment_box_header {

struct ServiceShipmentBoxReceiverPickerInputs {
    ServiceShipment shipment{};
    // The stores and workshops offered, as the header prepared them.
    QList<ServiceStore> stores{};
    QList<ServiceExternalWorkshop> externalWorkshops{};
    // Counts the box's reads; a new one starts the lists afresh.
    int revision = 0;
    bool disabled = false;
    std::function<void(const ServiceShipmentReceiver&)> onPicked{};
};

class ServiceShipmentBoxReceiverPicker : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentBoxReceiverPicker(ServiceShipmentBoxReceiverPickerInputs inputs, QWidget* parent = nullptr);

    // A kind chosen with the switch is forgotten when the box's receiver or the revision changes.
    void setInputs(ServiceShipmentBoxReceiverPickerInputs inputs);

    ServiceShipmentReceiverKindENUM shownKind() const;
    std::optional<ServiceShipmentReceiverKindENUM> chosenKind() const { return m_chosenKind; }
    QString keySuffix() const;
    ServiceShipmentReceiverPickerWidget* picker() const { return m_picker; }

private:
    void rebuild(bool focusList);

    ServiceShipmentBoxReceiverPickerInputs m_inputs;
    std::optional<ServiceShipmentReceiverKindENUM> m_chosenKind;
    QPointer<ServiceShipmentReceiverPickerWidget> m_picker;
    // What the shown picker was made from; the same again keeps it and its lists' state.
    QString m_shape;
};

} // namespace service_shipment_box_header

} // namespace tallyra
