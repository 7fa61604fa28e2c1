#pragma once

#include <QString>
#include <optional>

namespace tallyra {

struct SmsMetrics {
    // The whole text fits the GSM 7-bit default alphabet with its extension table.
    bool isGsm7 = true;
    // Unicode code points (a surrogate pair counts once).
    int characters = 0;
    int segments = 1;

    bool operator==(const SmsMetrics&) const = default;
};

class SmsUtils {
public:
    static SmsMetrics calculateSmsMetrics(const QString& text);

private:
    // Septets of the text in GSM 7-bit, or none when a character needs Unicode.
    static std::optional<int> countGsm7SeptetsOrNull(const QString& text);
};

} // namespace tallyra
