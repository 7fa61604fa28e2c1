/*
 * Shows the ready offer in a dialog layer and gives the caller the chosen status as an awaited
 * result. open() creates the cubit, starts its rules read, builds the view and waits for the layer
 * to end. A change of the cubit makes render() build the body anew, while a change of the case
 * only checks whether the offer still stands. Confirming, declining and a lapsed offer all pass
 * through close(), where the first to arrive decides the result and later ones do nothing.
 */
#include "service/service_order_case/ready_offer/service_order_ready_offer_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/ready_offer/on_offer_service_order_case_ready.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_cards.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

QLabel* readyOfferText(const QString& text, const TextStyle& style, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Status names come in as data; as plain text an angle bracket in one shows as it is, where
    // QLabel would otherwise guess whether the text is rich.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::textStyle(label, style);
    return label;
}

} // namespace

ServiceOrderReadyOfferDialog::ServiceOrderReadyOfferDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                           std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                                           std::shared_ptr<ServiceOrderReadyOfferCubit> cubit,
                                                           ServiceOrderReadyOffer offer, QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_card(std::move(card)), m_cubit(std::move(cubit)),
      m_offer(std::move(offer))
{
    setObjectName(QStringLiteral("ServiceOrderReadyOfferDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    QPointer<ServiceOrderReadyOfferDialog> self(this);
    GlobalCallbackShortcuts::attach(this,
                                    GlobalFormShortcuts::bindingsFor({.onSubmit =
                                                                          [self] {
                                                                              if (self)
                                                                                  self->confirm();
                                                                          },
                                                                      .onCancel =
                                                                          [self] {
                                                                              if (self)
                                                                                  self->decline();
                                                                          }}));
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderReadyOfferDialog::render);
    connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderReadyOfferDialog::onCaseRead);
    render();
}

ServiceOrderReadyOfferDialog::~ServiceOrderReadyOfferDialog() { m_cubit->close(); }

// Looks the picked uid up among the offered statuses on each call, so a uid that is not among them
// counts as no pick. With two statuses open() starts without a uid, and this gives none until a
// card is clicked; with one status it gives that status from the start.
std::optional<ServiceStatus> ServiceOrderReadyOfferDialog::picked() const
{
    for (const ServiceStatus& status : m_offer.statuses)
        if (status.serviceStatusUid == m_cubit->state().pickedStatusUid)
            return status;
    return std::nullopt;
}

// Builds the line that tells which message the customer gets, or returns null when the channels
// can't be told, for which the caller must allow. The widget has no parent yet: whoever receives
// it must put it in a layout or a card, or it is never deleted.
QWidget* ServiceOrderReadyOfferDialog::messageLine(const ServiceStatus& status, bool inCard) const
{
    const std::optional<QList<MessageTypeENUM>> channels = m_offer.channelsOf(status, m_cubit->state().rules.data);
    if (!channels)
        return nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    const AppTheme& theme = ThemeManager::instance().theme();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ServiceOrderReadyOfferMessage-") + status.serviceStatusUid);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QString text;
    if (channels->isEmpty())
        text = l.serviceOrderReadyOfferNoMessage();
    else if (inCard)
        text = l.serviceOrderReadyOfferCardMessage(serviceOrderReadyOfferChannelsKey(*channels));
    else
        text = l.serviceOrderReadyOfferMessage(status.name, serviceOrderReadyOfferChannelsKey(*channels));
    const TextStyle style =
        inCard ? theme.textTheme.bodySmall.withColor(theme.palette.textMedium) : theme.textTheme.bodyMedium;
    column->addWidget(readyOfferText(text, style, QStringLiteral("ServiceOrderReadyOfferMessageText")));
    if (m_offer.isHeld(*channels)) {
        auto* paused = new ServiceOrderIntakeCautionLineWidget(l.serviceShipmentActPreviewPausedHeld(),
                                                               QColor::fromRgba(0xFFB06612), ViewGlyph::warning);
        paused->setObjectName(QStringLiteral("ServiceOrderReadyOfferPaused"));
        column->addWidget(paused);
    }
    return box;
}

