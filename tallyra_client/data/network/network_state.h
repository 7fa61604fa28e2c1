#pragma once

#include <QString>
#include <functional>

namespace tallyra {

// The kind of network interface the system reports; none: no interface is connected.
enum class ConnectivityResult { none, ethernet, wifi, mobile, vpn, bluetooth, other };
QString connectivityResultName(ConnectivityResult kind);

// Whether the backend can be reached, and over which kind of interface.
struct NetworkState {
    bool hasInternetConnection = false;
    ConnectivityResult connectivityResult = ConnectivityResult::none;

    // "NetworkState(hasInternetConnection: true, connectivityResult: ethernet)"
    QString toString() const;

    template <class R>
    R map(const std::function<R(ConnectivityResult)>& connected,
          const std::function<R(ConnectivityResult)>& disconnected) const
    {
        return hasInternetConnection ? connected(connectivityResult) : disconnected(connectivityResult);
    }
    void when(const std::function<void(ConnectivityResult)>& connected) const
    {
        if (hasInternetConnection)
            connected(connectivityResult);
    }

    bool operator==(const NetworkState&) const = default;
};

} // namespace tallyra
