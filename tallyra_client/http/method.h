#pragma once

#include <QString>

namespace tallyra {

// HTTP methods of the client; the text form is the member's name.
enum class Method { HEAD, GET, POST, PUT, PATCH, DELETE };

QString methodName(Method method);
// Exact, case-sensitive; any other text gives GET.
Method methodFromString(QStringView text);

} // namespace tallyra
