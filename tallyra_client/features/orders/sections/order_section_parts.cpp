#include "features/orders/sections/order_section_parts.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/diagnostics/failure_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/copy_views.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
StateTone stateToneOf(OrderSectionChipTone tone)
{
    switch (tone) {
    case OrderSectionChipTone::green:
        return StateTone::green;
    case OrderSectionChipTone::amber:
        return StateTone::amber;
    case OrderSectionChipTone::red:
        return StateTone::red;
    case OrderSectionChipTone::blue:
        return StateTone::blue;
    case OrderSectionChipTone::neutral:
        break;
    }
    return StateTone::neutral;
}
} // namespace

QColor orderSectionChipBackground(OrderSectionChipTone tone)
{
    return stateChipColors(stateToneOf(tone), ThemeManager::instance().palette()).fill;
}

QColor orderSectionChipText(OrderSectionChipTone tone)
{
    return stateChipColors(stateToneOf(tone), ThemeManager::instance().palette()).text;
}

GlobalChipWidget* orderSectionChip(OrderSectionChipTone tone, const QString& text)
{
    const QColor color = orderSectionChipText(tone);
    QLabel* label =
        styledLabel(text, [color](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(color); });
    return new GlobalChipWidget(
        {.dense = true, .backgroundColor = orderSectionChipBackground(tone), .textColor = color}, label);
}

OrderSectionRow::OrderSectionRow(const QString& label, QWidget* value, QWidget* parent)
    : QWidget(parent), m_value(value)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label = styledLabel(
        label, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true);
    m_label->setObjectName(QStringLiteral("orderSectionRowLabel"));
    row->addWidget(m_label, 1, Qt::AlignTop);
    // The value at its own width at most: a chip stays a chip.
    auto* cell = new QWidget;
    auto* cellRow = new QHBoxLayout(cell);
    cellRow->setContentsMargins(0, 0, 0, 0);
    cellRow->setSpacing(0);
    cellRow->addWidget(value, 0, Qt::AlignTop);
    cellRow->addStretch(1);
    row->addWidget(cell, 3);
    row->setStretch(0, 1);
    row->setStretch(1, 3);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The value's text (the value itself, or the first text of a chip) reads with the label.
    QWidget* text = qobject_cast<QLabel*>(value) || qobject_cast<RichTextView*>(value) ? value : nullptr;
    if (!text)
        text = value->findChild<QLabel*>();
    if (!text)
        text = value->findChild<RichTextView*>();
    if (text)
        setAccessibleValueOf(text, m_label);
}

QLabel* orderSectionValueText(const QString& text, std::optional<QColor> color, int weight)
{
    QLabel* label = styledLabel(
        text,
        [color, weight](const TextTheme& t, const ColorTheme&) {
            TextStyle s = t.bodyMedium.withWeight(weight);
            return color ? s.withColor(*color) : s;
        },
        true);
    // An empty value has nothing to select and is no stop for the focus.
    label->setTextInteractionFlags(text.isEmpty() ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
    return label;
}

OrderCopyableText::OrderCopyableText(QString text, std::optional<QString> copyText,
                                     std::optional<QString> copiedFeedbackText, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_copyText(std::move(copyText)),
      m_feedback(std::move(copiedFeedbackText))
{
    RichTextBuilder b;
    b.selectable = true;
    b.widthBasis = TextWidthBasis::longestLine;
    SimpleTextSpanItem part = SimpleRichTextX::normal(m_text);
    part.tapHandler = [this] { copy(); };
    b.parts = {part};
    m_view = b.build();
    m_view->setObjectName(QStringLiteral("copyableText"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(GlobalTooltip::pressToCopy(m_view));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QString OrderCopyableText::feedbackText() const { return m_feedback.value_or(AppLocalizations::current().copied()); }

void OrderCopyableText::copy() const
{
    GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(copyText(), m_feedback);
}

QWidget* orderSectionWorking()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* working = new GlobalWorkingIndicatorWidget(50);
    working->setObjectName(QStringLiteral("orderSectionWorking"));
    row->addWidget(working, 0, Qt::AlignCenter);
    return box;
}

QLabel* orderSectionError(const std::optional<QString>& error)
{
    const QString text = failureText(error);
    QLabel* label = styledLabel(
        text, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true);
    label->setObjectName(QStringLiteral("orderSectionError"));
    return label;
}

} // namespace tallyra
