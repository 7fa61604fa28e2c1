/*
 * Shows the waiting dialog for a customer's consent and turns the cubit's states into widgets.
 * open() builds the widgets, creates the cubit, connects render() to its change signal and then
 * waits for the dialog layer to close. ConsentDialogParts is the state they share: the coroutine
 * of open() holds it strongly until the end, while the callbacks hold it weakly and do nothing
 * once it is gone. The result is the accepted flag, which render() sets.
 */
#include "features/sale/consent/customer_consent_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/repository/write_ways.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The box that tells the time ran out: the surface colour with a rounded edge.
class ConsentTimeoutBox : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // The half-pixel inset keeps the one-pixel outline inside the widget: a box of 100 by 40 is
    // drawn from 0.5, 0.5 to 99.5, 39.5. The colours are read on each paint, so a changed theme
    // shows at the next repaint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorTheme& c = ThemeManager::instance().palette();
        p.setPen(c.outlineLight);
        p.setBrush(c.infoBackground);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// One line of the order that waits for a consent: image, name and SKU.
QWidget* consentLineRow(const OrderItem& item)
{
    auto* row = new GlobalListItemBodyOrderItemBasic(item, 40);
    row->setObjectName(QStringLiteral("customerConsentLine"));
    row->setContentsMargins(0, 6, 0, 6);
    return row;
}

// The plain pointers refer to widgets inside the dialog and must be set before the first render(),
// which uses them unchecked. dialog and consents are QPointers because those widgets can be
// destroyed while this struct still lives.
struct ConsentDialogParts : std::enable_shared_from_this<ConsentDialogParts> {
    Order order;
    std::shared_ptr<CustomerConsentCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QWidget* waiting = nullptr;
    QWidget* timeout = nullptr;
    QWidget* mayHaveGone = nullptr;
    GlobalButton* retry = nullptr;
    QVBoxLayout* consentsSlot = nullptr;
    QPointer<QWidget> consents;
    // The state drawn last. It is empty before the first render(), so that pass takes the rebuild
    // branch.
    std::optional<CustomerConsentState> shown;
    bool accepted = false;
    // Set once the dialog has its layer. Until then render() only records the acceptance and does
    // not call pop().
    bool layerOpen = false;

    void render();
    void startAgain();
};

// Asks again; after an ask whose answer was lost only on the seller's yes, since the customer
// may have been asked already.
void ConsentDialogParts::startAgain()
{
    if (!cubit->state().askMayHaveGone) {
        spawn(cubit->onInit(), QStringLiteral("CustomerConsent.retry"));
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<ConsentDialogParts> weak = weak_from_this();
    // The seller may leave the question open while the consent dialog goes away. The weak pointer
    // then finds nothing and no second ask is sent. Once locked, it keeps the parts and their
    // cubit alive until the ask ends.
    askThenSendAgain(dialog, l.retry(), l.consentAskAgainAfterLostAnswer(), [weak]() -> QCoro::Task<void> {
        auto p = weak.lock();
        if (!p)
            co_return;
        auto asking = p->cubit->onInit();
        co_await std::move(asking);
    });
}

void ConsentDialogParts::render()
{
    const CustomerConsentState s = cubit->state();
    timeout->setVisible(s.pollingTimedOut);
    waiting->setVisible(!s.pollingTimedOut);
    mayHaveGone->setVisible(s.askMayHaveGone && !s.consents.isError());
    // The view is rebuilt only when the consents differ. A poll that brings the same list, or a
    // change of the timeout flag alone, leaves the rows in place and avoids flicker.
    if (!shown || shown->consents != s.consents) {
        if (consents) {
            // This can run inside the click of the error view's own retry button, because onInit()
            // emits before its first wait. Deleting the view at once would destroy it under its
            // handler, so it is hidden now and deleted by the event loop later.
            consents->hide();
            consents->deleteLater();
        }
        QWidget* view = nullptr;
        if (s.consents.isError()) {
            std::weak_ptr<ConsentDialogParts> weak = weak_from_this();
            view = GlobalErrorWidget::retry(
                [weak] {
                    if (auto p = weak.lock())
                        p->startAgain();
                },
                AppLocalizations::current().somethingWentWrong(), true, s.consents.error.value_or(QString()));
            view->setObjectName(QStringLiteral("customerConsentError"));
        } else if (s.consents.isComplete()) {
            view = new QWidget;
            view->setObjectName(QStringLiteral("customerConsentLines"));
            auto* lines = new QVBoxLayout(view);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(0);
            // Rows follow the order of the consents, not of the order lines. A consent without a
            // matching line, or whose line has quantity 0, adds no row: consents for lines A and
            // B, with B at 0, show only A.
            for (const OrderConsent& c : s.consents.data->items)
                for (const OrderItem& item : order.items)
                    if (item.orderItemUid == c.orderItemUid && item.quantityOrdered > 0)
                        lines->addWidget(consentLineRow(item));
        }
        // While the consents are loading, view is null, which empties the slot and clears the
        // pointer to the old view.
        consents = view;
        if (view)
            consentsSlot->addWidget(view);
    }
    // True only on the step into the timeout, so it must be worked out before shown is
    // overwritten. Later renders of the same timeout do not pull the focus back to the retry
    // button.
    const bool timedOutNow = s.pollingTimedOut && !(shown && shown->pollingTimedOut);
    shown = s;
    if (s.accepted()) {
        // Set before pop(), because open() returns this flag once the layer has closed.
        accepted = true;
        if (dialog && layerOpen)
            dialog->pop();
        return;
    }
    if (timedOutNow)
        FocusNodeX::requestFocus(retry);
}

} // namespace

