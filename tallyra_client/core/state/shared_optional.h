#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace tallyra {

// An optional value that copies share: a pointer's size whether set or not, the value itself
// never changed in place (a new value is a new assignment). For large, rarely set fields of
// values that are copied often.
template <class T>
class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(const T& value) : m_value(std::make_shared<const T>(value)) {}
    SharedOptional(T&& value) : m_value(std::make_shared<const T>(std::move(value))) {}
    SharedOptional(const std::optional<T>& value)
    {
        if (value)
            m_value = std::make_shared<const T>(*value);
    }
    SharedOptional(std::optional<T>&& value)
    {
        if (value)
            m_value = std::make_shared<const T>(std::move(*value));
    }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return m_value.get(); }
    const T& value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    void reset() { m_value.reset(); }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const SharedOptional& a, const SharedOptional& b)
    {
        if (a.m_value == b.m_value)
            return true;
        return a.m_value && b.m_value && *a.m_value == *b.m_value;
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a.m_value; }

private:
    std::shared_ptr<const T> m_value;
};

} // namespace tallyra
