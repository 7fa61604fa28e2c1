/*
 * Offers the stores as a labelled multi-select dropdown with the user's own store first. Callers
 * deal in store uids while the dropdown holds whole stores, so the constructor translates the
 * given uids into the initial selection and each change back into uids. The current choice is read
 * from the dropdown on request and not kept a second time.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_stores.h"

#include <QLabel>
#include <QVBoxLayout>

#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/multiselect_dropdown.h"
#include "widgets/styled_text.h"

namespace tallyra {

// Two passes keep the given order within each part: stores A, B, C with the user's store B become
// B, A, C. If no store matches, the order stays as it was.
QList<ServiceStore> ServiceOrderIntakeSaleLookupStoresWidget::offeredStores(const QList<ServiceStore>& stores,
                                                                            const QString& userStoreUid)
{
    QList<ServiceStore> out;
    for (const ServiceStore& store : stores)
        if (store.storeUid == userStoreUid)
            out.append(store);
    for (const ServiceStore& store : stores)
        if (store.storeUid != userStoreUid)
            out.append(store);
    return out;
}

// Inactive stores remain on offer and are told apart by the word in brackets after their name.
QString ServiceOrderIntakeSaleLookupStoresWidget::storeLabel(const ServiceStore& store)
{
    const QString name = formatStoreName(store.name);
    if (store.isActive)
        return name;
    return name + QStringLiteral(" (") + AppLocalizations::current().serviceStoreInactive() + u')';
}

ServiceOrderIntakeSaleLookupStoresWidget::ServiceOrderIntakeSaleLookupStoresWidget(
    const QList<ServiceStore>& stores, const QString& userStoreUid, const QList<QString>& selectedUids,
    std::function<void(const QList<QString>&)> onChanged, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<ServiceStore> offered = offeredStores(stores, userStoreUid);
    MultiSelectDropdownOptions<ServiceStore> o;
    o.items = offered;
    // The selection follows the offered order, and a selected uid that is not among the offered
    // stores is dropped.
    for (const ServiceStore& store : offered)
        if (selectedUids.contains(store.storeUid))
            o.initialSelection.append(store);
    o.itemLabel = [](const ServiceStore& store) { return storeLabel(store); };
    o.onChanged = [onChanged = std::move(onChanged)](const QList<ServiceStore>& chosen) {
        QList<QString> uids;
        for (const ServiceStore& store : chosen)
            uids.append(store.storeUid);
        if (onChanged)
            onChanged(uids);
    };
    o.searchHintText = l.search();
    auto* dropdown = new MultiSelectDropdownWidget<ServiceStore>(std::move(o), this);
    // The closure keeps the dropdown's concrete type, which selection() needs. The dropdown is a
    // child of this widget, so the pointer holds while the widget lives.
    m_selected = [dropdown] {
        QList<QString> uids;
        for (const ServiceStore& store : dropdown->selection())
            uids.append(store.storeUid);
        return uids;
    };
    m_dropdown = dropdown;
    m_dropdown->setObjectName(QStringLiteral("ServiceSaleLookupStores"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = styledLabel(
        l.stores(), [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); });
    column->addWidget(label);
    column->addWidget(m_dropdown);
}

QList<QString> ServiceOrderIntakeSaleLookupStoresWidget::selectedUids() const { return m_selected(); }

} // namespace tallyra
