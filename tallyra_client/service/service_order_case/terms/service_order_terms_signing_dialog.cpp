/*
 * Offers the customer a signing session's QR code next to buttons for accepting in other ways, and
 * hands the outcome back as a coroutine result. open creates one cubit, gives it to the dialog and
 * waits for the layer to end. The cubit's changed signal leads to onChanged, which redraws
 * everything from the cubit's state and closes the dialog once that state is final. The signature
 * dialog and the in-store question work on the same cubit, so they report through its state and
 * not through return values. The final outcome travels back through the frame as an int.
 */
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "core/ui/accessible.h"
#include "service/widgets/service_order_case_writing_frame.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/time/date_utils.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_order.h"
#include "features/payment/payment_status_messages.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/terms/service_order_terms_signature.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr int kSigningCodeSide = 224;
constexpr char32_t kSigningPenGlyph = 0xE3C9;
constexpr char32_t kSigningPersonCheckGlyph = 0xE174;
constexpr char32_t kSigningRefreshGlyph = 0xE5D5;

// The code's modules scaled to the side, sharp, on white.
class ServiceOrderTermsSigningCode : public QWidget {
public:
    // 224 for the code, plus 8 of white margin and 1 of border on each side, makes 242. The image
    // therefore starts at 9 in paintEvent, and the two places have to change together.
    ServiceOrderTermsSigningCode() { setFixedSize(kSigningCodeSide + 2 * 8 + 2, kSigningCodeSide + 2 * 8 + 2); }
    // Keeps the encoded image, so a repaint or a change of opacity does not encode again. The name
    // hides QWidget::show() for calls through this type; visibility is switched with setVisible
    // instead.
    void show(const QString& data)
    {
        m_modules = PaymentQrCodeWidget::encode(data);
        update();
    }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before the card is drawn, so that border, white ground and code fade together.
        p.setOpacity(m_opacity);
        p.setPen(QPen(ThemeManager::instance().palette().divider, 1));
        p.setBrush(paperWhite());
        // The half pixel puts the middle of the 1 px pen between pixel edges, so the border fills
        // whole pixels and is not cut at the widget's rim.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // Until the first address is encoded there is no image, and only the blank card is
        // painted.
        if (!m_modules.isNull()) {
            // Smoothing would blur the edges of the modules when the small image is stretched to
            // 224, and a blurred code is harder to scan.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(QRect(9, 9, kSigningCodeSide, kSigningCodeSide), m_modules);
        }
    }

private:
    QImage m_modules;
    double m_opacity = 1;
};

// The line has no parent yet; the layout it is added to gives it one. It starts hidden and without
// text, and a render method fills and shows it when its error is there.
ServiceOrderIntakeCautionLineWidget* signingErrorLine(const char* name)
{
    auto* line = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    line->setObjectName(QString::fromLatin1(name));
    line->hide();
    return line;
}

} // namespace

// Falls back to the system's zone in two cases: no device information yet, or device information
// without a zone. Nothing is cached, so a zone that arrives later counts from the next call.
QTimeZone serviceOrderTermsTenantZone()
{
    const DeviceManager& device = DeviceManager::instance();
    const std::optional<QTimeZone> zone = device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt;
    return zone.value_or(QTimeZone::systemTimeZone());
}

// ---- The QR view

