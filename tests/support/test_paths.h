#pragma once

// Folders of this checkout and its build, known to the test programs. Given to one source only,
// so the commands of all other test sources are the same in every checkout (and shared by ccache).
namespace tallyra::test {

// tests/fixtures
const char* fixturesDir();
// The checkout's top folder.
const char* sourceDir();
// The build folder.
const char* binaryDir();

} // namespace tallyra::test
