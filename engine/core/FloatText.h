#pragma once
// A float as the shortest text that reads back as the same float: what std::to_chars(float) writes
// (the shorter of the fixed and scientific forms, fixed on a tie). Standard libraries without a
// floating-point to_chars (the web build's) get the same text from FloatTextPortable.
#include <string>

namespace engine {

/// The shortest round-trip text of `value`: "0.1", "1234.5", "1e+20", "-0", "inf", "nan".
std::string FloatText(float value);
/// The same text built on printf alone; FloatText uses it where std::to_chars cannot write floats.
std::string FloatTextPortable(float value);

}  // namespace engine