void ServiceOrderReadyOfferDialog::render()
{
    if (m_closed)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const AppTheme& theme = ThemeManager::instance().theme();
    const ServiceOrderReadyOfferState& s = m_cubit->state();
    // The old body and the focused widget in it are about to be deleted, so the focus is
    // remembered as an object name: that of the nearest widget, going up from the focused one,
    // whose name has the shared prefix. Names must therefore stay the same from one rebuild to the
    // next. The dialog's own name has the prefix too, which is why the walk stops before it.
    QString focused;
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        for (QWidget* w = f; w && w != this && focused.isEmpty(); w = w->parentWidget())
            if (w->objectName().startsWith(QStringLiteral("ServiceOrderReadyOffer")))
                focused = w->objectName();
    delete m_body;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_column->addWidget(m_body);
    QPointer<ServiceOrderReadyOfferDialog> self(this);

    auto* answered = new QWidget;
    auto* answeredRow = new QHBoxLayout(answered);
    answeredRow->setContentsMargins(0, 0, 0, 0);
    answeredRow->setSpacing(8);
    answeredRow->addWidget(readyOfferText(l.serviceOrderReadyOfferAnswered(), theme.textTheme.bodyLarge,
                                          QStringLiteral("ServiceOrderReadyOfferAnswered")),
                           1);
    if (m_offer.failedCount > 0) {
        GlobalChipOptions chip;
        chip.dense = true;
        chip.backgroundColor = destructiveRed();
        chip.textColor = theme.palette.white;
        auto* failed = new GlobalChipWidget(chip, l.serviceOrderChecklistCardFailedCount(m_offer.failedCount));
        failed->setObjectName(QStringLiteral("ServiceOrderReadyOfferFailed"));
        answeredRow->addWidget(failed, 0, Qt::AlignVCenter);
    }
    column->addWidget(answered);

    const std::optional<ServiceStatus> pick = picked();
    if (m_offer.paymentNeeded) {
        auto* sale = new QWidget;
        sale->setObjectName(QStringLiteral("ServiceOrderReadyOfferSaleFirst"));
        auto* saleColumn = new QVBoxLayout(sale);
        saleColumn->setContentsMargins(0, 0, 0, 0);
        saleColumn->setSpacing(4);
        saleColumn->addWidget(readyOfferText(l.serviceOrderStatusSaleFirstTitle(m_offer.paymentNeeded->lineCount),
                                             theme.textTheme.titleSmall,
                                             QStringLiteral("ServiceOrderReadyOfferSaleFirstTitle")));
        // Before one of several statuses is picked there is no name to use, so the text falls back
        // to the general label of the ready state; the rebuild after a pick puts the name in.
        const QString name = pick ? pick->name : label(ServiceStateENUM::readyForPickup);
        saleColumn->addWidget(readyOfferText(
            l.serviceOrderStatusSaleFirstBody(
                m_offer.paymentNeeded->lineCount, name,
                // The amount stays on one line.
                Price::fromInt(m_offer.paymentNeeded->total).displayable().replace(QLatin1Char(' '), QChar(0x00A0))),
            theme.textTheme.bodyMedium, QStringLiteral("ServiceOrderReadyOfferSaleFirstBody")));
        column->addWidget(sale);
    }

    // A refused read only adds this line. Confirming stays possible, because the rules serve the
    // message lines and not the choice of status.
    if (const std::optional<QString> refusal = s.rulesRefusal()) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(*refusal, destructiveRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderReadyOfferRulesRefused"));
        column->addWidget(line);
    }

    // A single status needs no cards, as open() has already picked it. An empty list goes to the
    // other branch, where nothing can be picked and the confirm button stays disabled.
    if (m_offer.statuses.size() == 1) {
        if (QWidget* line = messageLine(m_offer.statuses.first(), false))
            column->addWidget(line);
    } else {
        QList<ServiceOrderStatusCardWidget*> cards;
        for (const ServiceStatus& status : m_offer.statuses) {
            const QString uid = status.serviceStatusUid;
            auto* card = new ServiceOrderStatusCardWidget(
                status, uid == s.pickedStatusUid,
                [self, uid] {
                    if (self)
                        self->m_cubit->onStatusPicked(uid);
                },
                messageLine(status, true));
            card->setObjectName(QStringLiteral("ServiceOrderReadyOfferCard-") + uid);
            cards.append(card);
        }
        auto* heading = readyOfferText(l.serviceOrderReadyOfferPick(), theme.textTheme.titleSmall,
                                       QStringLiteral("ServiceOrderReadyOfferPick"));
        column->addWidget(heading);
        auto* statuses = new ServiceOrderStatusCardsWidget(l.serviceOrderReadyOfferPick(), cards);
        statuses->setObjectName(QStringLiteral("ServiceOrderReadyOfferStatuses"));
        column->addWidget(statuses);
    }

    ButtonOptions confirmOptions;
    confirmOptions.expandWidth = true;
    confirmOptions.labelMaxLines = 2;
    confirmOptions.disabled = !pick;
    // The sale comes first whatever the number of statuses. Without one, a single status gives the
    // button its name, and any other number gives it the general wording.
    const QString confirmLabel = m_offer.paymentNeeded ? l.serviceOrderStatusSaleFirstAction()
        : m_offer.statuses.size() == 1                 ? m_offer.statuses.first().name
                                                       : l.serviceOrderReadyOfferSetReady();
    m_confirm = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->confirm();
        },
        confirmOptions, confirmLabel);
    m_confirm->setObjectName(QStringLiteral("ServiceOrderReadyOfferConfirm"));
    column->addWidget(m_confirm);
    ButtonOptions skipOptions;
    skipOptions.expandWidth = true;
    // Only a first build or one made while hidden lets this button take the focus by itself; on a
    // visible rebuild it would compete with the focus restored below.
    skipOptions.autofocus = !m_rendered || !isVisible();
    m_skip = GlobalButtonSecondary::closeOrDismiss(
        l.serviceOrderPortalOfferSkip(),
        [self] {
            if (self)
                self->decline();
        },
        skipOptions);
    m_skip->setObjectName(QStringLiteral("ServiceOrderReadyOfferSkip"));
    column->addWidget(m_skip);
    m_body->show();
    m_rendered = true;
    if (!focused.isEmpty()) {
        QWidget* again = m_body->findChild<QWidget*>(focused);
        // When the remembered name is a card's, the focus goes to the tile inside its rebuilt
        // successor, not to the card widget.
        if (auto* card = qobject_cast<ServiceOrderStatusCardWidget*>(again); card && card->tile())
            again = card->tile();
        // The control may be missing from the new body or be disabled in it, so the skip button,
        // which each rebuild creates, stands in.
        if (!again || !again->isEnabled())
            again = m_skip;
        again->setFocus(Qt::OtherFocusReason);
    }
}

