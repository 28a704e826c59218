// A test that cannot run on this machine (a tool or driver is missing) is
// skipped; in CI (CI=true), where everything it needs is installed, the same
// is a failure, so that a skip never hides the fault the test is there for.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool runningInCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

#define SKIP_OUTSIDE_CI(why)                                     \
  do {                                                           \
    if (runningInCi()) {                                         \
      GTEST_FAIL() << why << " (a skip is a failure in CI)";     \
    } else {                                                     \
      GTEST_SKIP() << why;                                       \
    }                                                            \
  } while (0)
