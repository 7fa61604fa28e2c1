#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/product_enums.h"

namespace tallyra::api {
struct ProductBarcodePrintSchema;
}

namespace tallyra {

// A request to print barcode labels of one product.
struct ProductBarcodePrint {
    QString storeUid;
    ProductBarcodeTypeENUM type = ProductBarcodeTypeENUM::barcode;
    // The label format ("template" on the wire).
    LabelENUM template_ = LabelENUM::swaggerGeneratedUnknown;
    // Never set.
    std::optional<QString> peripheralUid;
    QString printerUid;
    // The number of labels.
    qint64 copies = 0;
    // Never set.
    std::optional<QList<QString>> serialnumbers;

    // The label format goes as its wire text, an unknown one as the empty text; the unset fields
    // stay out of the request body.
    api::ProductBarcodePrintSchema toTallyraCore() const;

    bool operator==(const ProductBarcodePrint&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductBarcodePrint& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
