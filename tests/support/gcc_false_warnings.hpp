// Test code that g++ 12 misjudges at -O3 (Release builds): after inlining, it reports members of a
// std::optional or std::variant (a default-built target's optional texts, a Value's other alternatives,
// a table of cases copied from its initializer list) as maybe used uninitialized. They are not: it is a
// false positive of the compiler's flow analysis through those types (GCC bug 80635 and its kin). Wrap only
// the test that meets it; other compilers are left alone.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define TESS_GCC_FALSE_UNINIT_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define TESS_GCC_FALSE_UNINIT_END _Pragma("GCC diagnostic pop")
#else
#define TESS_GCC_FALSE_UNINIT_BEGIN
#define TESS_GCC_FALSE_UNINIT_END
#endif
