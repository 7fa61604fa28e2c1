#include "service/service_order_case/papers/service_order_paper_email_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/layout_swap.h"
#include "data/models/service/service_order.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/papers/service_order_case_papers_rules.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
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

QCoro::Task<void> sendServicePaper(ServiceRepository service, std::optional<QList<QString>> photos, QString address,
                                   QString serviceOrderUid, QString storeUid, QString tenantUid,
                                   ServiceOrderDocumentTypeENUM type)
{
    auto sending = service.emailServiceOrderReport(std::move(photos), std::move(address), std::move(serviceOrderUid),
                                                   std::move(storeUid), std::move(tenantUid), type);
    co_await std::move(sending);
}

// The case's paper with its photos, to the request's one recipient.
SendEmailTask servicePaperEmail(ServiceRepository service, const ServiceOrderPaperEmailInputs& inputs)
{
    std::optional<QList<QString>> photos;
    if (!inputs.photoUids.isEmpty())
        photos = inputs.photoUids;
    return [service = std::move(service), photos, serviceOrderUid = inputs.serviceOrderUid, storeUid = inputs.storeUid,
            tenantUid = inputs.user.tenantUid, type = inputs.type](EmailNotificationRequest request) {
        return sendServicePaper(service, photos, request.recepients.value(0), serviceOrderUid, storeUid, tenantUid,
                                type);
    };
}

} // namespace

