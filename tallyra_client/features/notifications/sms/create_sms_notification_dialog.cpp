/*
 * Builds the SMS form, with its recipient rows, message field, length counter and send button, and
 * opens it as a dialog. The fields report each edit into m_recipients and m_message, and onConfirm
 * validates the form and hands copies to the cubit. The outcome does not return to onConfirm:
 * openWriteDialog is given the cubit and its sendState and supplies the result of open(). Many
 * callbacks point back into their owner, so the destructors delete the child widgets before the
 * members go.
 */
#include "features/notifications/sms/create_sms_notification_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "features/notifications/sms_utils.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kSmsAddGlyph = 0xE145;

// The capacity is the room in all parts in use together, not the limit of one part. The defaults
// describe one empty GSM-7 message.
struct SmsCapacity {
    int characters = 0;
    int capacity = 160;
    int parts = 1;
};

// Turns the metrics into the counter's numbers. A GSM-7 text of 161 characters in 2 segments has a
// capacity of 2 x 153 = 306 and shows as (161 / 306). A text of 71 characters outside GSM-7 in 2
// segments gets 2 x 67 = 134.
SmsCapacity smsCapacityOf(const QString& message)
{
    const SmsMetrics m = SmsUtils::calculateSmsMetrics(message);
    SmsCapacity c;
    c.characters = m.characters;
    c.parts = m.segments;
    // Joined parts each give up room to a header that puts them in order, so a part holds 153
    // instead of 160 characters, or 67 instead of 70 outside GSM-7. A single message has no such
    // header and keeps the full size.
    if (m.isGsm7)
        c.capacity = m.segments <= 1 ? 160 : m.segments * 153;
    else
        c.capacity = m.segments <= 1 ? 70 : m.segments * 67;
    return c;
}

} // namespace

// ---- Counter

SmsCounterWidget::SmsCounterWidget(const QString& message, QWidget* parent)
    : QWidget(parent), m_capacity(plainLabel(QString())), m_parts(plainLabel(QString()))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_capacity->setObjectName(QStringLiteral("smsCounterCapacity"));
    m_parts->setObjectName(QStringLiteral("smsCounterParts"));
    row->addWidget(m_capacity);
    row->addWidget(m_parts);
    setMessage(message);
}

void SmsCounterWidget::setMessage(const QString& message)
{
    m_capacity->setText(capacityText(message));
    m_parts->setText(partsText(message));
}

QString SmsCounterWidget::text() const { return m_capacity->text() + QLatin1Char(' ') + m_parts->text(); }

QString SmsCounterWidget::capacityText(const QString& message)
{
    const SmsCapacity c = smsCapacityOf(message);
    return QStringLiteral("(%1 / %2)").arg(c.characters).arg(c.capacity);
}

QString SmsCounterWidget::partsText(const QString& message)
{
    return QStringLiteral(" %1: %2").arg(AppLocalizations::current().smsCount()).arg(smsCapacityOf(message).parts);
}

// ---- Recipient fields

CreateSmsRecipientFieldsWidget::CreateSmsRecipientFieldsWidget(bool allowMultipleRecipients, QStringList recipients,
                                                               std::function<void(QStringList)> onChanged,
                                                               QWidget* parent)
    : QWidget(parent), m_multiple(allowMultipleRecipients), m_recipients(std::move(recipients)),
      m_onChanged(std::move(onChanged))
{
    // There is at least one row from here on, even with no number given; the dialog's initialFocus
    // takes the first field without checking.
    if (m_recipients.isEmpty())
        m_recipients.append(QString());
    // A single-recipient form keeps the first number and drops the others.
    if (!m_multiple)
        m_recipients = QStringList{m_recipients.first()};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_rowsBox = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    for (const QString& number : m_recipients) {
        Row row = makeRow(number);
        // Each row is stored before the next one is made, because makeRow looks at whether m_rows
        // is empty to decide on the autofocus.
        m_rows.append(row);
        m_rowsLayout->addWidget(row.widget);
    }
    // The single form ends here without a scroll area or an add button. m_scroll stays null, which
    // fitRows and focusRow check for.
    if (!m_multiple) {
        column->addWidget(m_rowsBox);
        return;
    }
    // The stretch keeps the rows at the top and stays the last item of the layout; onAddRecipient
    // inserts in front of it.
    m_rowsLayout->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("smsRecipientRows"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_rowsBox);
    column->addWidget(m_scroll);
    const AppLocalizations& l = AppLocalizations::current();
    m_add = new GlobalButton(GlobalButtonKind::text, l.addRecipient(), [this] { onAddRecipient(); },
                             {.symbol = kSmsAddGlyph});
    m_add->setObjectName(QStringLiteral("smsAddRecipient"));
    column->addWidget(m_add, 0, Qt::AlignRight);
    // Needs the finished rows: it numbers them and hides the remove button when there is just one.
    relabel();
    fitRows();
}

