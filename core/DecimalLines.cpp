#include "core/DecimalLines.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

// The bytes are told apart 64 at a time (digits, points, line ends, signs, anything else), so
// that a line is checked by a few bit operations and the lines' reads depend on nothing but one
// bit scan and run side by side; each line's digits are then read from 16 bytes at its start.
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

// By the bytes from a line's point to its number's end (0: no point): the power of ten its
// digits are divided by.
constexpr double kDivisors[]
    = { 1e0, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };

bool hasVectorPath()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("bmi2");
}

#define VECTOR_CODE __attribute__((target("avx2,bmi,bmi2")))

// The 15 digits of `placed` (one a byte, the last in byte 15) as one integer, stored at `to`:
// pairs, fours and eights of digits, each step a multiply-add of neighbours, and the two eights
// joined by a 64-bit multiply, all in vector registers.
VECTOR_CODE void storeMantissa(__m128i placed, std::uint64_t *to)
{
    const __m128i pairs = _mm_maddubs_epi16(
        placed, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    const __m128i eights = _mm_madd_epi16(
        _mm_packus_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 0, 0, 0, 0));
    const __m128i high = _mm_mul_epu32(eights, _mm_set1_epi64x(100000000));
    const __m128i low = _mm_srli_epi64(eights, 32);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(to), _mm_add_epi64(high, low));
}

// A line's value before its one division: its digits as an integer and the power of ten it is
// divided by, carrying the line's sign (an IEEE division by -10^k is the negated quotient, and
// "-0.000" stays -0.0).
struct Parts {
    std::uint64_t mantissa[kBatch];
    double divisor[kBatch];
};

// The values of k lines' parts: four divisions at once, the integers (below 2^52) made doubles
// exactly by setting them into the mantissa of 2^52 and taking 2^52 away.
VECTOR_CODE void appendValues(const Parts &parts, std::size_t k, std::vector<double> &values)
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

// Where the bytes of 64 are of one kind, a bit each.
struct Kinds {
    std::uint64_t newline;
    std::uint64_t digit;
    std::uint64_t point;
    std::uint64_t minus;
    // Where each line's number ends: its CR or, without one, its LF.
    std::uint64_t contentEnd;
    // The point of each line or, without one, the end of its number.
    std::uint64_t pointOrEnd;
    // Anything but a digit, a point, a LF, a CR before a LF or a sign at a line's start.
    std::uint64_t other;
};

VECTOR_CODE std::uint64_t maskOf(__m256i low, __m256i high)
{
    return (std::uint64_t { static_cast<std::uint32_t>(_mm256_movemask_epi8(high)) } << 32)
        | static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
}

// One kind of byte in the two halves of the 64: equal to `ch` after or-ing `bits`.
VECTOR_CODE std::uint64_t bytesOf(__m256i low, __m256i high, char ch, __m256i bits)
{
    const __m256i c = _mm256_set1_epi8(ch);
    return maskOf(_mm256_cmpeq_epi8(_mm256_or_si256(low, bits), c),
        _mm256_cmpeq_epi8(_mm256_or_si256(high, bits), c));
}

// The 64 bytes at p by kind; the point is also the decimal comma (',' is '.' less 2) when
// `comma` has 2 in every byte.
VECTOR_CODE Kinds kindsAt(const char *p, __m256i comma)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
    const __m256i none = _mm256_setzero_si256();
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    const __m256i lowDigit = _mm256_sub_epi8(low, zero);
    const __m256i highDigit = _mm256_sub_epi8(high, zero);
    Kinds k {};
    k.newline = bytesOf(low, high, '\n', none);
    k.digit = maskOf(_mm256_cmpeq_epi8(_mm256_min_epu8(lowDigit, nine), lowDigit),
        _mm256_cmpeq_epi8(_mm256_min_epu8(highDigit, nine), highDigit));
    k.point = bytesOf(low, high, '.', comma);
    k.minus = bytesOf(low, high, '-', none);
    const std::uint64_t plus = bytesOf(low, high, '+', none);
    const std::uint64_t cr = bytesOf(low, high, '\r', none);
    const std::uint64_t starts = (k.newline << 1) | 1;
    const std::uint64_t crEnd = (cr << 1) & k.newline;
    k.contentEnd = (k.newline & ~crEnd) | (crEnd >> 1);
    k.pointOrEnd = k.point | k.contentEnd;
    k.other
        = ~(k.digit | k.point | k.newline | (cr & (k.newline >> 1)) | ((k.minus | plus) & starts));
    return k;
}

// The line of bytes `start` to `e` (its LF) of the 64 at `window`, if it is [sign] digits
// [point digits] [CR] in 16 bytes: its parts, as the scalar reading forms them (an integer
// below 10^15 over an exact power of ten).
VECTOR_CODE bool readLine(
    const char *window, const Kinds &kinds, unsigned start, unsigned e, Parts &parts, std::size_t k)
{
    const std::uint64_t digits = _bzhi_u64(kinds.digit, e) >> start;
    const std::uint64_t point = _bzhi_u64(kinds.point, e) >> start;
    if (e - start >= kLineBytes || digits == 0 || (point & (point - 1)) != 0
        || _bzhi_u64(kinds.other, e) >> start != 0)
        return false;
    const auto length = static_cast<unsigned>(_tzcnt_u64(kinds.contentEnd >> start));
    const auto at = static_cast<unsigned>(_tzcnt_u64(kinds.pointOrEnd >> start));
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i *>(window + start));
    // Signs, points, CR and LF all become zero; the shuffle leaves out all but a sign, which
    // is then a leading zero.
    const __m128i digit = _mm_subs_epu8(text, _mm_set1_epi8('0'));
    const __m128i order
        = _mm_load_si128(reinterpret_cast<const __m128i *>(kShuffles.index[length][at]));
    storeMantissa(_mm_shuffle_epi8(digit, order), parts.mantissa + k);
    parts.divisor[k] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(kDivisors[length - at])
        | (((kinds.minus >> start) & 1) << 63));
    return true;
}

// The lines of the 64 bytes at `window`, up to the first that is not of the common shape, into
// parts; returns the offset of the first line not read.
VECTOR_CODE unsigned readWindow(const char *window, __m256i comma, Parts &parts, std::size_t &k)
{
    const Kinds kinds = kindsAt(window, comma);
    std::uint64_t ends = kinds.newline;
    unsigned start = 0;
    while (ends != 0) {
        const auto e = static_cast<unsigned>(_tzcnt_u64(ends));
        ends = _blsr_u64(ends);
        if (!readLine(window, kinds, start, e, parts, k))
            break;
        ++k;
        start = e + 1;
    }
    return start;
}

VECTOR_CODE const char *readVectorised(
    const char *p, const char *end, bool decimalComma, std::vector<double> &values)
{
    const __m256i comma = _mm256_set1_epi8(decimalComma ? 2 : 0);
    Parts parts;
    std::size_t k = 0;
    while (end - p >= kWindow + kLineBytes) {
        if (k > kBatch - kWindow) {
            appendValues(parts, k, values);
            k = 0;
        }
        const unsigned read = readWindow(p, comma, parts, k);
        p += read;
        if (read == 0)
            break;
    }
    appendValues(parts, k, values);
    return p;
}

#undef VECTOR_CODE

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
