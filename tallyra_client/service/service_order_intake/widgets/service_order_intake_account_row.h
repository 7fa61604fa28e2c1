#pragma once

#include <QPointer>

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "service/service_order_intake/rules/service_intake_accounts.h"

class QGridLayout;

namespace tallyra {

class GlobalButton;
class GlobalSecretTextFieldWidget;
class GlobalTextFieldWidget;
class ServiceOrderCustomerEmailTickWidget;

// One device account of an accounts field: name, username (with the customer e-mail tick when a
// customer address is given), password and a remove button in a rounded box; two lines when the
// row is at least 440 wide, stacked when narrower. Every edit reports the account with the change
// made; a rebuild with the account record sets each text field that differs from it, caret at the
// end, and leaves a field that already holds its value alone (caret and selection included).
class ServiceOrderIntakeAccountRowWidget : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString fieldUid;
        ServiceIntakeAccount account;
        std::optional<ServiceIntakeAccountRefusal> refusal{};
        // The field's problem text, given to the first row only.
        std::optional<QString> problemText{};
        // The customer's address when the form wants it (empty: the customer has none); none: no tick.
        std::optional<QString> customerEmail{};
    };
    ServiceOrderIntakeAccountRowWidget(Args args, std::function<void(const ServiceIntakeAccount&)> onChanged,
                                       std::function<void()> onRemove, QWidget* parent = nullptr);

    // The row rebuilt with its record (same key) and what goes with it.
    void update(Args args);

    const ServiceIntakeAccount& account() const { return m_args.account; }
    GlobalTextFieldWidget* nameField() const { return m_name; }
    GlobalTextFieldWidget* usernameField() const { return m_username; }
    GlobalSecretTextFieldWidget* passwordField() const { return m_password; }
    ServiceOrderCustomerEmailTickWidget* emailTick() const { return m_tick; }
    GlobalButton* removeButton() const { return m_remove; }

    static constexpr int kTwoLineWidth = 440;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(const ServiceIntakeAccount::Changes& changes);
    void keepFieldsInStep();
    void keepTickInStep();
    void showProblems();
    void placeBoxes(bool twoLines);

    Args m_args;
    std::function<void(const ServiceIntakeAccount&)> m_onChanged;
    std::function<void()> m_onRemove;
    GlobalTextFieldWidget* m_name = nullptr;
    GlobalTextFieldWidget* m_username = nullptr;
    GlobalSecretTextFieldWidget* m_password = nullptr;
    QPointer<ServiceOrderCustomerEmailTickWidget> m_tick;
    QWidget* m_usernameColumn = nullptr;
    GlobalButton* m_remove = nullptr;
    QGridLayout* m_grid = nullptr;
    std::optional<bool> m_twoLines;
};

} // namespace tallyra
