#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "data/repository/repository_frame.h"

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

// What a repository over the signed-in user's API shares: the API it calls and the forwarding of
// an operation that is one API call inside the failure conversion.
class CoreApiRepository {
public:
    explicit CoreApiRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

protected:
    // The API call call(args...), its answer a Result (a void Result drops it). The arguments are
    // copied into the task's frame and live as long as the call.
    template <class Result, class Call, class... Args>
    QCoro::Task<Result> callApi(Call call, Args... args) const
    {
        return guardedConverted<Result>(
            [coreApi = m_api, call, ... args = std::move(args)] { return std::invoke(call, *coreApi, args...); });
    }

    // callApi for a call that sends request: its body, made inside the guard, is the last argument.
    template <class Result, class Call, class Request, class... Args>
    QCoro::Task<Result> sendApi(Call call, Request request, Args... args) const
    {
        return guardedConvertedBody<Result>(std::move(request),
                                            [coreApi = m_api, call, ... args = std::move(args)](const auto& body) {
                                                return std::invoke(call, *coreApi, args..., body);
                                            });
    }

    // callApi and sendApi for a write of the registry of writes, named by its operation id (a
    // literal): a failure whose outcome is unknown is told as a lost answer.
    template <class Result, class Call, class... Args>
    QCoro::Task<Result> writeApi(const char* operationId, Call call, Args... args) const
    {
        return asWrite<Result>(operationId, callApi<Result>(call, std::move(args)...));
    }
    template <class Result, class Call, class Request, class... Args>
    QCoro::Task<Result> sendWrite(const char* operationId, Call call, Request request, Args... args) const
    {
        return asWrite<Result>(operationId, sendApi<Result>(call, std::move(request), std::move(args)...));
    }

    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
