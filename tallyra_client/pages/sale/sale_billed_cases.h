#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class CubitBase;

// The service cases the open order bills, shown by both sale modes (the keyboard sale also opens
// them with Ctrl+J). The workshop sets them; unset, the sale shows none.
struct SaleBilledCases {
    // A holder of the order's billed cases; the view closes it when the order changes and when it goes.
    std::function<std::shared_ptr<CubitBase>(QString orderUid)> makeHolder;
    // The list of the holder's cases, with the hint (if any) beside the first.
    std::function<QWidget*(std::shared_ptr<CubitBase> holder, Qt::Orientation axis, QWidget* hint)> makeList;
    // Opens the billed case (the one, or the one picked), read-only.
    std::function<QCoro::Task<void>(QWidget* context, std::shared_ptr<CubitBase> holder)> openBilledCase;

    explicit operator bool() const { return makeHolder && makeList; }
};

} // namespace tallyra
