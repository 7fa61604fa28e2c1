#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"

#include "data/models/service/service_order.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"

namespace tallyra {

struct ServiceOrderIntakeSaleWidget::Shown {};

ServiceOrderIntakeOpenCasesNoticeWidget::ServiceOrderIntakeOpenCasesNoticeWidget(QList<ServiceOrder> cases,
                                                                                 bool opensReadOnly,
                                                                                 std::function<void()> onChanged,
                                                                                 QWidget* parent)
    : QWidget(parent), m_cases(std::move(cases)), m_readOnly(opensReadOnly), m_onChanged(std::move(onChanged))
{
}

void ServiceOrderIntakeOpenCasesNoticeWidget::toggle() { m_unfolded = !m_unfolded; }
QString ServiceOrderIntakeOpenCasesNoticeWidget::caseLine(int position) const { return m_caseLines.value(position); }

ServiceOrderIntakeSaleCardTexts ServiceOrderIntakeSaleCardTexts::of(const ServiceIntakeSaleLine&, const QTimeZone&)
{
    return {};
}

ServiceOrderIntakeSaleCardWidget::ServiceOrderIntakeSaleCardWidget(Inputs, QWidget* parent) : QWidget(parent) {}

ServiceOrderIntakeSaleWidget::ServiceOrderIntakeSaleWidget(std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                           std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                           ServiceOrderIntakeSaleBandFocus focus, QWidget* parent)
    : QWidget(parent), m_intake(std::move(intake)), m_options(std::move(options)), m_focus(focus)
{
}

ServiceOrderIntakeSaleWidget::~ServiceOrderIntakeSaleWidget() = default;

void ServiceOrderIntakeSaleWidget::render() {}

} // namespace tallyra
