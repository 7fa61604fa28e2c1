/*
 * Shows the messages of one customer in a search view that is created once, as soon as the cubit
 * has the customer. The constructor tries at once and again on each change of the cubit. Focus
 * entering the dialog's content area is passed on to the search field, and Arrow Left leads back
 * to the tab bar.
 */
#include "features/customers/info/customer_info_messages_tab.h"

#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "features/customers/info/customer_info_cubit.h"
#include "features/customers/info/customer_info_tab_header.h"
#include "features/notifications/search/notification_search_view.h"

namespace tallyra {

namespace {

constexpr int kCustomerMessagesTabPadding = 20;

} // namespace

CustomerInfoMessagesTabWidget::CustomerInfoMessagesTabWidget(std::shared_ptr<CustomerInfoCubit> cubit,
                                                             NotificationSearchContext context, Options options,
                                                             QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_context(std::move(context)), m_options(std::move(options)),
      m_searchFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("customerInfoMessagesTab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (m_options.contentScope) {
        // Starts from the scope's present state, so that a tab created while the focus is already
        // inside does not take the next signal for an entry.
        m_contentHadFocus = m_options.contentScope->hasFocusInside();
        connect(m_options.contentScope, &GlobalFocusScope::focusChanged, this,
                [this](bool hasFocus) { onContentFocusChanged(hasFocus); });
    }
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Left, false).bind([this] { onArrowLeft(); })});
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { buildOnce(); });
    buildOnce();
}

CustomerInfoMessagesTabWidget::~CustomerInfoMessagesTabWidget() = default;

// Safe to call repeatedly: it does nothing before the customer is loaded or once the view exists.
// The filter therefore keeps the customer as first loaded.
void CustomerInfoMessagesTabWidget::buildOnce()
{
    if (m_view || !m_cubit->state().customer.data)
        return;
    NotificationSearchView::Options o;
    o.filter = NotificationSearchFilter::individualCustomer(*m_cubit->state().customer.data);
    o.searchAutofocus = false;
    o.padding = kCustomerMessagesTabPadding;
    o.searchFocusNode = m_searchFocusNode;
    o.onSearchArrowLeft = m_options.onBackToTabBar;
    m_view = new NotificationSearchView(m_context, std::move(o));
    // The view is created without a parent; adding it to the layout makes the tab its owner.
    m_column->addWidget(m_view);
}

void CustomerInfoMessagesTabWidget::onContentFocusChanged(bool hasFocus)
{
    // Only the change from outside to inside counts: false then true is an entry, true then true
    // is not, so focus moving within the area is left alone.
    const bool entered = hasFocus && !m_contentHadFocus;
    m_contentHadFocus = hasFocus;
    // A tab hidden behind another one must not pull the focus to its field. The move is queued and
    // is dropped if the focus changes again before it runs.
    if (entered && isVisibleTo(window()))
        focusCustomerTabNodeLater(this, m_searchFocusNode);
}

// In the search field the field itself claims the arrow and leaves only from the start of its text.
void CustomerInfoMessagesTabWidget::onArrowLeft()
{
    if (m_searchFocusNode->hasFocus())
        return;
    if (m_options.onBackToTabBar)
        m_options.onBackToTabBar();
}

} // namespace tallyra
