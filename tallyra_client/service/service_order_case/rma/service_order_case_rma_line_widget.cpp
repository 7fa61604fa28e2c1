/*
 * Shows the linked return order's number and status in a case's tile and keeps them fresh. A slot
 * object under the dialog remembers the widget, so a rebuilt tile gets the same line back instead
 * of starting another read. Each read stores its outcome in the state and then renders, and a
 * counter drops answers that a newer read has overtaken. The end of a case reread starts the next
 * read.
 */
#include "service/service_order_case/rma/service_order_case_rma_line_widget.h"

#include <QEvent>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/enums/product_enums.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/elided_label.h"
#include "widgets/rich_text.h"

namespace tallyra {

namespace {

// Where a dialog keeps its line.
class RmaLineSlot : public QObject {
public:
    // The object name is the only key by which the slot is found again, so it is set on
    // construction.
    explicit RmaLineSlot(QObject* parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("ServiceOrderCaseRmaLineSlot"); }
    // Turns null by itself when the widget is destroyed along with a tile, which makes the next
    // lookup create a new line.
    QPointer<ServiceOrderCaseRmaLineWidget> line;
};

} // namespace

ServiceOrderCaseRmaLineWidget::ServiceOrderCaseRmaLineWidget(std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                             RMAOrderRepository repository, QString tenantUid,
                                                             QString rmaOrderUid, QWidget* parent)
    : QWidget(parent), m_cubit(cubit), m_repository(std::move(repository)), m_tenantUid(std::move(tenantUid)),
      m_rmaOrderUid(std::move(rmaOrderUid))
{
    setObjectName(QStringLiteral("ServiceOrderCaseRmaLine"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    m_error = new RichTextView(RichTextBuilder{});
    m_error->setObjectName(QStringLiteral("ServiceOrderCaseRmaLineError"));
    m_column->addWidget(m_error);
    // Taking the present value matters when a reread is already running: its end is then seen as a
    // finish and starts a read.
    if (cubit) {
        m_rereading = cubit->state().reread.isInProgress();
        connect(cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseRmaLineWidget::onCaseChanged);
    }
    // Needs the column and the error view made above. It shows the general label at once, before
    // the order has arrived.
    render();
    spawn(read(), QStringLiteral("service order RMA line"));
}

ServiceOrderCaseRmaLineWidget::~ServiceOrderCaseRmaLineWidget() = default;

ServiceOrderCaseRmaLineWidget*
ServiceOrderCaseRmaLineWidget::lineFor(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                       const QString& rmaOrderUid)
{
    // Only this file makes objects of that name.
    auto* slot =
        static_cast<RmaLineSlot*>(dialog->findChild<QObject*>(RmaLineSlot::name(), Qt::FindDirectChildrenOnly));
    if (!slot)
        slot = new RmaLineSlot(dialog);
    // Another uid means another order, so the old widget is deleted at once; a read it still has
    // under way finds its self pointer null and stops. The new line has no parent until the caller
    // places it.
    if (!slot->line || slot->line->rmaOrderUid() != rmaOrderUid) {
        delete slot->line.data();
        slot->line = new ServiceOrderCaseRmaLineWidget(cubit, RMAOrderRepository(cubit->serviceRepository().api()),
                                                       cubit->user().tenantUid, rmaOrderUid);
    }
    return slot->line;
}

QString ServiceOrderCaseRmaLineWidget::lineText() const
{
    const AppLocalizations& l = AppLocalizations::current();
    const std::optional<RMAOrder>& order = m_state.order;
    // With no order read yet, or one without a number, the general label stands in. The status
    // follows after a dot only if it has a label.
    QString line = order && !order->rmaNumber.isEmpty() ? l.serviceOrderCaseRmaLine(order->rmaNumber) : l.rmaOrder();
    if (order) {
        const QString status = label(order->status);
        if (!status.isEmpty())
            line += QStringLiteral(" · ") + status;
    }
    return line;
}

// The same line moves into each rebuilt tile; a move hides a widget, so it shows again with its
// new parent.
bool ServiceOrderCaseRmaLineWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Leaving a parent sends this event too. Without the parent check the line would then appear
    // as a window of its own.
    if (event->type() == QEvent::ParentChange && parentWidget())
        setVisible(true);
    return handled;
}

void ServiceOrderCaseRmaLineWidget::onCaseChanged()
{
    const auto cubit = m_cubit.lock();
    if (!cubit)
        return;
    // Only the step from running to finished starts a read: true then false reads once, while
    // false then false, as on unrelated changes of the case, reads nothing.
    const bool rereading = cubit->state().reread.isInProgress();
    const bool finished = m_rereading && !rereading;
    m_rereading = rereading;
    if (finished)
        spawn(read(), QStringLiteral("service order RMA line"));
}

QCoro::Task<void> ServiceOrderCaseRmaLineWidget::read()
{
    // With reads 1 and 2 both under way the counter is 2, so the answer to read 1 is dropped even
    // if it comes last.
    const int number = ++m_state.readCounter;
    // The widget can be deleted during the wait, so after it members are reached only through
    // self, and self is tested before the counter.
    QPointer<ServiceOrderCaseRmaLineWidget> self(this);
    auto reading = m_repository.getRMAOrder(m_rmaOrderUid, m_tenantUid);
    std::optional<RMAOrder> order;
    std::optional<QString> failure;
    try {
        order = co_await std::move(reading);
    } catch (...) {
        failure = exceptionMessage(std::current_exception());
    }
    if (!self || number != self->m_state.readCounter)
        co_return;
    if (order) {
        self->m_state.order = std::move(order);
        self->m_state.error.reset();
    } else {
        // The order from an earlier read stays in place, so the line keeps its number and status
        // with the error beneath.
        self->m_state.error =
            failure && !failure->isEmpty() ? *failure : AppLocalizations::current().somethingWentWrong();
    }
    self->render();
}

void ServiceOrderCaseRmaLineWidget::render()
{
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    // The label keeps its full text for the cut: a new one per text.
    const QString shown = lineText();
    // An unchanged text keeps its label. The pointer is cleared by the delete, and the new label
    // goes in at index 0 to stay above the error.
    if (!m_line || m_line->fullText() != shown) {
        delete m_line;
        m_line = new GlobalElidedLabel(shown, text.bodySmall.withColor(ThemeManager::instance().palette().textMedium));
        m_line->setObjectName(QStringLiteral("ServiceOrderCaseRmaLineText"));
        m_line->setToolTip(shown);
        m_column->insertWidget(0, m_line);
    }
    RichTextBuilder error;
    error.style = text.bodySmall.withColor(destructiveRed());
    error.maxLines = 2;
    error.textCutOff = TextCutOff::ellipsis;
    if (m_state.error)
        error.parts = {SimpleRichTextX::normal(*m_state.error)};
    // Set even without an error, so that the text of an earlier failure does not linger in the
    // hidden view.
    m_error->setBuilder(std::move(error));
    m_error->setVisible(m_state.error.has_value());
}

} // namespace tallyra
