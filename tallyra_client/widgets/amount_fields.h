#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/money/decimal.h"
#include "widgets/text_field.h"

class QToolButton;

namespace tallyra {

struct GlobalSecretTextFieldOptions {
    // The caller's handle for the field; the reveal and suggestion buttons keep their own.
    FocusNode* focusNode = nullptr;
    QString label{};
    std::optional<QString> errorText{};
    bool readOnly = false;
    bool leftTraversal = false;
    bool offerSuggestion = false;
    TextInputAction textInputAction = TextInputAction::none;
    std::function<void(const QString&)> onChanged{};
    std::function<void(const QString&)> onSubmitted{};
};

// A password field: the text is hidden until the reveal button shows it; on request a second
// button fills in a generated password. Tab stops on neither button.
class GlobalSecretTextFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalSecretTextFieldWidget(GlobalSecretTextFieldOptions options = {}, QWidget* parent = nullptr);

    GlobalTextFieldWidget* field() const { return m_field; }
    QToolButton* revealButton() const { return m_reveal; }
    QToolButton* suggestionButton() const { return m_suggest; }
    bool isObscured() const { return m_obscured; }
    QString text() const { return m_field->text(); }

private:
    bool canSuggest() const { return m_options.offerSuggestion && !m_options.readOnly; }
    void setObscured(bool obscured);
    void onSuggestPressed();

    GlobalSecretTextFieldOptions m_options;
    GlobalTextFieldWidget* m_field = nullptr;
    QToolButton* m_reveal = nullptr;
    QToolButton* m_suggest = nullptr;
    bool m_obscured = true;
};

struct GlobalAmountTextFieldOptions {
    bool autofocus = false;
    FocusNode* focusNode = nullptr;
    QString initialText{};
    std::optional<QString> label{};
    QString prefix{};
    QString helper{};
    std::optional<QString> defaultErrorText{};
    std::function<void(const QString&)> onSubmitted{};
    std::function<void(const QString&)> onChanged{};
    std::function<void(const QString&, const std::optional<QString>&)> onChangedWithResult{};
    std::function<void(bool)> onFocusChanged{};
    std::function<void(const std::optional<QString>&)> onValidated{};
    bool selectAllOnFocus = true;
    Qt::Alignment textAlign = Qt::AlignLeft;
    FieldValidationMode validationMode = FieldValidationMode::disabled;
    bool required = true;
    bool hideRequiredMark = false;
    bool enabled = true;
    bool readOnly = false;
    bool leftTraversal = false;
    bool rightTraversal = false;
    bool allowDecimal = true;
    bool allowNegative = false;
    bool forceNegative = false;
    bool allowZero = true;
    std::optional<QString> zeroErrorText{};
    // Values above 100 are refused while typing.
    bool atMostHundred = false;
    bool allowPercentageCharacter = false;
    bool allowMultiplyCharacter = false;
    std::optional<Decimal> minAmount{};
    std::optional<Decimal> maxAmount{};
    // Asked only when the amount check passes.
    FieldValidator extraValidator{};
    std::optional<QColor> fillColor{};
    // No error line under the field (its error shows elsewhere).
    bool errorLineHidden = false;
    std::optional<QMargins> contentPadding{};
    // Replaces the caption ("Amount" with its required mark), prefix and helper above.
    std::optional<GlobalTextFieldDecoration> decoration{};
    TextInputAction textInputAction = TextInputAction::none;
    // The typed amount's style (a bold or large amount); none for the field's own.
    std::optional<TextStyle> textStyle{};
    // Trailing view (a currency code), as the text field's.
    std::function<QWidget*(bool hasFocus)> suffixBuilder{};
};

// A money amount input: typing goes through the number formatters (grouped digits, "," decimals,
// at most two of them) and the value is checked by the amount rule.
class GlobalAmountTextFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalAmountTextFieldWidget(GlobalAmountTextFieldOptions options = {}, QWidget* parent = nullptr);

    GlobalTextFieldWidget* field() const { return m_field; }
    QString text() const { return m_field->text(); }
    // The amount check (required rule first), passed to on validated; the error is shown.
    std::optional<QString> validate();

private:
    std::optional<QString> check(const QString& text);
    GlobalAmountTextFieldOptions m_options;
    GlobalTextFieldWidget* m_field = nullptr;
};

struct GlobalPercentageTextFieldOptions {
    bool autofocus = false;
    QString initialText{};
    std::optional<QString> label{};
    QString prefix{};
    std::function<void(const QString&)> onChanged{};
    Qt::Alignment textAlign = Qt::AlignLeft;
    bool required = false;
    bool selectAllAtStart = false;
    // Replaces the caption ("Percentage" with its required mark) and the prefix above.
    std::optional<GlobalTextFieldDecoration> decoration{};
    TextInputAction textInputAction = TextInputAction::none;
};

// A percentage input with the percentage formatter and the percentage rule.
class GlobalPercentageTextFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalPercentageTextFieldWidget(GlobalPercentageTextFieldOptions options = {}, QWidget* parent = nullptr);

    GlobalTextFieldWidget* field() const { return m_field; }
    QString text() const { return m_field->text(); }
    std::optional<QString> validate() { return m_field->validate(); }

private:
    GlobalTextFieldWidget* m_field = nullptr;
};

// The label with " *" when the field is required.
QString requiredFieldLabel(const QString& label, bool required);

// An amount in hundredths as text ("1 234,50"), red when negative.
class GlobalAmountTextWidget : public QLabel {
    Q_OBJECT
public:
    explicit GlobalAmountTextWidget(qint64 amount, std::optional<QColor> color = std::nullopt,
                                    QWidget* parent = nullptr);
    QColor textColor() const { return m_color; }

private:
    QColor m_color;
};

} // namespace tallyra
