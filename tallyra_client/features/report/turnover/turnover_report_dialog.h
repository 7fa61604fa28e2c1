#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/tallyra_user.h"
#include "features/report/turnover/shared/turnover_backend.h"

namespace tallyra {

class QuickTotalsCubit;
class StoreRepository;
class TurnoverReportSellersCubit;
enum class TurnoverReportBasisENUM;
struct Order;

// What the dialog needs of the app.
struct TurnoverReportDialogContext {
    TurnoverBackend backend;
    const StoreRepository* stores = nullptr;
    TallyraUser user;
    // The device's store: the sellers tab starts on it.
    QString deviceStoreUid;
    // Opens the order details dialog; none leaves the order number inactive.
    std::function<void(QWidget* context, const Order& order)> openOrderDetails;
};

// The turnover report of one basis with the stores tab and the sellers tab. The sellers
// controller is made, and reads, when its tab is first shown; both close with the dialog.
class TurnoverReportDialog {
public:
    static QCoro::Task<void> open(QWidget* context, TurnoverReportBasisENUM basis, TurnoverReportDialogContext dialog);

    // The dialog's controllers while it is open (tests); the sellers one is null until its tab shows.
    struct Controllers {
        std::shared_ptr<QuickTotalsCubit> stores;
        std::shared_ptr<TurnoverReportSellersCubit> sellers;
    };
    static const Controllers* openControllers();
};

} // namespace tallyra
