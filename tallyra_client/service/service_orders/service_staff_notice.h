#pragma once

// The notices the tenant and the store set for their service staff, above the workspace's list
// and, compact, in the intake and the case.

#include <QString>
#include <QWidget>

namespace tallyra {

class ServiceStaffNoticeWidget : public QWidget {
    Q_OBJECT
public:
    // Either text may be ""; with both empty nothing is shown.
    ServiceStaffNoticeWidget(const QString& tenantNotice, const QString& storeNotice, const QString& storeName,
                             bool compact, QWidget* parent = nullptr);
};

} // namespace tallyra
