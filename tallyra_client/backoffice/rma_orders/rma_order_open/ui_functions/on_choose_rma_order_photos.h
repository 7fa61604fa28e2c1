#pragma once

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/rma_order.h"
#include "data/repository/service_repository.h"

class QWidget;

namespace tallyra {

// Lets the user choose photos of the cases the order's lines come from. The chosen asset uids; an
// empty list when there is nothing to choose from; none when cancelled, when reading the cases
// failed (an error banner says why) or when the view went away.
QCoro::Task<std::optional<QList<QString>>> onChooseRMAOrderPhotos(QWidget* context, RMAOrder order, char32_t icon,
                                                                  QString actionLabel, ServiceRepository services);

} // namespace tallyra
