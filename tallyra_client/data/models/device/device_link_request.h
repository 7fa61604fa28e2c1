#pragma once

#include <QString>
#include <cstddef>

#include "tallyra_api/api_config.h"

namespace tallyra::api {
struct DeviceLinkRequestSchema;
}

namespace tallyra {

// Linking this PC to a tenant; the device code itself travels apart from it.
struct DeviceLinkRequest {
    // The client's fixed application identifier.
    QString appId = api::ApiConfig::applicationId();
    // The credentials of the user who links the device, as typed.
    QString userCode;
    QString password;
    // A description of this PC.
    QString systemInformation;

    api::DeviceLinkRequestSchema toTallyraCore() const;

    bool operator==(const DeviceLinkRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const DeviceLinkRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
