#pragma once

#include <QtGlobal>
#include <algorithm>

namespace tallyra::test {

// The bound of a wait for a condition, in milliseconds: ms times TALLYRA_TEST_WAIT_SCALE (at least 1;
// the sanitizers' run sets it, as their programs run several times slower). A bound only ends a wait
// that would never end; the wait itself ends as soon as its condition holds.
inline int waitBound(int ms)
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("TALLYRA_TEST_WAIT_SCALE"));
    return ms * scale;
}

} // namespace tallyra::test
