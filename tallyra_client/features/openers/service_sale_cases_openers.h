#pragma once

// The service cases linked to an order, for the order screens below the workshop: registered by
// the code that builds the workshop. Not registered, the order details show no cases.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"

namespace tallyra {

class CubitBase;

struct ServiceSaleCasesOpeners {
    // A holder of the order's linked cases for one screen; the screen closes it.
    OpenerSlot<std::shared_ptr<CubitBase>(QString orderUid, bool opensServiceOrdersReadOnly,
                                          std::function<void()> onServiceOrderChanged)>
        makeHolder;
    // The holder's cases as a horizontal list of links.
    OpenerSlot<QWidget*(std::shared_ptr<CubitBase> holder)> makeList;
    // The uids of the cases while the list can be trusted; none before the read, while a reread runs
    // or after it failed, and when reading was refused.
    OpenerSlot<std::optional<QStringList>(const std::shared_ptr<CubitBase>& holder)> knownCaseUids;
    // Reads the cases again, once they were read.
    OpenerSlot<void(const std::shared_ptr<CubitBase>& holder)> reread;

    explicit operator bool() const { return makeHolder && makeList && knownCaseUids; }
};

} // namespace tallyra
