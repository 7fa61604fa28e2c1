/*
 * Builds the held-terms notice as one column of widgets and runs the repair that follows from it.
 * The widget has no method to update itself: message, working flag and callbacks all arrive
 * through the constructor. The coroutine checks the status change, lets the signing dialog obtain
 * an acceptance, then marks the terms accepted on the change and writes the status again, in that
 * order.
 */
#include "service/service_order_case/terms/service_order_status_terms_held.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {

constexpr char32_t kHeldGavelGlyph = 0xE90E;
constexpr char32_t kHeldPenGlyph = 0xE3C9;

} // namespace

ServiceOrderStatusTermsHeldWidget::ServiceOrderStatusTermsHeldWidget(const QString& message, bool isWorking,
                                                                     std::function<void()> onRecord,
                                                                     std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderStatusTermsHeld"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ServiceOrderIntakeCautionLineWidget(l.serviceOrderStatusTermsNotAccepted(), cautionAmber(),
                                                              kHeldGavelGlyph));
    column->addSpacing(8);
    m_message = new QLabel(message);
    m_message->setObjectName(QStringLiteral("serviceOrderStatusTermsMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    ControlStyles::label(m_message, ControlText::body);
    QFont large = m_message->font();
    large.setPixelSize(16);
    m_message->setFont(large);
    column->addWidget(m_message);
    column->addSpacing(20);
    ButtonOptions recordOptions;
    recordOptions.symbol = kHeldPenGlyph;
    recordOptions.expandWidth = true;
    recordOptions.working = isWorking;
    recordOptions.autofocus = true;
    // onRecord is passed without a move because the submit shortcut at the end of the constructor
    // uses it again; onCancel has a single use and can be moved.
    m_record = GlobalButtonPrimary::submit(onRecord, recordOptions, l.serviceOrderStatusTermsRecord());
    m_record->setObjectName(QStringLiteral("serviceOrderStatusTermsRecord"));
    column->addWidget(m_record);
    column->addSpacing(16);
    ButtonOptions cancelOptions;
    cancelOptions.expandWidth = true;
    m_cancel = GlobalButtonSecondary::closeOrDismiss(l.cancel(), std::move(onCancel), cancelOptions);
    m_cancel->setObjectName(QStringLiteral("serviceOrderStatusTermsCancel"));
    column->addWidget(m_cancel);
    // A taller place leaves the room below the notice.
    column->addStretch(1);
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = onRecord}));
}

QCoro::Task<void> onFixServiceOrderStatusTerms(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                               ServiceRepository repository, TallyraUser user, bool touchMode)
{
    const ServiceOrderStatusChangeState& s = change->state();
    // A second call during a write would open the signing dialog on top of it, and an unloaded
    // case would leave nothing to dereference below.
    if (s.isWriting() || !s.serviceOrder.data)
        co_return;
    QPointer<QWidget> view(context);
    // The status change's own terms keys: a resent acceptance keeps its uid across openings.
    std::shared_ptr<ServiceOrderStatusChangeKeys> keys = change->keys();
    // Aliasing shared_ptr: it points at the termsKeys member but shares ownership of the whole key
    // set, so the member stays valid for as long as the signing page holds it.
    std::shared_ptr<ServiceIntakeIdempotencyKeys> termsKeys(keys, &keys->termsKeys);
    ServiceOrderTermsSigningPage page{repository, user, user.storeUid, termsKeys, touchMode};
    // s refers into the change's live state, which may be replaced during the wait, so this is its
    // last use.
    auto signing = onGetServiceOrderTermsSignature(context, std::move(page), *s.serviceOrder.data);
    const ServiceOrderTermsSigningOutcomeENUM outcome = co_await std::move(signing);
    // If the context is destroyed while the dialog is open, the status is not sent again, even
    // when an acceptance was recorded.
    if (outcome == ServiceOrderTermsSigningOutcomeENUM::none || !view)
        co_return;
    change->onTermsAccepted();
    auto resend = change->onStatusWritten();
    co_await std::move(resend);
}

} // namespace tallyra
