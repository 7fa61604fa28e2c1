/*
 * Keeps the receiver choice in a box's header current by making a new inner picker whenever what
 * it shows has changed. New inputs and a use of the kind switch both end in rebuild, which
 * compares a text built from the shown values with the last one and keeps the picker when they
 * match. A picked receiver goes straight to the owner's callback; this widget does not store it
 * and shows it once new inputs carry it.
 */
#include "service/shipments/widgets/service_shipment_box_header_receiver_picker.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/ui/layout_swap.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"

namespace tallyra::service_shipment_box_header {

namespace {

// Covers the name and active flag of each store and workshop, so a renamed store gives a new shape
// even though the counts in the key suffix stay the same.
QString boxPickerShape(const ServiceShipmentBoxReceiverPickerInputs& in, const QString& suffix,
                       ServiceShipmentReceiverKindENUM kind)
{
    QStringList parts{suffix, QString::number(int(kind)), QString::number(in.disabled), in.shipment.receiverStoreUid,
                      in.shipment.receiverExternalWorkshopUid};
    for (const ServiceStore& s : in.stores)
        parts << s.storeUid << s.name << QString::number(s.isActive);
    for (const ServiceExternalWorkshop& w : in.externalWorkshops)
        parts << w.externalWorkshopUid << w.companyName << QString::number(w.active);
    // The null character keeps neighbouring parts apart: "ab" and "c" do not give the same text as
    // "a" and "bc".
    return parts.join(QChar(0));
}

} // namespace

ServiceShipmentBoxReceiverPicker::ServiceShipmentBoxReceiverPicker(ServiceShipmentBoxReceiverPickerInputs inputs,
                                                                   QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("ServiceShipmentBoxReceiverPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // No picker exists yet, so the shape check cannot skip this first build.
    rebuild(false);
}

void ServiceShipmentBoxReceiverPicker::setInputs(ServiceShipmentBoxReceiverPickerInputs inputs)
{
    // Must run before the move below, which overwrites the old receiver and revision. New lists or
    // a new disabled flag alone keep the chosen kind.
    if (inputs.shipment.receiverStoreUid != m_inputs.shipment.receiverStoreUid
        || inputs.shipment.receiverExternalWorkshopUid != m_inputs.shipment.receiverExternalWorkshopUid
        || inputs.revision != m_inputs.revision)
        m_chosenKind.reset();
    m_inputs = std::move(inputs);
    rebuild(false);
}

ServiceShipmentReceiverKindENUM ServiceShipmentBoxReceiverPicker::shownKind() const
{
    return serviceShipmentShownReceiverKind(m_chosenKind, m_inputs.externalWorkshops, m_inputs.stores,
                                            ServiceShipmentReceiverKindENUMX::of(m_inputs.shipment));
}

// With receiver s1, 3 stores, 2 workshops and revision 4, the suffix is the kind's name followed
// by -s1-3-2-4. The uid part is empty when the box has no receiver of the shown kind.
QString ServiceShipmentBoxReceiverPicker::keySuffix() const
{
    const ServiceShipmentReceiverKindENUM kind = shownKind();
    const QString& uid = kind == ServiceShipmentReceiverKindENUM::store ? m_inputs.shipment.receiverStoreUid
                                                                        : m_inputs.shipment.receiverExternalWorkshopUid;
    return memberName(kind) + u'-' + uid + u'-' + QString::number(m_inputs.stores.size()) + u'-'
        + QString::number(m_inputs.externalWorkshops.size()) + u'-' + QString::number(m_inputs.revision);
}

void ServiceShipmentBoxReceiverPicker::rebuild(bool focusList)
{
    using Kind = ServiceShipmentReceiverKindENUM;
    const ServiceShipment& box = m_inputs.shipment;
    const Kind kind = shownKind();
    const QString suffix = keySuffix();
    const QString shape = boxPickerShape(m_inputs, suffix, kind);
    if (m_picker && shape == m_shape)
        return;
    m_shape = shape;

    ServiceShipmentReceiverPickerOptions p;
    p.stores = m_inputs.stores;
    p.externalWorkshops = m_inputs.externalWorkshops;
    p.kind = kind;
    // A receiver is preselected only in the list of its own kind, so after a switch to the other
    // kind nothing is chosen. A store is also left unchosen when the box names a workshop as well.
    if (kind == Kind::store && box.receiverExternalWorkshopUid.isEmpty() && !box.receiverStoreUid.isEmpty())
        p.chosenStoreUid = box.receiverStoreUid;
    if (kind == Kind::externalWorkshop && !box.receiverExternalWorkshopUid.isEmpty())
        p.chosenExternalWorkshopUid = box.receiverExternalWorkshopUid;
    p.keySuffix = suffix;
    p.disabled = m_inputs.disabled;
    QPointer<ServiceShipmentBoxReceiverPicker> self(this);
    p.onKindChanged = [self](Kind chosen) {
        if (!self)
            return;
        // The kind is stored at once but the rebuild is queued, since it replaces the very picker
        // whose switch is still sending the signal.
        self->m_chosenKind = chosen;
        // Not inside the switch's own signal.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->rebuild(true);
            },
            Qt::QueuedConnection);
    };
    // Copied into the lambda, so a pick that leads to setInputs can overwrite m_inputs without
    // destroying the function that is running.
    const auto onPicked = m_inputs.onPicked;
    p.onPicked = [onPicked](const ServiceShipmentReceiver& receiver) {
        if (onPicked)
            onPicked(receiver);
    };

    // The focus stays in the picker when its controls are made again.
    QWidget* had = QApplication::focusWidget();
    // Where the focus sits has to be read before the swap, while the old controls are still in
    // place.
    const bool hadFocus = m_picker && had && (had == m_picker || m_picker->isAncestorOf(had));
    const bool onSwitch = hadFocus && m_picker->kindSwitch() && m_picker->kindSwitch()->isAncestorOf(had);
    auto* next = new ServiceShipmentReceiverPickerWidget(std::move(p), this);
    if (m_picker) {
        swapLayoutWidget(layout(), m_picker, next);
    } else {
        layout()->addWidget(next);
    }
    m_picker = next;
    next->show();
    // The list takes the focus after a kind change, or when the focus was in the old picker
    // outside its switch. If it was on the switch, it returns there. If it was elsewhere, new
    // inputs do not pull it into the picker.
    if (focusList || (hadFocus && !onSwitch))
        next->list()->focusTarget()->setFocus(Qt::TabFocusReason);
    else if (onSwitch && next->kindSwitch()) {
        const auto& segments = next->kindSwitch()->segments();
        // Segment 0 stands for stores and 1 for workshops. A switch with fewer segments gets no
        // focus.
        if (const qsizetype i = kind == Kind::store ? 0 : 1; i < segments.size())
            segments.at(i)->setFocus(Qt::TabFocusReason);
    }
}

} // namespace tallyra::service_shipment_box_header
