// What the fuzz targets share: a check that stops the fuzzer with a message when a property of
// the code does not hold.
#ifndef QUORAX_TESTS_FUZZ_FUZZ_CHECK_H_
#define QUORAX_TESTS_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

// Aborts with the failed condition and its place; libFuzzer then saves the input as a crash.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

#endif  // QUORAX_TESTS_FUZZ_FUZZ_CHECK_H_
