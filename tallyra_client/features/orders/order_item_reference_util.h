#pragma once

#include <QString>
#include <optional>

namespace tallyra {

enum class OrderItemReferenceTypeEnum { none, phone, email, notEmpty, numbersOnly, lettersOnly, alphanumeric, custom };

// "OrderItemReferenceTypeEnum." and the member name.
QString toString(OrderItemReferenceTypeEnum type);

struct ParsedOrderItemReference {
    OrderItemReferenceTypeEnum type = OrderItemReferenceTypeEnum::none;
    std::optional<int> minLength;
    std::optional<int> maxLength;
    std::optional<QString> pattern;

    bool operator==(const ParsedOrderItemReference&) const = default;
};

// The reference format a product demands for its order line, and the check of a typed reference.
class OrderItemReferenceUtil {
public:
    static ParsedOrderItemReference parseReference(const QString& format);
    static bool validateReference(const QString& text, const ParsedOrderItemReference& reference);
};

} // namespace tallyra
