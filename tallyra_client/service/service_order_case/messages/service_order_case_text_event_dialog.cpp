/*
 * Builds the dialog body where staff write one text event for a case, choose who may see it and
 * save it. open() wraps the widget in a writing frame, shows it as a layer and awaits the result
 * that requestClose() or saveRun() pops through frame. The saving flag and the two error texts
 * live in members and reach the controls through render(), so a change to one of them needs a
 * render() after it. While m_isSaving is set, the text, the audience and closing are all locked.
 */
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_dialog_footer.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char16_t kTextEventEyeOff = 0xE8F5;
constexpr char16_t kTextEventEye = 0xE8F4;

// Plain text format shows markup characters in a translation literally instead of letting the
// label interpret them.
QLabel* textEventMuted(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, ControlText::small, ThemeManager::instance().palette().textMedium);
    return label;
}

} // namespace

// Only resolution has its own title; another event type would get the diagnosis title.
QString ServiceOrderCaseTextEventDialog::titleOf(ServiceEventTypeENUM eventType)
{
    const AppLocalizations& l = AppLocalizations::current();
    return eventType == ServiceEventTypeENUM::resolution ? l.serviceOrderCaseAddResolution()
                                                         : l.serviceOrderCaseAddDiagnosis();
}

ServiceOrderCaseTextEventDialog::ServiceOrderCaseTextEventDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                                 ServiceEventTypeENUM eventType, QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_eventType(eventType)
{
    setObjectName(QStringLiteral("ServiceOrderCaseTextEventDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    // The callbacks below hold this guarded pointer, which turns null when the dialog is
    // destroyed, so a late call does nothing.
    QPointer<ServiceOrderCaseTextEventDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    GlobalTextFieldOptions text;
    text.autofocus = true;
    text.hint = label(eventType);
    text.minLines = 3;
    text.maxLines = 8;
    // Typing clears a shown note error at once. Without an error there is nothing to redraw, so
    // ordinary keystrokes skip render().
    text.onChanged = [self](const QString&) {
        if (self && self->m_noteError) {
            self->m_noteError.reset();
            self->render();
        }
    };
    m_text = new GlobalTextFieldWidget(text);
    m_text->setObjectName(QStringLiteral("ServiceOrderCaseTextEventText"));
    column->addWidget(m_text);
    column->addSpacing(12);
    column->addWidget(textEventMuted(l.serviceOrderCaseAudienceLabel()));
    column->addSpacing(6);
    GlobalSegmentedRadioButtonsOptions<VisibilityENUM> audience;
    audience.options = {
        RadioButtonOption<VisibilityENUM>{VisibilityENUM::internal, label(VisibilityENUM::internal), nullptr,
                                          QString(QChar(kTextEventEyeOff))},
        RadioButtonOption<VisibilityENUM>{VisibilityENUM::public_, label(VisibilityENUM::public_), nullptr,
                                          QString(QChar(kTextEventEye))},
    };
    audience.value = m_visibility;
    audience.tabFocusesNext = true;
    // A pick is refused during a save, because the visibility has already been handed to the write
    // and the dialog would otherwise show something else than what is stored.
    audience.onChanged = [self](const VisibilityENUM& v) {
        if (!self || self->m_isSaving)
            return;
        self->m_visibility = v;
        // m_audience is kept as the base type, so the value type has to be named here. The cast
        // holds as long as the control is created with VisibilityENUM, as it is just below.
        static_cast<GlobalSegmentedRadioButtonsWidget<VisibilityENUM>*>(self->m_audience)->setValue(v);
    };
    m_audience = new GlobalSegmentedRadioButtonsWidget<VisibilityENUM>(audience);
    m_audience->setObjectName(QStringLiteral("ServiceOrderCaseTextEventAudience"));
    column->addWidget(m_audience);
    column->addSpacing(8);
    column->addWidget(textEventMuted(l.serviceOrderCaseTextsCustomerHint()));
    // The container has its own layout so that render() can rebuild its content alone. The top
    // margin of 8 belongs to it and takes no room while it is hidden.
    m_cautions = new QWidget;
    auto* cautions = new QVBoxLayout(m_cautions);
    cautions->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_cautions);
    column->addSpacing(20);
    const ServiceOrderCaseDialogFooter footer = addServiceOrderCaseDialogFooter(
        this, column,
        {.onCancel = serviceOrderCaseDialogCall(this, &ServiceOrderCaseTextEventDialog::requestClose),
         .primaryLabel = l.save(),
         .onPrimary = serviceOrderCaseDialogCall(this, &ServiceOrderCaseTextEventDialog::save)});
    m_cancel = footer.cancel;
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCaseTextEventCancel"));
    m_save = footer.primary;
    m_save->setObjectName(QStringLiteral("ServiceOrderCaseTextEventSave"));
    // The first call hides the still empty cautions and sets the controls to their idle state.
    render();
}

// Carries the whole member state to the controls, so it can be called after any change. It uses
// the controls without null checks and may therefore run only once the constructor has created
// them.
void ServiceOrderCaseTextEventDialog::render()
{
    m_text->setReadOnly(m_isSaving);
    m_text->setErrorText(m_noteError);
    QLayout* cautions = m_cautions->layout();
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. It returns null when the layout is empty, which ends the loop.
    while (QLayoutItem* item = cautions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_saveError) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(*m_saveError, destructiveRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderCaseTextEventSaveError"));
        cautions->addWidget(line);
    }
    m_cautions->setVisible(m_saveError.has_value());
    m_cancel->setButtonDisabled(m_isSaving);
    m_save->setWorking(m_isSaving);
}

// Closes with false, meaning nothing was written. During a save it does nothing, so that the
// outcome of the write decides the result.
void ServiceOrderCaseTextEventDialog::requestClose()
{
    if (m_isSaving)
        return;
    if (frame)
        frame->pop(QVariant(false));
}

void ServiceOrderCaseTextEventDialog::save()
{
    spawn(saveRun(), QStringLiteral("ServiceOrderCaseTextEventDialog.save"));
}

// Checks the note, locks the dialog, writes the event, then either closes with true or unlocks
// with the error. The lock is set before the first suspension, so a second press of save returns
// at the first check.
QCoro::Task<void> ServiceOrderCaseTextEventDialog::saveRun()
{
    if (m_isSaving)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    const QString text = m_text->text();
    // Trimming serves only this check: three spaces count as empty and give the error, while " ok
    // " is submitted with its spaces.
    if (text.trimmed().isEmpty()) {
        m_noteError = l.serviceOrderCaseNoteRequired();
        render();
        co_return;
    }
    m_isSaving = true;
    // The error of an earlier attempt goes before the new one starts, so that it does not stand
    // beside a running save.
    m_saveError.reset();
    render();
    // The dialog can be destroyed while the write is awaited. After that point members may be
    // reached only through self, once it has been checked.
    QPointer<ServiceOrderCaseTextEventDialog> self(this);
    // This copy of the shared pointer keeps the cubit alive for the write even if the dialog and
    // its member are gone.
    auto cubit = m_caseCubit;
    auto writing = cubit->onTextEventSubmitted(m_eventType, text, m_visibility);
    const AsyncState<> written = co_await std::move(writing);
    if (!self)
        co_return;
    // m_isSaving stays set after success, so nothing can be edited or sent again while the frame
    // closes.
    if (written.isComplete()) {
        if (self->frame)
            self->frame->pop(QVariant(true));
        co_return;
    }
    // After a failure the controls are released and the text is left in place for another try.
    self->m_isSaving = false;
    self->m_saveError = failureText(written.error).trimmed();
    self->render();
}

QCoro::Task<bool> ServiceOrderCaseTextEventDialog::open(QWidget* context,
                                                        std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                        ServiceEventTypeENUM eventType)
{
    auto* view = new ServiceOrderCaseTextEventDialog(std::move(caseCubit), eventType);
    DialogLayer* layer = serviceOrderCaseWritingFrame(view,
                                                      {.title = titleOf(eventType),
                                                       .width = 640,
                                                       .name = QStringLiteral("ServiceOrderCaseTextEvent"),
                                                       .initialFocus = view->textField()->editor()});
    auto showing = openLayer(context, layer);
    // The popped value is true after a completed write and false after a cancel; the optional also
    // allows for no value, and serviceOrderCaseWritten() turns all of these into the bool.
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return serviceOrderCaseWritten(result);
}

QCoro::Task<void> onWriteServiceOrderCaseTextEvent(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                   ServiceEventTypeENUM eventType)
{
    // An unknown reach counts like a store that is not the owner: no dialog opens.
    const std::optional<ServiceOrderCaseReach> reach = caseCubit->state().reach();
    if (!reach || !reach->isOwner())
        co_return;
    auto opening = ServiceOrderCaseTextEventDialog::open(context, caseCubit, eventType);
    co_await std::move(opening);
}

} // namespace tallyra
