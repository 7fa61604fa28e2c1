#pragma once

namespace tallyra {

// The touch-mode size factor: 1.3 while the registration is in touch mode, else 1.0.
// Qt cannot rescale at run time, so every view that sizes rows reads AppSizes.
class AppSizesScaler {
public:
    static AppSizesScaler& instance();
    double factor() const { return m_factor; }
    void setFactor(double factor) { m_factor = factor; }
    void setTouchMode(bool touch) { m_factor = touch ? 1.3 : 1.0; }

private:
    double m_factor = 1.0;
};

struct AppSizes {
    static double tableItemHeight() { return 48 * AppSizesScaler::instance().factor(); }
    static double tableLeadingSmall() { return 56 * AppSizesScaler::instance().factor(); }
    static double tableLeading() { return 70 * AppSizesScaler::instance().factor(); }
};

} // namespace tallyra
