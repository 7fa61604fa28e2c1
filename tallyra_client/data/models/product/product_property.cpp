#include "data/models/product/product_property.h"

#include <tuple>

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductPropertyResponseSchema.h"

namespace tallyra {

ProductProperty ProductProperty::fromTallyraCore(const api::ProductPropertyResponseSchema& wire)
{
    ProductProperty p;
    p.propertyName = wire.propertyName;
    p.propertyUid = wire.propertyUid;
    p.propertyType = toClientEnum(wire.propertyType);
    p.propertyText = wire.propertyText.value_or(QString());
    p.propertyOptionName = wire.propertyOptionName;
    p.productPropertyUid = wire.productPropertyUid;
    p.propertyOptionUid = wire.propertyOptionUid;
    p.required = wire.required;
    return p;
}

bool ProductProperty::operator==(const ProductProperty& other) const
{
    const auto props = [](const ProductProperty& p) {
        return std::tie(p.productPropertyUid, p.propertyOptionName, p.propertyType, p.propertyText, p.propertyOptionUid,
                        p.required);
    };
    return props(*this) == props(other);
}

std::size_t ProductProperty::hash() const
{
    return model_hash::fields("ProductProperty", productPropertyUid, propertyOptionName, propertyType, propertyText,
                              propertyOptionUid, required);
}

} // namespace tallyra
