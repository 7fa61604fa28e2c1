#pragma once

// Case tables of the client enumerations: one row per member, checked against the generated code.

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "core/enums/enums.h"
#include "l10n/localization_scope.h"
#include "tallyra_api/wire/enum.h"

namespace tallyra::test {

// One member: its declared name, its English label (nullptr: the enumeration has no label) and the
// member of the wire twin it is sent as (nullptr: swaggerGeneratedUnknown).
template <class E>
struct Row {
    E member;
    const char* name;
    const char* english;
    const char* wire = nullptr;
};

template <class E>
concept HasLabel = requires(E e)
{
    label(e);
};

inline QString text(const char* s) { return QString::fromUtf8(s); }

inline void useEnglish() { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }

// Every member in declared order, with its text form and English label.
template <class E>
void expectMembers(const QList<E>& values, const char* enumName, const std::vector<Row<E>>& rows)
{
    useEnglish();
    ASSERT_EQ(values.size(), qsizetype(rows.size())) << enumName << ": every member needs a row";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row<E>& r = rows[i];
        SCOPED_TRACE(std::string(enumName) + "." + r.name);
        EXPECT_EQ(values[qsizetype(i)], r.member) << "declared order";
        EXPECT_EQ(toString(r.member), text(enumName) + u'.' + text(r.name));
        EXPECT_EQ(memberName(r.member), text(r.name));
        if constexpr (HasLabel<E>) {
            ASSERT_NE(r.english, nullptr);
            EXPECT_EQ(label(r.member), text(r.english));
        }
    }
}

// Towards the wire every member goes as the row's wire member.
template <class W, class E>
void expectToWire(const std::vector<Row<E>>& rows)
{
    for (const Row<E>& r : rows) {
        SCOPED_TRACE(r.name);
        const W wire = toTallyraCoreEnum(r.member);
        const std::string_view got = api::wire::memberName(wire);
        EXPECT_EQ(std::string(got), std::string(r.wire ? r.wire : "swaggerGeneratedUnknown"));
    }
}

// From the wire every member comes back as the row that sends it, or as named in `extra`; the
// members named in `dropped` (and swaggerGeneratedUnknown) become `unknown`. A wire member in none
// of these fails the test.
template <class W, class E>
void expectFromWire(const std::vector<Row<E>>& rows, E unknown, const std::map<std::string, E>& extra = {},
                    const std::vector<std::string>& dropped = {})
{
    EXPECT_EQ(toClientEnum(W::swaggerGeneratedUnknown), unknown);
    for (std::size_t i = 1; i < api::wire::memberCount<W>(); ++i) {
        const W wire = static_cast<W>(i);
        const std::string name(api::wire::memberName(wire));
        SCOPED_TRACE(name);
        if (auto it = extra.find(name); it != extra.end()) {
            EXPECT_EQ(toClientEnum(wire), it->second);
            continue;
        }
        if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) {
            EXPECT_EQ(toClientEnum(wire), unknown);
            continue;
        }
        const Row<E>* sender = nullptr;
        for (const Row<E>& r : rows) {
            if (r.wire && name == r.wire)
                sender = &r;
        }
        ASSERT_NE(sender, nullptr) << "wire member without a client member or an entry in dropped";
        EXPECT_EQ(toClientEnum(wire), sender->member);
    }
}

// Both ways, with the round trip of every member that has a wire member.
template <class W, class E>
void expectWire(const std::vector<Row<E>>& rows, E unknown, const std::map<std::string, E>& extra = {},
                const std::vector<std::string>& dropped = {})
{
    expectToWire<W>(rows);
    expectFromWire<W>(rows, unknown, extra, dropped);
    for (const Row<E>& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(toClientEnum(toTallyraCoreEnum(r.member)), r.wire ? r.member : unknown);
    }
}

} // namespace tallyra::test