QCoro::Task<bool> CustomerConsentDialog::open(QWidget* context, Order order, CustomerConsentBackend backend,
                                              QString tenantUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ConsentDialogParts>();
    parts->order = order;
    std::weak_ptr<ConsentDialogParts> weak = parts;

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("customerConsentContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* kind = styledLabel(
        l.customerConsentDialogRecurringPaymentDescription(),
        [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; }, true);
    kind->setAlignment(Qt::AlignCenter);
    column->addWidget(kind);

    auto* timeout = new ConsentTimeoutBox;
    timeout->setObjectName(QStringLiteral("customerConsentTimeout"));
    auto* timeoutColumn = new QVBoxLayout(timeout);
    timeoutColumn->setContentsMargins(16, 16, 16, 16);
    timeoutColumn->setSpacing(12);
    auto* timeoutText = plainLabel(l.customerConsentDialogTimeoutText(), true);
    timeoutText->setAlignment(Qt::AlignCenter);
    timeoutColumn->addWidget(timeoutText);
    ButtonOptions retryOptions;
    retryOptions.preferredWidth = 280;
    parts->retry = new GlobalButton(
        GlobalButtonKind::primary, l.retry(),
        [weak] {
            if (auto p = weak.lock())
                p->startAgain();
        },
        retryOptions);
    parts->retry->setObjectName(QStringLiteral("customerConsentRetry"));
    timeoutColumn->addWidget(parts->retry, 0, Qt::AlignHCenter);
    parts->timeout = timeout;
    column->addWidget(timeout);

    auto* waiting = new QWidget;
    waiting->setObjectName(QStringLiteral("customerConsentWaiting"));
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->setContentsMargins(0, 0, 0, 0);
    waitingColumn->setSpacing(12);
    auto* waitingText = plainLabel(l.customerConsentDialogWaitingForCustomerText());
    waitingText->setAlignment(Qt::AlignCenter);
    waitingColumn->addWidget(waitingText);
    waitingColumn->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignHCenter);
    parts->waiting = waiting;
    column->addWidget(waiting);

    auto* mayHaveGone = plainLabel(lostAnswerText(writeWayOf("askCustomerForConsentOnOrder")), true);
    mayHaveGone->setObjectName(QStringLiteral("customerConsentAskMayHaveGone"));
    mayHaveGone->setAlignment(Qt::AlignCenter);
    parts->mayHaveGone = mayHaveGone;
    column->addWidget(mayHaveGone);

    parts->consentsSlot = new QVBoxLayout;
    column->addLayout(parts->consentsSlot);
    column->addStretch(1);

    GlobalDialogOptions frame;
    frame.dialogTitle = QString();
    frame.width = 600;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("customerConsentDialog"));
    parts->dialog = dialog;
    parts->cubit = CustomerConsentCubit::create(std::move(backend), order.orderUid, order.storeUid, tenantUid);
    // With the dialog as context object, the connection ends when the dialog is destroyed.
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    // The cubit has already emitted during create(), before the connection existed, so the first
    // state is drawn by hand.
    parts->render();
    if (parts->accepted) {
        // Accepted before anything was shown.
        parts->cubit->close();
        // No layer was made and the dialog has no parent, so it is deleted here.
        delete dialog;
        co_return true;
    }
    DialogLayer* layer = dialog->makeLayer(false);
    // Set before the layer opens, so that an acceptance arriving while the dialog is on screen can
    // close it.
    parts->layerOpen = true;
    // Resumes when the layer closes, either through pop() in render() or by the seller. Closing
    // the cubit afterwards ends the polls; without an acceptance the flag is still false.
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    parts->cubit->close();
    co_return parts->accepted;
}

} // namespace tallyra
