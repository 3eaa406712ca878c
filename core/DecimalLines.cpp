#include "core/DecimalLines.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

// Newlines are found 64 bytes at a time, so that the lines' reads depend on nothing but one bit
// scan and run side by side; each line is then read from 16 bytes at its start.
constexpr std::ptrdiff_t kWindow = 64;
constexpr std::ptrdiff_t kLineBytes = 16;
// Lines are read into parts on the stack, then divided and appended in one go.
constexpr std::size_t kBatch = 512;

// For a line of `length` bytes before its CR LF with its point at byte `point` (`length` when
// it has none): the byte shuffle that puts its digits right-aligned in 16 bytes, the point left
// out, zeros before them (the sign is one of those, as it is cleared before the shuffle).
struct Shuffles {
    alignas(16) std::uint8_t index[kLineBytes][kLineBytes][kLineBytes];
};

constexpr Shuffles makeShuffles()
{
    Shuffles s {};
    for (int length = 0; length < kLineBytes; ++length) {
        for (int point = 0; point < kLineBytes; ++point) {
            int from = length - 1;
            for (int to = kLineBytes - 1; to >= 0; --to) {
                if (from == point)
                    --from;
                s.index[length][point][to] = static_cast<std::uint8_t>(from >= 0 ? from : 0x80);
                --from;
            }
        }
    }
    return s;
}

constexpr Shuffles kShuffles = makeShuffles();

constexpr double kPowers[]
    = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };

bool hasVectorPath()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}

// The 15 digits of `placed` (one a byte, the last in byte 15) as one integer: pairs, fours and
// eights of digits, each step a multiply-add of neighbours.
__attribute__((target("avx2,bmi"))) std::uint64_t mantissaOf(__m128i placed)
{
    const __m128i pairs = _mm_maddubs_epi16(
        placed, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    const __m128i eights = _mm_madd_epi16(
        _mm_packus_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 0, 0, 0, 0));
    const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
    const auto low = static_cast<std::uint32_t>(_mm_extract_epi32(eights, 1));
    return std::uint64_t { high } * 100000000 + low;
}

// A line's value before its one division: its digits as an integer and the power of ten it is
// divided by, carrying the line's sign (an IEEE division by -10^k is the negated quotient, and
// "-0.000" stays -0.0).
struct Parts {
    std::uint64_t mantissa[kBatch];
    double divisor[kBatch];
};

// The line at p, its LF at byte n, if it is [sign] digits [point digits] [CR]: its parts, as
// the scalar reading forms them (an integer below 10^15 over an exact power of ten).
__attribute__((target("avx2,bmi"))) bool readLine(
    const char *p, unsigned n, __m128i points, Parts &parts, std::size_t k)
{
    if (n == 0 || n >= kLineBytes)
        return false;
    const unsigned length = n - (p[n - 1] == '\r' ? 1 : 0);
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i digit = _mm_sub_epi8(text, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const auto digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
    const auto pointAt = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('.')), _mm_cmpeq_epi8(text, points))));
    const bool signed_ = p[0] == '-' || p[0] == '+';
    const unsigned body = ((1U << length) - 1) & ~static_cast<unsigned>(signed_);
    const unsigned point = pointAt & body;
    if (((digits | point) & body) != body || (point & (point - 1)) != 0 || (digits & body) == 0)
        return false;
    const unsigned at = point != 0 ? static_cast<unsigned>(__builtin_ctz(point)) : length;
    const __m128i order
        = _mm_load_si128(reinterpret_cast<const __m128i *>(kShuffles.index[length][at]));
    parts.mantissa[k] = mantissaOf(_mm_shuffle_epi8(_mm_and_si128(digit, isDigit), order));
    const double power = kPowers[point != 0 ? length - 1 - at : 0];
    parts.divisor[k] = p[0] == '-' ? -power : power;
    return true;
}

// The values of k lines' parts: four divisions at once, the integers (below 2^52) made doubles
// exactly by setting them into the mantissa of 2^52 and taking 2^52 away.
__attribute__((target("avx2,bmi"))) void appendValues(
    const Parts &parts, std::size_t k, std::vector<double> &values)
{
    const std::size_t first = values.size();
    values.resize(first + k);
    double *out = values.data() + first;
    const __m256i twoTo52Bits = _mm256_set1_epi64x(0x4330000000000000);
    const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);
    std::size_t i = 0;
    for (; i + 4 <= k; i += 4) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(parts.mantissa + i));
        const __m256d x
            = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(m, twoTo52Bits)), twoTo52);
        _mm256_storeu_pd(out + i, _mm256_div_pd(x, _mm256_loadu_pd(parts.divisor + i)));
    }
    for (; i < k; ++i)
        out[i] = static_cast<double>(parts.mantissa[i]) / parts.divisor[i];
}

__attribute__((target("avx2,bmi"))) std::uint64_t newlinesAt(const char *p)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)));
    return (std::uint64_t { high } << 32) | low;
}

// The lines of the 64 bytes at `window`, up to the first that is not of the common shape, into
// batch; returns the offset of the first line not read.
__attribute__((target("avx2,bmi"))) unsigned readWindow(
    const char *window, __m128i points, Parts &parts, std::size_t &k)
{
    std::uint64_t ends = newlinesAt(window);
    unsigned start = 0;
    while (ends != 0) {
        const auto e = static_cast<unsigned>(__builtin_ctzll(ends));
        ends &= ends - 1;
        if (!readLine(window + start, e - start, points, parts, k))
            break;
        ++k;
        start = e + 1;
    }
    return start;
}

__attribute__((target("avx2,bmi"))) const char *readVectorised(
    const char *p, const char *end, bool decimalComma, std::vector<double> &values)
{
    const __m128i points = _mm_set1_epi8(decimalComma ? ',' : '.');
    Parts parts;
    std::size_t k = 0;
    while (end - p >= kWindow + kLineBytes) {
        if (k > kBatch - kWindow) {
            appendValues(parts, k, values);
            k = 0;
        }
        const unsigned read = readWindow(p, points, parts, k);
        p += read;
        if (read == 0)
            break;
    }
    appendValues(parts, k, values);
    return p;
}

#endif

std::atomic<bool> &vectorised()
{
#if defined(__x86_64__)
    static std::atomic<bool> on { hasVectorPath() };
#else
    static std::atomic<bool> on { false };
#endif
    return on;
}

} // namespace

const char *ReadDecimalLines(
    const char *p, const char *end, bool decimalComma, std::vector<double> &values)
{
#if defined(__x86_64__)
    if (vectorised().load(std::memory_order_relaxed))
        return readVectorised(p, end, decimalComma, values);
#else
    (void)end;
    (void)decimalComma;
    (void)values;
#endif
    return p;
}

bool DecimalLinesVectorised() { return vectorised().load(); }

void SetDecimalLinesVectorised(bool on)
{
#if defined(__x86_64__)
    vectorised().store(on && hasVectorPath());
#else
    (void)on;
#endif
}
