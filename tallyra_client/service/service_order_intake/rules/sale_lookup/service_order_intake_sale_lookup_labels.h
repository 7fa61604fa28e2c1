#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// The chip text of a mark.
QString label(ServiceIntakeSaleLineMarkENUM mark, const AppLocalizations& messages = AppLocalizations::current());
// The name of a road of the internal search.
QString label(ServiceIntakeLookupRoadENUM road, const AppLocalizations& messages = AppLocalizations::current());
// The heading of the results a match found.
QString label(ServiceIntakeSaleLookupMatchENUM match, const AppLocalizations& messages = AppLocalizations::current());

} // namespace tallyra
