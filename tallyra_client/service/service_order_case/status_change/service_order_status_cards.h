#pragma once

// Statuses listed as cards to pick one of: a dot of the status colour, the name, a radio mark.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/service/service_configuration.h"

namespace tallyra {

class GlobalRadioListTileBase;

// A 10 by 10 circle of the colour (the theme's neutral colour without one), its border 40% darker.
class ServiceOrderStatusDotWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderStatusDotWidget(std::optional<QColor> color, QWidget* parent = nullptr);
    QColor fill() const { return m_fill; }
    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

class ServiceOrderStatusCardWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderStatusCardWidget(ServiceStatus status, bool selected, std::function<void()> onSelected,
                                 QWidget* detail = nullptr, bool autofocus = false, QWidget* parent = nullptr);
    const ServiceStatus& status() const { return m_status; }
    GlobalRadioListTileBase* tile() const { return m_tile; }

private:
    ServiceStatus m_status;
    GlobalRadioListTileBase* m_tile = nullptr;
};

// The cards 8 apart in a scroll view, named for assistive technology.
class ServiceOrderStatusCardsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderStatusCardsWidget(const QString& label, QList<ServiceOrderStatusCardWidget*> cards,
                                  QWidget* parent = nullptr);
    const QList<ServiceOrderStatusCardWidget*>& cards() const { return m_cards; }

private:
    QList<ServiceOrderStatusCardWidget*> m_cards;
};

} // namespace tallyra
