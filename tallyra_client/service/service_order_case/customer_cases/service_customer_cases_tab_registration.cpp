/*
 * Supplies the table of service orders for a customer and installs the factory that makes it. Each
 * table widget holds two cubits, one for the list and one for the stores and statuses. A change in
 * the second leads to rebuild(), which may replace the inner table, while the list cubit is handed
 * on to the new one and keeps its state.
 */
#include "service/service_order_case/customer_cases/service_customer_cases_tab_registration.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/user/user_manager.h"
#include "core/state/spawn.h"
#include "features/openers/customer_service_orders_openers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_table.h"

namespace tallyra {

namespace {

constexpr int kCustomerCasesTabPadding = 20;

// The table of the customer's tab, made again when the stores or statuses are read; it owns both
// controllers and closes them when it goes.
class CustomerCasesTabTable : public QWidget {
public:
    CustomerCasesTabTable(CustomerServiceOrdersTableArgs args, ServiceRepository service) : m_args(std::move(args))
    {
        setObjectName(QStringLiteral("CustomerInfoServiceOrdersTable"));
        const TallyraUser user = UserManager::instance().user();
        m_list = std::make_shared<ServiceOrderCaseCustomerCasesCubit>(m_args.customerUid, QString(), service, user,
                                                                      m_args.onServiceOrderChanged, false);
        m_options = std::make_shared<ServiceOrderCaseCustomerCasesOptionsCubit>(user, service);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        // Connected before onInit() is spawned, so its first change isn't missed. The direct
        // rebuild() shows a table at once, before stores and statuses have been read.
        connect(m_options.get(), &CubitBase::changed, this, [this] { rebuild(); });
        rebuild();
        spawn(m_options->onInit(), QStringLiteral("customer cases options"));
    }
    ~CustomerCasesTabTable() override
    {
        // The table works on m_list, so it goes before the cubits are closed. Left to the QWidget
        // destructor, it would be deleted only after that.
        delete m_table.data();
        m_list->close();
        m_options->close();
    }

private:
    void rebuild()
    {
        const ServiceOrderCaseCustomerCasesOptionsState& s = m_options->state();
        const QList<ServiceStore> stores = s.stores.data.value_or(QList<ServiceStore>{});
        const QList<ServiceStatus> statuses = s.serviceStatuses.data.value_or(QList<ServiceStatus>{});
        // Missing data counts as an empty list. The first build uses empty lists, a change still
        // without data matches them and keeps the table, and the arrival of two stores differs and
        // replaces it.
        if (m_table && stores == m_stores && statuses == m_statuses)
            return;
        m_stores = stores;
        m_statuses = statuses;
        ServiceOrderCaseCustomerCasesTableOptions options;
        options.firstRowFocusNode = m_args.firstRowFocusNode;
        options.stores = stores;
        options.statuses = statuses;
        options.emptyText = AppLocalizations::current().serviceOrderCustomerCasesEmpty();
        options.inDialog = false;
        options.padding = QMargins(kCustomerCasesTabPadding, kCustomerCasesTabPadding, kCustomerCasesTabPadding,
                                   kCustomerCasesTabPadding);
        options.onArrowLeft = m_args.onArrowLeft;
        delete m_table.data();
        m_table = new ServiceOrderCaseCustomerCasesTableWidget(m_list, std::move(options));
        m_column->addWidget(m_table);
    }

    CustomerServiceOrdersTableArgs m_args;
    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> m_list;
    std::shared_ptr<ServiceOrderCaseCustomerCasesOptionsCubit> m_options;
    QVBoxLayout* m_column = nullptr;
    QPointer<ServiceOrderCaseCustomerCasesTableWidget> m_table;
    QList<ServiceStore> m_stores;
    QList<ServiceStatus> m_statuses;
};

} // namespace

// A later call replaces the factory set earlier. The widget is returned without a parent, so
// whoever calls makeTable has to take ownership.
void registerServiceCustomerCasesTable(std::function<ServiceRepository()> repository)
{
    CustomerServiceOrdersOpeners::instance().makeTable = [repository](CustomerServiceOrdersTableArgs args) -> QWidget* {
        return new CustomerCasesTabTable(std::move(args), repository());
    };
}

} // namespace tallyra
