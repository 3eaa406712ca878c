#include "core/ExactSum.h"

#include <cmath>
#include <limits>

void ExactSum::carry()
{
    for (int i = 0; i + 1 < kChunks; ++i) {
        const std::int64_t up = m_chunks[i] >> kChunkBits; // floor: keeps the chunk at 0 or more
        m_chunks[i] -= up * (std::int64_t(1) << kChunkBits);
        m_chunks[i + 1] += up;
    }
    m_addsBeforeCarry = kAddsBetweenCarries;
}

void ExactSum::merge(const ExactSum &other)
{
    ExactSum carried = other;
    carried.carry();
    carry();
    for (int i = 0; i < kChunks; ++i)
        m_chunks[i] += carried.m_chunks[i];
    carry();
    m_special += other.m_special;
}

namespace {

constexpr int kBits = 32;

// The magnitude as a fixed-point number with chunks of 32 bits, the lowest bit 2^-1074.
struct Magnitude {
    const std::int64_t *chunks;
    int size;

    bool bit(int at) const { return ((chunks[at / kBits] >> (at % kBits)) & 1) != 0; }
    // Whether any bit below `at` is set.
    bool anyBelow(int at) const
    {
        for (int i = 0; i < at / kBits; ++i)
            if (chunks[i] != 0)
                return true;
        const int rest = at % kBits;
        return rest != 0 && (chunks[at / kBits] & ((std::int64_t(1) << rest) - 1)) != 0;
    }
    // The highest bit set, -1 for 0.
    int highest() const
    {
        for (int i = size - 1; i >= 0; --i)
            if (chunks[i] != 0)
                return i * kBits + 63 - std::countl_zero(static_cast<std::uint64_t>(chunks[i]));
        return -1;
    }
};

} // namespace

double ExactSum::value() const
{
    if (m_special != 0) // NaN too
        return m_special;
    ExactSum s = *this;
    s.carry();
    const bool negative = s.m_chunks[kChunks - 1] < 0;
    if (negative) {
        for (std::int64_t &c : s.m_chunks)
            c = -c;
        s.carry();
    }
    const Magnitude m { s.m_chunks.data(), kChunks };
    const int top = m.highest();
    // 2^1024 and above (bit 1074 + 1024) is past every double.
    constexpr int kOverflow = 1074 + 1024;
    double magnitude = std::numeric_limits<double>::infinity();
    if (top < 53) {
        // At most 53 bits from 2^-1074: a subnormal or a normal number, held exactly.
        std::uint64_t n = 0;
        for (int b = top; b >= 0; --b)
            n = (n << 1) | (m.bit(b) ? 1U : 0U);
        magnitude = std::ldexp(static_cast<double>(n), -1074);
    } else if (top < kOverflow) {
        // The 53 bits from the top, rounded to nearest by the next bit and those below it.
        std::uint64_t n = 0;
        for (int b = top; b > top - 53; --b)
            n = (n << 1) | (m.bit(b) ? 1U : 0U);
        const int lowest = top - 52;
        if (m.bit(lowest - 1) && ((n & 1U) != 0 || m.anyBelow(lowest - 1)))
            ++n;
        magnitude = std::ldexp(static_cast<double>(n), lowest - 1074);
    }
    return negative ? -magnitude : magnitude;
}