// Compares the offer with the case as it now reads. A missing reach or reading counts like an
// offer that no longer holds. The dialog then ends through close() and not decline(), so
// onReadyOfferDeclined() is not called on the card.
void ServiceOrderReadyOfferDialog::onCaseRead()
{
    if (m_closed)
        return;
    const ServiceOrderCaseState& s = m_caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    const std::optional<ServiceOrderReadyOfferReading> reading = serviceOrderCaseReadyOfferReading(*m_card, s);
    if (reach && reading
        && serviceOrderReadyOfferHolds(m_offer, serviceOrderCaseRecordedChecklistUids(*m_caseCubit->statusChangeKeys()),
                                       reach, reading, s.serviceStatuses.data))
        return;
    close(std::nullopt);
}

// Checks the pick itself, because the submit shortcut comes here without passing the disabled
// button; without a pick the dialog stays open.
void ServiceOrderReadyOfferDialog::confirm()
{
    if (const std::optional<ServiceStatus> status = picked())
        close(status);
}

void ServiceOrderReadyOfferDialog::decline()
{
    // close() has this check too, but it would come after the card had been told. A dismissal
    // following a confirmation must not reach the card as a refusal.
    if (m_closed)
        return;
    m_card->onReadyOfferDeclined();
    close(std::nullopt);
}

void ServiceOrderReadyOfferDialog::close(std::optional<ServiceStatus> status)
{
    if (m_closed)
        return;
    // Set before onFinished runs, so that a dismissal set off by the layer's ending, or a late
    // change of the case or cubit, finds the dialog closed.
    m_closed = true;
    if (onFinished)
        onFinished(std::move(status));
}

QCoro::Task<std::optional<ServiceStatus>>
ServiceOrderReadyOfferDialog::open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                   std::shared_ptr<ServiceOrderChecklistCardCubit> card, ServiceOrderReadyOffer offer)
{
    // Read before the offer is moved into the view below, as are the card's repository and user
    // before the card is.
    const QString picked = offer.statuses.size() == 1 ? offer.statuses.first().serviceStatusUid : QString();
    auto cubit = std::make_shared<ServiceOrderReadyOfferCubit>(picked, card->repository(), card->user());
    // The read isn't awaited, so the dialog needn't wait for it; the message lines are worked out
    // again when the rules arrive.
    spawn(cubit->onInit(), QStringLiteral("ready offer rules"));
    auto* view = new ServiceOrderReadyOfferDialog(std::move(caseCubit), std::move(card), cubit, std::move(offer));
    QPointer<ServiceOrderReadyOfferDialog> guard(view);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceOrderReadyOfferTitle();
    frame.width = 480;
    frame.onClose = [guard] {
        if (guard)
            guard->decline();
    };
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("ServiceOrderReadyOfferFrame"));
    DialogLayer* layer = dialog->makeLayer(false);
    // Shared between the callback held by the view and this suspended coroutine. It starts as none
    // and stays so if the layer ends without onFinished having run.
    auto result = std::make_shared<std::optional<ServiceStatus>>();
    QPointer<DialogLayer> guardedLayer(layer);
    view->onFinished = [result, guardedLayer](std::optional<ServiceStatus> status) {
        *result = std::move(status);
        if (guardedLayer)
            guardedLayer->finish();
    };
    // "Not now" holds the focus once the layer shows (the host focuses the first control).
    QTimer::singleShot(0, view, [guard] {
        // The button is looked up when the timer fires, because a render in between replaces it.
        if (guard && guard->skipButton())
            guard->skipButton()->setFocus(Qt::OtherFocusReason);
    });
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    cubit->close();
    co_return *result;
}

} // namespace tallyra
