#pragma once
// A test executable started by a test as another program (its first
// argument a "--" mode) ends with the one that started it, on every way out
// of that one: a failed row, a kill at CTest's bound, a crash. None goes on
// selling or writing for minutes under init.
namespace test_support {

// For such a run, the kernel is asked to kill it once its parent ends;
// false when that parent has already gone (the run ends at once). Nothing
// for a run of the tests themselves.
bool finir_avec_le_parent(int argc, char** argv);

} // namespace test_support
