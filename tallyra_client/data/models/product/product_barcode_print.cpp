#include "data/models/product/product_barcode_print.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/LabelENUM.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"

namespace tallyra {

api::ProductBarcodePrintSchema ProductBarcodePrint::toTallyraCore() const
{
    api::ProductBarcodePrintSchema s;
    s.storeUid = storeUid;
    s.type = toTallyraCoreEnum(type);
    s.template_ = api::value(toTallyraCoreEnum(template_)).value_or(QString());
    s.printerUid = printerUid;
    s.copies = copies;
    return s;
}

std::size_t ProductBarcodePrint::hash() const
{
    return model_hash::fields("ProductBarcodePrint", storeUid, type, template_, peripheralUid, printerUid, copies,
                              serialnumbers);
}

} // namespace tallyra
