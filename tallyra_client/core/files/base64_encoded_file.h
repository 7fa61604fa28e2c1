#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct Base64EncodedFileContentSchema;
}

namespace tallyra {

// A whole file as the backend carries it.
struct Base64EncodedFile {
    QString content; // the bytes in Base64
    QString contentType;
    QString filename;

    static Base64EncodedFile fromTallyraCore(const api::Base64EncodedFileContentSchema& wire);
    api::Base64EncodedFileContentSchema toTallyraCore() const;

    // The size of the decoded file, from the length of the text and its padding.
    qint64 sizeInBytes() const;

    bool operator==(const Base64EncodedFile&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Base64EncodedFile& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
