// Python's printf-style "%" formatting of typed values, independent of the C locale.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.hpp"

namespace tess::core {

// fmt % tuple(args): %s (str), %r (repr), %a (ascii), %d %i %u (bool and float truncated as
// int() does), %x %X %o (ints only), %e %E %f %F %g %G, %c, %%; flags "-+ 0#", widths and
// precisions (also "*"); widths and %.Ns count code points. %(name)s takes its values from
// a single Dict argument. Errors as Python: TypeError for a wrong kind or count of
// arguments ("not enough arguments for format string"), ValueError for a bad format
// ("unsupported format character 'q' (0x71) at index 1"), OverflowError for %d of inf.
std::string py_format(std::string_view fmt, std::initializer_list<Value> args);
std::string py_format(std::string_view fmt, const std::vector<Value>& args);

}  // namespace tess::core
