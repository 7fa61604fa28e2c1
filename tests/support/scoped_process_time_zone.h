#pragma once

// Sets the process's time zone (the TZ variable) for one scope and puts the old one back: the
// system-zone conversions of the wire dates (toLocal, toUtc) then read that zone.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tallyra::test {

class ScopedProcessTimeZone {
public:
    // A POSIX TZ text: "UTC-2" is two hours east of UTC.
    explicit ScopedProcessTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = std::string(old);
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedProcessTimeZone()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedProcessTimeZone(const ScopedProcessTimeZone&) = delete;
    ScopedProcessTimeZone& operator=(const ScopedProcessTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace tallyra::test
