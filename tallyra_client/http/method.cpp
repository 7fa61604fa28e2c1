#include "http/method.h"

#include <array>

namespace tallyra {

namespace {
constexpr std::array<std::pair<Method, const char16_t*>, 6> kMethods{{
    {Method::HEAD, u"HEAD"},
    {Method::GET, u"GET"},
    {Method::POST, u"POST"},
    {Method::PUT, u"PUT"},
    {Method::PATCH, u"PATCH"},
    {Method::DELETE, u"DELETE"},
}};
} // namespace

QString methodName(Method method)
{
    for (const auto& [m, name] : kMethods) {
        if (m == method)
            return QString::fromUtf16(name);
    }
    return QStringLiteral("GET");
}

Method methodFromString(QStringView text)
{
    for (const auto& [m, name] : kMethods) {
        if (text == QStringView(name))
            return m;
    }
    return Method::GET;
}

} // namespace tallyra
