/*
 * Copies a count line to and from its wire form; a new field belongs in both macro lists to
 * survive both ways.
 */
#include "data/models/till/cash_detail.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CashDetailSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(CashDetail, api::CashDetailSchema, currencyCode, denomination, material, quantityCounted,
                        amount)

TALLYRA_MODEL_TO_WIRE(CashDetail, api::CashDetailSchema, currencyCode, denomination, material, quantityCounted, amount)

} // namespace tallyra
