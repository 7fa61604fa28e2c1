#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "features/notifications/sms/create_sms_notification_cubit.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalFormScope;
class GlobalPhoneNumberInputWidget;
class GlobalTextFieldWidget;

// The characters and message parts of a text, on one right-aligned line.
class SmsCounterWidget : public QWidget {
    Q_OBJECT
public:
    explicit SmsCounterWidget(const QString& message = QString(), QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString text() const;

    // "(characters / capacity)" of the text.
    static QString capacityText(const QString& message);
    // "SMS count: parts" of the text.
    static QString partsText(const QString& message);

private:
    QLabel* m_capacity;
    QLabel* m_parts;
};

// One phone field per recipient; with several, rows can be added and removed.
class CreateSmsRecipientFieldsWidget : public QWidget {
    Q_OBJECT
public:
    CreateSmsRecipientFieldsWidget(bool allowMultipleRecipients, QStringList recipients,
                                   std::function<void(QStringList)> onChanged, QWidget* parent = nullptr);
    ~CreateSmsRecipientFieldsWidget() override;

    const QStringList& recipients() const { return m_recipients; }
    QList<GlobalPhoneNumberInputWidget*> fields() const;
    // The remove button of a row, null when the row has none.
    GlobalButton* removeButton(int index) const;
    GlobalButton* addButton() const { return m_add; }
    // Where Enter in the last number goes.
    void setAfterLast(std::function<void()> focusBelow) { m_afterLast = std::move(focusBelow); }

    void onAddRecipient();
    void onDeleteRecipient(int index);

private:
    struct Row {
        QWidget* widget = nullptr;
        GlobalPhoneNumberInputWidget* field = nullptr;
        GlobalButton* remove = nullptr;
    };
    Row makeRow(const QString& number);
    void relabel();
    void report();
    void fitRows();
    void focusRow(int index);

    bool m_multiple;
    QStringList m_recipients;
    QList<Row> m_rows;
    std::function<void(QStringList)> m_onChanged;
    std::function<void()> m_afterLast;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rowsBox = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    GlobalButton* m_add = nullptr;
};

// Writes one SMS and sends it to one or several numbers.
class CreateSmsNotificationDialog : public QWidget {
    Q_OBJECT
public:
    struct Args {
        bool allowMultipleRecipients = false;
        std::optional<QString> customerUid{};
        std::optional<QString> initialMessage{};
        std::optional<QString> orderUid{};
        std::optional<QString> purchaseOrderUid{};
        std::optional<QString> receivementUid{};
        std::optional<QString> recipientMobileNumber{};
        std::optional<QString> recipientName{};
    };

    // True when the message went to every number; none when the dialog was closed.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, SendNotificationFn send, Args args);
    static QString title(const Args& args);

    // The form of the write dialog that open() frames.
    CreateSmsNotificationDialog(std::shared_ptr<CreateSmsNotificationCubit> cubit, Args args,
                                QWidget* parent = nullptr);
    ~CreateSmsNotificationDialog() override;

    CreateSmsRecipientFieldsWidget* recipientFields() const { return m_recipientFields; }
    GlobalTextFieldWidget* messageField() const { return m_messageField; }
    SmsCounterWidget* counter() const { return m_counter; }
    GlobalButton* sendButton() const { return m_send; }
    const QStringList& recipients() const { return m_recipients; }
    // The message with a number given, else the first number.
    QWidget* initialFocus() const;

    void onConfirm();

private:
    std::shared_ptr<CreateSmsNotificationCubit> m_cubit;
    Args m_args;
    QStringList m_recipients;
    QString m_message;
    GlobalFormScope* m_form = nullptr;
    CreateSmsRecipientFieldsWidget* m_recipientFields = nullptr;
    GlobalTextFieldWidget* m_messageField = nullptr;
    SmsCounterWidget* m_counter = nullptr;
    GlobalButton* m_send = nullptr;
};

} // namespace tallyra
