// Numbers of JSON text: the shortest text of a double as every writer puts it, and the integers
// that the parser would refuse although JSON allows them.
#pragma once

#include <string>
#include <string_view>

// The shortest text that reads back as the same double, laid out as std::to_chars lays out its
// plain form ("0.1", "3e+06", "-0", "1.25e-07"), or always with an exponent when `scientific`;
// at `at`, which has room for 32 characters. The end of the text.
char *WriteShortestNumber(char *at, double value, bool scientific = false);

// Every integer of the JSON text with more digits than a 64-bit integer may have, written as a
// decimal ("100000000000000000000" becomes "100000000000000000000.0"), which the parser reads
// as the nearest double, as it reads any other number of a case; strings and the other numbers
// stay as they are. False, with `out` unchanged, when the text has no such integer.
bool LongIntegersAsDecimals(std::string_view json, std::string &out);
