#pragma once

// The one root of the run. It holds the opener sets by which one area reaches a screen of another,
// one per type: each starts empty and the area that opens the screens fills its own at start
// (app/main). It also holds the objects of the device and the sign-in (the device, its store, the
// signed-in user, the open case dialogs) and the other process-wide objects: each class's
// instance() reads its part here, and a test gives its own in place of the root's for as long as
// it runs (replace, or ScopedPart).

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tallyra {

class AppRoot {
public:
    // The root of the process.
    static AppRoot& self();

    // The part of its type: the one given in its place, or the root's own, made on first use.
    // A part with a static defaults() starts as those (the real dialogs of its own folder); a class
    // that keeps its own process-wide object gives it by a private static rootDefault() (it makes
    // AppRoot a friend), which the root holds without owning.
    template <class Part>
    Part& part()
    {
        Held& held = slot<Part>();
        if (held.given)
            return *static_cast<Part*>(held.given);
        if (!held.own) {
            if constexpr (requires { Part::rootDefault(); })
                held.own = std::shared_ptr<void>(static_cast<void*>(&Part::rootDefault()), [](void*) {});
            else if constexpr (requires { Part::defaults(); })
                held.own = std::make_shared<Part>(Part::defaults());
            else
                held.own = std::make_shared<Part>();
        }
        return *static_cast<Part*>(held.own.get());
    }
    // The part given in place of the root's own, if any.
    template <class Part>
    Part* given()
    {
        return static_cast<Part*>(slot<Part>().given);
    }
    // Puts a part in place of the root's own (null gives the root's own back); returns the one
    // given before, if any.
    template <class Part>
    Part* replace(Part* other)
    {
        Held& held = slot<Part>();
        Part* before = static_cast<Part*>(held.given);
        held.given = other;
        return before;
    }
    // Gives the root's own back when this part is the given one (a given part that ends).
    template <class Part>
    void release(const Part* part)
    {
        Held& held = slot<Part>();
        if (held.given == part)
            held.given = nullptr;
    }

    // The parts given in place of the root's own, by type: a test must leave them as it found them.
    std::unordered_map<std::type_index, void*> givenParts() const;
    void setGivenParts(const std::unordered_map<std::type_index, void*>& given);

private:
    struct Held {
        std::shared_ptr<void> own;
        void* given = nullptr;
    };
    // The part's place, found once per type (the map's nodes stay where they are).
    template <class Part>
    Held& slot()
    {
        static Held& held = m_parts[std::type_index(typeid(Part))];
        return held;
    }

    std::unordered_map<std::type_index, Held> m_parts;
};

// An area's opener set, as the root holds it.
template <class Set>
Set& openerSet()
{
    return AppRoot::self().part<Set>();
}

// Gives a part in place of the root's own while it lives, and the one before back at its end.
template <class Part>
class ScopedPart {
public:
    explicit ScopedPart(Part* given) : m_before(AppRoot::self().replace<Part>(given)) {}
    ~ScopedPart() { AppRoot::self().replace<Part>(m_before); }
    ScopedPart(const ScopedPart&) = delete;
    ScopedPart& operator=(const ScopedPart&) = delete;

private:
    Part* m_before;
};

// An opener set given in place of the root's own.
template <class Set>
using ScopedOpeners = ScopedPart<Set>;

} // namespace tallyra
