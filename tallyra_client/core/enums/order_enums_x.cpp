#include "core/enums/order_enums_x.h"

#include "core/extensions/string_extensions.h"

namespace tallyra {

QString labelOr(OrderReceiptTaskTypeENUM member, const QString& fallback)
{
    if (member == OrderReceiptTaskTypeENUM::unknown && !fallback.isEmpty()) {
        QString text = fallback;
        return StringX::capitalize(text.replace(u'_', u' '));
    }
    return label(member);
}

ItemPriceOriginENUM ItemPriceOriginENUMX::fromValue(const std::optional<QString>& text)
{
    if (!text)
        return ItemPriceOriginENUM::unknown;
    for (ItemPriceOriginENUM member : values()) {
        if (value(member) == *text)
            return member;
    }
    return ItemPriceOriginENUM::unknown;
}

} // namespace tallyra
