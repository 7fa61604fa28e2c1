#pragma once

#include <QLayout>
#include <QString>

#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"

namespace tallyra {

// Adds a quote write's refusal to the lines of a quote dialog's refusal box: the backend's own
// message when it gave one, then the refusal's text, each a warning line named as given.
inline void addServiceOrderQuoteRefusalLines(QLayout* lines, const ServiceOrderQuoteRefusal& refusal,
                                             const QString& backendName, const QString& refusalName)
{
    if (refusal.backendMessage) {
        auto* line =
            new ServiceOrderIntakeCautionLineWidget(*refusal.backendMessage, destructiveRed(), ViewGlyph::warning);
        line->setObjectName(backendName);
        lines->addWidget(line);
    }
    auto* line = new ServiceOrderIntakeCautionLineWidget(refusal.message, destructiveRed(), ViewGlyph::warning);
    line->setObjectName(refusalName);
    lines->addWidget(line);
}

} // namespace tallyra
