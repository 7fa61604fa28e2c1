#include "core/async_status_x.h"

#include <QGridLayout>

#include "widgets/working_indicator.h"

namespace tallyra {

QString toString(AsyncStatus status)
{
    switch (status) {
    case AsyncStatus::idle: return QStringLiteral("AsyncStatus.idle");
    case AsyncStatus::inProgress: return QStringLiteral("AsyncStatus.inProgress");
    case AsyncStatus::error: return QStringLiteral("AsyncStatus.error");
    case AsyncStatus::complete: return QStringLiteral("AsyncStatus.complete");
    }
    return QStringLiteral("AsyncStatus.idle");
}

QWidget* AsyncStatusX::loadingIndicator()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("asyncStatusLoading"));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlobalWorkingIndicatorWidget(50), 0, 0, Qt::AlignCenter);
    return box;
}

} // namespace tallyra
