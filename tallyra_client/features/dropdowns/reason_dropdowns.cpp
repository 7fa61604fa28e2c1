#include "features/dropdowns/reason_dropdowns.h"

#include <algorithm>

#include "data/repository/reasons_repository.h"
#include "features/dropdowns/dropdown_loading.h"
#include "l10n/app_localizations.h"
#include "widgets/rich_text.h"

namespace tallyra {

namespace {

QString markedReasonLabel(const QString& label, bool required)
{
    return required ? label + QStringLiteral(" *") : label;
}

template <class R>
QList<R> sortedByCode(QList<R> reasons)
{
    std::stable_sort(reasons.begin(), reasons.end(), [](const R& a, const R& b) { return a.code < b.code; });
    return reasons;
}

template <class R>
std::optional<R> reasonWithCode(const QList<R>& reasons, const std::optional<QString>& code)
{
    if (code)
        for (const R& r : reasons)
            if (r.code == *code)
                return r;
    return std::nullopt;
}

QCoro::Task<QList<Reason>> loadReasonChoices(ReasonsRepository repository, ReasonTypeENUM type)
{
    auto read = repository.listReasons(type, choiceListUserTenantUid(), QStringLiteral("code"));
    const ReasonListResponse answer = co_await std::move(read);
    co_return answer.items;
}

GlobalFutureDropDownButtonOptions<Reason> reasonFieldOptions(const FutureReasonDropdownOptions& o)
{
    GlobalFutureDropDownButtonOptions<Reason> f;
    f.itemLabel = [](const Reason& r) { return r.description; };
    const std::optional<QString> wanted = o.selectedDescription;
    f.initialValueSelector = [wanted](const QList<Reason>& reasons) -> std::optional<Reason> {
        if (wanted)
            for (const Reason& r : reasons)
                if (r.description == *wanted)
                    return r;
        return std::nullopt;
    };
    f.label = markedReasonLabel(reasonTypeLabel(o.reasonType), o.isRequired);
    f.searchHintText = AppLocalizations::current().reasonSearchHintText();
    f.autofocus = o.autofocus;
    f.isRequired = o.isRequired;
    f.menuWidth = 300;
    f.onChanged = o.onChanged;
    return f;
}

GlobalDropDownButtonOptions<Reason> reasonListOptions(ReasonDropdownOptions o)
{
    GlobalDropDownButtonOptions<Reason> d;
    d.items = sortedByCode(o.reasons);
    d.itemLabel = [](const Reason& r) { return r.description; };
    d.value = reasonWithCode(d.items, o.selectedCode);
    d.label = markedReasonLabel(reasonTypeLabel(o.reasonType), true);
    d.searchHintText = AppLocalizations::current().reasonSearchHintText();
    d.isRequired = true;
    d.autofocus = o.autofocus;
    d.focusNode = o.focusNode;
    d.width = o.width;
    d.menuMaxHeight = o.menuMaxHeight;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

GlobalDropDownButtonOptions<DeviceReason> deviceReasonListOptions(DeviceReasonDropdownOptions o)
{
    GlobalDropDownButtonOptions<DeviceReason> d;
    d.items = sortedByCode(o.reasons);
    d.itemLabel = [](const DeviceReason& r) { return r.description; };
    d.value = reasonWithCode(d.items, o.selectedCode);
    d.label = markedReasonLabel(reasonTypeLabel(ReasonTypeENUM::discount), o.isRequired);
    d.searchHintText = AppLocalizations::current().reasonSearchHintText();
    d.isRequired = o.isRequired;
    d.autofocus = o.autofocus;
    d.focusNode = o.focusNode;
    d.menuMaxHeight = o.menuMaxHeight;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

GlobalDropDownButtonOptions<DeliveryProviderMethodTimeslotResponseSchema> timeslotListOptions(TimeslotDropdownOptions o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalDropDownButtonOptions<DeliveryProviderMethodTimeslotResponseSchema> d;
    d.items = o.timeslots;
    d.itemLabel = [](const DeliveryProviderMethodTimeslotResponseSchema& s) {
        return TimeslotDropdownWidget::timeslotLabel(s);
    };
    if (o.selectedTimeslotUid)
        for (const auto& s : o.timeslots)
            if (s.deliveryProviderMethodTimeslotUid == *o.selectedTimeslotUid)
                d.value = s;
    d.label = m.timeslot();
    d.searchHintText = m.selectTimeslot();
    d.isRequired = false;
    d.checkmarkAtEnd = false;
    d.itemSuffixBuilder = [](const DeliveryProviderMethodTimeslotResponseSchema& s) -> QWidget* {
        const AppLocalizations& messages = AppLocalizations::current();
        const QString word = (s.deliveryCount == 1 ? messages.delivery() : messages.deliveries()).toLower();
        RichTextBuilder text;
        text.parts = {SimpleRichTextX::bold(QString::number(s.deliveryCount)), SimpleRichTextX::normal(u' ' + word)};
        text.widthBasis = TextWidthBasis::longestLine;
        return text.build();
    };
    d.onChanged = std::move(o.onChanged);
    return d;
}

} // namespace

QString reasonTypeLabel(ReasonTypeENUM type)
{
    const AppLocalizations& m = AppLocalizations::current();
    switch (type) {
    case ReasonTypeENUM::discount:
        return m.discountReason();
    case ReasonTypeENUM::return_:
        return m.returnReason();
    case ReasonTypeENUM::rma:
        return m.rmaReason();
    case ReasonTypeENUM::unknown:
        break;
    }
    return QString();
}

FutureReasonDropdownWidget::FutureReasonDropdownWidget(FutureReasonDropdownOptions options, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Reason>(loadReasonChoices(*options.repository, options.reasonType),
                                               reasonFieldOptions(options), parent)
{}

ReasonDropdownWidget::ReasonDropdownWidget(ReasonDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<Reason>(reasonListOptions(std::move(options)), parent)
{}

DeviceReasonDropdownWidget::DeviceReasonDropdownWidget(DeviceReasonDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<DeviceReason>(deviceReasonListOptions(std::move(options)), parent)
{}

QString TimeslotDropdownWidget::timeslotLabel(const DeliveryProviderMethodTimeslotResponseSchema& s)
{
    return s.name + QStringLiteral(" \n(") + s.startTime + QStringLiteral(" - ") + s.endTime + u')';
}

TimeslotDropdownWidget::TimeslotDropdownWidget(TimeslotDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<DeliveryProviderMethodTimeslotResponseSchema>(timeslotListOptions(std::move(options)),
                                                                               parent)
{}

std::optional<DeliveryProviderWithMethod>
DeliveryProviderDropdownWidget::initialPair(const DeliveryProviderDropdownOptions& o)
{
    if (o.value)
        return o.value;
    if (!o.selectedMethodUid)
        return std::nullopt;
    for (const DeliveryProviderWithMethod& p : o.providers) {
        if (p.deliveryProviderMethod.deliveryProviderMethodUid != *o.selectedMethodUid)
            continue;
        if (o.selectedProviderUid && p.deliveryProvider.deliveryProviderUid != *o.selectedProviderUid)
            continue;
        return p;
    }
    return std::nullopt;
}

namespace {

GlobalDropDownButtonOptions<DeliveryProviderWithMethod> providerListOptions(DeliveryProviderDropdownOptions o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalDropDownButtonOptions<DeliveryProviderWithMethod> d;
    d.items = o.providers;
    d.itemLabel = [](const DeliveryProviderWithMethod& p) { return p.label(); };
    d.value = DeliveryProviderDropdownWidget::initialPair(o);
    d.label = markedReasonLabel(m.selectDeliveryMethod(), true);
    d.searchHintText = m.deliveryMethodSearchHintText();
    d.isRequired = true;
    d.autofocus = o.autofocus;
    d.openOnAutofocus = o.openOnAutofocus;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

} // namespace

DeliveryProviderDropdownWidget::DeliveryProviderDropdownWidget(DeliveryProviderDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<DeliveryProviderWithMethod>(providerListOptions(std::move(options)), parent)
{}

} // namespace tallyra
