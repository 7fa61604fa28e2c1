/*
 * Models search filters as lists of criteria that can be compared, counted and printed without
 * knowing their types. A concrete filter returns pointers to its criteria from filterValues, and
 * BaseFilter does the rest through FilterValueBase. The criteria answer through count, sameValue
 * and valueText, while show decides whether they add to the active count. The copyWith methods
 * keep show, so a changed value stays as visible as it was.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <typeinfo>
#include <vector>

#include "core/state/wrapped.h"

namespace tallyra {

// One criterion of a filter: a value and whether the filter dialog offers it.
class FilterValueBase {
public:
    virtual ~FilterValueBase() = default;

    bool show = false;

    // How many choices the value holds.
    virtual int count() const = 0;
    // A hidden criterion keeps its value but adds nothing: three chosen entries give 3 while shown
    // and 0 while hidden.
    int activeCount() const { return show ? count() : 0; }

    bool operator==(const FilterValueBase& other) const
    {
        // The type test must come first, since the sameValue overrides cast other to their own
        // type unchecked. show takes part too, so hiding a criterion makes it unequal.
        return typeid(*this) == typeid(other) && show == other.show && sameValue(other);
    }

    QString toString() const
    {
        return QStringLiteral("value: %1\nshow: %2\ncount: %3\nvisibleCount:%4")
            .arg(valueText(), show ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(count())
            .arg(activeCount());
    }

protected:
    explicit FilterValueBase(bool shown) : show(shown) {}
    // Copying is protected so that outside code cannot slice a criterion down to its base.
    FilterValueBase(const FilterValueBase&) = default;
    FilterValueBase& operator=(const FilterValueBase&) = default;

    // Called only with an object of the same type.
    virtual bool sameValue(const FilterValueBase& other) const = 0;
    virtual QString valueText() const = 0;
};

namespace detail {
// bool is tested before the arithmetic types because it is one of them, and true would print as 1.
// An enum prints its number; types not listed share one fixed text, so equal text does not mean
// equal values.
template <class T>
QString filterValueText(const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return v;
    else if constexpr (std::is_same_v<T, bool>)
        return v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(v);
    else if constexpr (std::is_enum_v<T>)
        return QString::number(static_cast<int>(v));
    else
        return QStringLiteral("Instance of value");
}
} // namespace detail

// An optional single value; an empty box filters nothing.
template <class T>
class NullableFilterValue final : public FilterValueBase {
public:
    Wrapped<T> value;

    explicit NullableFilterValue(Wrapped<T> v = {}, bool shown = false) : FilterValueBase(shown), value(std::move(v)) {}
    static NullableFilterValue of(std::optional<T> v, bool shown = false)
    {
        return NullableFilterValue(Wrapped<T>{std::move(v)}, shown);
    }

    // Leaving out the argument keeps the value, while passing an empty Wrapped clears it, and
    // count then gives 0.
    NullableFilterValue copyWith(std::optional<Wrapped<T>> wrapped = std::nullopt) const
    {
        return NullableFilterValue(wrapped ? *wrapped : value, show);
    }

    int count() const override { return value.value.has_value() ? 1 : 0; }

protected:
    bool sameValue(const FilterValueBase& other) const override
    {
        return value == static_cast<const NullableFilterValue&>(other).value;
    }
    QString valueText() const override
    {
        return value.value ? detail::filterValueText(*value.value) : QStringLiteral("null");
    }
};

// A list of chosen values, optionally with nested lists keyed inside their parent.
template <class T>
class ListFilterValue final : public FilterValueBase {
public:
    QList<T> value;
    std::optional<QString> key;
    // Absent and empty differ: without children count uses value, with an empty vector it gives 0,
    // and sameValue treats the two as unequal.
    std::optional<std::vector<ListFilterValue>> children;

    explicit ListFilterValue(QList<T> values = {}, bool shown = false, std::optional<QString> k = std::nullopt,
                             std::optional<std::vector<ListFilterValue>> kids = std::nullopt)
        : FilterValueBase(shown), value(std::move(values)), key(std::move(k)), children(std::move(kids))
    {}

    // Leaving out kids keeps the present children, so this can replace them, even with an empty
    // vector, but not return to having none.
    ListFilterValue copyWith(std::optional<QList<T>> values = std::nullopt,
                             std::optional<std::vector<ListFilterValue>> kids = std::nullopt) const
    {
        return ListFilterValue(values ? *values : value, show, key, kids ? std::move(kids) : children);
    }

    // Once there are children, the list's own values no longer count: with 4 of its own and
    // children holding 2 and 3, the result is 5. Nested children are summed the same way.
    int count() const override
    {
        if (!children)
            return int(value.size());
        int sum = 0;
        for (const auto& child : *children)
            sum += child.count();
        return sum;
    }

    bool hasValue(const T& x) const { return value.contains(x); }
    // Looks at the direct children's own values, not at this list's values or at deeper levels.
    bool hasChildValue(const T& x) const
    {
        if (!children)
            return false;
        for (const auto& child : *children)
            if (child.hasValue(x))
                return true;
        return false;
    }
    // Gives the first direct child with this key; a child without a key does not match. The
    // pointer leads into children and is valid only until that vector changes or goes.
    const ListFilterValue* getChildValue(const QString& childKey) const
    {
        if (!children)
            return nullptr;
        for (const auto& child : *children)
            if (child.key == childKey)
                return &child;
        return nullptr;
    }

protected:
    // Order counts, for values and children alike. Children are compared with the full operator==,
    // so a different show flag in a nested list makes the parents unequal.
    bool sameValue(const FilterValueBase& other) const override
    {
        const auto& o = static_cast<const ListFilterValue&>(other);
        if (value != o.value || key != o.key || children.has_value() != o.children.has_value())
            return false;
        if (!children)
            return true;
        if (children->size() != o.children->size())
            return false;
        for (std::size_t i = 0; i < children->size(); ++i)
            if (!((*children)[i] == (*o.children)[i]))
                return false;
        return true;
    }
    QString valueText() const override
    {
        QStringList parts;
        for (const auto& v : value)
            parts << detail::filterValueText(v);
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
};

// An on/off switch.
class BoolFilterValue final : public FilterValueBase {
public:
    bool value = false;

    explicit BoolFilterValue(bool v = false, bool shown = false) : FilterValueBase(shown), value(v) {}
    BoolFilterValue copyWith(std::optional<bool> v = std::nullopt) const
    {
        return BoolFilterValue(v.value_or(value), show);
    }

    // Off counts as no choice, so a shown switch adds to the active count only while it is on.
    int count() const override { return value ? 1 : 0; }

protected:
    bool sameValue(const FilterValueBase& other) const override
    {
        return value == static_cast<const BoolFilterValue&>(other).value;
    }
    QString valueText() const override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

template <class T>
ListFilterValue<T> toFilterValue(QList<T> values, bool show = false)
{
    return ListFilterValue<T>(std::move(values), show);
}
inline BoolFilterValue toFilterValue(bool value, bool show) { return BoolFilterValue(value, show); }
template <class T>
NullableFilterValue<T> toFilterValue(std::optional<T> value, bool show = false)
{
    return NullableFilterValue<T>::of(std::move(value), show);
}

// The base of every search filter: a value made of criteria in a fixed order.
class BaseFilter {
public:
    virtual ~BaseFilter() = default;

    // The pointers are not owned by the caller and must stay valid while the list is used. The
    // order must be the same for all objects of a type, as operator== pairs criteria by position.
    virtual QList<const FilterValueBase*> filterValues() const = 0;

    // Equal when of one type with equal criteria, element by element.
    bool operator==(const BaseFilter& other) const
    {
        // Without this, two filters of different types with matching criteria would be equal, as
        // would any two whose lists are empty.
        if (typeid(*this) != typeid(other))
            return false;
        const auto mine = filterValues();
        const auto theirs = other.filterValues();
        if (mine.size() != theirs.size())
            return false;
        for (qsizetype i = 0; i < mine.size(); ++i)
            if (!(*mine[i] == *theirs[i]))
                return false;
        return true;
    }

    int activeCount() const
    {
        int sum = 0;
        for (const auto* v : filterValues())
            sum += v->activeCount();
        return sum;
    }

    // Tells whether a criterion is offered, not whether it holds a choice: a shown but empty one
    // gives true here and 0 in activeCount.
    bool isAnyShown() const
    {
        for (const auto* v : filterValues())
            if (v->show)
                return true;
        return false;
    }

    QString toString() const;

protected:
    BaseFilter() = default;
    BaseFilter(const BaseFilter&) = default;
    BaseFilter& operator=(const BaseFilter&) = default;
};

// The filter of searches without criteria.
class NoFilter final : public BaseFilter {
public:
    // With no criteria, any two NoFilter objects are equal, activeCount is 0 and isAnyShown is
    // false.
    QList<const FilterValueBase*> filterValues() const override { return {}; }
};

} // namespace tallyra
