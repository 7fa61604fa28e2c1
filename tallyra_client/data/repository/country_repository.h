#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct CountryListResponse;

// The countries the backend knows.
class CountryRepository {
public:
    explicit CountryRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<CountryListResponse> listCountries() const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
