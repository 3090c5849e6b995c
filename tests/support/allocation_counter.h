#pragma once
// The one allocation counter of the tests, for the idle-frame tests: every operator new, in
// every form, counted by this program's replacement operators (allocation_counter.cpp). The
// idle tests of a folder build into a program of their own (<folder>_idle_tests), so the
// other tests keep the sanitizer's own new and its mismatch checks.
//
//   long before = allocation_counter::count();  ...;  EXPECT_EQ(allocation_counter::count() - before, 0);

namespace allocation_counter {
long count();
}  // namespace allocation_counter
