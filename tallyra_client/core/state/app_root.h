#pragma once

// The one root of the run. It holds the opener sets by which one area reaches a screen of another,
// one per type: each starts empty and the area that opens the screens fills its own at start
// (app/main). A test gives its own set in place of the root's for as long as it runs.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tallyra {

class AppRoot {
public:
    // The root of the process.
    static AppRoot& self();

    // The part of its type: the one given in its place, or the root's own.
    // A part with a static defaults() starts as those (the real dialogs of its own folder).
    template <class Part>
    Part& part()
    {
        return *static_cast<Part*>(find(typeid(Part), [] {
            if constexpr (requires { Part::defaults(); })
                return std::shared_ptr<void>(std::make_shared<Part>(Part::defaults()));
            else
                return std::shared_ptr<void>(std::make_shared<Part>());
        }));
    }
    // Puts a part in place of the root's own (null gives the root's own back); returns the one
    // given before, if any.
    template <class Part>
    Part* replace(Part* given)
    {
        return static_cast<Part*>(swap(typeid(Part), given));
    }

    // The parts given in place of the root's own, by type: a test must leave them as it found them.
    std::unordered_map<std::type_index, void*> givenParts() const;
    void setGivenParts(const std::unordered_map<std::type_index, void*>& given);

private:
    struct Held {
        std::shared_ptr<void> own;
        void* given = nullptr;
    };
    void* find(std::type_index type, std::shared_ptr<void> (*make)());
    void* swap(std::type_index type, void* given);

    std::unordered_map<std::type_index, Held> m_parts;
};

// An area's opener set, as the root holds it.
template <class Set>
Set& openerSet()
{
    return AppRoot::self().part<Set>();
}

// Gives a set in place of the root's own while it lives, and the one before back at its end.
template <class Set>
class ScopedOpeners {
public:
    explicit ScopedOpeners(Set* given) : m_before(AppRoot::self().replace<Set>(given)) {}
    ~ScopedOpeners() { AppRoot::self().replace<Set>(m_before); }
    ScopedOpeners(const ScopedOpeners&) = delete;
    ScopedOpeners& operator=(const ScopedOpeners&) = delete;

private:
    Set* m_before;
};

} // namespace tallyra
