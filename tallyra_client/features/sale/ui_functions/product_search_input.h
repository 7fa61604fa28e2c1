#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// A typed search text with its quantity prefix: "3*cable" searches "cable" for three pieces.
struct ProductSearchInput {
    QString query;
    std::optional<qint64> quantity;

    // A count below 1, one too large to read, or no text after the asterisk: the whole text is the
    // query and there is no quantity.
    static ProductSearchInput parse(const QString& text);

    bool operator==(const ProductSearchInput&) const = default;
};

} // namespace tallyra
