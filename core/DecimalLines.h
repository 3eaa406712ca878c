#pragma once

// Lines that hold only a short decimal, read many at a time with vector instructions where the
// processor has them. The common line of a measured history ("-1234.567\n") is read here; every
// other line is left to the general reading, which gives the same doubles.
#include <vector>

// Reads the lines from `p` on while each is exactly [sign] digits [point digits] [CR] LF with
// at most 15 digits and fits in 16 bytes, and enough bytes follow it (the last few lines before
// `end` are never read here). Each value is appended to `values`: the same double as the general
// reading of the line gives. Returns the start of the first line not read (`p` when none is, and
// always `p` where no vector path is in use).
const char *ReadDecimalLines(
    const char *p, const char *end, bool decimalComma, std::vector<double> &values);

// Whether ReadDecimalLines uses the vector path: true where the processor has it unless turned
// off, so that tests can compare both ways of reading the same bytes.
bool DecimalLinesVectorised();
void SetDecimalLinesVectorised(bool on);
