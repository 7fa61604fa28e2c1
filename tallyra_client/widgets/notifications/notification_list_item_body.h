#pragma once

#include <QWidget>

#include "data/models/notification/notification.h"

class QLabel;

namespace tallyra {

class GlobalChipWidget;
class GlobalNotificationStateChipWidget;

// The row body of a sent message in the columns of the message lists: the type chip (when
// shown), the recipient, the subject in bold above the one-line message (both without HTML),
// the state chip and when it was sent.
class GlobalListItemBodyNotificationWidget : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyNotificationWidget(const Notification& notification, bool showType, QWidget* parent = nullptr);

    // Null when the type is not shown.
    GlobalChipWidget* typeChip() const { return m_typeChip; }
    QWidget* recipientCell() const { return m_recipient; }
    // Null without a subject.
    QWidget* subjectCell() const { return m_subject; }
    QWidget* messageCell() const { return m_message; }
    GlobalNotificationStateChipWidget* stateChip() const { return m_state; }
    QLabel* createdAtLabel() const { return m_createdAt; }

    // The subject as shown: HTML removed.
    static QString subjectText(const Notification& notification);
    // The message as shown: HTML removed, line breaks as spaces.
    static QString messageText(const Notification& notification);
    // The type chip's label and colours (text, fill).
    static QString typeLabel(MessageTypeENUM type);
    static std::pair<QColor, QColor> typeColors(MessageTypeENUM type);

private:
    GlobalChipWidget* m_typeChip = nullptr;
    QWidget* m_recipient = nullptr;
    QWidget* m_subject = nullptr;
    QWidget* m_message = nullptr;
    GlobalNotificationStateChipWidget* m_state = nullptr;
    QLabel* m_createdAt = nullptr;
};

} // namespace tallyra