ServiceOrderTermsQrWidget::ServiceOrderTermsQrWidget(std::function<void()> onNewCode, QWidget* parent) : QWidget(parent)
{
    // All widgets are made once, here; render only changes their texts, visibility and state. The
    // constructor leaves spinner and code both visible, so render has to run before the view is
    // seen. The dialog does that at the end of its own constructor.
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QLabel(l.serviceOrderTermsSignOnDevice());
    heading->setTextFormat(Qt::PlainText);
    // A long heading takes a second line rather than being cut at the dialog's width.
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignHCenter);
    ControlStyles::label(heading, ControlText::dialogTitle);
    column->addWidget(heading);
    column->addSpacing(8);
    auto* intro = new QLabel(l.serviceOrderTermsDeviceIntro());
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignHCenter);
    ControlStyles::label(intro, ControlText::body, colors.textMedium);
    column->addWidget(intro);
    column->addSpacing(12);

    // Takes nearly the room of the code widget (224 against 242), so the dialog hardly moves when
    // the code replaces the spinner.
    m_spinnerBox = new QWidget;
    m_spinnerBox->setFixedSize(kSigningCodeSide, kSigningCodeSide);
    auto* spin = new QVBoxLayout(m_spinnerBox);
    spin->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    column->addWidget(m_spinnerBox, 0, Qt::AlignHCenter);
    auto* code = new ServiceOrderTermsSigningCode;
    code->setObjectName(QStringLiteral("serviceOrderTermsQr"));
    nameByCatalogue(code, &AppLocalizations::serviceOrderTermsQrLabel);
    // Held as a plain QWidget because the class is local to this source. The static casts in
    // codeOpacity and render rely on this being the only assignment.
    m_code = code;
    column->addWidget(m_code, 0, Qt::AlignHCenter);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("serviceOrderTermsQrStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setWordWrap(true);
    ControlStyles::label(m_status, ControlText::body);
    m_waiting = new QLabel(l.serviceOrderTermsWaiting());
    m_waiting->setTextFormat(Qt::PlainText);
    m_waiting->setAlignment(Qt::AlignHCenter);
    ControlStyles::label(m_waiting, ControlText::body, colors.textMedium);
    column->addSpacing(12);
    column->addWidget(m_status);
    column->addWidget(m_waiting);
    m_openError = signingErrorLine("serviceOrderTermsSessionError");
    m_pollError = signingErrorLine("serviceOrderTermsPollError");
    column->addWidget(m_openError);
    column->addWidget(m_pollError);
    column->addSpacing(12);
    ButtonOptions options;
    options.symbol = kSigningRefreshGlyph;
    m_newCode = new GlobalButton(GlobalButtonKind::text, l.serviceOrderTermsNewCode(), std::move(onNewCode), options);
    m_newCode->setObjectName(QStringLiteral("serviceOrderTermsNewCode"));
    column->addWidget(m_newCode, 0, Qt::AlignHCenter);
}

double ServiceOrderTermsQrWidget::codeOpacity() const
{
    return static_cast<ServiceOrderTermsSigningCode*>(m_code)->opacity();
}

// Works out the whole view from one state, with nothing carried over but the last address. Opening
// without a session shows the spinner alone. Opening with a session still there shows the old code
// at 0.25 and no status. A running session shows the full code with its end time and the waiting
// text, and an expired one the dimmed code with the expiry text.
void ServiceOrderTermsQrWidget::render(const ServiceOrderTermsSigningState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool opening = s.sessionOpen.isInProgress();
    m_spinnerBox->setVisible(!s.session && opening);
    auto* code = static_cast<ServiceOrderTermsSigningCode*>(m_code);
    m_code->setVisible(s.session.has_value());
    if (s.session) {
        // The address goes into the code only: never into a text of the view.
        if (s.session->signingUrl != m_shownUrl) {
            // Encodes only when the address differs from the last one, since render runs on each
            // change of the state and most of the time the code would come out the same.
            m_shownUrl = s.session->signingUrl;
            code->show(m_shownUrl);
        }
        code->setOpacity(s.isExpired || opening ? 0.25 : 1.0);
    }
    // While a new code is being opened the session is still the old one, and its end time would
    // mislead beside a code that is about to be replaced.
    const bool showStatus = s.session && !opening;
    m_status->setVisible(showStatus);
    m_waiting->setVisible(showStatus && !s.isExpired);
    if (showStatus) {
        QFont font = m_status->font();
        // The weight is set in both cases because the label is reused: without the normal weight,
        // the end time of a renewed code would stay bold after an expiry.
        font.setWeight(s.isExpired ? QFont::DemiBold : QFont::Normal);
        m_status->setFont(font);
        if (s.isExpired) {
            m_status->setText(l.serviceOrderTermsExpired());
        } else {
            // The end time is shown on the tenant's clock, not the computer's: an end at 12:30 UTC
            // reads 14:30 for a tenant at UTC+2.
            const QTimeZone zone = serviceOrderTermsTenantZone();
            m_status->setText(l.serviceOrderTermsExpiresAt(
                TimeOfDayX::toTimeString(zonedTimeOfDay(s.session->expiresAt.toQDateTime(), zone))));
        }
    }
    m_openError->textLabel()->setText(s.sessionOpen.error.value_or(QString()));
    m_openError->setVisible(s.sessionOpen.isError());
    m_pollError->textLabel()->setText(s.pollError.value_or(QString()));
    // Once the code has expired, the status line already says what matters, so a polling error is
    // no longer shown.
    m_pollError->setVisible(s.pollError.has_value() && !s.isExpired);
    // Absent only until the first attempt has a result: with a session it renews the code, and
    // after a failed opening it is the way to try again.
    m_newCode->setVisible(s.session.has_value() || s.sessionOpen.isError());
    m_newCode->setWorking(opening);
    // No new code while an acceptance is being written or while the state says that an earlier
    // code may still land.
    m_newCode->setButtonDisabled(s.acceptanceWrite.isInProgress() || s.earlierCodeMayLand);
}

