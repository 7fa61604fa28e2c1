#include "data/models/product/product_property.h"

#include <tuple>

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductPropertyResponseSchema.h"

namespace tallyra {

ProductProperty ProductProperty::fromTallyraCore(const api::ProductPropertyResponseSchema& wire)
{
    ProductProperty model;
    TALLYRA_FIELDS_FROM_WIRE(propertyName, propertyUid, propertyType, propertyOptionName, productPropertyUid,
                             propertyOptionUid, required);
    model.propertyText = wire.propertyText.value_or(QString());
    return model;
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
