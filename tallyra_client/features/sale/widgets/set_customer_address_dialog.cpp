#include "features/sale/widgets/set_customer_address_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

QLabel* addressDialogText(const QString& text, int weight = 400)
{
    QLabel* label =
        styledLabel(text, [weight](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(weight); });
    return label;
}

} // namespace

OrderDeliveryListTileBodyWidget::OrderDeliveryListTileBodyWidget(const OrderDeliveryWithDetails& d, bool showProducts,
                                                                 QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("orderDeliveryListTileBody"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 4);
    const OrderDeliveryAddress& a = d.delivery.shipping.deliveryAddress;
    QList<std::pair<QString, QString>> rows{
        {l.deliveryDate(), d.delivery.dateText().value_or(QString())},
        {l.deliveryMethod(),
         d.deliveryProviderWithMethod ? d.deliveryProviderWithMethod->label()
                                      : l.deliveryOptionDeliverLaterOrReserve()},
        {l.fromWarehouse(), d.delivery.warehouseNames()},
        {l.toAddress(), a.displayName + QLatin1Char('\n') + formatAddress(a.address, a.city, a.postalCode)},
    };
    const QList<QString> skus = d.delivery.productSkus();
    if (showProducts && !skus.isEmpty())
        rows.append({l.productsOnDelivery(), QStringList(skus.begin(), skus.end()).join(QStringLiteral(", "))});
    for (int i = 0; i < rows.size(); ++i) {
        QLabel* label = addressDialogText(rows[i].first + QLatin1Char(':'), 700);
        QLabel* value = addressDialogText(rows[i].second);
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(value, i, 1, Qt::AlignTop);
        m_values << rows[i].second;
    }
}

struct SetCustomerAddressAsDeliveryAddressDialog::Overlay {
    LoadingOverlayHold hold;
};

SetCustomerAddressAsDeliveryAddressDialog::SetCustomerAddressAsDeliveryAddressDialog(
    std::shared_ptr<SaleCubit> sale, OrderAddress address, QList<OrderDeliveryWithDetails> deliveries,
    std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale)), m_deliveries(std::move(deliveries)), m_close(std::move(close))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("setCustomerAddressDialog"));
    for (const OrderDeliveryWithDetails& d : m_deliveries)
        m_selected << d.delivery.deliveryUid;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* subtitle = addressDialogText(l.setCustomerAddressAsDeliveryAddressDialogSubtitle());
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    auto* addressRow = new QWidget;
    auto* row = new QHBoxLayout(addressRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(addressDialogText(l.address() + QLatin1Char(':')));
    QLabel* shown = addressDialogText(formatAddress(address.address, address.city, address.postalCode), 600);
    shown->setObjectName(QStringLiteral("setCustomerAddressShown"));
    row->addWidget(shown, 1);
    column->addWidget(addressRow);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const OrderDeliveryWithDetails& d : m_deliveries) {
        const QString uid = d.delivery.deliveryUid;
        GlobalListItemOptions o;
        o.body = new OrderDeliveryListTileBodyWidget(d, true);
        o.selectable = true;
        o.selected = true;
        o.marked = true;
        o.onTap = [this, uid] { toggle(uid); };
        o.onSelectionToggled = [this, uid] { toggle(uid); };
        auto* item = new GlobalListItem(o);
        item->setObjectName(QStringLiteral("setCustomerAddressDelivery_") + uid);
        rows->addWidget(item);
        m_rows << item;
    }
    rows->addStretch(1);
    auto* scroll = new GlobalSingleChildScrollViewWidget(list);
    scroll->setMaximumHeight(300);
    list->setMinimumHeight(rows->sizeHint().height());
    column->addWidget(scroll);

    ButtonOptions update;
    update.expandWidth = true;
    update.autofocus = true;
    m_update = GlobalButtonPrimary::submit(
        [this] {
            if (!m_selected.isEmpty())
                spawn(m_sale->onSetCustomerAddressAsDeliveryAddress(m_selected),
                      QStringLiteral("setCustomerAddressAsDeliveryAddress"));
        },
        update, l.update());
    m_update->setObjectName(QStringLiteral("setCustomerAddressUpdate"));
    m_update->setButtonDisabled(m_selected.isEmpty());
    column->addWidget(m_update);
    ButtonOptions cancel;
    cancel.expandWidth = true;
    cancel.destructive = true;
    auto* cancelButton = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(), [this] { m_close(); }, cancel);
    cancelButton->setObjectName(QStringLiteral("setCustomerAddressCancel"));
    column->addWidget(cancelButton);

    m_lastStatus = int(m_sale->state().setCustomerAddressAsDeliveryAddressState.status);
    connect(m_sale.get(), &CubitBase::changed, this, [this] { onSaleChanged(); });
}

SetCustomerAddressAsDeliveryAddressDialog::~SetCustomerAddressAsDeliveryAddressDialog() = default;

void SetCustomerAddressAsDeliveryAddressDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focused)
        return;
    m_focused = true;
    // After the frame has placed its own first focus.
    QPointer<GlobalButton> update(m_update);
    QTimer::singleShot(0, this, [update] {
        if (update)
            update->setFocus(Qt::OtherFocusReason);
    });
}

void SetCustomerAddressAsDeliveryAddressDialog::toggle(const QString& uid)
{
    if (m_selected.contains(uid))
        m_selected.removeAll(uid);
    else
        m_selected.append(uid);
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool on = m_selected.contains(m_deliveries[i].delivery.deliveryUid);
        m_rows[i]->setSelected(on);
    }
    m_update->setButtonDisabled(m_selected.isEmpty());
}

void SetCustomerAddressAsDeliveryAddressDialog::onSaleChanged()
{
    const AsyncState<>& s = m_sale->state().setCustomerAddressAsDeliveryAddressState;
    const int status = int(s.status);
    if (status == m_lastStatus)
        return;
    m_lastStatus = status;
    if (s.isInProgress()) {
        m_overlay = std::make_unique<Overlay>(Overlay{GlobalLoadingOverlayWidget::of(this)->hold()});
        return;
    }
    m_overlay.reset();
    if (s.isError()) {
        GlobalBanner::showErrorBanner(s.error.value_or(AppLocalizations::current().somethingWentWrong()));
    } else if (s.isComplete()) {
        GlobalBanner::showSuccessBanner(
            AppLocalizations::current().setCustomerAddressAsDeliveryAddressDialogDeliveryAddressUpdatedBannerText());
        m_close();
    }
}

QCoro::Task<void> SetCustomerAddressAsDeliveryAddressDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                                  OrderAddress address,
                                                                  QList<OrderDeliveryWithDetails> deliveries)
{
    if (!sale)
        co_return;
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new SetCustomerAddressAsDeliveryAddressDialog(std::move(sale), std::move(address),
                                                               std::move(deliveries), [holder] {
                                                                   if (*holder)
                                                                       (*holder)->pop();
                                                               });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().setCustomerAddressAsDeliveryAddressDialogTitle();
    frame.width = 640;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("setCustomerAddressFrame"));
    *holder = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

} // namespace tallyra
