#include "features/sale/widgets/selected_order_items_actions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "features/sale/sale_cubit/order_line.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/customer_actions.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "features/sale/widgets/delivery_not_allowed_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/layout_clear.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

char32_t selectedActionGlyph(SelectedOrderItemActionENUM action)
{
    switch (action) {
    case SelectedOrderItemActionENUM::delivery:
        return ViewGlyph::swapHorizontal;
    case SelectedOrderItemActionENUM::partialPay:
        return ViewGlyph::payments;
    case SelectedOrderItemActionENUM::remove:
        return ViewGlyph::deleteOutline;
    }
    return 0;
}

// The payment of the selected lines; a customer the payment wants is added through the sale.
QCoro::Task<void> paySelectedOrderItems(QPointer<QWidget> view, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!view || !open)
        co_return;
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::openOrder;
    options.order = *open;
    options.orderItems = sale->state().selectedOrderItems();
    options.onAddCustomer =
        std::make_shared<const std::function<QCoro::Task<void>()>>([view, sale]() -> QCoro::Task<void> {
            if (!view)
                co_return;
            auto adding = onAddCustomer(view.data(), sale);
            co_await std::move(adding);
        });
    auto paying = openerSet<SaleActionDialogs>().openPayment(view.data(), std::move(options));
    co_await std::move(paying);
}

} // namespace

SelectedOrderItemsActions::SelectedOrderItemsActions(std::shared_ptr<SaleCubit> sale,
                                                     SelectedOrderItemsActionsOptions options, QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale)), m_options(options), m_focusNode(options.focusNode)
{
    setObjectName(QStringLiteral("selectedOrderItemsActions"));
    if (m_options.whiteBackground) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, paperWhite());
        setPalette(p);
    }
    const QMargins margins(m_options.whiteBackground ? 12 : 0, 8, m_options.whiteBackground ? 12 : 0, 8);
    if (m_options.stacked) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(margins);
        column->setSpacing(8);
        m_head = new QHBoxLayout;
        m_row = new QHBoxLayout;
        column->addLayout(m_head);
        column->addLayout(m_row);
    } else {
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(margins);
        m_head = m_row;
    }
    m_row->setSpacing(12);
    connect(m_sale.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

SelectedOrderItemsActions::~SelectedOrderItemsActions() = default;

GlobalButton* SelectedOrderItemsActions::button(SelectedOrderItemActionENUM action) const
{
    for (const auto& [a, b] : m_buttons) {
        if (a == action)
            return b;
    }
    return nullptr;
}

void SelectedOrderItemsActions::render()
{
    const SaleState& state = m_sale->state();
    const QList<SelectedOrderItemActionENUM> actions = state.selectedOrderItemActions();
    const qsizetype count = state.selectedOrderItemUids.size();
    QString shown = QString::number(count) + (state.areAllOrderLinesSelected() ? u'a' : u'-');
    for (const SelectedOrderItemActionENUM action : actions)
        shown += state.isSelectedOrderItemActionDisabled(action) ? u'0' : u'1';
    if (shown == m_shown)
        return;
    m_shown = shown;

    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    clearLayoutWidgets(m_row);
    if (m_head != m_row)
        clearLayoutWidgets(m_head);
    m_buttons.clear();
    m_checkbox = nullptr;
    m_count = nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    if (m_options.showCheckbox) {
        GlobalCheckboxOptions co;
        co.value = state.areAllOrderLinesSelected();
        co.label = l.allOrderLinesSelectedCount(int(count));
        co.checkboxFirst = true;
        std::weak_ptr<SaleCubit> weak = m_sale;
        co.onChanged = [weak](bool) {
            if (auto sale = weak.lock())
                sale->onAllOrderItemsSelectionToggled();
        };
        m_checkbox = new GlobalCheckboxWidget(co, this);
        m_checkbox->setObjectName(QStringLiteral("selectedAllCheckbox"));
        m_head->addWidget(m_checkbox);
    } else {
        m_count =
            styledLabel(QStringLiteral("<b>%1</b> %2").arg(count).arg(phraseInText(l.selected()).toHtmlEscaped()),
                        [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textHigh); });
        m_count->setTextFormat(Qt::RichText);
        m_count->setObjectName(QStringLiteral("selectedCount"));
        m_head->addWidget(m_count);
    }
    m_head->addStretch(1);

    const std::optional<SelectedOrderItemActionENUM> first = state.firstEnabledSelectedOrderItemAction();
    GlobalButton* focusTarget = nullptr;
    for (const SelectedOrderItemActionENUM action : actions) {
        ButtonOptions bo;
        bo.symbol = selectedActionGlyph(action);
        bo.disabled = state.isSelectedOrderItemActionDisabled(action);
        bo.destructive = action == SelectedOrderItemActionENUM::remove;
        QPointer<SelectedOrderItemsActions> self(this);
        if (action == SelectedOrderItemActionENUM::delivery && bo.disabled)
            bo.onPressedWhileDisabled = [self] {
                if (self)
                    spawn(DeliveryNotAllowedDialog::open(self, self->m_sale),
                          QStringLiteral("SelectedOrderItemsActions.deliveryRefused"));
            };
        if (first && *first == action && m_focusNode)
            bo.focusNode = m_focusNode;
        auto* button = new GlobalButton(
            GlobalButtonKind::secondary, selectedOrderItemActionLabel(action),
            [self, action] {
                if (self)
                    self->pressed(action);
            },
            bo, this);
        button->setObjectName(QStringLiteral("selectedAction_%1").arg(int(action)));
        if (first && *first == action)
            focusTarget = button;
        m_row->addWidget(button);
        m_buttons.append({action, button});
    }
    if (hadFocus) {
        if (focusTarget)
            FocusNodeX::requestFocus(focusTarget);
        else if (m_checkbox)
            FocusNodeX::requestFocus(m_checkbox->box());
    }
}

void SelectedOrderItemsActions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up && onArrowUp) {
        onArrowUp();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectedOrderItemsActions::pressed(SelectedOrderItemActionENUM action)
{
    switch (action) {
    case SelectedOrderItemActionENUM::delivery:
        spawn(openerSet<SaleActionDialogs>().changeDeliveryForSelectedItems(this, m_sale),
              QStringLiteral("SelectedOrderItemsActions.delivery"));
        return;
    case SelectedOrderItemActionENUM::partialPay:
        spawn(paySelectedOrderItems(this, m_sale), QStringLiteral("SelectedOrderItemsActions.partialPay"));
        return;
    case SelectedOrderItemActionENUM::remove:
        spawn(m_sale->onDeleteSelectedOrderItems(), QStringLiteral("SelectedOrderItemsActions.remove"));
        return;
    }
}

} // namespace tallyra
