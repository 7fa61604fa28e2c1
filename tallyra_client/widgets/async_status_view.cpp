/*
 * Builds the waiting view as a parentless box, which the caller must own, with a zero-margin grid
 * cell holding the centred spinner.
 */
#include "widgets/async_status_view.h"

#include <QGridLayout>

#include "widgets/working_indicator.h"

namespace tallyra {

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
