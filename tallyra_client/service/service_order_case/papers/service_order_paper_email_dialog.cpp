/*
 * Lets the user e-mail one paper of a case and guards against an unnoticed second sending. The
 * entry function checks that the case is loaded, then open() builds the send task and its rules,
 * puts them into a SendEmailCubit and shows the view in the shared dialog. The view picks its
 * content from that cubit and the case cubit, and the form writes the address into the
 * SendEmailCubit before it starts the send. The send task reports its outcome to the viewer and
 * the case, queues a re-read and passes a failure on to the cubit.
 */
#include "service/service_order_case/papers/service_order_paper_email_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/layout_swap.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_order.h"
#include "data/models/store.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/store_repository.h"
#include "data/repository/template_repository.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/papers/service_order_case_papers_rules.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QColor kPaperEmailRed = warningRed();
const QColor kPaperEmailAmber = noticeAmberText();
constexpr char32_t kPaperEmailSendGlyph = 0xE163;
constexpr char32_t kPaperEmailPauseGlyph = 0xE1A2;

QWidget* paperEmailRedLine(const QString& text, const QString& name)
{
    auto* line = new ServiceOrderIntakeCautionLineWidget(text, kPaperEmailRed, ViewGlyph::warning);
    line->setObjectName(name);
    return line;
}

// The parameters are taken by value because the coroutine outlives the call. References to the
// caller's temporaries would dangle while the request is pending.
QCoro::Task<void> sendServicePaper(ServiceRepository service, std::optional<QList<QString>> photos, QString address,
                                   QString serviceOrderUid, QString storeUid, QString tenantUid,
                                   ServiceOrderDocumentTypeENUM type)
{
    auto sending = service.emailServiceOrderReport(std::move(photos), std::move(address), std::move(serviceOrderUid),
                                                   std::move(storeUid), std::move(tenantUid), type);
    co_await std::move(sending);
}

