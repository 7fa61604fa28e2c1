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

} // namespace tallyra
