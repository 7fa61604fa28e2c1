/*
 * Builds two currency dropdowns, one over a list already at hand and one that fetches its list
 * when first shown. Both start from currencyFieldOptions, which sets the texts and resolves the
 * preselected code through selectedIn, and then add their own change handling. The fetching one
 * begins with a loading frame, which showEvent replaces with the loader.
 */
#include "features/currencies/currency_dropdown.h"

#include <QVBoxLayout>

#include "data/models/tallyra_user.h"
#include "data/repository/currency_repository.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

GlobalDropDownButtonOptions<CurrencyDetails> currencyFieldOptions(const QString& emptyValueText,
                                                                  std::optional<QString> selectedCurrencyCode)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalDropDownButtonOptions<CurrencyDetails> o;
    o.label = l.currency();
    o.emptyText = emptyValueText;
    o.searchHintText = l.paymentDialogSearchForCurrency();
    o.variant = DropdownVariant::outlined;
    o.itemLabel = [](const CurrencyDetails& c) { return c.currencyCode; };
    // Owns its copy of the code, so the preselection can be resolved against a list that arrives
    // after this function has returned.
    o.initialValueSelector = [code = std::move(selectedCurrencyCode)](const QList<CurrencyDetails>& currencies) {
        return CurrencyDropdownWidget::selectedIn(currencies, code);
    };
    return o;
}

// A QCoro task runs at once up to its first suspension, so calling this already starts the
// request. A failure leaves through the task as an exception.
QCoro::Task<QList<CurrencyDetails>> tenantCurrencies(const CurrencyRepository* repository)
{
    const QString tenantUid = UserManager::instance().user().tenantUid;
    auto call = repository->listCurrencies(tenantUid);
    CurrencyListResponse answer = co_await std::move(call);
    co_return answer.items;
}

} // namespace

std::optional<CurrencyDetails> CurrencyDropdownWidget::selectedIn(const QList<CurrencyDetails>& currencies,
                                                                  const std::optional<QString>& code)
{
    // No code and a code missing from the list both give none. The match is exact, so "eur" does
    // not find "EUR".
    if (!code)
        return std::nullopt;
    for (const CurrencyDetails& c : currencies)
        if (c.currencyCode == *code)
            return c;
    return std::nullopt;
}

CurrencyDropdownWidget::CurrencyDropdownWidget(CurrencyDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<CurrencyDetails>(
        [&options] {
            // The lambda runs immediately to build the base's options, so it can use the parameter
            // by reference and move onChanged out of it.
            auto o = currencyFieldOptions(options.emptyValueText, options.selectedCurrencyCode);
            // Only a currency is reported; the empty choice changes nothing here.
            o.onChanged = [onChanged = std::move(options.onChanged)](const std::optional<CurrencyDetails>& chosen) {
                if (chosen && onChanged)
                    onChanged(*chosen);
            };
            o.items = options.currencies;
            if (options.label)
                o.label = *options.label;
            return o;
        }(),
        parent)
{
    setObjectName(QStringLiteral("currencyDropdown"));
}

FutureCurrencyDropdownWidget::FutureCurrencyDropdownWidget(FutureCurrencyDropdownOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("futureCurrencyDropdown"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new DropdownLoadingFrame);
}

GlobalDropDownButtonWidget<CurrencyDetails>* FutureCurrencyDropdownWidget::field() const
{
    return m_loader ? m_loader->field() : nullptr;
}

void FutureCurrencyDropdownWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again; the loader check keeps it to one
    // request. Without a repository the loading frame simply stays.
    if (m_loader || !m_options.repository)
        return;
    GlobalFutureDropDownButtonOptions<CurrencyDetails> o;
    // Fills only the base part of the options and leaves the loader's own fields at their
    // defaults. It replaces that part whole, so onChanged is set after it.
    static_cast<GlobalDropDownButtonOptions<CurrencyDetails>&>(o) =
        currencyFieldOptions(m_options.emptyValueText, m_options.selectedCurrencyCode);
    // The empty choice is reported too, as none.
    o.onChanged = m_options.onChanged;
    m_loader = new GlobalFutureDropDownButtonWidget<CurrencyDetails>(tenantCurrencies(m_options.repository), o);
    m_loader->setObjectName(QStringLiteral("futureCurrencyDropdownLoader"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    // takeAt hands over the layout item but leaves its widget a child of this one, so both are
    // deleted. This clears the loading frame before the loader takes its place.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    column->addWidget(m_loader);
}

} // namespace tallyra
