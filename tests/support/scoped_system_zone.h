#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tallyra::test {

// Sets the process's time zone (TZ), which local date-times are read in, for the lifetime of the
// object and puts the old one back.
class ScopedSystemZone {
public:
    explicit ScopedSystemZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = std::string(old);
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedSystemZone()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedSystemZone(const ScopedSystemZone&) = delete;
    ScopedSystemZone& operator=(const ScopedSystemZone&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace tallyra::test
