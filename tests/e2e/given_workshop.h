#pragma once

// The workshop's screens for the counter, over the test's repositories: while it lives the root
// holds the test's repositories and the workshop's own opener sets, filled by the workshop's setup
// (nothing is left in the root's own sets).

#include "core/root/app_root.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/openers/customer_service_orders_openers.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/openers/service_intake_for_sale_openers.h"
#include "features/openers/service_sale_cases_openers.h"
#include "service/setup/workshop_setup.h"

namespace tallyra::test {

class GivenWorkshop {
public:
    explicit GivenWorkshop(RepositoryHolder& held) : m_repositories{[&held] { return &held; }} { setupWorkshop(); }

private:
    RootRepositories m_repositories;
    ScopedOpeners<RootRepositories> m_givenRepositories{&m_repositories};
    ServiceHandOutOpeners m_handOut;
    ScopedOpeners<ServiceHandOutOpeners> m_givenHandOut{&m_handOut};
    CustomerServiceOrdersOpeners m_customerCases;
    ScopedOpeners<CustomerServiceOrdersOpeners> m_givenCustomerCases{&m_customerCases};
    ServiceSaleCasesOpeners m_saleCases;
    ScopedOpeners<ServiceSaleCasesOpeners> m_givenSaleCases{&m_saleCases};
    ServiceIntakeForSaleOpeners m_intakeForSale;
    ScopedOpeners<ServiceIntakeForSaleOpeners> m_givenIntakeForSale{&m_intakeForSale};
};

} // namespace tallyra::test
