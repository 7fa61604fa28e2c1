#pragma once

namespace tallyra::standin {

struct StandinStore;

// What the warehouses hold for customers: every open order line reserved on stock counts in its
// warehouse's stock row as reserved ("quantityReserved"), so what is free to sell is the stock less
// that.
namespace stock_reservations {

// Books the difference between what the order lines reserve now and what was booked for them
// before (table "stockReservationBookings"): a line reserved in a warehouse raises its row, one
// handed out, sold, moved off the warehouse, deleted or on a cancelled order lowers it again. A
// second call books nothing. The server calls it after every write.
void reconcile(StandinStore& store);

} // namespace stock_reservations

} // namespace tallyra::standin
