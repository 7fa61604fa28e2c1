#pragma once

// Opening a log entry: the entry dialog with its facts, checklist, text and deliveries, the
// delivery dialog of one message, and the dialog in which the author edits an entry.

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "widgets/buttons.h"
#include "widgets/text_field.h"

namespace tallyra {

class GlobalInfoBoxWidget;
class ServiceOrderCaseCubit;
class ServiceOrderChecklistMarkWidget;
class ServiceOrderIntakeCautionLineWidget;

// How the entry dialog closed: with a channel, send that message again; without, edit the entry.
struct ServiceOrderCaseEntryChoice {
    std::optional<MessageTypeENUM> channel;

    bool operator==(const ServiceOrderCaseEntryChoice&) const = default;
};

struct ServiceOrderCaseEntryInputs {
    ServiceEvent entry;
    QList<Notification> messages;
    QString statusName;
    QString jobTypeName;
    bool mayEdit = false;
    // Whether a failed message may be sent again from here; false until the send-text dialog
    // can take the choice.
    bool offersSendingAgain = false;
    ServiceOrderCaseEntryFacts facts;
    QTimeZone zone;
};

// The body and buttons of the entry dialog, 720 wide. Ctrl+E edits when allowed.
class ServiceOrderCaseEntryView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseEntryView(ServiceOrderCaseEntryInputs inputs,
                              std::function<void(ServiceOrderCaseEntryChoice)> onChosen, std::function<void()> onClose,
                              QWidget* parent = nullptr);

    GlobalButton* editButton() const { return m_edit; }
    GlobalButton* closeButton() const { return m_close; }
    QList<GlobalInfoBoxWidget*> deliveryLines() const { return m_lines; }
    QList<GlobalButton*> sendAgainButtons() const { return m_sendAgain; }
    QList<ServiceOrderChecklistMarkWidget*> checklistMarks() const { return m_marks; }
    // The texts of the meta line, in order.
    QStringList metaTexts() const;
    QString checklistHeading() const { return m_checklistHeading; }
    // The button that has the focus when the dialog opens.
    QWidget* initialFocus() const;

private:
    QWidget* deliveryLine(const Notification& message, bool last);
    ServiceOrderCaseEntryInputs m_inputs;
    std::function<void(ServiceOrderCaseEntryChoice)> m_onChosen;
    QWidget* m_meta = nullptr;
    GlobalButton* m_edit = nullptr;
    GlobalButton* m_close = nullptr;
    QList<GlobalInfoBoxWidget*> m_lines;
    QList<GlobalButton*> m_sendAgain;
    QList<ServiceOrderChecklistMarkWidget*> m_marks;
    QString m_checklistHeading;
};

class ServiceOrderCaseEntryDialog {
public:
    static QCoro::Task<std::optional<ServiceOrderCaseEntryChoice>> open(const QWidget* context,
                                                                        ServiceOrderCaseEntryInputs inputs);
    // The message's own dialog; completes with the channel to send again on, or none.
    static QCoro::Task<std::optional<MessageTypeENUM>> openDelivery(QWidget* context, bool offersSendingAgain,
                                                                    Notification message, QTimeZone zone);
};

// The author's correction of a note, diagnosis, resolution or message, 640 wide: Save only after a
// change, no closing while it saves, a failed save keeps the text with the error.
class ServiceOrderCaseEventEditView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseEventEditView(std::shared_ptr<ServiceOrderCaseCubit> cubit, ServiceEvent event,
                                  std::function<void()> onSaved, std::function<void()> onCancel,
                                  QWidget* parent = nullptr);

    static QString titleOf(const ServiceEvent& event);
    GlobalTextFieldWidget* textField() const { return m_text; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QWidget* audienceChoice() const { return m_audience; }
    QList<VisibilityENUM> offeredVisibilities() const { return m_choices; }
    VisibilityENUM visibility() const { return m_visibility; }
    void chooseVisibility(VisibilityENUM visibility);
    bool isSaving() const { return m_saving; }
    bool canSave() const;
    std::optional<QString> fieldError() const { return m_fieldError; }
    std::optional<QString> saveError() const { return m_saveError; }
    void save();

private:
    QCoro::Task<void> runSave(QString text);
    template <class View, class Start>
    friend QCoro::Task<void> runServiceOrderCaseWrite(View* view, Start start);
    void render();
    std::shared_ptr<ServiceOrderCaseCubit> m_cubit;
    ServiceEvent m_event;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    QList<VisibilityENUM> m_choices;
    VisibilityENUM m_visibility;
    bool m_saving = false;
    std::optional<QString> m_fieldError;
    std::optional<QString> m_saveError;
    GlobalTextFieldWidget* m_text = nullptr;
    QWidget* m_audience = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_errorBox = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
};

class ServiceOrderCaseEventEditDialog {
public:
    // True when the change was written.
    static QCoro::Task<std::optional<bool>> open(const QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                 ServiceEvent event);
};

// Opens a log row: an event in the entry dialog (and then its editor when chosen), a lone message
// in its delivery dialog.
// The tenant's job types, when read, name the job type of a checklist entry.
using ServiceOrderCaseJobTypesSource = std::function<QList<ServiceJobType>()>;
QCoro::Task<void> onOpenServiceOrderCaseEntry(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              QString tenantUserUid, ServiceOrderCaseTimelineRow row,
                                              ServiceOrderCaseJobTypesSource jobTypes = {});
// Opens the editor only when the user may edit the entry.
QCoro::Task<void> onEditServiceOrderCaseEvent(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              QString tenantUserUid, ServiceEvent event);

// The log's open action for a case dialog.
std::function<void(const ServiceOrderCaseTimelineRow&)>
serviceOrderCaseLogOpener(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit, QString tenantUserUid,
                          ServiceOrderCaseJobTypesSource jobTypes = {});

} // namespace tallyra
