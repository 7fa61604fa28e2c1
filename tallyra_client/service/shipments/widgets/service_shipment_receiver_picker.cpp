/*
 * Builds the picker for a shipment's receiver: a switch between stores and external workshops when
 * both lists have entries, and below it one searchable list. Everything is made in the constructor
 * from the options passed in. Choices leave through onKindChanged and onPicked; the widget does
 * not swap its list or alter its stored options itself, so showing the other kind takes a new
 * picker made with that kind.
 */
#include "service/shipments/widgets/service_shipment_receiver_picker.h"

#include <QVBoxLayout>

#include "core/ui/display_helpers.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

namespace {

QString receiverListLabel(bool required)
{
    return requiredFieldLabel(AppLocalizations::current().serviceShipmentsReceiver(), required).value_or(QString());
}

// A template because the store list and the workshop list use different option types, while these
// settings must stay the same for both.
template <class T>
void applyCommon(GlobalDropDownButtonOptions<T>& o, const ServiceShipmentReceiverPickerOptions& p)
{
    o.isRequired = p.required;
    o.autofocus = p.autofocus;
    o.disabled = p.disabled;
    o.errorText = p.errorText;
    o.variant = DropdownVariant::outlined;
    o.showSearch = true;
    // Picking the receiver moves nothing of the form under the pointer.
    o.keepsLabelRoom = true;
}

} // namespace

ServiceShipmentReceiverPickerWidget::ServiceShipmentReceiverPickerWidget(ServiceShipmentReceiverPickerOptions options,
                                                                         QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    using Kind = ServiceShipmentReceiverKindENUM;
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The callbacks are copied so that the lambdas below capture them by value and need no pointer
    // to this widget.
    const auto onKindChanged = m_options.onKindChanged;
    const auto onPicked = m_options.onPicked;
    const Kind shown = m_options.kind;
    // With 3 stores and no workshops there is no switch and m_kindSwitch stays null. The list
    // still follows options.kind, so the caller has to pass the kind that has entries.
    if (!m_options.stores.isEmpty() && !m_options.externalWorkshops.isEmpty()) {
        GlobalSegmentedRadioButtonsOptions<Kind> k;
        k.options = {RadioButtonOption<Kind>{Kind::store, l.store(), nullptr, QStringLiteral("⌂"), m_options.disabled},
                     RadioButtonOption<Kind>{Kind::externalWorkshop, l.serviceShipmentsReceiverKindExternalWorkshop(),
                                             nullptr, QStringLiteral("⚒"), m_options.disabled}};
        k.value = shown;
        k.tabFocusesNext = true;
        k.onChanged = [onKindChanged, shown](const Kind& kind) {
            // Choosing the kind that is already shown is not reported. The comparison is with the
            // kind at construction.
            if (kind != shown && onKindChanged)
                onKindChanged(kind);
        };
        m_kindSwitch = new GlobalSegmentedRadioButtonsWidget<Kind>(std::move(k), this);
        m_kindSwitch->setObjectName(QStringLiteral("ServiceShipmentReceiverKind"));
        column->addWidget(m_kindSwitch);
    }
    if (shown == Kind::store) {
        GlobalDropDownButtonOptions<ServiceStore> o;
        applyCommon(o, m_options);
        o.label = receiverListLabel(m_options.required);
        o.searchHintText = l.storeSearchHintText();
        o.items = m_options.stores;
        o.itemLabel = [](const ServiceStore& s) { return formatStoreName(s.name); };
        // The chosen store is found by its uid. A uid that is not in the list leaves the value
        // empty, and if two entries shared a uid the later one would be taken.
        for (const ServiceStore& s : m_options.stores)
            if (m_options.chosenStoreUid && s.storeUid == *m_options.chosenStoreUid)
                o.value = s;
        o.onChanged = [onPicked](const std::optional<ServiceStore>& s) {
            // An emptied selection is not reported, so onPicked runs just for a real store.
            if (s && onPicked)
                onPicked(ServiceShipmentReceiver{Kind::store, s->storeUid});
        };
        m_list = new GlobalDropDownButtonWidget<ServiceStore>(std::move(o), this);
        m_list->setObjectName(QStringLiteral("ServiceShipmentReceiverStore-") + m_options.keySuffix);
    } else {
        GlobalDropDownButtonOptions<ServiceExternalWorkshop> o;
        applyCommon(o, m_options);
        o.searchHintText = l.search();
        o.items = m_options.externalWorkshops;
        o.itemLabel = [](const ServiceExternalWorkshop& w) { return w.companyName; };
        for (const ServiceExternalWorkshop& w : m_options.externalWorkshops)
            if (m_options.chosenExternalWorkshopUid && w.externalWorkshopUid == *m_options.chosenExternalWorkshopUid)
                o.value = w;
        // Has to come after the search above, since the label depends on its result. Both no
        // chosen uid and a uid missing from the list give the placeholder; a match gives the
        // ordinary receiver label with its required marking.
        o.label =
            o.value ? receiverListLabel(m_options.required) : l.serviceShipmentsReceiverExternalWorkshopPlaceholder();
        o.onChanged = [onPicked](const std::optional<ServiceExternalWorkshop>& w) {
            // As with stores, an empty selection is dropped. The kind sent along tells the
            // receiver of the call which list the uid belongs to.
            if (w && onPicked)
                onPicked(ServiceShipmentReceiver{Kind::externalWorkshop, w->externalWorkshopUid});
        };
        m_list = new GlobalDropDownButtonWidget<ServiceExternalWorkshop>(std::move(o), this);
        m_list->setObjectName(QStringLiteral("ServiceShipmentReceiverExternalWorkshop-") + m_options.keySuffix);
    }
    // Either branch has set m_list by now, so list() is not null once the constructor is done.
    column->addWidget(m_list);
}

} // namespace tallyra
