#pragma once

#include <functional>
#include <memory>

namespace tallyra {

class RepositoryHolder;
class SaleCubit;
struct AppMenuTargets;
struct CustomerFeatureContext;

// What the customer views reach: the run's repositories and the open sale.
CustomerFeatureContext customerFeatureContext(RepositoryHolder& held, std::shared_ptr<SaleCubit> sale);

// The customers page of the main menu; the sale is handed at each opening (none once the run is gone).
void registerCustomerMenuTargets(AppMenuTargets& targets, std::function<std::shared_ptr<SaleCubit>()> sale);

// The customer dialogs the shared views open (customer choice, customer information).
void registerCustomerDialogOpeners(std::function<std::shared_ptr<SaleCubit>()> sale);

} // namespace tallyra
