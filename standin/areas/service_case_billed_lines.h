#pragma once

// A case line on a sales order that is not cancelled is billed: the backend keeps it as sold.

#include <nlohmann/json_fwd.hpp>

namespace tallyra::standin {

struct Call;

namespace service_case_figures {
// Refuses (400) a change or deletion of a billed line.
void refuseBilledCaseLine(Call& call, const nlohmann::ordered_json& line);
} // namespace service_case_figures

} // namespace tallyra::standin
