#pragma once
#include <string>

namespace eng {

/// The shortest decimal text that reads back as exactly `value` ("0.1", not "0.100000001"), as
/// std::to_chars writes it: plain or scientific ("1e+10"), whichever is shorter, plain on a tie;
/// "nan", "inf" and "-inf" for the values without digits.
std::string ShortestText(float value);

/// The same text made with printf alone, for standard libraries without a floating-point to_chars
/// (libc++ before 14, the browser build's). ShortestText uses it there; elsewhere it is kept for the
/// test that holds the two to the same answers.
std::string ShortestTextByPrintf(float value);

} // namespace eng
