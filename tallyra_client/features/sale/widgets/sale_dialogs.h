#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QDateTime;
class QWidget;

namespace tallyra {

class SaleCubit;
struct Order;
struct OrderLine;
enum class GuestCustomerOptionENUM;

// Asks until when the parked order stays valid and parks it with that moment.
class ParkOrderValidUntilDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale);
    // The moment proposed: the order's own validUntil, else the end of the day (local, as UTC) the
    // tenant's number of days from now.
    static QDateTime proposedValidUntil(const Order& order, qint64 lifespanDays, const QDateTime& now);
};

// Edit the guest customer's address, or make a customer profile of it; none when closed.
class GuestCustomerOptionsDialog {
public:
    static QCoro::Task<std::optional<GuestCustomerOptionENUM>> open(QWidget* context);
};

} // namespace tallyra
