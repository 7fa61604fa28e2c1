#pragma once

#include <QDateTime>

#include "core/time/clock.h"

namespace tallyra {

// A value with its creation time; stale after ten minutes.
template <class T>
struct CachedData {
    static constexpr qint64 lifetimeMs = 600'000;

    T value;
    QDateTime createdAt;

    explicit CachedData(T v) : value(std::move(v)), createdAt(appClock().now()) {}

    bool isExpired() const { return createdAt.msecsTo(appClock().now()) > lifetimeMs; }
};

} // namespace tallyra
