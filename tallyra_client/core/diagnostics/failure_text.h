#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// The user's text of a failed operation's error: the error itself, or somethingWentWrong when
// there is none or it is blank.
QString failureText(const std::optional<QString>& error);

} // namespace tallyra
