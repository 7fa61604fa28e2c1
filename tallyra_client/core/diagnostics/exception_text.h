#pragma once

#include <QString>
#include <exception>

namespace tallyra {

// The text a failure carries: what() of a std::exception (without the input a JSON parser quotes
// at its end), or a thrown QString; else `fallback`.
QString exceptionText(const std::exception_ptr& error, const QString& fallback = {});

// Whether the failure is a T (or derives from it).
template <class T>
bool holdsException(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const T&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tallyra
