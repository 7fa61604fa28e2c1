#pragma once

#include <QString>
#include <optional>

#include "core/input_formatters/text_edit_value.h"

namespace tallyra {

// Digits only (the empty text included).
class IntegerInputFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
    std::optional<QString> refusalText(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
};

class UppercaseInputFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
};

class LowercaseInputFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
};

// Digits and decimal commas; a typed "." becomes ",", a doubled trailing comma is dropped.
class PercentageInputFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
    std::optional<QString> refusalText(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
};

struct NumberInputOptions {
    bool isPercentage = false;
    bool allowPercentageCharacter = false;
    bool allowMultiplyCharacter = false;
    bool allowDecimal = true;
};

// Amount typing: "," decimals (at most two), whole amounts regrouped by three while typing,
// at most 9 999 999 999 999; a trailing "%" or a leading "*" where the options allow them.
class NumberInputFormatter : public TextInputFormatter {
public:
    explicit NumberInputFormatter(NumberInputOptions options = {}) : m_options(options) {}
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
    // Too many digits or decimals, above 100 as a percentage, or not a number.
    std::optional<QString> refusalText(const TextEditValue& oldValue, const TextEditValue& newValue) const override;

private:
    NumberInputOptions m_options;
};

// As NumberInputFormatter, but the amount is always negative.
class NumberNegativeInputFormatter : public TextInputFormatter {
public:
    explicit NumberNegativeInputFormatter(NumberInputOptions options = {}) : m_options(options) {}
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
    std::optional<QString> refusalText(const TextEditValue& oldValue, const TextEditValue& newValue) const override;

private:
    NumberInputOptions m_options;
};

// The number check the two number formatters share: the accepted text ("." read as ","), or
// none when the edit is refused.
std::optional<QString> checkNumberInput(const QString& text, const NumberInputOptions& options);

// The amount text for a typed percentage ("15%", "-12,5%") of a base in hundredths, rounded up to
// whole units when asked; none when the percentage is above 100.
std::optional<QString> percentageInputToAmountString(const QString& text, std::int64_t baseHundredths, bool round);

} // namespace tallyra