ServiceOrderPaperEmailFormWidget::ServiceOrderPaperEmailFormWidget(std::shared_ptr<ServiceOrderPaperEmailCubit> cubit,
                                                                   QString customerEmail, QString initialText,
                                                                   std::optional<QString> topCaution,
                                                                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_customerEmail(std::move(customerEmail)),
      m_onClose(std::move(onClose))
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
    field.onChanged = [this](const QString&) {
        m_submitRefusal.reset();
        m_field->setErrorText(std::nullopt);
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
            if (!m_cubit->state().send.isInProgress() && m_onClose)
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
    render();
}

QString ServiceOrderPaperEmailFormWidget::noteText() const
{
    return m_note && m_note->isVisibleTo(this) ? m_note->text() : QString();
}

void ServiceOrderPaperEmailFormWidget::submit()
{
    const ServiceOrderPaperEmailState& s = m_cubit->state();
    if (s.send.isInProgress() || s.isOutcomeUnknown)
        return;
    if (const std::optional<QString> refusal = serviceOrderPaperEmailRefusal(m_field->text())) {
        m_submitRefusal = refusal;
        m_field->setErrorText(refusal);
        FocusNodeX::requestFocus(m_field->editor());
        return;
    }
    spawn(m_cubit->onSent(m_field->text()), QStringLiteral("service paper e-mail"));
}

void ServiceOrderPaperEmailFormWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderPaperEmailState& s = m_cubit->state();
    const bool sending = s.send.isInProgress();
    m_field->setReadOnly(sending || s.isOutcomeUnknown);
    m_field->setEnabled(!s.isOutcomeUnknown);
    while (QLayoutItem* item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (const std::optional<QString> refusal = s.refusal(); refusal && !refusal->isEmpty())
        m_linesLayout->addWidget(paperEmailRedLine(*refusal, QStringLiteral("ServiceOrderPaperEmailRefusal")));
    if (s.coreMessage.value)
        m_linesLayout->addWidget(
            paperEmailRedLine(*s.coreMessage.value, QStringLiteral("ServiceOrderPaperEmailCoreMessage")));
    if (s.isOutcomeUnknown)
        m_linesLayout->addWidget(
            paperEmailRedLine(l.serviceOrderPaperSendUnknown(), QStringLiteral("ServiceOrderPaperEmailUnknown")));
    m_lines->setVisible(m_linesLayout->count() > 0);
    m_send->setWorking(sending);
    m_send->setButtonDisabled(s.isOutcomeUnknown);
    if (s.isOutcomeUnknown && !m_unknownShown) {
        m_unknownShown = true;
        // The close button in Cancel's place.
        auto* row = static_cast<QHBoxLayout*>(m_buttons->layout());
        ButtonOptions expand;
        expand.expandWidth = true;
        auto* close = GlobalButtonSecondary::closeOrDismiss(
            l.close(),
            [this] {
                if (!m_cubit->state().send.isInProgress() && m_onClose)
                    m_onClose();
            },
            expand);
        close->setObjectName(QStringLiteral("ServiceOrderPaperEmailClose"));
        swapLayoutWidget(row, m_close, close);
        m_close = close;
    }
}

ServiceOrderPaperEmailView::ServiceOrderPaperEmailView(std::shared_ptr<ServiceOrderPaperEmailCubit> cubit,
                                                       std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                       bool messagesPaused,
                                                       std::function<void(std::optional<QString>)> onDone,
                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_caseCubit(std::move(caseCubit)), m_paused(messagesPaused),
      m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("ServiceOrderPaperEmail"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_shown = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderPaperEmailView::onStateChanged);
    connect(m_caseCubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    rebuild();
}

GlobalButton* ServiceOrderPaperEmailView::reasonCloseButton() const { return m_reasonClose.data(); }

bool ServiceOrderPaperEmailView::isSending() const { return m_cubit->state().send.isInProgress(); }

void ServiceOrderPaperEmailView::onStateChanged()
{
    const ServiceOrderPaperEmailState s = m_cubit->state();
    const ServiceOrderPaperEmailState before = m_shown;
    m_shown = s;
    if (s.send.isComplete() && !before.send.isComplete()) {
        if (!m_done && m_onDone) {
            m_done = true;
            m_onDone(s.sentEmail);
        }
        return;
    }
    rebuild();
    if (!m_form)
        return;
    if (s.isOutcomeUnknown && !before.isOutcomeUnknown)
        FocusNodeX::requestFocus(m_form->closeButton());
    else if (s.refusal() && !(s.send == before.send))
        FocusNodeX::requestFocus(m_form->field()->editor());
}

void ServiceOrderPaperEmailView::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderPaperEmailState& s = m_cubit->state();
    const ServiceOrderCaseState& c = m_caseCubit->state();
    const QString customerEmail = c.customer.data ? c.customer.data->email.trimmed() : QString();
    QString shape;
    std::optional<QString> reason;
    if (s.isOutcomeUnknown) {
        shape = QStringLiteral("form");
    } else {
        const bool caseReading = c.serviceSettings.isInProgress() || c.customer.isInProgress();
        const bool paused = m_paused;
        if (!paused && (caseReading || s.isChecking())) {
            shape = QStringLiteral("checking");
        } else {
            reason = serviceOrderPaperEmailClosedReason(s.hasText.data, paused, s.storeHasEmail.data);
            shape = reason ? QStringLiteral("reason:") + *reason : QStringLiteral("form");
        }
    }
    if (shape == m_shape) {
        if (m_form)
            m_form->render();
        return;
    }
    m_shape = shape;
    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content);
    QPointer<ServiceOrderPaperEmailView> self(this);
    auto close = [self] {
        if (self && self->m_onDone && !self->m_done) {
            self->m_done = true;
            self->m_onDone(std::nullopt);
        }
    };
    if (shape == u"checking") {
        auto* indicator = new GlobalWorkingIndicatorWidget(32);
        indicator->setObjectName(QStringLiteral("ServiceOrderPaperEmailChecking"));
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
    if (!s.isOutcomeUnknown && c.serviceSettings.isError())
        topCaution = failureText(c.serviceSettings.error);
    const QString initial = s.isOutcomeUnknown ? s.sentEmail : customerEmail;
    m_form = new ServiceOrderPaperEmailFormWidget(m_cubit, customerEmail, initial, topCaution, close);
    column->addWidget(m_form);
    QPointer<ServiceOrderPaperEmailFormWidget> form(m_form);
    const bool unknown = s.isOutcomeUnknown;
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
    const ServiceOrder c = *s.serviceOrder.data;
    const AppLocalizations& l = AppLocalizations::current();
    const DeviceManager& device = DeviceManager::instance();
    ServiceOrderPaperEmailInputs inputs;
    inputs.photoUids = photoUids;
    inputs.messagesPaused = s.serviceSettings.data && s.serviceSettings.data->serviceMessagesPaused;
    std::weak_ptr<ServiceOrderCaseCubit> weakCase = caseCubit;
    inputs.onCaseReread = [weakCase] {
        if (const auto held = weakCase.lock(); held && !held->isClosed())
            spawn(held->onReread(), QStringLiteral("service order reread"));
    };
    inputs.onUnknownAddress = std::move(onUnknownAddress);
    inputs.caseStoreUid = c.storeUid;
    inputs.type = type;
    inputs.storeUid = s.storeUid;
    inputs.serviceOrderUid = c.serviceOrderUid;
    inputs.languageCode = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.languageCode : QString();
    inputs.user = caseCubit->user();
    const auto api = caseCubit->serviceRepository().api();
    const bool paused = inputs.messagesPaused;
    SendEmailTask send = servicePaperEmail(caseCubit->serviceRepository(), inputs);
    auto cubit = std::make_shared<ServiceOrderPaperEmailCubit>(
        std::move(send), StoreRepository(api), TemplateRepository(api), std::move(inputs), unknownAddress);

    ServiceOrderCaseWritingShell shell(l.serviceOrderPaperTitle(label(type), c.serviceNumber), 560);
    const QPointer<GlobalDialog> guard = shell.frame();
    auto sentTo = std::make_shared<std::optional<QString>>();
    auto* view =
        new ServiceOrderPaperEmailView(cubit, caseCubit, paused, [guard, sentTo](std::optional<QString> address) {
            *sentTo = std::move(address);
            if (guard)
                guard->pop(true);
        });
    QPointer<ServiceOrderPaperEmailView> viewGuard(view);
    shell.place(
        view, [viewGuard] { return viewGuard && viewGuard->isSending(); },
        [viewGuard] {
            if (viewGuard && viewGuard->form())
                viewGuard->form()->submit();
        });
    spawn(cubit->onInit(), QStringLiteral("service paper e-mail checks"));
    auto shown = shell.open(context, nullptr);
    co_await std::move(shown);
    cubit->close();
    co_return *sentTo;
}

QCoro::Task<void> onEmailServiceOrderCasePaper(QWidget* context, QList<QString> photoUids,
                                               std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                               std::function<void(const QString&)> onUnknownAddress,
                                               ServiceOrderDocumentTypeENUM type, std::optional<QString> unknownAddress)
{
    QPointer<QWidget> view(context);
    if (!caseCubit || caseCubit->isClosed())
        co_return;
    const ServiceOrderCaseState& s = caseCubit->state();
    if (!s.serviceOrder.isComplete() || !s.serviceOrder.data)
        co_return;
    auto opening = ServiceOrderPaperEmailDialog::open(view, std::move(photoUids), caseCubit,
                                                      std::move(onUnknownAddress), type, std::move(unknownAddress));
    const std::optional<QString> sent = co_await std::move(opening);
    if (sent && view)
        GlobalBanner::showSuccessBanner(AppLocalizations::current().serviceOrderPaperSent(*sent));
}

} // namespace tallyra
