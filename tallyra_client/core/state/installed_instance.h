#pragma once

#include <QList>

namespace tallyra {

// A slot as tests see it: the class it holds (in a function's signature) and how to read and set it.
struct InstalledSlot {
    const char* type;
    void* (*get)();
    void (*set)(void*);
};

namespace detail {
void noteInstalledSlot(const InstalledSlot& slot);
template <class T>
struct InstalledSlotAccess;
} // namespace detail

// The slot of a process-wide object that start-up or a test installs in place of a class's own
// default: instance() gives the installed one when set.
template <class T>
T*& installedInstance()
{
    static T* instance = nullptr;
    static const bool noted = (detail::noteInstalledSlot({__PRETTY_FUNCTION__, &detail::InstalledSlotAccess<T>::get,
                                                          &detail::InstalledSlotAccess<T>::set}),
                               true);
    (void)noted;
    return instance;
}

template <class T>
struct detail::InstalledSlotAccess {
    static void* get() { return installedInstance<T>(); }
    static void set(void* object) { installedInstance<T>() = static_cast<T*>(object); }
};

// Every slot used so far: tests check that each one holds again what it held before them.
QList<InstalledSlot> installedSlots();

} // namespace tallyra
