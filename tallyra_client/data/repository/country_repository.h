#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct CountryListResponse;

// The countries the backend knows.
class CountryRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<CountryListResponse> listCountries() const;
};

} // namespace tallyra