CreateSmsRecipientFieldsWidget::~CreateSmsRecipientFieldsWidget()
{
    // Cleared first, so a field that reports while it is being deleted no longer reaches the
    // owner.
    m_onChanged = {};
    // The row callbacks read m_rows and m_recipients. The base class would delete the children
    // only after those members are gone, so they are deleted here. Direct children are enough, as
    // each takes its own children along.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Builds the widgets of a row but does not register it. The caller must append the row to m_rows
// and put its widget in the layout, with its number at the same index in m_recipients, or the
// callbacks will not find it.
CreateSmsRecipientFieldsWidget::Row CreateSmsRecipientFieldsWidget::makeRow(const QString& number)
{
    Row row;
    row.widget = new QWidget;
    auto* line = new QHBoxLayout(row.widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    GlobalPhoneNumberInputOptions options;
    options.value = number;
    options.required = true;
    options.labelText = AppLocalizations::current().smsDialogRecipientMobileNumber();
    // Only the first row takes the focus by itself, and only when it has no number yet; with a
    // number given, the dialog starts in the message field.
    options.autofocus = m_rows.isEmpty() && number.trimmed().isEmpty();
    // The callbacks know their row by its widget, because an index would go stale: after row 0 of
    // three is deleted, the former row 2 is at index 1.
    QWidget* rowWidget = row.widget;
    options.onChanged = [this, rowWidget](const QString& international) {
        // The index found in m_rows is used for m_recipients, so the two lists must keep the same
        // length and order.
        for (int i = 0; i < int(m_rows.size()); ++i)
            if (m_rows.at(i).widget == rowWidget)
                m_recipients[i] = international;
        report();
    };
    // Submitting a number moves on to the next row. From the last row it calls m_afterLast, if
    // set, which the dialog uses to go to the message field.
    options.onSubmitted = [this, rowWidget] {
        for (int i = 0; i < int(m_rows.size()); ++i) {
            if (m_rows.at(i).widget != rowWidget)
                continue;
            if (i + 1 < int(m_rows.size()))
                focusRow(i + 1);
            else if (m_afterLast)
                m_afterLast();
        }
    };
    row.field = new GlobalPhoneNumberInputWidget(options);
    row.field->setObjectName(QStringLiteral("smsRecipientField"));
    line->addWidget(row.field, 1);
    if (m_multiple) {
        row.remove = new GlobalButton(GlobalButtonKind::text, AppLocalizations::current().remove(),
                                      [this, rowWidget] {
                                          for (int i = 0; i < int(m_rows.size()); ++i)
                                              if (m_rows.at(i).widget == rowWidget) {
                                                  onDeleteRecipient(i);
                                                  // Has to leave the loop at once, as the deletion has
                                                  // just changed the list being walked.
                                                  return;
                                              }
                                      },
                                      {.destructive = true});
        row.remove->setObjectName(QStringLiteral("smsRemoveRecipient"));
        nameRowButton(row.remove, &AppLocalizations::remove,
                      [field = QPointer<GlobalPhoneNumberInputWidget>(row.field)] {
                          return field ? field->numberEditor()->text() : QString();
                      });
        line->addWidget(row.remove, 0, Qt::AlignTop);
    }
    return row;
}

QList<GlobalPhoneNumberInputWidget*> CreateSmsRecipientFieldsWidget::fields() const
{
    QList<GlobalPhoneNumberInputWidget*> out;
    for (const Row& r : m_rows)
        out.append(r.field);
    return out;
}

GlobalButton* CreateSmsRecipientFieldsWidget::removeButton(int index) const
{
    // With a single row the button exists but is hidden, so it is reported as absent, in line with
    // relabel and onDeleteRecipient.
    if (index < 0 || index >= int(m_rows.size()) || m_rows.size() < 2)
        return nullptr;
    return m_rows.at(index).remove;
}

// Numbers the rows by position, starting at 1, so it must run after each change to m_rows: when #2
// of three is deleted, the former #3 becomes #2. In the single form the label from makeRow stays.
void CreateSmsRecipientFieldsWidget::relabel()
{
    if (!m_multiple)
        return;
    const QString label = AppLocalizations::current().recipient();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        m_rows.at(i).field->setLabelText(QStringLiteral("%1 #%2").arg(label).arg(i + 1));
        if (m_rows.at(i).remove)
            m_rows.at(i).remove->setVisible(m_rows.size() >= 2);
    }
}

// Makes the scroll area as high as its rows, up to 250 pixels: rows that need 180 get 180, rows
// that need 320 get 250 and scroll. It measures now and again on the next pass of the event loop;
// that timer is dropped if this widget is destroyed first.
void CreateSmsRecipientFieldsWidget::fitRows()
{
    if (!m_scroll)
        return;
    m_rowsBox->adjustSize();
    m_scroll->setFixedHeight(std::min(250, m_rowsLayout->sizeHint().height()));
    // The new row's height is known once it is laid out.
    QTimer::singleShot(0, this, [this] { m_scroll->setFixedHeight(std::min(250, m_rowsLayout->sizeHint().height())); });
}

// Passes on the whole list in row order, with an empty string for each row that has no number yet.
void CreateSmsRecipientFieldsWidget::report()
{
    if (m_onChanged)
        m_onChanged(m_recipients);
}

void CreateSmsRecipientFieldsWidget::focusRow(int index)
{
    // An index outside the rows is ignored, so callers need not check it.
    if (index < 0 || index >= int(m_rows.size()))
        return;
    GlobalPhoneNumberInputWidget* field = m_rows.at(index).field;
    FocusNodeX::requestFocus(field->numberEditor());
    if (m_scroll)
        m_scroll->ensureWidgetVisible(field);
}

void CreateSmsRecipientFieldsWidget::onAddRecipient()
{
    if (!m_multiple)
        return;
    // Number and row are added together, and the report waits until both lists match again.
    m_recipients.append(QString());
    Row row = makeRow(QString());
    m_rows.append(row);
    // m_rows already counts the new row, so size minus one is the place of the stretch. With two
    // old rows the stretch is at index 2; the new row goes in there and the stretch moves to 3.
    m_rowsLayout->insertWidget(int(m_rows.size()) - 1, row.widget);
    relabel();
    fitRows();
    report();
    QPointer<QWidget> target = row.widget;
    // Focus waits for the next pass of the event loop, which gives the new row time to be laid out
    // before it is scrolled into view. The row is looked up again then, because it may have moved
    // or been removed.
    QTimer::singleShot(0, this, [this, target] {
        for (int i = 0; i < int(m_rows.size()); ++i)
            if (target && m_rows.at(i).widget == target)
                focusRow(i);
    });
}

void CreateSmsRecipientFieldsWidget::onDeleteRecipient(int index)
{
    // The last remaining row cannot be deleted, which keeps the promise of at least one field.
    if (m_rows.size() < 2 || index < 0 || index >= int(m_rows.size()))
        return;
    // Asked before the row is hidden, since hiding a widget takes the focus away from it.
    const bool hadFocus = m_rows.at(index).widget->isAncestorOf(QApplication::focusWidget());
    Row row = m_rows.takeAt(index);
    m_recipients.removeAt(index);
    // Hidden now so that the layout stops counting it when fitRows measures.
    row.widget->hide();
    // The call can come from the click of the row's own remove button, so the row must outlive
    // this function and is deleted later by the event loop.
    row.widget->deleteLater();
    relabel();
    fitRows();
    report();
    // Focus goes to the row that moved into the place, or to the new last one: deleting index 2 of
    // three gives min(2, 1) = 1. If the focus was elsewhere it stays there.
    if (hadFocus)
        focusRow(std::min(index, int(m_rows.size()) - 1));
}

// ---- Dialog

QString CreateSmsNotificationDialog::title(const Args& args)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A name made up of blanks counts as no name and gives the plain title.
    if (args.recipientName && !args.recipientName->trimmed().isEmpty())
        return l.sendSmsTo(*args.recipientName);
    return l.sendSms();
}

