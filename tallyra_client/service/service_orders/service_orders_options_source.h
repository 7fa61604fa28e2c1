#pragma once

#include <memory>

namespace tallyra {

class ServiceOrdersOptionsCubit;

// A view that holds the service options of what it opens (the orders page and its list, the
// overview): a dialog opened inside it takes them from there instead of reading them again.
class ServiceOrdersOptionsSource {
public:
    virtual ~ServiceOrdersOptionsSource() = default;
    virtual const std::shared_ptr<ServiceOrdersOptionsCubit>& optionsCubit() const = 0;
};

} // namespace tallyra
