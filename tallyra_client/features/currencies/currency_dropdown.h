#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "data/models/currency/currency_details.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

class CurrencyRepository;

struct CurrencyDropdownOptions {
    // Shown while no currency is chosen.
    QString emptyValueText{};
    QList<CurrencyDetails> currencies{};
    std::optional<QString> selectedCurrencyCode{};
    std::function<void(const CurrencyDetails&)> onChanged{};
    // None: "Currency".
    std::optional<QString> label{};
};

// "Currency": the given currencies by code, with the menu's search from five of them on. The
// chosen one is the first whose code is selectedCurrencyCode.
class CurrencyDropdownWidget : public GlobalDropDownButtonWidget<CurrencyDetails> {
public:
    explicit CurrencyDropdownWidget(CurrencyDropdownOptions options, QWidget* parent = nullptr);

    static std::optional<CurrencyDetails> selectedIn(const QList<CurrencyDetails>& currencies,
                                                     const std::optional<QString>& code);
};

struct FutureCurrencyDropdownOptions {
    // Read from when the dropdown is first shown.
    const CurrencyRepository* repository = nullptr;
    QString emptyValueText{};
    std::optional<QString> selectedCurrencyCode{};
    // The chosen currency, or none when the empty choice (emptyValueText) is taken.
    std::function<void(const std::optional<CurrencyDetails>&)> onChanged{};
};

// The same over the signed-in user's tenant's currencies, asked for once when it is first shown
// and kept while it lives; the loading box shows until they arrive.
class FutureCurrencyDropdownWidget : public QWidget {
    Q_OBJECT
public:
    explicit FutureCurrencyDropdownWidget(FutureCurrencyDropdownOptions options, QWidget* parent = nullptr);

    // Null until the list is asked for.
    GlobalFutureDropDownButtonWidget<CurrencyDetails>* loader() const { return m_loader; }
    // Null until the list has arrived.
    GlobalDropDownButtonWidget<CurrencyDetails>* field() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FutureCurrencyDropdownOptions m_options;
    GlobalFutureDropDownButtonWidget<CurrencyDetails>* m_loader = nullptr;
};

} // namespace tallyra
