#include "features/customers/form/customer_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "data/models/customer_group/customer_group.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

QLabel* customerFormSectionTitle(const QString& text)
{
    return styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; });
}

} // namespace

void CustomerFormGroupBox::paintEvent(QPaintEvent*)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.secondaryButtonBackground();
    fill.setAlphaF(fill.alphaF() * 0.5);
    p.setPen(QPen(palette.primaryBright(), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

QWidget* customerFormLanguageSelect(const std::optional<QString>& value, const QStringList& codes,
                                    std::function<void(const std::optional<QString>&)> onChanged)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalDropDownButtonOptions<QString> o;
    o.items = codes;
    o.itemLabel = [](const QString& code) { return languageCodeToDisplayable(code); };
    if (value && !value->isEmpty())
        o.value = *value;
    o.label = l.language();
    o.emptyText = l.notSpecified();
    o.searchHintText = l.languageSearchHintText();
    o.showSearch = true;
    o.onChanged = std::move(onChanged);
    auto* dropdown = new GlobalDropDownButtonWidget<QString>(o);
    dropdown->setObjectName(QStringLiteral("customerLanguage"));
    return dropdown;
}

QWidget* customerFormCustomerGroupSelect(const CustomerGroupRepository* repository, const QList<QString>& selectedUids,
                                         std::function<void(const QList<CustomerGroup>&)> onChanged)
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(customerFormSectionTitle(AppLocalizations::current().customerGroups()));
    if (repository) {
        auto* groups = new FutureCustomerGroupMultiselectDropdownWidget(
            {.repository = repository, .selectedCustomerGroupUids = selectedUids, .onChanged = std::move(onChanged)});
        groups->setObjectName(QStringLiteral("customerGroups"));
        column->addWidget(groups);
    }
    return view;
}

WelcomeNotificationsParts welcomeNotifications(bool sendEmail, bool hasEmailTemplate, bool smsExtension, bool sendSms,
                                               bool hasSmsTemplate, std::function<void(bool)> onEmailChanged,
                                               std::function<void(bool)> onSmsChanged)
{
    const AppLocalizations& l = AppLocalizations::current();
    WelcomeNotificationsParts parts;
    parts.view = new QWidget;
    parts.view->setObjectName(QStringLiteral("welcomeNotifications"));
    auto* column = new QVBoxLayout(parts.view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(customerFormSectionTitle(l.sendWelcomeMessage()));
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(16);
    GlobalCheckboxOptions email;
    email.label = l.email();
    email.checkboxFirst = true;
    email.value = sendEmail;
    email.onChanged = std::move(onEmailChanged);
    parts.email = new GlobalCheckboxWidget(email);
    parts.email->setObjectName(QStringLiteral("welcomeEmail"));
    parts.email->setEnabled(hasEmailTemplate);
    boxes->addWidget(parts.email);
    if (smsExtension) {
        GlobalCheckboxOptions sms;
        sms.label = l.sms();
        sms.checkboxFirst = true;
        sms.value = sendSms;
        sms.onChanged = std::move(onSmsChanged);
        parts.sms = new GlobalCheckboxWidget(sms);
        parts.sms->setObjectName(QStringLiteral("welcomeSms"));
        parts.sms->setEnabled(hasSmsTemplate);
        boxes->addWidget(parts.sms);
    }
    boxes->addStretch(1);
    column->addLayout(boxes);
    return parts;
}

} // namespace tallyra
