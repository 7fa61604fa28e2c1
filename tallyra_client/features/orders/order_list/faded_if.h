#pragma once

class QWidget;

namespace tallyra {

// The opacity of a faded view.
inline constexpr double kFadedOpacity = 0.42;

// The view drawn at opacity 0.42 when faded is set; the view unchanged otherwise.
QWidget* fadedIf(QWidget* view, bool faded);
// The opacity the view is drawn at by fadedIf: 0.42 or 1.
double fadedOpacityOf(const QWidget* view);

} // namespace tallyra
