#include "widgets/notifications/notification_list_item_body.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "widgets/copy_views.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/table/table.h"

namespace tallyra {

QString GlobalListItemBodyNotificationWidget::subjectText(const Notification& notification)
{
    return HtmlX::removeHtmlTags(notification.subject);
}

QString GlobalListItemBodyNotificationWidget::messageText(const Notification& notification)
{
    QString text = HtmlX::removeHtmlTags(notification.message);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

QString GlobalListItemBodyNotificationWidget::typeLabel(MessageTypeENUM type)
{
    return type == MessageTypeENUM::unknown ? QString() : label(type);
}

std::pair<QColor, QColor> GlobalListItemBodyNotificationWidget::typeColors(MessageTypeENUM type)
{
    if (type == MessageTypeENUM::sms)
        return {stateChipColors(StateTone::navy).text, stateChipColors(StateTone::navy).fill};
    return {stateChipColors(StateTone::teal).text, stateChipColors(StateTone::teal).fill};
}

GlobalListItemBodyNotificationWidget::GlobalListItemBodyNotificationWidget(const Notification& notification,
                                                                           bool showType, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationRowBody"));
    const AppTheme& theme = ThemeManager::instance().theme();
    QList<GlobalListItemBodyColumnWidget*> columns;
    if (showType) {
        const auto [text, fill] = typeColors(notification.messageType);
        GlobalChipOptions chip;
        chip.backgroundColor = fill;
        chip.borderColor = fill;
        chip.textColor = text;
        m_typeChip = new GlobalChipWidget(chip, typeLabel(notification.messageType));
        m_typeChip->setObjectName(QStringLiteral("notificationTypeChip"));
        columns.append(new GlobalListItemBodyColumnWidget(NotificationColumns::type, m_typeChip));
    }
    m_recipient = new GlobalCellTextWidget(notification.recipient, 2);
    m_recipient->setObjectName(QStringLiteral("notificationRecipient"));
    columns.append(new GlobalListItemBodyColumnWidget(NotificationColumns::recipient, m_recipient));

    auto* messageBox = new QWidget;
    auto* messageColumn = new QVBoxLayout(messageBox);
    messageColumn->setContentsMargins(0, 0, 0, 0);
    messageColumn->setSpacing(0);
    const QString subject = subjectText(notification);
    if (!subject.isEmpty()) {
        m_subject = new GlobalCellTextWidget(subject, 2, theme.textTheme.bodyMedium.withWeight(700));
        m_subject->setObjectName(QStringLiteral("notificationSubject"));
        messageColumn->addWidget(m_subject);
    }
    m_message = new GlobalCellTextWidget(messageText(notification), 1);
    m_message->setObjectName(QStringLiteral("notificationMessage"));
    messageColumn->addWidget(m_message);
    messageBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* messageCell = new GlobalListItemBodyColumnWidget(NotificationColumns::message, messageBox);
    if (auto* layout = messageCell->layout())
        layout->setAlignment(messageBox, Qt::Alignment());
    columns.append(messageCell);

    m_state = new GlobalNotificationStateChipWidget(notification.state);
    m_state->setObjectName(QStringLiteral("notificationStateChip"));
    columns.append(new GlobalListItemBodyColumnWidget(NotificationColumns::status, m_state));

    m_createdAt = plainLabel(
        DateTimeX::toUserFacedTime(notification.createdAt.toQDateTime(), UserFacedTimeOptions{.includeDate = true}));
    m_createdAt->setObjectName(QStringLiteral("notificationCreatedAt"));
    columns.append(new GlobalListItemBodyColumnWidget(NotificationColumns::createdAt, m_createdAt));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalTouchListItemBodyColumnsWidget(columns));
}

} // namespace tallyra
