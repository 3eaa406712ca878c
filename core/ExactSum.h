// A sum of doubles taken exactly and rounded once: the same bits whatever the order of the terms
// and however they were split among partial sums.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

// R. M. Neal, "Fast exact summation using small and large superaccumulators",
// arXiv:1505.05571 (2015), the small superaccumulator: the whole range of doubles as a fixed-point
// number in chunks of 32 bits, each held in an int64 whose upper bits take the carries of a
// thousand additions before they are passed up. A term adds into two chunks; two sums add chunk
// by chunk; the value is rounded to nearest (ties to even) only when it is read.
class ExactSum {
public:
    void add(double x)
    {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
        auto mantissa = static_cast<std::int64_t>(bits & kFraction);
        if (biased == 0x7ff) {
            m_special += x; // an infinity or NaN decides the sum as it would a double's
            return;
        }
        if (biased != 0)
            mantissa |= kHidden;
        else if (mantissa == 0)
            return;
        // The lowest bit of the term counted from 2^-1074, the lowest bit the chunks hold; a
        // subnormal has the exponent of the smallest normal number.
        const int low = (biased != 0 ? biased : 1) - 1;
        const int chunk = low >> kChunkShift;
        const int shift = low & (kChunkBits - 1);
        const auto lower = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(mantissa) << shift) & kChunkMask);
        const std::int64_t upper = mantissa >> (kChunkBits - shift);
        if (static_cast<std::int64_t>(bits) < 0) {
            m_chunks[chunk] -= lower;
            m_chunks[chunk + 1] -= upper;
        } else {
            m_chunks[chunk] += lower;
            m_chunks[chunk + 1] += upper;
        }
        if (--m_addsBeforeCarry == 0)
            carry();
    }

    // Adds the terms of another sum, as though each had been added here.
    void merge(const ExactSum &other);

    // The sum of every term rounded to the nearest double, ties to even (+0 for an exact 0);
    // ±infinity when that lies beyond the largest double; an infinity or NaN among the terms
    // gives what their double sum gives.
    double value() const;

private:
    static constexpr int kChunkBits = 32;
    static constexpr int kChunkShift = 5;
    static constexpr std::uint64_t kChunkMask = (std::uint64_t(1) << kChunkBits) - 1;
    static constexpr std::uint64_t kFraction = (std::uint64_t(1) << 52) - 1;
    static constexpr std::int64_t kHidden = std::int64_t(1) << 52;
    // A finite double's bits lie at 0 .. 2097 (2^1023 · 1.f ends at 1074 + 1023), in chunks
    // 0 .. 65; chunk 66 only takes carries.
    static constexpr int kChunks = 67;
    // A chunk takes less than 2^52 from an addition (the 53-bit mantissa shifted down by at
    // least one bit), so 2^10 additions leave it well inside an int64.
    static constexpr int kAddsBetweenCarries = 1 << 10;

    // Leaves every chunk but the top one in [0, 2^32), the rest and the sign in the top one.
    void carry();

    std::array<std::int64_t, kChunks> m_chunks {};
    int m_addsBeforeCarry = kAddsBetweenCarries;
    double m_special = 0; // the sum of the terms that are not finite
};
