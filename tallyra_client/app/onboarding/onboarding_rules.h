#pragma once

#include <QString>
#include <optional>

#include "core/input_formatters/text_edit_value.h"

namespace tallyra {

// The device code field takes at most 8 letters A to Z and digits, in upper case; any other edit
// is refused and the field keeps its text.
class DeviceCodeInputFormatter final : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
};

inline constexpr int kDeviceCodeLength = 8;

// "The field is required." for a blank code, "Device code must be 8 characters" for a shorter one.
std::optional<QString> validateDeviceCode(const QString& text);
// "The field is required." for a blank text.
std::optional<QString> validateRequiredField(const QString& text);

// The backend address of a server's short name ("stage", "local", "brannexfi", "brannexno",
// "brannexdk", "brannexse"; any letter case); none for any other text.
std::optional<QString> serverAddressForShortName(const QString& text);
// The other server's address: required, absolute with a scheme, a host and no fragment; https
// anywhere, http only on this machine (localhost, 127.0.0.1, ::1). "Invalid web address." else.
std::optional<QString> validateServerAddress(const QString& text);

} // namespace tallyra
