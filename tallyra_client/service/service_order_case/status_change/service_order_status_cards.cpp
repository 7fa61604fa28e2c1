/*
 * Builds a vertical list of status cards in which each card shows a coloured dot, the status name
 * and an optional detail widget inside a radio tile. The caller creates the cards with their
 * selected flag and callback, then hands them to the list widget, which lays them out in a scroll
 * area. A click is reported through the callback given to the tile, and no code here unmarks the
 * other cards.
 */
#include "service/service_order_case/status_change/service_order_status_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "widgets/choice_controls.h"

namespace tallyra {

// The fallback colour is looked up here once and stored, so fill() returns a real colour even when
// the status has none.
ServiceOrderStatusDotWidget::ServiceOrderStatusDotWidget(std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_fill(color.value_or(ThemeManager::instance().palette().textHint))
{
    setFixedSize(10, 10);
}

void ServiceOrderStatusDotWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Each channel is scaled to 60%, so a red of 200 gives a border red of about 120. Alpha is not
    // passed on, which leaves the border opaque.
    const QColor border = QColor::fromRgbF(m_fill.redF() * 0.6, m_fill.greenF() * 0.6, m_fill.blueF() * 0.6);
    p.setPen(QPen(border, 1));
    p.setBrush(m_fill);
    // A pen 1 wide reaches half a pixel to both sides of its path. The half-pixel inset makes the
    // ring span 0 to 10 exactly, so the widget's edge does not clip it.
    p.drawEllipse(QRectF(0.5, 0.5, 9, 9));
}

ServiceOrderStatusCardWidget::ServiceOrderStatusCardWidget(ServiceStatus status, bool selected,
                                                           std::function<void()> onSelected, QWidget* detail,
                                                           bool autofocus, QWidget* parent)
    : QWidget(parent), m_status(std::move(status))
{
    auto* title = new QWidget;
    auto* column = new QVBoxLayout(title);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* dot = new ServiceOrderStatusDotWidget(m_status.displayColor());
    dot->setObjectName(QStringLiteral("ServiceOrderStatusCardDot-") + m_status.serviceStatusUid);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* name = new QLabel(m_status.name);
    // Status names are data, so markup characters in a name are shown literally.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setObjectName(QStringLiteral("ServiceOrderStatusCardName"));
    ControlStyles::textStyle(name, ThemeManager::instance().theme().textTheme.titleMedium);
    row->addWidget(name, 1);
    column->addLayout(row);
    if (detail)
        column->addWidget(detail);
    m_tile = new GlobalRadioListTileBase(title, selected, autofocus, false, std::move(onSelected));
    m_tile->setObjectName(QStringLiteral("ServiceOrderStatusCard"));
    m_tile->setProperty("tallyraKey", m_status.serviceStatusUid);
    m_tile->setAccessibleName(m_status.name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_tile);
}

ServiceOrderStatusCardsWidget::ServiceOrderStatusCardsWidget(const QString& label,
                                                             QList<ServiceOrderStatusCardWidget*> cards,
                                                             QWidget* parent)
    : QWidget(parent), m_cards(std::move(cards))
{
    setAccessibleName(label);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(8);
    for (ServiceOrderStatusCardWidget* card : std::as_const(m_cards))
        column->addWidget(card);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    list->adjustSize();
    // A short list is shown whole and a long one scrolls: content 200 high gives a minimum of 200,
    // content 700 high gives 360.
    scroll->setMinimumHeight(std::min(360, list->sizeHint().height()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

} // namespace tallyra
