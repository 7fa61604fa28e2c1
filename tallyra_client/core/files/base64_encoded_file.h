#pragma once

#include <QString>

namespace tallyra {

// A whole file as the backend carries it.
struct Base64EncodedFile {
    QString content; // the bytes in Base64
    QString contentType;
    QString filename;

    bool operator==(const Base64EncodedFile&) const = default;
};

} // namespace tallyra
