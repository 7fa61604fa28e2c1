#pragma once

namespace tallyra {

// The slot of a process-wide object that start-up or a test installs in place of a class's own
// default: instance() gives the installed one when set.
template <class T>
T*& installedInstance()
{
    static T* instance = nullptr;
    return instance;
}

} // namespace tallyra
