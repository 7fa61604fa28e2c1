#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "widgets/form_scope.h"
#include "widgets/phone/phone_numbers.h"
#include "widgets/text_field.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace tallyra {

struct GlobalPhoneNumberInputOptions {
    // The number to show at first, as the owner stores it.
    std::optional<QString> value{};
    // The first country: a known ISO code in upper case; else the tenant's country.
    std::optional<QString> countryCode{};
    // The number in international form ("+", calling code, digits), or "" for none.
    std::function<void(const QString&)> onChanged{};
    // The owner's focus handle; the field makes its own when none is given.
    FocusNode* focusNode = nullptr;
    QString labelText{};
    QString hintText{};
    bool autofocus = false;
    // With next, Enter moves on to the next field once the number is submitted.
    TextInputAction textInputAction = TextInputAction::none;
    std::function<void()> onSubmitted{};
    bool required = false;
    bool enabled = true;
    bool readOnly = false;
};

// The phone number field: a country button and the national number. Staff may type national
// digits, "+" or "00" with the calling code, or digits that begin with the country's calling code
// (kept as national digits). The owner is told the number in international form, or "" when there
// is none, each time it changes; the field marks a number its country does not accept.
class GlobalPhoneNumberInputWidget : public QWidget, public GlobalFormFieldNode, public KeyChainNode {
    Q_OBJECT
public:
    explicit GlobalPhoneNumberInputWidget(GlobalPhoneNumberInputOptions options, QWidget* parent = nullptr);
    ~GlobalPhoneNumberInputWidget() override;

    QLineEdit* numberEditor() const { return m_editor; }
    QToolButton* countryButton() const { return m_countryButton; }
    // The number as the field holds it.
    PhoneNumberValue number() const;
    const QString& lastReported() const { return m_lastReported; }
    FocusNode* focusHandle() const { return m_focusHandle; }
    QString labelText() const;
    void setLabelText(const QString& text);

    std::optional<QString> validationError() const;
    std::optional<QString> validate() override;
    QString shownError() const;

    // The owner passes another focus handle (none: the field makes its own again).
    void setFocusNode(FocusNode* focusNode);
    // The owner passes new values; the field starts over from them unless they are what it holds.
    void setValue(std::optional<QString> value, std::optional<QString> countryCode);
    // Takes the country picked in the country dialog; the digits stay.
    void changeCountry(const QString& isoCode);
    // Opens the country dialog, as the country button does.
    void openCountryDialog();

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend QString shownPhoneNumber(const QString& stored);
    void nameEditor();
    class SafePhoneController;
    // The first country for a code: the code when the parser knows it exactly, else the tenant's.
    static QString getIsoCodeFromString(const std::optional<QString>& countryCode);
    struct InitialPhoneNumberState {
        PhoneNumberValue number;
        QString international;
    };
    static InitialPhoneNumberState calculateInitialPhoneNumberState(const std::optional<QString>& value,
                                                                    const QString& country);
    void handlePhoneFormFieldChanged();
    void onEdited(const QString& text);
    void showNumber();
    void showError(const std::optional<QString>& error);
    void attachFocusHandle(FocusNode* focusNode);

    GlobalPhoneNumberInputOptions m_options;
    std::unique_ptr<SafePhoneController> m_controller;
    QString m_lastReported;
    QPointer<FocusNode> m_focusHandle;
    bool m_ownsFocusHandle = false;
    QLabel* m_label = nullptr;
    QWidget* m_box = nullptr;
    QToolButton* m_countryButton = nullptr;
    QLineEdit* m_editor = nullptr;
    QLabel* m_error = nullptr;
    bool m_fromOwner = false;
    bool m_autofocusDone = false;
    bool m_dialogOpen = false;
};

// A stored phone number as a person reads it, the tenant's country being home: see
// PhoneNumbers::displayText.
QString shownPhoneNumber(const QString& stored);

} // namespace tallyra
