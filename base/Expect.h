#pragma once

#include <cstdio>
#include <cstdlib>

// VELQUIST_EXPECT(condition): what the code relies on and cannot show in its types, such as which
// thread may touch what when. Checked in debug builds and in the sanitizer builds (which define
// VELQUIST_CHECKED); a condition that does not hold ends the program with its place in the
// source. Release builds do not evaluate it.
#if !defined(NDEBUG) || defined(VELQUIST_CHECKED)
#define VELQUIST_EXPECT(condition)                                                                 \
    ((condition) ? void(0) : VelquistExpectationFailed(#condition, __FILE__, __LINE__))
#else
#define VELQUIST_EXPECT(condition) void(0)
#endif

[[noreturn]] inline void VelquistExpectationFailed(const char* condition, const char* file,
                                                   int line) {
    std::fprintf(stderr, "%s:%d: expected %s\n", file, line, condition);
    std::abort();
}