// ---- The dialog

ServiceOrderTermsSigningDialog::ServiceOrderTermsSigningDialog(std::shared_ptr<ServiceOrderTermsSigningCubit> signing,
                                                               QString termsText, QString termsUrl, bool touchMode,
                                                               QWidget* parent)
    : QWidget(parent), m_signing(std::move(signing)), m_termsText(std::move(termsText)), m_termsUrl(std::move(termsUrl))
{
    setObjectName(QStringLiteral("ServiceOrderTermsSigningDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    // The callbacks below hold this guarded pointer, so one that runs after the dialog is
    // destroyed does nothing.
    QPointer<ServiceOrderTermsSigningDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* info = new ServiceOrderIntakeCautionLineWidget(
        l.serviceOrderTermsPortalInfo(), ThemeManager::instance().palette().textMedium, ViewGlyph::info);
    column->addWidget(info);
    column->addSpacing(16);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(36);
    m_qr = new ServiceOrderTermsQrWidget([self] {
        if (self)
            spawn(self->m_signing->onNewCode(), QStringLiteral("ServiceOrderTermsSigningDialog.newCode"));
    });
    row->addWidget(m_qr, 1, Qt::AlignTop);
    auto* side = new QWidget;
    // Room for the longest button label on one line.
    side->setFixedWidth(320);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    ButtonOptions twoLines;
    twoLines.expandWidth = true;
    twoLines.labelMaxLines = 2;
    // Without touch mode m_signHere stays null, which is why render checks it before use.
    if (touchMode) {
        ButtonOptions options = twoLines;
        options.symbol = kSigningPenGlyph;
        m_signHere = new GlobalButton(
            GlobalButtonKind::secondary, l.serviceOrderTermsSignHere(),
            [self] {
                if (self)
                    self->openSignature();
            },
            options);
        m_signHere->setObjectName(QStringLiteral("serviceOrderTermsSignHere"));
        sideColumn->addWidget(m_signHere);
        sideColumn->addSpacing(8);
    }
    ButtonOptions inStoreOptions = twoLines;
    inStoreOptions.symbol = kSigningPersonCheckGlyph;
    m_inStore = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrderStatusTermsInStore(),
        [self] {
            // The cubit is passed as a shared pointer by value, so the coroutine keeps it alive
            // even if the dialog goes while the question is open.
            if (self)
                spawn(onAcceptServiceOrderTermsInStore(self, self->m_signing),
                      QStringLiteral("ServiceOrderTermsSigningDialog.inStore"));
        },
        inStoreOptions);
    m_inStore->setObjectName(QStringLiteral("serviceOrderStatusTermsInStore"));
    sideColumn->addWidget(m_inStore);
    sideColumn->addStretch(1);
    row->addWidget(side, 0, Qt::AlignTop);
    column->addLayout(row);
    m_writeError = signingErrorLine("serviceOrderTermsWriteError");
    column->addSpacing(12);
    column->addWidget(m_writeError);
    column->addSpacing(20);
    m_close = serviceOrderCaseCloseButton(this, l.close(), QStringLiteral("serviceOrderTermsSigningClose"), true);
    column->addWidget(m_close);
    connect(m_signing.get(), &CubitBase::changed, this, &ServiceOrderTermsSigningDialog::onChanged);
    // The signal reports only later changes, so the present state is drawn once by hand.
    render();
}

void ServiceOrderTermsSigningDialog::render()
{
    const ServiceOrderTermsSigningState& s = m_signing->state();
    m_qr->render(s);
    const bool writing = s.acceptanceWrite.isInProgress();
    if (m_signHere)
        m_signHere->setButtonDisabled(writing || s.isFinal());
    // The button that started the write shows it as working, and the others are merely disabled.
    // During an in-store write this one works and "sign here" is disabled; during a write with
    // another method this one is disabled too. A final state disables both.
    m_inStore->setWorking(s.isWritingWith(ServiceTermsAcceptanceMethodENUM::inStore));
    m_inStore->setButtonDisabled((writing && !s.isWritingWith(ServiceTermsAcceptanceMethodENUM::inStore))
                                 || s.isFinal());
    m_writeError->textLabel()->setText(s.acceptanceWrite.error.value_or(QString()));
    m_writeError->setVisible(s.acceptanceWrite.isError());
}

void ServiceOrderTermsSigningDialog::onChanged()
{
    render();
    const ServiceOrderTermsSigningOutcomeENUM outcome = m_signing->state().outcome;
    // Most changes, such as a new poll error, leave the outcome as it was and end here after the
    // redraw. Only a new outcome in a final state closes the dialog.
    if (outcome == m_outcome)
        return;
    m_outcome = outcome;
    if (m_signing->state().isFinal())
        pop(outcome);
}

// The frame's close action comes through here. It is refused during a write, because the outcome
// is not known until the write ends; otherwise the dialog closes with the outcome reached so far,
// which may be none.
void ServiceOrderTermsSigningDialog::requestClose()
{
    if (m_signing->state().acceptanceWrite.isInProgress())
        return;
    pop(m_signing->state().outcome);
}

void ServiceOrderTermsSigningDialog::pop(ServiceOrderTermsSigningOutcomeENUM outcome)
{
    if (m_popped)
        return;
    // Set before anything else happens, so that a change signalled by onClosed, or a layer ending
    // below, cannot run the closing a second time.
    m_popped = true;
    m_signing->onClosed();
    // The layers above (the signature dialog) end first, each with none.
    if (layer) {
        if (DialogHost* host = DialogHost::of(this))
            while (DialogLayer* top = host->top()) {
                // Ends layers from the top down and stops at this dialog's own. It counts on
                // finish taking a layer off the host at once, as top would otherwise return the
                // same layer again.
                if (top == layer.data())
                    break;
                top->finish();
            }
    }
    // The int has to match the cast in open, which turns it back into the outcome.
    if (frame)
        frame->pop(QVariant(int(outcome)));
}

void ServiceOrderTermsSigningDialog::openSignature()
{
    // Asks the state again at the moment of the press, as the button only reflects the last
    // render. The task is not awaited: a signature shows up as a change of the shared cubit.
    const ServiceOrderTermsSigningState& s = m_signing->state();
    if (s.acceptanceWrite.isInProgress() || s.isFinal())
        return;
    spawn(ServiceOrderTermsSignatureDialog::open(this, m_signing, m_termsText, m_termsUrl),
          QStringLiteral("ServiceOrderTermsSigningDialog.signature"));
}

// Page and case are taken by value, because the coroutine outlives the call and references to the
// caller's temporaries would dangle after the first wait.
QCoro::Task<ServiceOrderTermsSigningOutcomeENUM>
ServiceOrderTermsSigningDialog::open(QWidget* context, ServiceOrderTermsSigningPage page, ServiceOrder serviceOrder)
{
    auto signing = std::make_shared<ServiceOrderTermsSigningCubit>(
        page.keys, page.storeUid, serviceOrder.serviceOrderUid, page.repository, page.user);
    auto* view =
        new ServiceOrderTermsSigningDialog(signing, serviceOrder.termsText, serviceOrder.termsUrl, page.touchMode);
    QPointer<ServiceOrderTermsSigningDialog> guard(view);
    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().serviceOrderTermsRecordTitle();
    // Wide enough for the heading and the buttons on one line each, so that the code and its
    // status keep their room at a screen 720 pixels high.
    options.width = 780;
    options.onClose = [guard] {
        if (guard)
            guard->requestClose();
    };
    KeyboardTraversalOptions arrows;
    arrows.handleArrowLeft = true;
    arrows.handleArrowRight = true;
    auto* dialog = new GlobalDialog(options, new GlobalKeyboardTraversalWidget(arrows, view));
    dialog->setObjectName(QStringLiteral("ServiceOrderTermsSigningFrame"));
    // Frame and layer have to be set before onStarted is spawned. A final state reported early
    // would otherwise run pop without them, and m_popped would block any later attempt to close.
    view->frame = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setObjectName(QStringLiteral("ServiceOrderTermsSigningLayer"));
    view->layer = layer;
    spawn(signing->onStarted(), QStringLiteral("ServiceOrderTermsSigningDialog.open"));
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    // The view may already be destroyed here; the coroutine's own share of the cubit makes this
    // call possible.
    signing->close();
    // A layer ended without a value, as pop does to the layers above it, counts as no outcome.
    if (!result || !result->isValid())
        co_return ServiceOrderTermsSigningOutcomeENUM::none;
    co_return static_cast<ServiceOrderTermsSigningOutcomeENUM>(result->toInt());
}

QCoro::Task<ServiceOrderTermsSigningOutcomeENUM>
onGetServiceOrderTermsSignature(QWidget* context, ServiceOrderTermsSigningPage page, ServiceOrder serviceOrder)
{
    QPointer<QWidget> view(context);
    auto opening = ServiceOrderTermsSigningDialog::open(context, std::move(page), std::move(serviceOrder));
    const ServiceOrderTermsSigningOutcomeENUM outcome = co_await std::move(opening);
    // The widget that asked may be gone after the wait. The banner is then left out, but the
    // outcome is still returned to the caller.
    if (view) {
        const AppLocalizations& l = AppLocalizations::current();
        if (outcome == ServiceOrderTermsSigningOutcomeENUM::signed_)
            GlobalBanner::showSuccessBanner(l.serviceOrderTermsSigned());
        else if (outcome == ServiceOrderTermsSigningOutcomeENUM::recorded)
            GlobalBanner::showSuccessBanner(l.serviceOrderTermsRecorded());
    }
    co_return outcome;
}

QCoro::Task<void> onAcceptServiceOrderTermsInStore(QWidget* context,
                                                   std::shared_ptr<ServiceOrderTermsSigningCubit> signing)
{
    // Nothing is asked when an acceptance is under way or the outcome is already final.
    if (signing->state().acceptanceWrite.isInProgress() || signing->state().isFinal())
        co_return;
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrderStatusTermsInStore();
    options.bodyText = l.serviceOrderStatusTermsInStoreInfo();
    options.confirmLabel = l.save();
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::confirm, options);
    const std::optional<bool> confirmed = co_await std::move(asking);
    // An empty answer is unequal to true as well, so a question closed without a choice records
    // nothing, just like a refusal. Nor is anything recorded if the asking widget went away
    // meanwhile.
    if (confirmed != true || !view)
        co_return;
    auto record = signing->onAcceptedWithoutSignature();
    co_await std::move(record);
}

} // namespace tallyra
