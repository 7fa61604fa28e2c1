#pragma once

// The return-to-supplier order dialog of the back office, and the workshop's photo choice that the
// dialog offers for the photos of linked cases; each registered by the code that builds it. Not
// registered, the caller logs that it is missing and goes on as after a closed dialog.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_order_records.h"

class QWidget;

namespace tallyra {

// One heading of photos to choose from: a heading, a line under it and the photos.
struct ServicePhotoChoiceGroup {
    QString heading;
    QString detail;
    QList<ServiceOrderAsset> photos;
};

struct ServicePhotoChoiceTexts {
    QString title;
    QString photosTitle;
    QString confirmLabel;
    char32_t confirmIcon = 0;
    QString overLimitText;
};

struct RMAOrderOpeners {
    static RMAOrderOpeners& instance();

    // The order's dialog; completes when it has closed.
    std::function<QCoro::Task<void>(QWidget* context, QString rmaOrderUid)> openRMAOrderDialog;
    // At most twelve of the photos; the chosen asset uids, none when cancelled.
    std::function<QCoro::Task<std::optional<QList<QString>>>(const QWidget* context,
                                                              QList<ServicePhotoChoiceGroup> groups,
                                                              ServicePhotoChoiceTexts texts)>
        chooseServicePhotos;
};

// Opens the return-to-supplier order in its dialog through the registered opener.
QCoro::Task<void> onOpenRMAOrderDialog(QWidget* context, QString rmaOrderUid);

} // namespace tallyra
