/*
 * Declares the value that holds a link answer once read from the wire, comparable and usable as a
 * key in Qt hash containers.
 */
#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct DeviceLinkResponseSchema;
}

namespace tallyra {

// The tokens of a newly linked device.
struct DeviceLinkResponse {
    // Stays 0, with both tokens empty, until an answer is read.
    qint64 expires = 0;
    QString token;
    QString refreshToken;

    static DeviceLinkResponse fromTallyraCore(const api::DeviceLinkResponseSchema& wire);

    bool operator==(const DeviceLinkResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const DeviceLinkResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
