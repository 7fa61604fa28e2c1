#pragma once

#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/notification/notification.h"
#include "widgets/buttons.h"

class QLabel;

namespace tallyra {

class GlobalNotificationStateChipWidget;

struct NotificationOpenDialogOptions {
    // Pressing it closes the dialog first, then runs the action.
    std::optional<GlobalButtonOptionsItem> footerAction{};
    // A message in progress with an error text reads as uncertain.
    bool showsDeliveryUncertainty = false;
    // None: "Sent".
    std::optional<QString> timeLabel{};
    // The sent time on that zone's wall clock.
    std::optional<QTimeZone> timeZone{};
};

// One message the backend sent or tried to send: its state, the error, recipient, time, subject
// and text, all as plain text.
class NotificationOpenDialog : public QWidget {
    Q_OBJECT
public:
    using Options = NotificationOpenDialogOptions;

    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, Notification notification, Options options = {});

    NotificationOpenDialog(Notification notification, Options options, std::function<void()> close,
                           QWidget* parent = nullptr);

    GlobalNotificationStateChipWidget* stateChip() const { return m_stateChip; }
    // Null without a footer action.
    GlobalButton* footerActionButton() const { return m_footerAction; }
    GlobalButton* closeButton() const { return m_close; }

    bool readsAsUncertainDelivery() const;
    QString createdAtText() const;
    // The header above the content: the state chip on the left.
    QWidget* takeHeader();

private:
    void onFooterActionPressed();
    QWidget* textBox(const QString& text, bool isError, const QString& name);

    Notification m_notification;
    Options m_options;
    std::function<void()> m_closeDialog;
    QWidget* m_header = nullptr;
    GlobalNotificationStateChipWidget* m_stateChip = nullptr;
    GlobalButton* m_footerAction = nullptr;
    GlobalButton* m_close = nullptr;
};

} // namespace tallyra
