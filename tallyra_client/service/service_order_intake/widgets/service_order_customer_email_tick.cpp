/*
 * Shows a checkbox row derived from three values: the customer's address, the field's text and the
 * disabled flag. A change of these rebuilds the row whole instead of patching it, so a pointer
 * from tick() is good only until the next rebuild. A click changes none of the three here: it
 * calls the fill callback, and the owner answers through update with the new text.
 */
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"

#include <QHBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "widgets/choice_controls.h"

namespace tallyra {

ServiceOrderCustomerEmailTickWidget::ServiceOrderCustomerEmailTickWidget(std::optional<QString> customerEmail,
                                                                         QString fieldText,
                                                                         std::function<void(const QString&)> onFill,
                                                                         bool disabled, QWidget* parent)
    : QWidget(parent), m_customerEmail(std::move(customerEmail)), m_fieldText(std::move(fieldText)),
      m_onFill(std::move(onFill)), m_disabled(disabled), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    rebuild();
}

void ServiceOrderCustomerEmailTickWidget::update(std::optional<QString> customerEmail, QString fieldText, bool disabled)
{
    // One click can bring the owner here twice, the second time with equal values; returning
    // spares a second rebuild. No address and an empty address compare as different, so going from
    // one to the other does rebuild.
    if (customerEmail == m_customerEmail && fieldText == m_fieldText && disabled == m_disabled)
        return;
    m_customerEmail = std::move(customerEmail);
    m_fieldText = std::move(fieldText);
    m_disabled = disabled;
    rebuild();
}

void ServiceOrderCustomerEmailTickWidget::rebuild()
{
    // The focus stays on the tick across a rebuild.
    const bool hadFocus = m_tick && m_tick->box() && m_tick->box()->hasFocus();
    // The old views may be the caller of this (a tick that fills the field): they go later.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // takeAt hands the layout item to the caller, which deletes it below; the widget is
            // not part of the item and goes on its own. Hiding takes the focus away, which is why
            // hadFocus is read before the loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const bool hasAddress = m_customerEmail && !m_customerEmail->isEmpty();
    GlobalCheckboxOptions o;
    o.label = AppLocalizations::current().serviceIntakeUseCustomerEmail();
    o.checkboxFirst = true;
    o.value = hasAddress && m_fieldText == *m_customerEmail;
    o.disabled = !hasAddress || m_disabled;
    o.onChanged = [this](bool ticked) {
        if (m_onFill && m_customerEmail && !m_customerEmail->isEmpty())
            m_onFill(ticked ? *m_customerEmail : QString());
    };
    m_tick = new GlobalCheckboxWidget(o);
    m_tick->setObjectName(QStringLiteral("serviceCustomerEmailTick"));
    m_row->addWidget(m_tick);
    if (m_customerEmail && m_customerEmail->isEmpty()) {
        m_info = new ServiceOrderIntakeInfoIconWidget(AppLocalizations::current().serviceIntakeNoCustomerEmail());
        m_row->addWidget(m_info, 0, Qt::AlignVCenter);
    }
    m_row->addStretch();
    if (hadFocus && m_tick->box())
        FocusNodeX::requestFocus(m_tick->box());
}

} // namespace tallyra
