#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"

#include "core/ui/focus_node.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"

namespace tallyra {

ServiceOrderIntakeSaleLookupDialog::ServiceOrderIntakeSaleLookupDialog(ServiceOrderIntakeSaleLookupDialogArgs args,
                                                                       QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
}

ServiceOrderIntakeSaleLookupDialog::~ServiceOrderIntakeSaleLookupDialog() = default;

QCoro::Task<std::optional<QList<ServiceIntakeSaleLine>>> ServiceOrderIntakeSaleLookupDialog::open(
    QWidget*, ServiceOrderIntakeSaleLookupDialogArgs)
{
    co_return std::nullopt;
}

QString ServiceOrderIntakeSaleLookupDialog::infoText() const { return {}; }
void ServiceOrderIntakeSaleLookupDialog::onSearch(bool) {}
void ServiceOrderIntakeSaleLookupDialog::onSourceChanged(ServiceIntakeSaleSourceENUM) {}
QCoro::Task<void> ServiceOrderIntakeSaleLookupDialog::onShowMorePressed() { co_return; }
void ServiceOrderIntakeSaleLookupDialog::close(std::optional<QList<ServiceIntakeSaleLine>>) {}
void ServiceOrderIntakeSaleLookupDialog::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

QCoro::Task<void> onOpenServiceOrderIntakeSaleLookup(QWidget*, std::shared_ptr<ServiceOrderIntakeCubit>,
                                                     std::shared_ptr<ServiceOrdersOptionsCubit>,
                                                     ServiceOrderIntakeSaleLookupFocus, QString,
                                                     QList<ServiceIntakeSaleLine>)
{
    co_return;
}

void onRemoveServiceOrderIntakeSale(QWidget*, const std::shared_ptr<ServiceOrderIntakeCubit>&, FocusNode*) {}

QCoro::Task<void> onOpenServiceOrderIntakeSaleOrder(QWidget*, std::shared_ptr<ServiceOrderIntakeCubit>,
                                                    ServiceIntakeSaleLine)
{
    co_return;
}

} // namespace tallyra
