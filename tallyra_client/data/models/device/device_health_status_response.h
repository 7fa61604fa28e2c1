/*
 * Declares the client's value for the backend's health answer, which can be compared and used as a
 * key in Qt hash containers.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/tenant_enums.h"

namespace tallyra::api {
struct HealthStatusResponse;
}

namespace tallyra {

// The backend's answer about its own health and build.
struct DeviceHealthStatusResponse {
    // Both enums start as unknown, so a default-built answer never claims a status or an
    // environment.
    HealthStatusENUM status = HealthStatusENUM::unknown;
    QString message;
    EnvironmentENUM environment = EnvironmentENUM::unknown;
    QString version;
    QString buildNumber;
    QString buildDate;

    static DeviceHealthStatusResponse fromTallyraCore(const api::HealthStatusResponse& wire);

    bool operator==(const DeviceHealthStatusResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const DeviceHealthStatusResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
