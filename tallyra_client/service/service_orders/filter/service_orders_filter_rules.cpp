/*
 * Works out what the filter dialog can offer, as plain functions that keep no state of their own
 * and return fresh lists or texts. The answer search builds on the answer choices, so a field is
 * found by the same labels that are offered for it. The store functions both format names through
 * formatStoreName, which keeps the summary and the sorted list alike.
 */
#include "service/service_orders/filter/service_orders_filter_rules.h"

#include <algorithm>

#include "core/extensions/string_extensions.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/service_orders_filter.h"

namespace tallyra {

QList<ServiceStateENUM> serviceOrdersStateFilterChoices(const QList<ServiceStateENUM>& chosen,
                                                        const QList<ServiceStatus>& statuses)
{
    using S = ServiceStateENUM;
    // Either source is enough: a state already chosen stays on offer even when no status uses it,
    // so it can still be unticked.
    const bool externalUsed = chosen.contains(S::atExternalWorkshop)
        || std::any_of(statuses.begin(), statuses.end(),
                       [](const ServiceStatus& s) { return s.serviceState == S::atExternalWorkshop; });
    QList<S> out;
    for (S state : {S::awaitingProduct, S::notStarted, S::inTransit, S::inProgress, S::waitingCustomer,
                    S::waitingSupplier, S::atExternalWorkshop, S::readyForPickup, S::complete, S::cancelled})
        if (state != S::atExternalWorkshop || externalUsed)
            out.append(state);
    return out;
}

QList<ServiceStore> serviceOrdersStoreChoices(const QList<ServiceStore>& stores, const QString& ownStoreUid)
{
    QList<ServiceStore> own;
    QList<std::pair<QString, ServiceStore>> others;
    for (const ServiceStore& store : stores) {
        // Only the first match goes in front. A second entry with the same uid is sorted among the
        // others, so no store is dropped.
        if (store.storeUid == ownStoreUid && own.isEmpty())
            own.append(store);
        else
            others.append({formatStoreName(store.name), store});
    }
    // Sorts by the formatted name rather than the raw one, and stores with equal names keep their
    // incoming order.
    std::stable_sort(others.begin(), others.end(),
                     [](const auto& a, const auto& b) { return StringX::compareAsName(a.first, b.first) < 0; });
    for (const auto& [name, store] : others)
        own.append(store);
    return own;
}

QString serviceOrdersCaseStoresSummary(const ServiceOrdersFilter& filter, const QList<ServiceStore>& stores)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (filter.caseStoreUids.isEmpty())
        return l.serviceOrdersFilterAllStores();
    // A single chosen uid that is not among the stores falls through to the count text, with 1.
    if (filter.caseStoreUids.size() == 1)
        for (const ServiceStore& store : stores)
            if (store.storeUid == filter.caseStoreUids.front())
                return formatStoreName(store.name);
    return l.serviceOrdersFilterStoreCount(int(filter.caseStoreUids.size()));
}

QList<ServiceOrdersAnswerChoice> serviceOrdersAnswerChoicesFor(const ServiceFormField& field)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (field.fieldType == ServiceFormFieldTypeENUM::boolean)
        return {{QStringLiteral("true"), l.yes()}, {QStringLiteral("false"), l.no()}};
    // A field without options gives an empty list, so a search can find it by its label alone.
    QList<ServiceOrdersAnswerChoice> out;
    for (const QString& option : field.selectOptions)
        out.append({option, option});
    return out;
}

QList<ServiceFormField> serviceOrdersMatchingAnswerFields(const QList<ServiceFormField>& fields,
                                                          const QString& searchText)
{
    const QString q = searchText.trimmed().toLower();
    if (q.isEmpty())
        return fields;
    QList<ServiceFormField> out;
    for (const ServiceFormField& field : fields) {
        // Searching " YES " becomes "yes" and finds each boolean field whose yes label reads
        // "Yes", whatever the field's own label is.
        bool matches = field.label.toLower().contains(q);
        for (const ServiceOrdersAnswerChoice& choice : serviceOrdersAnswerChoicesFor(field))
            matches = matches || choice.label.toLower().contains(q);
        if (matches)
            out.append(field);
    }
    return out;
}

} // namespace tallyra
