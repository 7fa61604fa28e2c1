/*
 * Builds the form for writing a note on a case and carries it from typing to a submitted write.
 * The opening function reads the case from the cubit, works out who holds it and has the view
 * placed in a shell that shows it. In the view, an input handler changes a member, stores the
 * draft in the cubit and calls render(), which copies the members to the widgets. save() checks
 * the text and starts the write through runServiceOrderCaseWrite; while m_saving is set, the text
 * is read-only and the choices refuse changes.
 */
#include "service/service_order_case/writing/service_order_case_note_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kNoteWarning = 0xE002;
constexpr char32_t kNoteAdd = 0xE145;

QLabel* noteText(const QString& text, bool muted, bool wraps)
{
    auto* label = new QLabel(text);
    // Plain text stops Qt from guessing the format: in its default automatic mode a string that
    // looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    const TextStyle base = ThemeManager::instance().theme().textTheme.bodyMedium;
    ControlStyles::textStyle(label, muted ? base.withColor(ThemeManager::instance().palette().textMedium) : base);
    return label;
}

} // namespace

// The result decides more than the wording: the constructor builds the check box only when a text
// comes back, and save() passes false without one. A colleague's name is trimmed first, so " Ann "
// is shown as "Ann" and a name made of spaces falls back to the general wording.
std::optional<QString> ServiceOrderCaseNoteView::notifyLabel(ServiceOrderCaseHolderENUM holder,
                                                             const QString& assigneeName)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (holder) {
    case ServiceOrderCaseHolderENUM::viewer:
        return std::nullopt;
    case ServiceOrderCaseHolderENUM::colleague: {
        const QString name = assigneeName.trimmed();
        return name.isEmpty() ? l.serviceOrderCaseNotifyPersonOnCase() : l.serviceOrderCaseNotifyAssignee(name);
    }
    case ServiceOrderCaseHolderENUM::store:
        break;
    }
    return l.serviceOrderCaseNotifyStoreStaff();
}

