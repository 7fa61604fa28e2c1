/*
 * Fades a widget through a graphics effect and reads the opacity back.
 */
#include "features/orders/order_list/faded_if.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace tallyra {

QWidget* fadedIf(QWidget* view, bool faded)
{
    if (!faded || !view)
        return view;
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(kFadedOpacity);
    // The view takes ownership of the effect, and one set earlier is deleted.
    view->setGraphicsEffect(effect);
    return view;
}

double fadedOpacityOf(const QWidget* view)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(view ? view->graphicsEffect() : nullptr);
    return effect ? effect->opacity() : 1.0;
}

} // namespace tallyra
