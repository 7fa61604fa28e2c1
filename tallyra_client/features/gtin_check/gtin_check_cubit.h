#pragma once

#include <QString>
#include <memory>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order_item.h"

namespace tallyra {

struct GtinCheckState {
    QString code;
    // Complete when the code matched; an error with the mismatch text.
    AsyncState<> checkState;

    GtinCheckState copyWith(AsyncState<> nextCheckState, std::optional<QString> nextCode = std::nullopt) const
    {
        return {nextCode.value_or(code), std::move(nextCheckState)};
    }
    bool operator==(const GtinCheckState&) const = default;
};

// The barcode typed or scanned for one order line, and whether it is one of the line's GTINs.
class GtinCheckCubit : public Cubit<GtinCheckState> {
    Q_OBJECT
public:
    static std::shared_ptr<GtinCheckCubit> create(OrderItem line)
    {
        return std::shared_ptr<GtinCheckCubit>(new GtinCheckCubit(std::move(line)));
    }

    void onCodeChanged(const QString& code);
    // Matches lower-cased and untrimmed: a leading blank or an extra leading zero is a mismatch.
    void onConfirmed();
    const OrderItem& line() const { return m_line; }

private:
    explicit GtinCheckCubit(OrderItem line) : Cubit(GtinCheckState{}), m_line(std::move(line)) {}
    OrderItem m_line;
};

} // namespace tallyra
