/*
 * Makes a label without a parent, which the caller must place or delete; markup in the text is
 * shown literally.
 */
#include "service/widgets/service_wrapped_label.h"

#include <QLabel>

#include "core/theme/control_styles.h"
#include "core/theme/text_theme.h"

namespace tallyra {

QLabel* serviceWrappedLabel(const QString& text, const TextStyle& style)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::textStyle(label, style);
    return label;
}

} // namespace tallyra
