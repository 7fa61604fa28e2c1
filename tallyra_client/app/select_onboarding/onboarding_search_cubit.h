#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/device/device_data.h"

namespace tallyra {

struct OnboardingSearchState {
    QString searchQuery;
    // The registrations shown, in display order.
    QList<DeviceOnboardingData> onboardingDataList;

    bool operator==(const OnboardingSearchState& o) const
    {
        if (searchQuery != o.searchQuery || onboardingDataList.size() != o.onboardingDataList.size())
            return false;
        // A registration's own equality leaves out the device identifier; the list compares uids too.
        for (qsizetype i = 0; i < onboardingDataList.size(); ++i) {
            if (!(onboardingDataList[i] == o.onboardingDataList[i])
                || onboardingDataList[i].deviceIdentifier != o.onboardingDataList[i].deviceIdentifier)
                return false;
        }
        return true;
    }
};

// The current registration first, the others after it in their stored order.
QList<DeviceOnboardingData> sortByCurrentOnboarding(const QList<DeviceOnboardingData>& list, const QString& currentUid);

// The selection dialog's controller: the registrations of this PC as the device context holds
// them, searched by tenant, store and till name (any case) and till number (as typed).
class OnboardingSearchCubit : public Cubit<OnboardingSearchState> {
    Q_OBJECT
public:
    static std::shared_ptr<OnboardingSearchCubit> create();

    void onSearchQueryChanged(const QString& query);
    // In stored order; an empty query matches every registration.
    static QList<DeviceOnboardingData> getSearchResults(const QList<DeviceOnboardingData>& list, const QString& query);
    // Every registration again; the query stays but does not filter.
    void onRefresh();
    QCoro::Task<void> onOnboardingRemoved(QString uid);

private:
    OnboardingSearchCubit();
};

} // namespace tallyra
