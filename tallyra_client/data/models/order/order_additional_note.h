#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"

namespace tallyra::api {
struct OrderAdditionalNoteResponseSchema;
struct OrderAdditionalNoteListResponse;
} // namespace tallyra::api

namespace tallyra {

// A further note on an order.
struct OrderAdditionalNote {
    QString note;

    static OrderAdditionalNote fromTallyraCore(const api::OrderAdditionalNoteResponseSchema& wire);

    bool operator==(const OrderAdditionalNote&) const = default;
    std::size_t hash() const;
};

struct OrderAdditionalNotesListResponse : BaseListResponse<OrderAdditionalNote> {
    static OrderAdditionalNotesListResponse fromTallyraCore(const api::OrderAdditionalNoteListResponse& wire);
};

} // namespace tallyra
