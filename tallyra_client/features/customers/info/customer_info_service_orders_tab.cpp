/*
 * Hosts a table of the customer's service orders that comes from a registered opener, so this code
 * knows it only as a QWidget. The table is made once the customer is loaded and is given the focus
 * node for its first row. When focus enters the content area it goes to that row, or back to the
 * tab bar if no row is on show.
 */
#include "features/customers/info/customer_info_service_orders_tab.h"

#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "features/customers/info/customer_info_cubit.h"
#include "features/openers/customer_service_orders_openers.h"

namespace tallyra {

CustomerInfoServiceOrdersTabWidget::CustomerInfoServiceOrdersTabWidget(std::shared_ptr<CustomerInfoCubit> cubit,
                                                                       Options options, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(std::move(options)), m_firstRow(new FocusNode(this))
{
    setObjectName(QStringLiteral("customerInfoServiceOrdersTab"));
    m_firstRow->setObjectName(QStringLiteral("CustomerInfoServiceOrdersFirstRow"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (m_options.contentScope) {
        m_contentHadFocus = m_options.contentScope->hasFocusInside();
        connect(m_options.contentScope, &GlobalFocusScope::focusChanged, this,
                [this](bool hasFocus) { onContentFocusChanged(hasFocus); });
    }
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Left, false).bind([this] { backToTabBar(); })});
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { buildOnce(); });
    buildOnce();
}

CustomerInfoServiceOrdersTabWidget::~CustomerInfoServiceOrdersTabWidget() = default;

// True when a makeTable function is registered. buildOnce relies on it, as calling an empty
// std::function throws.
bool CustomerInfoServiceOrdersTabWidget::isAvailable()
{
    return bool(openerSet<CustomerServiceOrdersOpeners>().makeTable);
}

// Runs on each cubit change but builds only while m_table is null. If makeTable returns null, the
// next change tries again.
void CustomerInfoServiceOrdersTabWidget::buildOnce()
{
    if (m_table || !m_cubit->state().customer.data || !isAvailable())
        return;
    CustomerServiceOrdersTableArgs args;
    args.customerUid = m_cubit->state().customer.data->customerUid;
    args.firstRowFocusNode = m_firstRow;
    // The table's callback holds the cubit weakly, so it does not keep the cubit alive; a change
    // reported after the cubit is gone is ignored.
    std::weak_ptr<CustomerInfoCubit> weak = m_cubit;
    args.onServiceOrderChanged = [weak] {
        if (const auto cubit = weak.lock())
            cubit->onServiceOrderChanged();
    };
    args.onArrowLeft = [this] { backToTabBar(); };
    m_table = openerSet<CustomerServiceOrdersOpeners>().makeTable(std::move(args));
    if (m_table)
        m_column->addWidget(m_table);
}

bool CustomerInfoServiceOrdersTabWidget::isFirstRowShown() const
{
    // The attachment is tested first, because widget() is dereferenced right after it. An attached
    // row that is hidden does not count.
    return m_firstRow->isAttached() && m_firstRow->widget()->isVisible();
}

void CustomerInfoServiceOrdersTabWidget::backToTabBar()
{
    if (m_options.onBackToTabBar)
        m_options.onBackToTabBar();
}

void CustomerInfoServiceOrdersTabWidget::onContentFocusChanged(bool hasFocus)
{
    // Acts only when focus comes in from outside, and not while it moves between rows.
    const bool entered = hasFocus && !m_contentHadFocus;
    m_contentHadFocus = hasFocus;
    if (!entered || !isVisibleTo(window()))
        return;
    if (isFirstRowShown()) {
        m_firstRow->requestFocus();
        return;
    }
    // No row to stand on: back to the tab bar once this frame is drawn.
    QPointer<CustomerInfoServiceOrdersTabWidget> self(this);
    // Everything is asked again after the delay: if a row has appeared or the tab was hidden in
    // the meantime, the focus is not sent back to the tab bar.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->isFirstRowShown())
            self->backToTabBar();
    });
}

} // namespace tallyra