// The notify label is worked out once, here, so a change of holder while the view is open does not
// add, remove or reword the check box.
ServiceOrderCaseNoteView::ServiceOrderCaseNoteView(std::shared_ptr<ServiceOrderCaseCubit> cubit, QString assigneeName,
                                                   ServiceOrderCaseHolderENUM holder, std::function<void()> onSaved,
                                                   std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_notifyLabel(notifyLabel(holder, assigneeName)),
      m_onSaved(std::move(onSaved)), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("ServiceOrderCaseNote"));
    const AppLocalizations& l = AppLocalizations::current();
    // Read through m_cubit, because the cubit parameter was already moved from in the initializer
    // list.
    const std::optional<ServiceOrderCaseNoteDraft> draft = m_cubit->noteDraft();
    // Without a draft the member defaults stand: internal visibility and no notice. This must come
    // before the controls are built, since they take m_visibility and m_notify as their starting
    // values.
    if (draft) {
        m_visibility = draft->visibility;
        m_notify = draft->notifyAssignee;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    GlobalTextFieldOptions text;
    text.minLines = 4;
    text.maxLines = 8;
    text.autofocus = true;
    text.hint = l.serviceOrderCaseNotePlaceholder();
    text.initialText = draft ? draft->text : QString();
    // Typing withdraws the required-text message at once. m_saveError is left alone, so the line
    // about a failed write stays in view while the text is being changed.
    text.onChanged = [this](const QString&) {
        m_fieldError.reset();
        keepDraft();
        render();
    };
    m_text = new GlobalTextFieldWidget(text);
    m_text->setObjectName(QStringLiteral("ServiceOrderCaseNoteText"));
    column->addWidget(m_text);

    column->addWidget(noteText(l.serviceOrderCaseAudienceLabel(), false, false));
    GlobalSegmentedRadioButtonsOptions<VisibilityENUM> choice;
    for (VisibilityENUM v : {VisibilityENUM::internal, VisibilityENUM::report, VisibilityENUM::public_})
        choice.options.append(RadioButtonOption<VisibilityENUM>{v, serviceOrderCaseVisibilityLabel(v)});
    choice.value = m_visibility;
    choice.onChanged = [this](const VisibilityENUM& v) { chooseVisibility(v); };
    m_audience = new GlobalSegmentedRadioButtonsWidget<VisibilityENUM>(choice);
    m_audience->setObjectName(QStringLiteral("ServiceOrderCaseNoteAudience"));
    column->addWidget(m_audience);
    auto* hints = new QVBoxLayout;
    hints->setSpacing(2);
    m_hint = noteText(QString(), true, true);
    m_hint->setObjectName(QStringLiteral("ServiceOrderCaseNoteVisibilityHint"));
    hints->addWidget(m_hint);
    hints->addWidget(noteText(l.serviceOrderCaseVisibilityHintSendsNothing(), true, true));
    column->addLayout(hints);

    // m_notifyBox stays null when this block is skipped, which is why setNotify() tests it before
    // use.
    if (m_notifyLabel) {
        auto* notify = new QVBoxLayout;
        notify->setSpacing(2);
        GlobalCheckboxOptions box;
        box.value = m_notify;
        box.label = *m_notifyLabel;
        box.labelMaxLines = 1;
        box.checkboxFirst = true;
        box.onChanged = [this](bool value) { setNotify(value); };
        m_notifyBox = new GlobalCheckboxWidget(box);
        m_notifyBox->setObjectName(QStringLiteral("ServiceOrderCaseNoteNotify"));
        notify->addWidget(m_notifyBox);
        notify->addWidget(noteText(l.serviceOrderCaseNotifyColleagueHint(), true, true));
        column->addLayout(notify);
    }

    // The box must come with a layout of its own: render() fills and empties m_errorBox->layout()
    // without testing it.
    m_errorBox = serviceOrderCaseWritingErrorBox();
    column->addWidget(m_errorBox);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The saving state is passed as a function, so it is read when asked for and not fixed at the
    // value it has during construction.
    m_cancel = serviceOrderCaseWritingCancel([this] { return m_saving; }, m_onCancel,
                                             QStringLiteral("ServiceOrderCaseNoteCancel"));
    ButtonOptions add;
    add.expandWidth = true;
    add.symbol = kNoteAdd;
    add.shortcut = ShortcutConfig(Qt::Key_Return, true);
    m_save = new GlobalButton(
        GlobalButtonKind::primary, l.serviceOrderCaseNoteAddToLog(), [this] { save(); }, add);
    m_save->setObjectName(QStringLiteral("ServiceOrderCaseNoteSave"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    // Has to be the last step, as render() uses the text field, the error box and both buttons
    // without null checks.
    render();
}

// Stores all three values together, the text from the field and the other two from the members. A
// caller must therefore update its member first, or the previous choice would be kept.
void ServiceOrderCaseNoteView::keepDraft()
{
    m_cubit->setNoteDraft(ServiceOrderCaseNoteDraft{m_text->text(), m_notify, m_visibility});
}

// Refused during a write, so the draft and the control keep the choice that was submitted.
void ServiceOrderCaseNoteView::chooseVisibility(VisibilityENUM visibility)
{
    if (m_saving)
        return;
    m_visibility = visibility;
    // The cast is dynamic because a class template cannot carry Q_OBJECT, which qobject_cast
    // depends on. Setting the value here keeps the control in step when the method is called from
    // elsewhere than the control.
    if (auto* choice = dynamic_cast<GlobalSegmentedRadioButtonsWidget<VisibilityENUM>*>(m_audience))
        choice->setValue(visibility);
    keepDraft();
    render();
}

void ServiceOrderCaseNoteView::setNotify(bool notify)
{
    if (m_saving)
        return;
    m_notify = notify;
    if (m_notifyBox)
        m_notifyBox->setValue(notify);
    keepDraft();
    render();
}

// Can be called any number of times: what it shows is derived from the members, and the error line
// is rebuilt from nothing on each call.
void ServiceOrderCaseNoteView::render()
{
    m_text->setErrorText(m_fieldError);
    m_text->setReadOnly(m_saving);
    if (auto* hint = qobject_cast<QLabel*>(m_hint))
        hint->setText(serviceOrderCaseVisibilityHint(m_visibility, AppLocalizations::current()));
    QLayout* errors = m_errorBox->layout();
    // A layout item does not own its widget, so both are deleted, the widget first because it is
    // reached through the item. Deleting the item alone would leave the old line behind as a child
    // of the box.
    while (QLayoutItem* item = errors->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Reset before a new line may be made, so errorLine() does not hand out the widget deleted
    // above.
    m_errorLine = nullptr;
    if (m_saveError) {
        m_errorLine = new ServiceOrderIntakeCautionLineWidget(*m_saveError, warningRed(), kNoteWarning);
        m_errorLine->setObjectName(QStringLiteral("ServiceOrderCaseNoteError"));
        errors->addWidget(m_errorLine);
    }
    m_errorBox->setVisible(m_saveError.has_value());
    m_cancel->setButtonDisabled(m_saving);
    m_save->setWorking(m_saving);
}

// A kept draft can have the notice switched on from a time when a colleague held the case. If the
// viewer holds it now, m_notify is still true but there is no box to clear it, so false is passed
// on instead.
void ServiceOrderCaseNoteView::save()
{
    if (m_saving)
        return;
    const QString text = m_text->text();
    // Only the check is trimmed: "   " is refused, while " Call back " is submitted with its
    // spaces.
    if (text.trimmed().isEmpty()) {
        m_fieldError = AppLocalizations::current().serviceOrderCaseNoteRequired();
        render();
        return;
    }
    // Nobody is told when there is nobody to choose.
    spawn(runSave(text, m_notifyLabel ? m_notify : false), QStringLiteral("case note"));
}

QCoro::Task<void> ServiceOrderCaseNoteView::runSave(QString text, bool notify)
{
    // The values are captured by copy, so the write does not follow later changes in the view, and
    // the captured pointer keeps the cubit alive as long as this function object. The helper is a
    // friend of the view and can reach its private members.
    return runServiceOrderCaseWrite(this, [cubit = m_cubit, text = std::move(text), notify, visibility = m_visibility] {
        return cubit->onNoteSubmitted(text, notify, visibility);
    });
}

QCoro::Task<std::optional<bool>> ServiceOrderCaseNoteDialog::open(const QWidget* context,
                                                                  std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                                  QString assigneeName,
                                                                  ServiceOrderCaseHolderENUM holder)
{
    // A local of the coroutine, so the shell lives in its frame until the awaited result has
    // arrived. Its two enders become the view's saved and cancel callbacks.
    ServiceOrderCaseWritingShell shell(AppLocalizations::current().serviceEventTypeNoteLabel(), kWidth);
    auto* view = new ServiceOrderCaseNoteView(std::move(cubit), std::move(assigneeName), holder, shell.ender(true),
                                              shell.ender());
    shell.placeView(view, &ServiceOrderCaseNoteView::isSaving, &ServiceOrderCaseNoteView::save);
    auto shown = shell.openWritten(context, view->textField()->editor(), false);
    co_return co_await std::move(shown);
}

QCoro::Task<void> onWriteServiceOrderCaseNote(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    if (!context || !cubit)
        co_return;
    const ServiceOrderCaseState& s = cubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // A closed case still takes notes.
    if (!s.serviceOrder.data || !reach || !reach->isOwner())
        co_return;
    const TallyraUser& user = cubit->user();
    const ServiceOrder& c = *s.serviceOrder.data;
    // A user without a tenant user is compared with an empty uid.
    const ServiceOrderCaseHolderENUM holder =
        serviceOrderCaseHolder(c, user.tenantUser ? user.tenantUser->tenantUserUid : QString());
    // The name is copied into the argument, so the dialog does not depend on s and c, which refer
    // to the cubit's state and are not used after the await.
    auto opening = ServiceOrderCaseNoteDialog::open(context, cubit, c.assignedUserDisplayName, holder);
    co_await std::move(opening);
}

} // namespace tallyra
