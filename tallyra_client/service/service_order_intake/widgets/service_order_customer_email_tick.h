#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "widgets/choice_controls.h"

class QHBoxLayout;

namespace tallyra {

// The tick that puts the customer's e-mail address into an e-mail field: ticked while the field
// holds exactly the address; ticking gives the address, unticking the empty text. A customer
// without an address (an empty one; none means no customer yet) gets a disabled tick with an info
// icon that says so.
class ServiceOrderCustomerEmailTickWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCustomerEmailTickWidget(std::optional<QString> customerEmail, QString fieldText,
                                        std::function<void(const QString&)> onFill, bool disabled = false,
                                        QWidget* parent = nullptr);

    // The field's text, the customer or the flag changed.
    void update(std::optional<QString> customerEmail, QString fieldText, bool disabled);

    GlobalCheckboxWidget* tick() const { return m_tick; }
    ServiceOrderIntakeInfoIconWidget* infoIcon() const { return m_info; }

private:
    void rebuild();

    std::optional<QString> m_customerEmail;
    QString m_fieldText;
    std::function<void(const QString&)> m_onFill;
    bool m_disabled;
    QHBoxLayout* m_row;
    QPointer<GlobalCheckboxWidget> m_tick;
    QPointer<ServiceOrderIntakeInfoIconWidget> m_info;
};

} // namespace tallyra
