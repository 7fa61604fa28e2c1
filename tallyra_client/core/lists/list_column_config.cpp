#include "core/lists/list_column_config.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include "core/money/price.h"
#include "core/theme/app_theme.h"

namespace tallyra {

QString largestShownAmount() { return QLatin1Char('-') + Price::fromInt(999'999'999'999'999).displayable(); }

int amountColumnWidth()
{
    // The largest of the body texts lists draw amounts in, at their boldest; a pixel of rounding.
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    int widest = 0;
    for (const TextStyle& style : {text.bodyLarge, text.bodyMedium})
        widest = std::max(widest, QFontMetrics(style.withWeight(700).toFont()).horizontalAdvance(largestShownAmount()));
    return widest + 2;
}

std::optional<int> ListColumnConfig::fixedWidth() const
{
    if (!width)
        return std::nullopt;
    return kind == Kind::amount ? std::max(*width, amountColumnWidth()) : *width;
}

Qt::Alignment ListColumnConfig::qtAlignment() const
{
    switch (alignment) {
    case Alignment::center:
        return Qt::AlignCenter;
    case Alignment::centerRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::centerLeft:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* ListColumnConfig::toBodyColumnWidget(QWidget* child) const
{
    return new GlobalListItemBodyColumnWidget(*this, child);
}

GlobalListItemBodyColumnWidget::GlobalListItemBodyColumnWidget(ListColumnConfig column, QWidget* child, QWidget* parent)
    : QWidget(parent), m_column(column)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        const Qt::Alignment alignment = column.qtAlignment();
        // A wrapped label placed by the layout would wrap at its own preferred width: it takes the
        // column's width and aligns its lines itself.
        auto* label = qobject_cast<QLabel*>(child);
        if (label && label->wordWrap()) {
            label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask)
                                | (alignment & Qt::AlignHorizontal_Mask));
            layout->addWidget(child, 0, alignment & Qt::AlignVertical_Mask);
        } else {
            layout->addWidget(child, 0, alignment);
        }
    }
    if (const std::optional<int> fixed = column.fixedWidth()) {
        setFixedWidth(*fixed);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else if (column.flex) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
}

void layoutColumnRow(QWidget* row, const QList<std::pair<ListColumnConfig, QWidget*>>& cells)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bool anyFlex = false;
    for (const auto& [column, child] : cells) {
        const int stretch = column.width ? 0 : column.flex.value_or(0);
        anyFlex = anyFlex || stretch > 0;
        layout->addWidget(column.toBodyColumnWidget(child), stretch);
    }
    if (!anyFlex)
        layout->addStretch(1);
}

} // namespace tallyra