// After each try the case is read again (its log shows what went); a try whose outcome is unknown
// leaves its address with the viewer, which opens locked on it next time, and the case follows its
// message log while the e-mail may still go.
QCoro::Task<void> sendServicePaperThenReread(ServiceRepository service, std::optional<QList<QString>> photos,
                                             QString address, QString serviceOrderUid, QString storeUid,
                                             QString tenantUid, ServiceOrderDocumentTypeENUM type,
                                             std::function<void(const QString&)> onUnknownAddress,
                                             std::function<void()> onCaseReread, std::function<void()> onCaseAnswerLost,
                                             std::function<void(bool mayHaveGone)> onOutcome)
{
    // Kept beyond the catch block, since the failure is first classified, then reported through
    // the callbacks, and thrown again at the end.
    std::exception_ptr failure;
    try {
        // The address is copied here while the other strings are moved, because onUnknownAddress
        // still needs it after the request.
        auto sending = sendServicePaper(std::move(service), std::move(photos), address, std::move(serviceOrderUid),
                                        std::move(storeUid), std::move(tenantUid), type);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool unknown = failure && serviceSendWithoutUidOutcomeIsUnknown(failure);
    if (unknown && onUnknownAddress)
        onUnknownAddress(address);
    // Success reports false and an unknown outcome reports true. A known refusal reports nothing,
    // so a mark left by an earlier try stays: a lost answer followed by a refusal still counts as
    // an e-mail that may have gone.
    if (onOutcome && (unknown || !failure))
        onOutcome(unknown);
    // Once the dialog has shown the outcome.
    const std::function<void()> reread = unknown && onCaseAnswerLost ? onCaseAnswerLost : onCaseReread;
    // An unknown outcome takes onCaseAnswerLost where one is given; otherwise the plain re-read
    // runs. The call is queued on the application object because this task has not yet returned or
    // thrown, so its awaiter does not know the result. The queued call has its own copy of the
    // function and does not depend on this coroutine.
    if (reread)
        QMetaObject::invokeMethod(qApp, reread, Qt::QueuedConnection);
    // Thrown again after the callbacks, so that the awaiting cubit sees the failure as if it had
    // called the service itself.
    if (failure)
        std::rethrow_exception(failure);
}

// Three answers are possible: true, false for an address that is empty or blank, and no value when
// the read failed. The last must stay apart from false, which would say that the store has no
// address.
QCoro::Task<std::optional<bool>> paperStoreHasEmail(StoreRepository stores, QString storeUid, QString tenantUid)
{
    try {
        auto reading = stores.getStoreDetails(std::move(storeUid), std::move(tenantUid));
        const Store store = co_await std::move(reading);
        co_return !store.email.trimmed().isEmpty();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<bool>> paperHasText(TemplateRepository templates, QString tenantUid, QString languageCode)
{
    try {
        TransactionTemplateFilter filter;
        filter.templateType = QString::fromLatin1(kServiceOrderPaperEmailTemplate);
        auto reading = templates.listAllTransactionTemplates(std::move(tenantUid), filter);
        const QList<TransactionTemplateResponse> found = co_await std::move(reading);
        co_return serviceOrderHasPaperEmailText(found, languageCode);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Whether the store that has the case can send and the tenant has the text, both read at once; a
// read that fails closes nothing.
QCoro::Task<std::optional<QString>> paperEmailCheck(StoreRepository stores, TemplateRepository templates,
                                                    QString caseStoreUid, QString tenantUid, QString languageCode)
{
    // Calling the two functions starts both reads, and the awaits below collect the results. The
    // tenant uid is copied into each call because both need it.
    auto store = paperStoreHasEmail(std::move(stores), std::move(caseStoreUid), tenantUid);
    auto text = paperHasText(std::move(templates), tenantUid, std::move(languageCode));
    const std::optional<bool> storeHasEmail = co_await std::move(store);
    const std::optional<bool> hasText = co_await std::move(text);
    // The paused argument is fixed to false because open() installs this check just for a case
    // whose messages are not paused; the view words the paused reason itself.
    co_return serviceOrderPaperEmailClosedReason(hasText, false, storeHasEmail);
}

// The refusal of a known outcome.
std::optional<QString> paperEmailRefusal(const SendEmailState& s)
{
    // A locked state may hold an error too, but its outcome is unknown, so it is no refusal. A
    // refusal without a text comes back as an empty string, which still moves the focus to the
    // field but adds no line in render().
    if (s.sendEmailState.isError() && !s.locked)
        return s.sendEmailState.error.value_or(QString());
    return std::nullopt;
}

} // namespace

ServiceOrderPaperEmailFormWidget::ServiceOrderPaperEmailFormWidget(std::shared_ptr<SendEmailCubit> cubit,
                                                                   QString customerEmail, QString initialText,
                                                                   std::optional<QString> topCaution,
                                                                   std::function<void()> onClose,
                                                                   std::function<bool()> asksFirst, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_customerEmail(std::move(customerEmail)),
      m_onClose(std::move(onClose)), m_asksFirst(std::move(asksFirst))
{
    setObjectName(QStringLiteral("ServiceOrderPaperEmailForm"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (topCaution)
        column->addWidget(paperEmailRedLine(*topCaution, QStringLiteral("ServiceOrderPaperEmailSettingsError")));
    GlobalTextFieldOptions field;
    field.label = l.emailAddress();
    field.initialText = initialText;
    field.upTraversal = true;
    field.downTraversal = true;
    // Any edit takes back the error of the last submit, since it judged the old text, and works
    // out the note again by comparing the new text with the customer's address.
    field.onChanged = [this](const QString&) {
        m_submitRefusal.reset();
        m_field->setErrorText(std::nullopt);
        // The field is created before the note label, so the label can still be null when this
        // handler is called.
        if (m_note) {
            const std::optional<QString> note = serviceOrderPaperEmailNote(m_field->text(), m_customerEmail);
            m_note->setText(note.value_or(QString()));
            m_note->setVisible(note.has_value());
        }
    };
    field.onSubmitted = [this](const QString&) { submit(); };
    m_field = new GlobalTextFieldWidget(field);
    m_field->setObjectName(QStringLiteral("ServiceOrderPaperEmailField"));
    if (QLineEdit* line = m_field->lineEdit()) {
        line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        // Puts the cursor behind the prefilled address, so that typing continues at its end.
        line->setCursorPosition(int(line->text().size()));
    }
    column->addWidget(m_field);
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("ServiceOrderPaperEmailNote"));
    m_note->setWordWrap(true);
    ControlStyles::label(m_note, ControlText::small, ThemeManager::instance().palette().textHint);
    const std::optional<QString> note = serviceOrderPaperEmailNote(initialText, m_customerEmail);
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    column->addWidget(m_note);
    m_lines = new QWidget;
    m_linesLayout = new QVBoxLayout(m_lines);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(8);
    column->addWidget(m_lines);
    m_buttons = new QWidget;
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(12);
    ButtonOptions expand;
    expand.expandWidth = true;
    m_close = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(),
        [this] {
            // Closing is ignored while the send runs, so the dialog stays until the outcome can be
            // shown. The state is read at the click, not when the button is made.
            if (!m_cubit->state().sendEmailState.isInProgress() && m_onClose)
                m_onClose();
        },
        expand);
    m_close->setObjectName(QStringLiteral("ServiceOrderPaperEmailCancel"));
    ButtonOptions sendOptions = expand;
    sendOptions.symbol = kPaperEmailSendGlyph;
    m_send = GlobalButtonPrimary::submit([this] { submit(); }, sendOptions, l.send());
    m_send->setObjectName(QStringLiteral("ServiceOrderPaperEmailSend"));
    row->addWidget(m_close, 1);
    row->addWidget(m_send, 1);
    column->addWidget(m_buttons);
    // Must come last: it uses the field, the lines area and both buttons. It is needed at once
    // because a form can be created already locked by an earlier try, with no state change to
    // follow.
    render();
}

QString ServiceOrderPaperEmailFormWidget::noteText() const
{
    // isVisibleTo asks whether the note would show once the form does, so the answer is right even
    // before the dialog is on screen.
    return m_note && m_note->isVisibleTo(this) ? m_note->text() : QString();
}

void ServiceOrderPaperEmailFormWidget::submit()
{
    // The button is not the sole way in: the field's submit and the dialog's own submit callback
    // come here too. The state is therefore checked here and not left to the disabled button.
    const SendEmailState& s = m_cubit->state();
    if (s.sendEmailState.isInProgress() || s.locked)
        return;
    // A refused address stays in the form: the error appears at the field, the focus returns to
    // it, and the cubit is not touched.
    if (const std::optional<QString> refusal = serviceOrderPaperEmailRefusal(m_field->text())) {
        m_submitRefusal = refusal;
        m_field->setErrorText(refusal);
        FocusNodeX::requestFocus(m_field->editor());
        return;
    }
    // Copies the form data and changes just the recipient. It has to reach the cubit before
    // onSendEmail, and open() later reads the sent address from the same place.
    EmailCreateFormData data = s.formData;
    data.recipientEmail = m_field->text().trimmed();
    m_cubit->onFormDataChanged(std::move(data));
    if (m_asksFirst && m_asksFirst()) {
        const AppLocalizations& l = AppLocalizations::current();
        // The address is already in the cubit when the question appears. The callback holds the
        // cubit by shared pointer and does not use the form, so it stays valid if the form is gone
        // by the time of the answer.
        askThenSendAgain(this, l.sendEmail(), l.sendEmailAgainAfterLostAnswer(),
                         [cubit = m_cubit] { return cubit->onSendEmail(); });
        return;
    }
    spawn(m_cubit->onSendEmail(), QStringLiteral("service paper e-mail"));
}

void ServiceOrderPaperEmailFormWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const SendEmailState& s = m_cubit->state();
    const bool sending = s.sendEmailState.isInProgress();
    // During a send the field is read-only but keeps its normal look; after a lost answer it is
    // disabled as well, because that address can no longer be changed here.
    m_field->setReadOnly(sending || s.locked);
    m_field->setEnabled(!s.locked);
    // The lines are built anew on each call, so no message of an earlier try remains. takeAt
    // releases just the layout item; the widget inside it has to be deleted separately.
    while (QLayoutItem* item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (const std::optional<QString> refusal = paperEmailRefusal(s); refusal && !refusal->isEmpty())
        m_linesLayout->addWidget(paperEmailRedLine(*refusal, QStringLiteral("ServiceOrderPaperEmailRefusal")));
    // A locked form can show two lines: the message that came with the lost answer, if there is
    // one, and below it the notice that the outcome is unknown.
    if (s.lostAnswerMessage)
        m_linesLayout->addWidget(
            paperEmailRedLine(*s.lostAnswerMessage, QStringLiteral("ServiceOrderPaperEmailCoreMessage")));
    if (s.locked)
        m_linesLayout->addWidget(
            paperEmailRedLine(l.serviceOrderPaperSendUnknown(), QStringLiteral("ServiceOrderPaperEmailUnknown")));
    // An empty area is hidden so that it does not add the column's spacing between note and
    // buttons.
    m_lines->setVisible(m_linesLayout->count() > 0);
    m_send->setWorking(sending);
    m_send->setButtonDisabled(s.locked);
    // The flag makes the swap happen once, although render() runs again for later changes while
    // the form stays locked.
    if (s.locked && !m_unknownShown) {
        m_unknownShown = true;
        // The close button in Cancel's place.
        auto* row = static_cast<QHBoxLayout*>(m_buttons->layout());
        ButtonOptions expand;
        expand.expandWidth = true;
        auto* close = GlobalButtonSecondary::closeOrDismiss(
            l.close(),
            [this] {
                if (!m_cubit->state().sendEmailState.isInProgress() && m_onClose)
                    m_onClose();
            },
            expand);
        close->setObjectName(QStringLiteral("ServiceOrderPaperEmailClose"));
        swapLayoutWidget(row, m_close, close);
        // closeButton() has to return the button that is now in the row, because the view gives it
        // the focus right after the form locks.
        m_close = close;
    }
}

ServiceOrderPaperEmailView::ServiceOrderPaperEmailView(std::shared_ptr<SendEmailCubit> cubit,
                                                       std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                       bool messagesPaused, std::function<void()> onClose,
                                                       std::function<bool()> asksFirst, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_caseCubit(std::move(caseCubit)), m_paused(messagesPaused),
      m_onClose(std::move(onClose)), m_asksFirst(std::move(asksFirst))
{
    setObjectName(QStringLiteral("ServiceOrderPaperEmail"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The starting point for onStateChanged, which compares against it to find what is new.
    m_shown = m_cubit->state();
    // Queued, so that the focus a locked form moves to its close button stays there.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderPaperEmailView::onStateChanged,
            Qt::QueuedConnection);
    // The content depends on the case as well: when its settings and customer have been read, the
    // view can move from checking to the form without any change in the sending cubit.
    connect(m_caseCubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    rebuild();
}

GlobalButton* ServiceOrderPaperEmailView::reasonCloseButton() const { return m_reasonClose.data(); }

bool ServiceOrderPaperEmailView::isSending() const { return m_cubit->state().sendEmailState.isInProgress(); }

void ServiceOrderPaperEmailView::onStateChanged()
{
    // Being queued, this call reads the state of the moment and not the one that caused it. If two
    // changes arrive before it runs, the second call finds both copies equal and leaves the focus
    // alone.
    const SendEmailState s = m_cubit->state();
    const SendEmailState before = m_shown;
    m_shown = s;
    // A sent e-mail: the frame closes the dialog.
    if (s.sendEmailState.isComplete())
        return;
    rebuild();
    // There is no form while the view is checking or shows a reason, so there is no focus to move.
    if (!m_form)
        return;
    // Focus moves just on a new event: to the close button when the form becomes locked, or to the
    // address when a try is refused. Without the comparison, each later change of the form data
    // would pull the focus back to the field.
    if (s.locked && !before.locked)
        FocusNodeX::requestFocus(m_form->closeButton());
    else if (paperEmailRefusal(s) && !(s.sendEmailState == before.sendEmailState))
        FocusNodeX::requestFocus(m_form->field()->editor());
}

// Reduces both states to a shape string and replaces the content just when that string changes. A
// locked send goes straight to the form, whatever the case is doing. Otherwise paused comes first,
// then checking, then a closing reason, then the form.
void ServiceOrderPaperEmailView::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const SendEmailState& s = m_cubit->state();
    const ServiceOrderCaseState& c = m_caseCubit->state();
    // Without customer data the address is empty and the form opens with an empty field.
    const QString customerEmail = c.customer.data ? c.customer.data->email.trimmed() : QString();
    QString shape;
    std::optional<QString> reason;
    if (s.locked) {
        shape = QStringLiteral("form");
    } else {
        const bool caseReading = c.serviceSettings.isInProgress() || c.customer.isInProgress();
        const bool paused = m_paused;
        const bool checking = s.check.isIdle() || s.check.isInProgress();
        // A paused case does not wait, because its reason is already known and no check was
        // installed for it; waiting for one would leave the view on the indicator.
        if (!paused && (caseReading || checking)) {
            shape = QStringLiteral("checking");
        } else {
            // The check result is an optional within an optional. No outer value means that the
            // check gave no result, and an empty inner value means that nothing closes sending;
            // both lead to the form.
            reason = paused ? serviceOrderPaperEmailClosedReason(std::nullopt, true, std::nullopt)
                            : s.check.data.value_or(std::nullopt);
            // The reason's text is part of the shape, so a change from one reason to another
            // rebuilds the line, while the same reason leaves it alone.
            shape = reason ? QStringLiteral("reason:") + *reason : QStringLiteral("form");
        }
    }
    // With the shape unchanged the form widget is kept, and with it the typed address and the
    // cursor; it just renders the new state.
    if (shape == m_shape) {
        if (m_form)
            m_form->render();
        return;
    }
    m_shape = shape;
    // Deletes the old form, reason line and close button along with their parent. The members
    // pointing to them are QPointers and become null by themselves, so form() and
    // reasonCloseButton() do not return a deleted widget.
    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content);
    QPointer<ServiceOrderPaperEmailView> self(this);
    auto close = [self] {
        // The buttons' callback may run late or twice. The guarded pointer covers a view that is
        // gone, and m_done lets onClose run once.
        if (self && self->m_onClose && !self->m_done) {
            self->m_done = true;
            self->m_onClose();
        }
    };
    if (shape == u"checking") {
        auto* indicator = new GlobalWorkingIndicatorWidget(32);
        indicator->setObjectName(QStringLiteral("ServiceOrderPaperEmailChecking"));
        // This shape has no button or field, so the indicator itself takes the keyboard focus
        // until the check ends.
        indicator->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(indicator, 0, Qt::AlignCenter);
        FocusNodeX::requestFocusNextTurn(indicator);
        return;
    }
    if (reason) {
        auto* line = m_paused
            ? new ServiceOrderIntakeCautionLineWidget(*reason, kPaperEmailAmber, kPaperEmailPauseGlyph)
            : new ServiceOrderIntakeCautionLineWidget(*reason, kPaperEmailAmber, ViewGlyph::info);
        line->setObjectName(QStringLiteral("ServiceOrderPaperEmailClosedReason"));
        m_reasonLine = line;
        column->addWidget(line);
        ButtonOptions expand;
        expand.expandWidth = true;
        auto* button = GlobalButtonSecondary::closeOrDismiss(l.close(), close, expand);
        button->setObjectName(QStringLiteral("ServiceOrderPaperEmailReasonClose"));
        m_reasonClose = button;
        column->addWidget(button);
        FocusNodeX::requestFocusNextTurn(button);
        return;
    }
    std::optional<QString> topCaution;
    // Settings that could not be read do not close sending: the form opens with their error on
    // top. A locked form leaves it out, since nothing can be sent from it.
    if (!s.locked && c.serviceSettings.isError())
        topCaution = failureText(c.serviceSettings.error);
    // A locked form shows the recipient held by the cubit, which can differ from the customer's
    // address.
    const QString initial = s.locked ? s.formData.recipientEmail : customerEmail;
    m_form = new ServiceOrderPaperEmailFormWidget(m_cubit, customerEmail, initial, topCaution, close, m_asksFirst);
    column->addWidget(m_form);
    QPointer<ServiceOrderPaperEmailFormWidget> form(m_form);
    const bool unknown = s.locked;
    // The target is looked up in the next turn, when the form may already have been replaced,
    // hence the guarded pointer. A locked form has a disabled field, so the focus goes to its
    // close button.
    FocusNodeX::requestFocusNextTurn(m_form, [form, unknown]() -> QWidget* {
        if (!form)
            return nullptr;
        if (unknown)
            return form->closeButton();
        else
            return form->field()->editor();
        return nullptr;
    });
}

QCoro::Task<std::optional<QString>>
ServiceOrderPaperEmailDialog::open(const QWidget* context, QList<QString> photoUids,
                                   std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                   std::function<void(const QString&)> onUnknownAddress,
                                   ServiceOrderDocumentTypeENUM type, std::optional<QString> unknownAddress)
{
    const ServiceOrderCaseState s = caseCubit->state();
    // Requires a loaded case: the data is dereferenced without a test, and
    // onEmailServiceOrderCasePaper checks it beforehand. Copies are taken because the case can
    // change while the dialog is open.
    const ServiceOrder c = *s.serviceOrder.data;
    const AppLocalizations& l = AppLocalizations::current();
    const DeviceManager& device = DeviceManager::instance();
    // Read once on opening. A pause that starts or ends later does not change this dialog.
    const bool paused = s.serviceSettings.data && s.serviceSettings.data->serviceMessagesPaused;
    const TallyraUser user = caseCubit->user();
    const QString languageCode = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.languageCode : QString();
    // The callbacks of the send hold the case weakly, so a queued re-read does not keep it alive
    // and is dropped if the case has been closed.
    std::weak_ptr<ServiceOrderCaseCubit> weakCase = caseCubit;
    auto reread = [weakCase] {
        if (const auto held = weakCase.lock(); held && !held->isClosed())
            spawn(held->onReread(), QStringLiteral("service order reread"));
    };
    // No photos are passed on as no value, not as an empty list.
    std::optional<QList<QString>> photos;
    if (!photoUids.isEmpty())
        photos = photoUids;
    // The paper with its photos, to the request's one recipient.
    SendEmailTask send = [service = caseCubit->serviceRepository(), photos, serviceOrderUid = c.serviceOrderUid,
                          storeUid = s.storeUid, tenantUid = user.tenantUid, type,
                          onUnknownAddress = std::move(onUnknownAddress), reread,
                          weakCase](EmailNotificationRequest request) {
        // The case and its log as they were before this try.
        std::function<void()> answerLost;
        // The snapshot is taken when a send starts, not when the dialog opens, so after a refused
        // first try the second one compares with the case as it was just before it.
        if (const auto held = weakCase.lock())
            answerLost = [weakCase, before = held->seen()] {
                if (const auto c = weakCase.lock(); c && !c->isClosed())
                    spawn(c->onWriteAnswerLost(before), QStringLiteral("service paper e-mail lost"));
            };
        // Stored in the case cubit per paper type, so it outlives this dialog. asksFirst below
        // reads it when the same paper is opened again.
        auto remember = [weakCase, type](bool mayHaveGone) {
            if (const auto c = weakCase.lock())
                c->setPaperEmailMayHaveGone(type, mayHaveGone);
        };
        // value(0) yields an empty string for an empty recipient list, where indexing would be
        // invalid. The captures are copied, not moved, because the same task can be called again
        // after a refusal.
        return sendServicePaperThenReread(service, photos, request.recepients.value(0).trimmed(), serviceOrderUid,
                                          storeUid, tenantUid, type, onUnknownAddress, reread, std::move(answerLost),
                                          std::move(remember));
    };
    SendEmailRules rules;
    if (!paused) {
        const auto api = caseCubit->serviceRepository().api();
        // The check asks for the store named in the order, whose address sends, while the request
        // itself uses the store uid of the case state. The two may differ.
        rules.check = [stores = StoreRepository(api), templates = TemplateRepository(api), caseStoreUid = c.storeUid,
                       tenantUid = user.tenantUid, languageCode] {
            return paperEmailCheck(stores, templates, caseStoreUid, tenantUid, languageCode);
        };
    }
    rules.mayHaveGone = serviceSendWithoutUidOutcomeIsUnknown;
    // After an unknown outcome the form locks and leaves just closing. Sending again then takes a
    // new dialog, where asksFirst puts the question first.
    rules.locksAfterLostAnswer = true;
    rules.earlierTryTo = std::move(unknownAddress);
    auto cubit = std::make_shared<SendEmailCubit>(EmailCreateFormData{}, std::move(send), std::move(rules));

    SendEmailDialogOptions options;
    options.objectName = QStringLiteral("ServiceOrderPaperEmail");
    options.title = l.serviceOrderPaperTitle(label(type), c.serviceNumber);
    options.width = 560;
    options.failuresInline = true;
    options.successText = [](const SendEmailState& sent) {
        return AppLocalizations::current().serviceOrderPaperSent(sent.formData.recipientEmail);
    };
    options.content = [caseCubit, paused, weakCase, type](std::shared_ptr<SendEmailCubit> sending) {
        // The close callback needs the view, but is passed to the view's constructor. This shared
        // pointer starts empty, is filled once the view exists, and becomes null when the view is
        // deleted.
        auto shown = std::make_shared<QPointer<QWidget>>();
        // An e-mail of this paper sent from an earlier view whose answer was lost.
        auto asksFirst = [weakCase, type] {
            const auto c = weakCase.lock();
            return c && c->paperEmailMayHaveGone(type);
        };
        auto* view = new ServiceOrderPaperEmailView(
            sending, caseCubit, paused,
            [shown] {
                if (*shown)
                    closeDialogOf(*shown);
            },
            asksFirst);
        *shown = view;
        QPointer<ServiceOrderPaperEmailView> guard(view);
        // The submit callback finds the form at the time of the call, because rebuild() can
        // replace it. While the view is checking or shows a reason it does nothing.
        return SendEmailContent{view, [guard] {
                                    if (guard && guard->form())
                                        guard->form()->submit();
                                }};
    };
    auto shown = openSendEmailDialog(const_cast<QWidget*>(context), cubit, std::move(options));
    co_await std::move(shown);
    // Just a completed send returns an address. A cancelled dialog and a lost answer both return
    // no value; the lost one has already been reported through onUnknownAddress. The cubit is held
    // by this coroutine and can still be read after the dialog has closed.
    if (!cubit->state().sendEmailState.isComplete())
        co_return std::nullopt;
    co_return cubit->state().formData.recipientEmail;
}

QCoro::Task<void> onEmailServiceOrderCasePaper(QWidget* context, QList<QString> photoUids,
                                               std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                               std::function<void(const QString&)> onUnknownAddress,
                                               ServiceOrderDocumentTypeENUM type, std::optional<QString> unknownAddress)
{
    QPointer<QWidget> view(context);
    if (!caseCubit || caseCubit->isClosed())
        co_return;
    // Both conditions are needed, as open() dereferences the order's data. A case that is still
    // loading or has failed leaves the call without effect.
    const ServiceOrderCaseState& s = caseCubit->state();
    if (!s.serviceOrder.isComplete() || !s.serviceOrder.data)
        co_return;
    auto opening = ServiceOrderPaperEmailDialog::open(view, std::move(photoUids), caseCubit,
                                                      std::move(onUnknownAddress), type, std::move(unknownAddress));
    co_await std::move(opening);
}

} // namespace tallyra