CreateSmsNotificationDialog::CreateSmsNotificationDialog(std::shared_ptr<CreateSmsNotificationCubit> cubit, Args args,
                                                         QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_args(std::move(args))
{
    const AppLocalizations& l = AppLocalizations::current();
    m_message = m_args.initialMessage.value_or(QString());
    // Holds one entry from the start, possibly empty. The recipient fields do not report during
    // construction, so this list must already match their first row.
    m_recipients = QStringList{m_args.recipientMobileNumber.value_or(QString()).trimmed()};
    const bool numberGiven = !m_recipients.first().isEmpty();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each report replaces the whole list, so added and deleted rows need no handling here.
    m_recipientFields = new CreateSmsRecipientFieldsWidget(m_args.allowMultipleRecipients, m_recipients,
                                                           [this](QStringList numbers) { m_recipients = numbers; });
    m_recipientFields->setObjectName(QStringLiteral("smsRecipients"));
    column->addWidget(m_recipientFields);
    column->addSpacing(16);

    GlobalTextFieldOptions message;
    message.label = l.smsDialogMessage();
    message.initialText = m_message;
    message.required = true;
    message.validationMode = FieldValidationMode::onUserInteraction;
    message.minLines = 5;
    message.maxLines = 10;
    message.upTraversal = true;
    message.downTraversal = true;
    message.autofocus = numberGiven;
    // Uses m_counter, which is created further down. The counter gets the initial text from its
    // own constructor, so this callback is there for later edits.
    message.onChanged = [this](const QString& text) {
        m_message = text;
        m_counter->setMessage(text);
    };
    m_messageField = new GlobalTextFieldWidget(message);
    m_messageField->setObjectName(QStringLiteral("smsMessage"));
    column->addWidget(m_messageField);
    column->addSpacing(4);
    m_counter = new SmsCounterWidget(m_message);
    m_counter->setObjectName(QStringLiteral("smsCounter"));
    column->addWidget(m_counter);
    column->addSpacing(16);
    // The button, its shortcut and the form's submit all lead to onConfirm, whose check for a
    // running send keeps them from starting two.
    m_send = new GlobalButton(GlobalButtonKind::primary, l.sendSms(), [this] { onConfirm(); },
                              {.expandWidth = true, .shortcut = CommonShortcuts{}.submit});
    m_send->setObjectName(QStringLiteral("smsSend"));
    column->addWidget(m_send);
    // Connects the last number row to the message field, so the user can go from the numbers to
    // the text without the mouse.
    m_recipientFields->setAfterLast([this] { FocusNodeX::requestFocus(m_messageField->editor(), Qt::TabFocusReason); });

    // The scope wraps the content with both the number fields and the message, so one validate
    // call covers the form.
    m_form = new GlobalFormScope(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalFormShortcuts({.onSubmit = [this] { onConfirm(); }}, m_form));
}

CreateSmsNotificationDialog::~CreateSmsNotificationDialog()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Starts in the message when a number was given, otherwise in the first number field. It uses the
// same trimmed test as the autofocus flags, so they agree on the field.
QWidget* CreateSmsNotificationDialog::initialFocus() const
{
    if (!m_args.recipientMobileNumber.value_or(QString()).trimmed().isEmpty())
        return m_messageField->editor();
    return m_recipientFields->fields().first()->numberEditor();
}

void CreateSmsNotificationDialog::onConfirm()
{
    // Checked before validation, so a repeated press during a send has no effect on the form.
    if (m_cubit->state().sendState.isInProgress())
        return;
    if (!m_form->validate())
        return;
    CustomerMessage message;
    // The trimmed numbers are also what the cubit remembers, so blanks around a number do not make
    // it look like a new one on the next attempt.
    for (const QString& number : m_recipients)
        message.recipients.append(number.trimmed());
    message.message = m_message;
    // Started without waiting. Success or failure shows up in the cubit's sendState, and after a
    // failure the same cubit skips the numbers already reached.
    spawn(m_cubit->onSendCustomerSMSMessage(std::move(message), m_args.customerUid, m_args.orderUid,
                                            m_args.purchaseOrderUid, m_args.receivementUid),
          QStringLiteral("CreateSmsNotificationDialog"));
}

// Gives true after a successful send and none when the dialog closes without one; it does not give
// false. The arguments are taken by value because the coroutine suspends while the dialog is open.
QCoro::Task<std::optional<bool>> CreateSmsNotificationDialog::open(QWidget* context, SendNotificationFn send, Args args)
{
    auto cubit = CreateSmsNotificationCubit::create(std::move(send));
    auto* content = new CreateSmsNotificationDialog(cubit, args);
    content->setObjectName(QStringLiteral("smsDialog"));
    WriteDialogOptions write;
    write.frame.dialogTitle = title(args);
    write.frame.width = 560;
    write.objectName = QStringLiteral("smsDialogFrame");
    write.successText = &AppLocalizations::smsSentSuccessfully;
    // Asked of the finished content, since the answer points to one of its editors.
    write.initialFocus = content->initialFocus();
    auto sending = openWriteDialog(context, cubit, content, &CreateSmsNotificationState::sendState, std::move(write));
    const auto sent = co_await std::move(sending);
    if (!sent)
        co_return std::nullopt;
    co_return true;
}

} // namespace tallyra
