#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace tallyra {

class CustomerGroupRepository;
class GlobalCheckboxWidget;
struct CustomerGroup;

// The framed box of groups, consents and welcome messages: the bright primary border on the
// secondary button background at half opacity.
class CustomerFormGroupBox : public QFrame {
    Q_OBJECT
public:
    explicit CustomerFormGroupBox(QWidget* parent = nullptr) : QFrame(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The language choice: the codes by their language names, "Not specified" without one.
QWidget* customerFormLanguageSelect(const std::optional<QString>& value, const QStringList& codes,
                                    std::function<void(const std::optional<QString>&)> onChanged);

// The title and the multi-select of the tenant's customer groups.
QWidget* customerFormCustomerGroupSelect(const CustomerGroupRepository* repository, const QList<QString>& selectedUids,
                                         std::function<void(const QList<CustomerGroup>&)> onChanged);

struct WelcomeNotificationsParts {
    QWidget* view = nullptr;
    GlobalCheckboxWidget* email = nullptr;
    // Null without the SMS extension.
    GlobalCheckboxWidget* sms = nullptr;
};

// The welcome message choices of a new customer; each disabled without its template.
WelcomeNotificationsParts welcomeNotifications(bool sendEmail, bool hasEmailTemplate, bool smsExtension, bool sendSms,
                                               bool hasSmsTemplate, std::function<void(bool)> onEmailChanged,
                                               std::function<void(bool)> onSmsChanged);

} // namespace tallyra
