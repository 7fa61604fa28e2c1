#include "features/orders/sections/order_deviations_section.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/enums/order_enums.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "data/models/order/order.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

constexpr char32_t kDeviationWarningGlyph = 0xF083;

// One line of text, cut with an ellipsis at the width it is given.
class DeviationElidedLabel : public QLabel {
public:
    explicit DeviationElidedLabel(QString text) : m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setText(m_full);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
};

QWidget* deviationChipContent(const QString& text, bool showIcon)
{
    const QColor color = orderGuestChipText();
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (showIcon) {
        auto* icon = new SymbolIconView(kDeviationWarningGlyph, 16, color);
        icon->setRounded(true);
        row->addWidget(icon);
    }
    auto* label = new DeviationElidedLabel(text);
    followTextStyle(label, [color](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(color); });
    row->addWidget(label, 1);
    return box;
}

} // namespace

GlobalOrderDeviationChipWidget::GlobalOrderDeviationChipWidget(std::optional<QString> label, bool showIcon,
                                                               QWidget* parent)
    : GlobalOrderDeviationChipWidget(nullptr, label.value_or(AppLocalizations::current().orderDeviationLabel()),
                                     showIcon, parent)
{}

GlobalOrderDeviationChipWidget::GlobalOrderDeviationChipWidget(QWidget*, QString text, bool showIcon, QWidget* parent)
    : GlobalChipWidget({.dense = true, .backgroundColor = orderGuestChipFill(), .textColor = orderGuestChipText()},
                       deviationChipContent(text, showIcon), parent),
      m_text(std::move(text)), m_icon(showIcon)
{
    setObjectName(QStringLiteral("orderDeviationChip"));
}

QList<OrderItem> GlobalOrderDeviationsSectionWidget::itemsOf(const Order& order, const OrderDeviation& deviation)
{
    QList<OrderItem> out;
    for (const QString& uid : deviation.orderItemUids) {
        for (const OrderItem& item : order.items) {
            if (item.orderItemUid == uid) {
                out.append(item);
                break;
            }
        }
    }
    return out;
}

QString GlobalOrderDeviationsSectionWidget::itemText(const OrderItem& item)
{
    QStringList parts{displayableQuantity(item.quantityOrdered) + QLatin1Char(' ')
                          + AppLocalizations::current().piecesAbbr(),
                      item.name};
    if (!item.sku.isEmpty())
        parts.append(item.sku);
    return parts.join(QStringLiteral(" · "));
}

GlobalOrderDeviationsSectionWidget::GlobalOrderDeviationsSectionWidget(const Order& order, bool framed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderDeviationsSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (order.deviations.isEmpty()) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }
    m_empty = false;
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);
    const int last = int(order.deviations.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const OrderDeviation& deviation = order.deviations.at(i);
        auto* chipCell = new QWidget;
        auto* chipBox = new QVBoxLayout(chipCell);
        chipBox->setContentsMargins(0, 0, 12, i == last ? 0 : 8);
        auto* chip = new GlobalOrderDeviationChipWidget(label(deviation.type), false);
        m_chips.append(chip);
        chipBox->addWidget(chip, 0, Qt::AlignLeft | Qt::AlignTop);
        chipBox->addStretch(1);
        grid->addWidget(chipCell, i, 0, Qt::AlignTop);

        auto* textCell = new QWidget;
        auto* texts = new QVBoxLayout(textCell);
        texts->setContentsMargins(0, 0, 0, i == last ? 0 : 8);
        texts->setSpacing(0);
        QStringList shown;
        if (!deviation.description.isEmpty()) {
            QLabel* description = styledLabel(
                deviation.description, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; }, true);
            description->setObjectName(QStringLiteral("orderDeviationDescription"));
            texts->addWidget(description);
            shown.append(deviation.description);
        }
        for (const OrderItem& item : itemsOf(order, deviation)) {
            const QString text = itemText(item);
            QLabel* line = styledLabel(
                text, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textDisabled); },
                true);
            line->setObjectName(QStringLiteral("orderDeviationItem"));
            texts->addWidget(line);
            shown.append(text);
        }
        texts->addStretch(1);
        m_rowTexts.append(shown);
        grid->addWidget(textCell, i, 1, Qt::AlignTop);
    }
    outer->addWidget(
        new GlobalSectionWidget(AppLocalizations::current().orderDeviationLabel(), table, nullptr, framed));
}

GlobalOrderDeviationsFramedSectionWidget::GlobalOrderDeviationsFramedSectionWidget(const Order& order, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderDeviationsFramed"));
    m_section = new GlobalOrderDeviationsSectionWidget(order, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_section->isEmptySection()) {
        outer->addWidget(m_section);
        setVisible(false);
        return;
    }
    auto* scroll = new GlobalSingleChildScrollViewWidget(m_section, Qt::Vertical, true);
    m_scroll = scroll;
    outer->addWidget(scroll);
    applyLimit();
}

int GlobalOrderDeviationsFramedSectionWidget::heightLimit() const
{
    const QWidget* top = window();
    return top == this ? QWIDGETSIZE_MAX : top->height() / 4;
}

QSize GlobalOrderDeviationsFramedSectionWidget::sizeHint() const
{
    const QSize natural = m_section->sizeHint();
    const int forWidth = width() > 0 ? m_section->heightForWidth(width()) : -1;
    return {natural.width(), std::min(forWidth > 0 ? forWidth : natural.height(), heightLimit())};
}

QSize GlobalOrderDeviationsFramedSectionWidget::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool GlobalOrderDeviationsFramedSectionWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        applyLimit();
    return QWidget::event(event);
}

bool GlobalOrderDeviationsFramedSectionWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        applyLimit();
    return QWidget::eventFilter(watched, event);
}

void GlobalOrderDeviationsFramedSectionWidget::applyLimit()
{
    if (!m_scroll)
        return;
    QWidget* top = window();
    if (top != this && top != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = top;
        top->installEventFilter(this);
    }
    setMaximumHeight(heightLimit());
    updateGeometry();
}

GlobalOrderHandlingsSectionWidget::GlobalOrderHandlingsSectionWidget(const QList<OrderHandling>& handlings,
                                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderHandlingsSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (handlings.isEmpty()) {
        setVisible(false);
        return;
    }
    m_empty = false;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const OrderHandling& handling : handlings) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* name = new DeviationElidedLabel(handling.name);
        name->setObjectName(QStringLiteral("orderHandlingName"));
        followTextStyle(name, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
        row->addWidget(name, 1);
        row->addWidget(new GlobalTouchOrderHandlingStateChipWidget(handling.state, false));
        column->addLayout(row);
    }
    outer->addWidget(new GlobalSectionWidget(AppLocalizations::current().orderHandling(), content));
}

} // namespace tallyra
