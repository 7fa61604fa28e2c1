#pragma once

// A job type's unfold button and its unfolded detail: the checklist items and the suggested
// products with their store products.

#include <QList>
#include <QWidget>
#include <functional>

#include "core/state/async_data.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_configuration.h"

class QToolButton;

namespace tallyra {

class GlobalDropdownIcon;

// The arrow that unfolds a job type: Enter and Space on it toggle, a click too.
class ServiceOrderIntakeJobTypeUnfoldWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeJobTypeUnfoldWidget(bool unfolded, std::function<void()> onToggled, QWidget* parent = nullptr);

    bool isUnfolded() const { return m_unfolded; }
    void setUnfolded(bool unfolded);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void toggle();
    bool m_unfolded;
    std::function<void()> m_onToggled;
    GlobalDropdownIcon* m_icon = nullptr;
};

// The checklist of a job type and its suggested products, beside a line on the left.
class ServiceOrderIntakeJobTypeDetailWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeJobTypeDetailWidget(ServiceJobType jobType, AsyncData<QList<StoreProduct>> products,
                                          QWidget* parent = nullptr);

    // "Checklist" with " · " and the count when there are items.
    static QString sectionLabel(const QString& title, int count);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyra
