#include "data/models/order/order_additional_note.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderAdditionalNoteListResponse.h"

namespace tallyra {

OrderAdditionalNote OrderAdditionalNote::fromTallyraCore(const api::OrderAdditionalNoteResponseSchema& wire)
{
    return {wire.note};
}

std::size_t OrderAdditionalNote::hash() const { return model_hash::fields("OrderAdditionalNote", note); }

OrderAdditionalNotesListResponse
OrderAdditionalNotesListResponse::fromTallyraCore(const api::OrderAdditionalNoteListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &OrderAdditionalNote::fromTallyraCore)};
}

} // namespace tallyra
