#include "core/Rainflow.h"

#include "core/Spectrum.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// A reversal needs a swing whose half is still above zero, so no cycle has a zero amplitude and
// the largest amplitude is never zero: gate 0 keeps every reversal but a subnormal's last bit.
constexpr double kMinSwing = 2 * std::numeric_limits<double>::denorm_min();

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Turning points that stay open; each takes 8 bytes, and the repeat rule copies them once more.
constexpr std::size_t kMaxResidue = std::size_t(1) << 21;

// Halves taken first where the sum or difference of two huge values would overflow.
double halfDifference(double high, double low)
{
    const double d = high - low;
    return std::isfinite(d) ? d * 0.5 : high * 0.5 - low * 0.5;
}

double midpoint(double a, double b)
{
    const double s = a + b;
    return std::isfinite(s) ? s * 0.5 : a * 0.5 + b * 0.5;
}

// k equal classes from low to high: bound i is low + i * width with width = (high - low) / k,
// as a histogram of k equal bins takes its edges; the last bound is high itself. A span too
// large for a double takes its bounds as fractions of both ends instead.
struct EqualClasses {
    std::vector<double> upper;
    double low;
    double perWidth; // 1 / width, 0 where that is not a finite number

    // The class holding value: the first whose upper bound is not below it, so a value on a
    // bound belongs to the lower class. The width gives a first guess, which the bounds
    // themselves then put right, so that every cycle costs a few comparisons, not a search.
    std::size_t of(double value) const
    {
        const std::size_t last = upper.size() - 1;
        const double guess = (value - low) * perWidth;
        std::size_t i = !(guess > 0)             ? 0
            : guess >= static_cast<double>(last) ? last
                                                 : static_cast<std::size_t>(guess);
        while (i > 0 && value <= upper[i - 1])
            --i;
        while (i < last && value > upper[i])
            ++i;
        return i;
    }
};

EqualClasses equalClasses(double low, double high, int k)
{
    std::vector<double> upper(static_cast<std::size_t>(k));
    const double width = (high - low) / k;
    double previous = low;
    for (int i = 1; i < k; ++i) {
        double bound = low + i * width;
        if (!std::isfinite(bound)) {
            const double t = static_cast<double>(i) / k;
            bound = low * (1 - t) + high * t;
        }
        previous = std::clamp(bound, previous, high);
        upper[static_cast<std::size_t>(i - 1)] = previous;
    }
    upper[static_cast<std::size_t>(k - 1)] = high;
    const double perWidth = 1 / width;
    return { std::move(upper), low, std::isfinite(perWidth) ? perWidth : 0 };
}

// floor(f) as an index below n; NaN and negatives give 0.
std::size_t indexBelow(double f, std::size_t n)
{
    if (!(f > 0))
        return 0;
    if (f >= static_cast<double>(n))
        return n - 1;
    return static_cast<std::size_t>(f);
}

// A file for the cycles past those kept in memory: unbuffered (so that a count fwrite reports
// is in the file), gone from its folder at once (so that it vanishes with the count, even when
// the program is killed), made with mkstemp's own name and rights. $TMPDIR first, as the user
// says; then /var/tmp, which is on disk where /tmp is often a RAM disk that would put the
// cycles back in memory; then /tmp. Null when none of them can take a file.
std::FILE *openScratchFile()
{
    std::vector<std::string> folders;
    if (const char *tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir)
        folders.emplace_back(tmpdir);
    folders.emplace_back("/var/tmp");
    folders.emplace_back("/tmp");
    for (const std::string &folder : folders) {
        std::string name = folder + "/vizo-cycles-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            continue;
        ::unlink(name.c_str());
        if (std::FILE *f = ::fdopen(fd, "w+b")) {
            std::setvbuf(f, nullptr, _IONBF, 0);
            return f;
        }
        ::close(fd);
    }
    return nullptr;
}

void checkFinite(std::span<const double> values, std::uint64_t before)
{
    // Branch-free so that the check vectorises; the culprit is looked for only when there is one.
    constexpr std::uint64_t kExponent = 0x7ffULL << 52;
    bool bad = false;
    for (double v : values)
        bad |= (std::bit_cast<std::uint64_t>(v) & kExponent) == kExponent;
    if (!bad)
        return;
    const auto it
        = std::find_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); });
    throw HistoryError("Sample " + std::to_string(before + (it - values.begin()) + 1)
        + " is not a finite number.");
}

const char *const kGateRefusal = "The gate must be a number of 0 or more.";

bool usableGate(double gate) { return gate >= 0 && std::isfinite(gate); }

void checkGate(double gate)
{
    if (!usableGate(gate))
        throw HistoryError(kGateRefusal);
}

void checkOptions(const RainflowOptions &options)
{
    if (options.levels < 1 || options.levels > 20)
        throw HistoryError("The number of levels must be 1 to 20.");
    checkGate(options.gate);
    if (std::optional<std::string> refusal = CheckCalibration(options.calibration))
        throw HistoryError(*refusal);
    if (std::optional<std::string> refusal = CheckMeanStressCorrection(options.meanStress))
        throw HistoryError(*refusal);
}

// A calibration, a correction or a curve needs every cycle followed (CycleAccount): such a count
// goes through the cycle store, whose classes are chosen when the last cycle is known.
bool followsCycles(const RainflowOptions &options)
{
    return !options.calibration.identity() || options.meanStress.corrects()
        || options.curve.has_value();
}

// Turning points under a hysteresis gate and the four-point rainflow rule, fused into one loop
// over the samples. Sink::cycle(from, to, halves) receives each cycle; halves is 2 for a whole one.
// The rainflow rule is that of ASTM E1049-85 (Reapproved 2017), Standard Practices for Cycle
// Counting in Fatigue Analysis, 5.4.4 Rainflow Counting, in the four-point formulation of
// C. Amzallag, J. P. Gerey, J. L. Robert, J. Bahuaud, "Standardization of the rainflow counting
// method for fatigue analysis", Int. J. Fatigue 16 (1994) 287-293, which needs only the last
// four turning points and so counts a history of any length in one pass.
//
// With kWatchTies, the counter notes a cycle closed on a range that equals a neighbouring range
// only after rounding (the turning points beyond differ): there alone the order in which cycles
// are closed can change what is closed, so a count that was cut into pieces is then not trusted.
template <class Sink, bool kWatchTies = false> class FourPointCounter {
public:
    FourPointCounter(double gate, Sink &sink)
        : m_gate(std::max(gate, kMinSwing))
        , m_sink(sink)
    {
    }

    // Goes on from a turning point already found: the samples now run up (or down) from
    // candidate, with no turning point before it.
    void resume(bool up, double candidate)
    {
        m_phase = up ? Phase::Up : Phase::Down;
        m_candidate = candidate;
    }

    bool up() const { return m_phase == Phase::Up; }
    double candidate() const { return m_candidate; }
    std::uint64_t pushed() const { return m_pushed; }
    bool tied() const { return m_tied; }
    std::span<const double> residue() const { return { m_stack.data(), m_size }; }

    // A turning point of a piece counted on its own: counted there already.
    void pushCounted(double v)
    {
        push(v);
        --m_pushed;
    }
    void addPushed(std::uint64_t n) { m_pushed += n; }

    void add(const double *x, std::size_t n)
    {
        std::size_t i = 0;
        if (m_phase == Phase::Empty) {
            if (n == 0)
                return;
            m_low = m_high = x[0];
            m_phase = Phase::Start;
            i = 1;
        }
        if (m_phase == Phase::Start) {
            // Until the samples have spread by the gate, the direction is unknown; the first
            // turning point is then the extreme that lies opposite the way they broke out.
            for (; i < n && m_phase == Phase::Start; ++i) {
                const double v = x[i];
                if (v > m_high) {
                    m_high = v;
                    if (m_high - m_low >= m_gate) {
                        push(m_low);
                        m_candidate = v;
                        m_phase = Phase::Up;
                    }
                } else if (v < m_low) {
                    m_low = v;
                    if (m_high - m_low >= m_gate) {
                        push(m_high);
                        m_candidate = v;
                        m_phase = Phase::Down;
                    }
                }
            }
            if (m_phase == Phase::Start)
                return;
        }
        // The turning points are found in batches by a loop that calls nothing, so that its
        // values stay in registers, and then go through the rainflow stack.
        Scan scan { m_candidate, m_phase == Phase::Up };
        double turningPoints[kBatch];
        while (i < n) {
            const std::size_t found = scanTurningPoints(x, i, n, m_gate, scan, turningPoints);
            for (std::size_t t = 0; t < found; ++t)
                push(turningPoints[t]);
        }
        m_candidate = scan.candidate;
        m_phase = scan.up ? Phase::Up : Phase::Down;
    }

    bool hasTwoTurningPoints() const { return m_phase == Phase::Up || m_phase == Phase::Down; }

    // Ends the history: the last candidate is its last turning point. Returns the number of
    // turning points of one pass.
    std::uint64_t close(ResidueRule rule)
    {
        const std::uint64_t turningPoints = m_pushed + 1;
        push(m_candidate);
        const auto [lowest, highest]
            = std::minmax_element(m_stack.begin(), m_stack.begin() + m_size);
        m_sink.extremes(*lowest, *highest);
        if (rule == ResidueRule::HalfCycles) {
            // ASTM E1049-85, 5.4.4: each range not counted before is one half cycle.
            for (std::size_t i = 0; i + 1 < m_size; ++i)
                m_sink.cycle(m_stack[i], m_stack[i + 1], 1);
        } else {
            // The next pass of the block begins with the same residue, so counting the residue
            // once more closes every cycle that stays open at the end of one pass; what then
            // remains open is the residue again, already counted. This is the residue followed
            // by itself, as Amzallag et al. (1994) treat the residue of a repeated sequence.
            // The residue's last point is a candidate again: at the joint it may turn out to lie
            // on a slope.
            const std::vector<double> residue(m_stack.begin(), m_stack.begin() + m_size);
            m_candidate = m_stack[--m_size];
            add(residue.data(), residue.size());
            push(m_candidate);
        }
        m_size = 0;
        return turningPoints;
    }

private:
    enum class Phase { Empty, Start, Up, Down };

    static constexpr std::size_t kBatch = 512;

    struct Scan {
        double candidate;
        bool up;
    };

    // The candidate is the extreme since the last turning point; it becomes one when the samples
    // have come back from it by the gate. Scans from x[i] until kBatch turning points are found
    // or the samples end, and returns how many it put into out.
    [[gnu::noinline]] static std::size_t scanTurningPoints(
        const double *x, std::size_t &i, std::size_t n, double g, Scan &scan, double *out)
    {
        double c = scan.candidate;
        bool up = scan.up;
        std::size_t j = i;
        std::size_t found = 0;
        while (j < n && found < kBatch) {
            if (up) {
                for (; j < n; ++j) {
                    const double v = x[j];
                    if (v > c) {
                        c = v;
                    } else if (c - v >= g) {
                        out[found++] = c;
                        c = v;
                        up = false;
                        ++j;
                        break;
                    }
                }
            } else {
                for (; j < n; ++j) {
                    const double v = x[j];
                    if (v < c) {
                        c = v;
                    } else if (v - c >= g) {
                        out[found++] = c;
                        c = v;
                        up = true;
                        ++j;
                        break;
                    }
                }
            }
        }
        scan = { c, up };
        i = j;
        return found;
    }

    void push(double v)
    {
        if (m_size == m_stack.size())
            grow();
        double *s = m_stack.data();
        s[m_size] = v;
        std::size_t n = ++m_size;
        ++m_pushed;
        // The inner range of the last four turning points closes a cycle when neither outer range
        // is smaller (Amzallag et al. 1994); removing it can let the points below close the next.
        while (n >= 4) {
            const double b = s[n - 3];
            const double c = s[n - 2];
            const double inner = std::fabs(c - b);
            const double before = std::fabs(b - s[n - 4]);
            const double after = std::fabs(s[n - 1] - c);
            if (inner > before || inner > after)
                break;
            if constexpr (kWatchTies)
                m_tied |= (inner == before && s[n - 4] != c) || (inner == after && s[n - 1] != b);
            m_sink.cycle(b, c, 2);
            s[n - 3] = s[n - 1];
            n -= 2;
        }
        m_size = n;
    }

    // The stack holds every turning point not yet closed: for a history whose swings keep
    // growing, all of them. Past kMaxResidue the history is refused, so that such a file cannot
    // take the memory.
    void grow()
    {
        if (m_stack.size() >= kMaxResidue)
            throw HistoryError("More than " + std::to_string(kMaxResidue)
                + " turning points of the history stay open (its swings keep growing); the count "
                  "cannot keep them.");
        m_stack.resize(std::min(m_stack.size() * 2 + 64, kMaxResidue));
    }

    double m_gate;
    Sink &m_sink;
    bool m_tied = false;
    Phase m_phase = Phase::Empty;
    double m_low = 0;
    double m_high = 0;
    double m_candidate = 0;
    std::uint64_t m_pushed = 0;
    std::vector<double> m_stack; // the residue: turning points not yet closed, m_size of them
    std::size_t m_size = 0;
};

// Half cycles by amplitude class and by range-mean cell, k x k row by row.
struct ClassHalves {
    explicit ClassHalves(std::size_t k)
        : k(k)
        , byClass(k)
        , byCell(k * k)
    {
    }
    void add(std::size_t row, std::size_t column, std::uint64_t halves)
    {
        byClass[row] += halves;
        byCell[row * k + column] += halves;
    }
    std::size_t k;
    std::vector<std::uint64_t> byClass;
    std::vector<std::uint64_t> byCell;
};

// One level per class that holds cycles, lowest load first.
std::vector<SpectrumLevel> levelsOf(const std::vector<double> &upper, const ClassHalves &halves)
{
    std::vector<SpectrumLevel> levels;
    for (std::size_t i = 0; i < halves.k; ++i) {
        if (halves.byClass[i] == 0)
            continue;
        levels.push_back({ upper[i], static_cast<double>(halves.byClass[i]) * 0.5,
            i == 0 ? 0.0 : upper[i - 1], upper[i] });
    }
    return levels;
}

RangeMeanMatrix matrixOf(
    const std::vector<double> &upper, const EqualClasses &means, const ClassHalves &halves)
{
    RangeMeanMatrix m;
    m.rows = m.columns = static_cast<int>(halves.k);
    for (double u : upper)
        m.rangeUpper.push_back(u * 2);
    m.meanLower = means.low;
    m.meanUpper = means.upper;
    m.counts.resize(halves.byCell.size());
    for (std::size_t i = 0; i < halves.byCell.size(); ++i)
        m.counts[i] = static_cast<double>(halves.byCell[i]) * 0.5;
    return m;
}

// A range of the history is at most its span from the lowest to the highest turning point. The
// range-mean matrix gives its row bounds as ranges, so a span past the largest double is refused:
// its largest cycle has no range that a number can hold.
void checkSpan(double lowest, double highest)
{
    if (!std::isfinite(highest - lowest))
        throw HistoryError(
            "The history spans more than the largest number (about 1.8e308) from its "
            "lowest to its highest value, so the ranges of its cycles cannot be "
            "given.");
}

// The cycles binned as they close, when the lowest and the highest turning point are known
// before the count: the classes are those that the end of the count would choose.
class ClassBinner {
public:
    ClassBinner(double lowest, double highest, int k)
        : m_amplitudes(equalClasses(0, halfDifference(highest, lowest), k))
        , m_means(equalClasses(lowest, highest, k))
        , m_halves(static_cast<std::size_t>(k))
    {
    }

    // The extremes the count ends with; they differ from those the classes were made for only
    // when a file changed between its readings.
    void extremes(double lowest, double highest)
    {
        m_changed = lowest != m_means.low || highest != m_means.upper.back();
    }
    bool changed() const { return m_changed; }

    void cycle(double from, double to, unsigned halves)
    {
        const double amplitude = halfDifference(std::max(from, to), std::min(from, to));
        m_minAmplitude = std::min(m_minAmplitude, amplitude);
        m_total += halves;
        m_halves.add(m_amplitudes.of(amplitude), m_means.of(midpoint(from, to)), halves);
    }

    void merge(const ClassBinner &other)
    {
        m_minAmplitude = std::min(m_minAmplitude, other.m_minAmplitude);
        m_total += other.m_total;
        for (std::size_t i = 0; i < m_halves.byClass.size(); ++i)
            m_halves.byClass[i] += other.m_halves.byClass[i];
        for (std::size_t i = 0; i < m_halves.byCell.size(); ++i)
            m_halves.byCell[i] += other.m_halves.byCell[i];
    }

    void binInto(RainflowResult &result) const
    {
        result.cycles = static_cast<double>(m_total) * 0.5;
        result.maxAmplitude = m_amplitudes.upper.back();
        result.minAmplitude = m_minAmplitude;
        result.classUpper = m_amplitudes.upper;
        result.levels = levelsOf(result.classUpper, m_halves);
        result.matrix = matrixOf(result.classUpper, m_means, m_halves);
        result.largestLoad = m_means.upper.back();
        result.smallestLoad = m_means.low;
        result.equivalent.maxAmplitude = result.maxAmplitude;
        result.equivalent.minAmplitude = result.minAmplitude;
    }

private:
    EqualClasses m_amplitudes;
    EqualClasses m_means;
    ClassHalves m_halves;
    std::uint64_t m_total = 0;
    double m_minAmplitude = kInfinity;
    bool m_changed = false;
};

struct CycleList {
    std::vector<RainflowCycle> cycles;
    void extremes(double, double) { }
    void cycle(double from, double to, unsigned halves)
    {
        cycles.push_back({ std::fabs(to - from), midpoint(from, to), halves * 0.5 });
    }
};

// The cycles until they are binned. The class bounds hang on the largest amplitude, known only
// at the end, so every cycle is kept as it is: up to exactLimit of them in memory, and each time
// that many have gathered, they go on to a temporary file, read back in blocks when they are
// binned. Only when no temporary file can be made, or it can take no more, do the cycles go on
// in a fine histogram of amplitude over [0, S), S the smallest power of two above every amplitude
// so far, that halves its resolution (merging neighbours exactly) whenever an amplitude reaches S;
// beside it a coarser grid of amplitude and mean feeds the range-mean matrix.
class CycleStore {
public:
    CycleStore(std::size_t exactLimit, bool spill, CycleAccount &account)
        : m_exactLimit(exactLimit)
        , m_spillAllowed(spill)
        , m_account(account)
    {
        // Room for the whole cycles at once: grown by doubling, the list would copy itself and
        // touch twice its memory in fresh pages, which cost more than the cycles themselves. The
        // pages are only taken as the cycles fill them.
        m_whole.reserve(std::min(exactLimit, kReservedCycles));
    }

    void cycle(double from, double to, unsigned halves)
    {
        const double amplitude = halfDifference(std::max(from, to), std::min(from, to));
        const double mean = midpoint(from, to);
        m_minAmplitude = std::min(m_minAmplitude, amplitude);
        m_halves += halves;
        m_account.add(amplitude, mean, halves);
        if (!m_fine) {
            if (m_whole.size() + m_half.size() < m_exactLimit || spill()) {
                (halves == 2 ? m_whole : m_half).push_back({ amplitude, mean });
                return;
            }
            startFine(mean, amplitude);
        }
        addFine(amplitude, mean, halves);
    }

    // The lowest and the highest turning point, given before the residue's cycles: both stay in
    // the residue to the end, and the largest cycle joins them.
    void extremes(double lowest, double highest)
    {
        m_lowest = lowest;
        m_highest = highest;
    }

    void binInto(RainflowResult &result, int k)
    {
        checkSpan(m_lowest, m_highest);
        const double maxAmplitude = halfDifference(m_highest, m_lowest);
        result.cycles = static_cast<double>(m_halves) * 0.5;
        result.maxAmplitude = maxAmplitude;
        result.minAmplitude = m_minAmplitude;
        result.largestLoad = m_highest;
        result.smallestLoad = m_lowest;
        result.equivalent = m_account.finish(maxAmplitude, m_minAmplitude);
        const EqualClasses amplitudes = equalClasses(0, maxAmplitude, k);
        const EqualClasses means = equalClasses(m_lowest, m_highest, k);
        // The spectrum's classes: of the equivalent amplitudes, when they are not the amplitudes.
        const EqualClasses equivalents = m_account.corrects()
            ? equalClasses(0, result.equivalent.maxAmplitude, k)
            : amplitudes;
        result.classUpper = equivalents.upper;
        ClassHalves halves(static_cast<std::size_t>(k));
        if (!m_fine) {
            binExact(amplitudes, equivalents, means, halves);
        } else {
            result.exact = false;
            binFineAmplitudes(equivalents, halves);
            binFineGrid(amplitudes, means, maxAmplitude, halves);
        }
        result.levels = levelsOf(result.classUpper, halves);
        result.matrix = matrixOf(amplitudes.upper, means, halves);
    }

private:
    struct ExactCycle {
        double amplitude;
        double mean;
    };
    // All bytes zero is an empty bucket, so the histogram can come from calloc: the pages that
    // no amplitude reaches are never touched.
    struct Bucket {
        std::uint64_t halves;
        double low;
        double high;
    };
    struct Free {
        void operator()(void *p) const { std::free(p); }
    };
    template <class T> using Zeroed = std::unique_ptr<T[], Free>;
    template <class T> static Zeroed<T> zeroed(std::size_t n)
    {
        void *p = std::calloc(n, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return Zeroed<T>(static_cast<T *>(p));
    }

    // The matrix by the cycles' amplitudes, the spectrum by their equivalent amplitudes.
    void binExact(const EqualClasses &amplitudes, const EqualClasses &equivalents,
        const EqualClasses &means, ClassHalves &halves)
    {
        const bool corrects = m_account.corrects();
        auto addExact = [&](const ExactCycle &c, unsigned h) {
            const std::size_t row = amplitudes.of(c.amplitude);
            if (!corrects) {
                halves.add(row, means.of(c.mean), h);
                return;
            }
            halves.byCell[row * halves.k + means.of(c.mean)] += h;
            if (const double s = m_account.equivalent(c.amplitude, c.mean); s > 0)
                halves.byClass[equivalents.of(s)] += h;
        };
        for (const ExactCycle &c : m_whole)
            addExact(c, 2);
        for (const ExactCycle &c : m_half)
            addExact(c, 1);
        // The memory the whole cycles had takes the file's back, so binning needs no more
        // room than counting did.
        readBackSpilled(std::move(m_whole), addExact);
    }

    // The class counts from the buckets of the spectrum's amplitudes.
    void binFineAmplitudes(const EqualClasses &equivalents, ClassHalves &halves) const
    {
        for (std::size_t j = 0; j < m_usedBuckets; ++j) {
            const Bucket &b = m_buckets[j];
            if (b.halves != 0)
                halves.byClass[equivalents.of(b.high)] += b.halves;
        }
    }

    // The range-mean cells from the grid, each cell taken at its centre.
    void binFineGrid(const EqualClasses &amplitudes, const EqualClasses &means, double maxAmplitude,
        ClassHalves &halves) const
    {
        for (std::size_t r = 0; r < m_usedRows; ++r) {
            const double amplitude = std::clamp(
                std::ldexp(r + 0.5, m_exponent - kRowBits), m_minAmplitude, maxAmplitude);
            const std::size_t row = amplitudes.of(amplitude);
            for (std::size_t c = 0; c < kColumns; ++c) {
                const std::uint64_t h = m_grid[r * kColumns + c];
                if (h == 0)
                    continue;
                const double offset
                    = std::ldexp(c + 0.5 - kColumns / 2.0, m_exponent + 2 - kColumnBits);
                const double mean = std::clamp(m_origin + offset, m_lowest, m_highest);
                halves.byCell[row * halves.k + means.of(mean)] += h;
            }
        }
    }

    struct CloseFile {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };

    [[noreturn]] static void spillFailed()
    {
        throw HistoryError(std::string("The cycles of the history could not be read back from "
                                       "their temporary file: ")
            + std::strerror(errno) + ".");
    }

    // Moves the cycles in memory to the temporary file, making it the first time; a half cycle
    // goes with its amplitude negated (no amplitude is zero). False when there is nothing to
    // move, or no file can be made, or a write fails (a full disk): then the cycles go to the
    // fine histogram from here on, those already in the file with them.
    bool spill()
    {
        if (!m_spillAllowed || (m_whole.empty() && m_half.empty()))
            return false;
        if (!m_spill) {
            m_spill.reset(openScratchFile());
            if (!m_spill) {
                m_spillAllowed = false;
                return false;
            }
        }
        for (ExactCycle &c : m_half)
            c.amplitude = -c.amplitude;
        const bool written = writeSpilled(m_whole) && writeSpilled(m_half);
        for (ExactCycle &c : m_half)
            c.amplitude = -c.amplitude;
        if (!written) {
            m_spillAllowed = false;
            return false;
        }
        m_whole.clear();
        m_half.clear();
        return true;
    }

    // What is written leaves the list. The file is unbuffered, so a count written is in it.
    bool writeSpilled(std::vector<ExactCycle> &cycles)
    {
        if (cycles.empty())
            return true; // an empty vector's data() may be null, which fwrite must not get
        const std::size_t n
            = std::fwrite(cycles.data(), sizeof(ExactCycle), cycles.size(), m_spill.get());
        m_spilled += n;
        cycles.erase(cycles.begin(), cycles.begin() + static_cast<std::ptrdiff_t>(n));
        return cycles.empty();
    }

    // Reads the file back in blocks into `block`'s memory (at least 1 MB of it), hands each
    // cycle to add(cycle, halves) and closes the file.
    template <class Add> void readBackSpilled(std::vector<ExactCycle> block, Add &&add)
    {
        if (!m_spill)
            return;
        std::FILE *f = m_spill.get();
        if (std::fseek(f, 0, SEEK_SET) != 0)
            spillFailed();
        const std::size_t room = std::max<std::size_t>(block.capacity(), 1 << 16);
        for (std::uint64_t left = m_spilled; left > 0;) {
            block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, room)));
            if (std::fread(block.data(), sizeof(ExactCycle), block.size(), f) != block.size())
                spillFailed();
            left -= block.size();
            for (const ExactCycle &c : block) {
                if (c.amplitude > 0)
                    add(c, 2);
                else
                    add(ExactCycle { -c.amplitude, c.mean }, 1);
            }
        }
        m_spill.reset();
        m_spilled = 0;
    }

    // The default exactCycles: a larger limit grows the list as it fills.
    static constexpr std::size_t kReservedCycles = std::size_t(1) << 20;
    static constexpr int kBucketBits = 19;
    static constexpr int kRowBits = 9;
    static constexpr int kColumnBits = 10;
    static constexpr std::size_t kBuckets = std::size_t(1) << kBucketBits;
    static constexpr std::size_t kRows = std::size_t(1) << kRowBits;
    static constexpr std::size_t kColumns = std::size_t(1) << kColumnBits;

    void startFine(double origin, double amplitude)
    {
        m_fine = true;
        // Every mean lies between the lowest and the highest turning point, so within twice the
        // largest amplitude of any one of them: the grid spans origin -2S .. origin + 2S.
        m_origin = origin;
        double largest = amplitude;
        for (const ExactCycle &c : m_whole)
            largest = std::max(largest, c.amplitude);
        for (const ExactCycle &c : m_half)
            largest = std::max(largest, c.amplitude);
        int exponent = 0;
        std::frexp(largest, &exponent);
        setScale(std::max(exponent, -1000));
        m_buckets = zeroed<Bucket>(kBuckets);
        m_grid = zeroed<std::uint64_t>(kRows * kColumns);
        for (const ExactCycle &c : m_whole)
            addFine(c.amplitude, c.mean, 2);
        for (const ExactCycle &c : m_half)
            addFine(c.amplitude, c.mean, 1);
        readBackSpilled({},
            [this](const ExactCycle &c, unsigned halves) { addFine(c.amplitude, c.mean, halves); });
        std::vector<ExactCycle>().swap(m_whole);
        std::vector<ExactCycle>().swap(m_half);
    }

    // S = 2^exponent.
    void setScale(int exponent)
    {
        m_exponent = exponent;
        m_limit = std::ldexp(1.0, exponent);
        m_bucketScale = std::ldexp(1.0, kBucketBits - exponent);
        m_rowScale = std::ldexp(1.0, kRowBits - exponent);
        m_columnScale = std::ldexp(1.0, kColumnBits - 2 - exponent);
    }

    // The buckets hold the spectrum's amplitudes (the equivalent ones under a mean-stress
    // correction; a cycle without one is left out), the grid the cycles as counted.
    void addFine(double amplitude, double mean, unsigned halves)
    {
        double s = m_account.equivalent(amplitude, mean);
        if (!std::isfinite(s))
            s = 0; // refused when the count ends
        while (std::max(amplitude, s) >= m_limit)
            doubleSpan();
        if (s > 0) {
            const std::size_t j = indexBelow(s * m_bucketScale, kBuckets);
            Bucket &b = m_buckets[j];
            if (b.halves == 0) {
                b.low = b.high = s;
            } else {
                b.low = std::min(b.low, s);
                b.high = std::max(b.high, s);
            }
            b.halves += halves;
            m_usedBuckets = std::max(m_usedBuckets, j + 1);
        }
        const std::size_t row = indexBelow(amplitude * m_rowScale, kRows);
        const std::size_t column
            = indexBelow((mean - m_origin) * m_columnScale + kColumns / 2.0, kColumns);
        m_grid[row * kColumns + column] += halves;
        m_usedRows = std::max(m_usedRows, row + 1);
    }

    // floor(x / 2S) = floor(floor(x / S) / 2): neighbours merge exactly; the mean axis keeps
    // its centre, so column c goes to (c + columns / 2) / 2.
    void doubleSpan()
    {
        const std::size_t used = (m_usedBuckets + 1) / 2;
        for (std::size_t j = 0; j < used; ++j) {
            const Bucket &a = m_buckets[2 * j];
            const Bucket &b = m_buckets[2 * j + 1];
            if (a.halves == 0 || b.halves == 0)
                m_buckets[j] = a.halves == 0 ? b : a;
            else
                m_buckets[j]
                    = { a.halves + b.halves, std::min(a.low, b.low), std::max(a.high, b.high) };
        }
        std::fill(&m_buckets[used], &m_buckets[0] + m_usedBuckets, Bucket {});
        m_usedBuckets = used;

        Zeroed<std::uint64_t> grid = zeroed<std::uint64_t>(kRows * kColumns);
        for (std::size_t r = 0; r < m_usedRows; ++r) {
            for (std::size_t c = 0; c < kColumns; ++c)
                grid[(r / 2) * kColumns + (c + kColumns / 2) / 2] += m_grid[r * kColumns + c];
        }
        m_grid = std::move(grid);
        m_usedRows = (m_usedRows + 1) / 2;
        setScale(m_exponent + 1);
    }

    std::size_t m_exactLimit;
    bool m_spillAllowed;
    CycleAccount &m_account;
    std::unique_ptr<std::FILE, CloseFile> m_spill;
    std::uint64_t m_spilled = 0; // whole cycles in the file
    std::vector<ExactCycle> m_whole;
    std::vector<ExactCycle> m_half;
    bool m_fine = false;
    Zeroed<Bucket> m_buckets;
    Zeroed<std::uint64_t> m_grid;
    std::size_t m_usedBuckets = 0; // past the last bucket that holds a cycle
    std::size_t m_usedRows = 0;
    int m_exponent = 0;
    double m_limit = 0;
    double m_bucketScale = 0;
    double m_rowScale = 0;
    double m_columnScale = 0;
    double m_origin = 0;
    std::uint64_t m_halves = 0;
    double m_lowest = 0;
    double m_highest = 0;
    double m_minAmplitude = kInfinity;
};

[[noreturn]] void tooFewTurningPoints(std::uint64_t samples, double gate)
{
    if (samples == 0)
        throw HistoryError("The history holds no values.");
    throw HistoryError(std::string("The history has fewer than two turning points: it is constant")
        + (gate > 0 ? " or all its swings are smaller than the gate." : "."));
}

} // namespace

struct RainflowCounter::State {
    explicit State(const RainflowOptions &o)
        : options(o)
        , calibrator(o.calibration)
        , account(o.meanStress, o.curve)
        , store(o.exactCycles, o.spill, account)
        , counter(o.gate, store)
    {
    }
    RainflowOptions options;
    Calibrator calibrator;
    CycleAccount account;
    CycleStore store;
    FourPointCounter<CycleStore> counter;
    std::uint64_t samples = 0;
    bool finished = false;
};

RainflowCounter::RainflowCounter(const RainflowOptions &options)
{
    checkOptions(options);
    m_state = std::make_unique<State>(options);
}

RainflowCounter::~RainflowCounter() = default;

void RainflowCounter::add(std::span<const double> values)
{
    checkFinite(values, m_state->samples);
    m_state->calibrator.apply(values, m_state->samples, [this](std::span<const double> loads) {
        m_state->counter.add(loads.data(), loads.size());
    });
    m_state->samples += values.size();
}

RainflowResult RainflowCounter::finish()
{
    State &s = *m_state;
    if (s.finished)
        throw HistoryError("The history was already counted.");
    if (!s.counter.hasTwoTurningPoints())
        tooFewTurningPoints(s.samples, s.options.gate);
    s.finished = true;
    RainflowResult result;
    result.samples = s.samples;
    result.turningPoints = s.counter.close(s.options.residue);
    result.calibration = s.options.calibration;
    s.store.binInto(result, s.options.levels);
    return result;
}

GateChoice ChooseGate(std::optional<double> gate, EnteredIn place)
{
    if (gate && usableGate(*gate))
        return { gate, {} };
    return { std::nullopt,
        place == EnteredIn::Dialog ? kGateRefusal : "--gate takes a number of 0 or more" };
}

namespace {

struct Extremes {
    double lowest;
    double highest;
    std::size_t firstBad; // the index of the first sample that is no finite number, else npos
};

// The lowest and the highest sample with the finiteness check folded in: one branch-free pass
// that the compiler vectorises. The culprit is looked for only when there is one.
Extremes extremesOf(const double *x, std::size_t n)
{
    constexpr std::uint64_t kExponent = 0x7ffULL << 52;
    constexpr std::size_t kLanes = 4;
    double low[kLanes];
    double high[kLanes];
    std::uint64_t bad[kLanes] = {};
    std::fill(low, low + kLanes, x[0]);
    std::fill(high, high + kLanes, x[0]);
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t l = 0; l < kLanes; ++l) {
            const double v = x[i + l];
            low[l] = v < low[l] ? v : low[l];
            high[l] = v > high[l] ? v : high[l];
            bad[l] |= (std::bit_cast<std::uint64_t>(v) & kExponent) == kExponent;
        }
    }
    for (; i < n; ++i) {
        low[0] = std::min(low[0], x[i]);
        high[0] = std::max(high[0], x[i]);
        bad[0] |= (std::bit_cast<std::uint64_t>(x[i]) & kExponent) == kExponent;
    }
    Extremes e { *std::min_element(low, low + kLanes), *std::max_element(high, high + kLanes),
        std::string::npos };
    if ((bad[0] | bad[1] | bad[2] | bad[3]) != 0)
        e.firstBad = static_cast<std::size_t>(
            std::find_if(x, x + n, [](double v) { return !std::isfinite(v); }) - x);
    return e;
}

unsigned threadsFor(const RainflowOptions &options)
{
    return options.threads != 0 ? options.threads
                                : std::max(1U, std::thread::hardware_concurrency());
}

// Runs task(0) .. task(tasks - 1) on up to `threads` threads, this one among them; the first
// exception thrown ends the rest and is thrown here.
template <class Task> void runOnThreads(unsigned threads, std::size_t tasks, const Task &task)
{
    std::atomic<std::size_t> next { 0 };
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            for (std::size_t t = next++; t < tasks; t = next++)
                task(t);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = tasks;
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < std::min<std::size_t>(threads, tasks); ++i)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

[[noreturn]] void notFinite(std::uint64_t sample)
{
    throw HistoryError("Sample " + std::to_string(sample + 1) + " is not a finite number.");
}

template <class Counter>
RainflowResult finishCount(
    Counter &counter, const ClassBinner &bins, std::uint64_t samples, const RainflowOptions &o)
{
    if (!counter.hasTwoTurningPoints())
        tooFewTurningPoints(samples, o.gate);
    RainflowResult result;
    result.samples = samples;
    result.turningPoints = counter.close(o.residue);
    bins.binInto(result);
    return result;
}

RainflowResult countOnePass(
    std::span<const double> history, const Extremes &e, const RainflowOptions &options)
{
    ClassBinner bins(e.lowest, e.highest, options.levels);
    FourPointCounter<ClassBinner> counter(options.gate, bins);
    counter.add(history.data(), history.size());
    return finishCount(counter, bins, history.size(), options);
}

// One piece of a history counted on its own. Its first turning point depends on what came before
// it, so the piece is counted from the sample that first spreads its values by the gate (the
// breakout): from there on, a count of the whole history finds the same turning points as the
// piece's own count. The samples up to the breakout are counted again when the pieces are joined.
template <class Bins> struct ChunkCountOf {
    explicit ChunkCountOf(Bins b)
        : bins(std::move(b))
    {
    }
    Bins bins;
    std::size_t replay = 0; // the samples from the start counted again at the join
    bool brokeOut = false; // false: all of the piece lies within the gate
    bool upAtBreakout = false;
    bool up = false; // where the piece ends: the direction and the last candidate
    double candidate = 0;
    std::vector<double> residue;
    std::uint64_t pushed = 0;
    bool unsure = false; // a rounding tie or too long a residue: the join cannot vouch for it
};

struct ChunkCount : ChunkCountOf<ClassBinner> {
    ChunkCount(const Extremes &e, int k)
        : ChunkCountOf(ClassBinner(e.lowest, e.highest, k))
    {
    }
};

template <class Bins>
void countChunk(const double *x, std::size_t n, double gate, ChunkCountOf<Bins> &out)
{
    const double g = std::max(gate, kMinSwing);
    double low = x[0];
    double high = x[0];
    std::size_t i = 1;
    bool up = false;
    for (; i < n; ++i) {
        const double v = x[i];
        if (v > high) {
            high = v;
            up = true;
        } else if (v < low) {
            low = v;
            up = false;
        } else {
            continue;
        }
        if (high - low >= g)
            break;
    }
    out.replay = std::min(i + 1, n);
    if (i >= n)
        return;
    out.brokeOut = true;
    out.upAtBreakout = up;
    try {
        FourPointCounter<Bins, true> counter(gate, out.bins);
        counter.resume(up, x[i]);
        counter.add(x + i + 1, n - i - 1);
        out.up = counter.up();
        out.candidate = counter.candidate();
        out.residue.assign(counter.residue().begin(), counter.residue().end());
        out.pushed = counter.pushed();
        out.unsure = counter.tied();
    } catch (const HistoryError &) {
        out.unsure = true;
    }
}

// Adds one piece's count to the count of all before it. False when the count of the whole
// cannot vouch for the result (see ChunkCount::unsure); the history is then counted in one go.
template <class Bins>
bool joinChunk(
    FourPointCounter<Bins, true> &whole, Bins &bins, const double *x, const ChunkCountOf<Bins> &c)
{
    whole.add(x, c.replay);
    if (!c.brokeOut)
        return true;
    if (c.unsure || !whole.hasTwoTurningPoints() || whole.up() != c.upAtBreakout
        || whole.candidate() != x[c.replay - 1])
        return false;
    for (double v : c.residue)
        whole.pushCounted(v);
    whole.resume(c.up, c.candidate);
    whole.addPushed(c.pushed);
    bins.merge(c.bins);
    return true;
}

constexpr std::size_t kMinChunkSamples = std::size_t(1) << 18;

std::size_t chunkSamples(std::size_t n, unsigned threads, const RainflowOptions &options)
{
    if (options.chunkSamples != 0)
        return options.chunkSamples;
    return std::max(kMinChunkSamples, (n + 4 * threads - 1) / (4 * threads));
}

Extremes parallelExtremes(
    std::span<const double> history, unsigned threads, const RainflowOptions &options)
{
    const std::size_t size = chunkSamples(history.size(), threads, options);
    const std::size_t chunks = (history.size() + size - 1) / size;
    std::vector<Extremes> parts(chunks);
    runOnThreads(threads, chunks, [&](std::size_t k) {
        const std::size_t start = k * size;
        parts[k] = extremesOf(history.data() + start, std::min(size, history.size() - start));
        if (parts[k].firstBad != std::string::npos)
            parts[k].firstBad += start;
    });
    Extremes e = parts.front();
    for (const Extremes &p : parts) {
        e.lowest = std::min(e.lowest, p.lowest);
        e.highest = std::max(e.highest, p.highest);
        e.firstBad = std::min(e.firstBad, p.firstBad);
    }
    return e;
}

// The history cut into pieces counted on every core and joined in order: the cycles of a
// concatenation are those of its pieces and those that the residues of the pieces close when
// they are put together, the residue of the first followed by the turning points of the next.
std::optional<RainflowResult> countChunked(std::span<const double> history, const Extremes &e,
    const RainflowOptions &options, unsigned threads)
{
    const std::size_t size = chunkSamples(history.size(), threads, options);
    const std::size_t chunks = (history.size() + size - 1) / size;
    std::vector<ChunkCount> counts(chunks, ChunkCount(e, options.levels));
    runOnThreads(threads, chunks, [&](std::size_t k) {
        const std::size_t start = k * size;
        countChunk(history.data() + start, std::min(size, history.size() - start), options.gate,
            counts[k]);
    });
    ClassBinner bins(e.lowest, e.highest, options.levels);
    FourPointCounter<ClassBinner, true> whole(options.gate, bins);
    for (std::size_t k = 0; k < chunks; ++k) {
        if (!joinChunk(whole, bins, history.data() + k * size, counts[k]))
            return std::nullopt;
    }
    if (whole.tied())
        return std::nullopt;
    return finishCount(whole, bins, history.size(), options);
}

// ---- Counts with a calibration, a correction or a curve on every core -----------------------

// The cycles of such a count binned as they close, the extremes being known before: the matrix as
// ClassBinner bins it; without a correction the spectrum too, by the amplitudes. Under a
// correction the spectrum's classes run up to the largest equivalent amplitude, known only when
// every piece is counted: each piece keeps its cycles' equivalent amplitudes (8 bytes a cycle,
// a half cycle's negated) until binEquivalents bins them all. The account follows the cycles
// and, given a curve, their damage.
class EquivalentBinner {
public:
    EquivalentBinner(const Extremes &e, int k, const MeanStressCorrection &correction,
        const std::optional<SnCurve> &curve)
        : m_amplitudes(equalClasses(0, halfDifference(e.highest, e.lowest), k))
        , m_means(equalClasses(e.lowest, e.highest, k))
        , m_equivalents(correction.corrects() ? EqualClasses { {}, 0, 0 } : m_amplitudes)
        , m_halves(static_cast<std::size_t>(k))
        , m_account(correction, curve)
        , m_corrects(correction.corrects())
        , m_levels(k)
    {
        if (m_corrects)
            m_stores.push_back(std::make_shared<std::vector<double>>());
    }

    void extremes(double lowest, double highest)
    {
        m_changed = lowest != m_means.low || highest != m_means.upper.back();
    }
    bool changed() const { return m_changed; }
    const CycleAccount &account() const { return m_account; }

    // As CycleStore takes a cycle and then bins it.
    void cycle(double from, double to, unsigned halves)
    {
        const double amplitude = halfDifference(std::max(from, to), std::min(from, to));
        const double mean = midpoint(from, to);
        m_minAmplitude = std::min(m_minAmplitude, amplitude);
        m_total += halves;
        const double s = m_account.add(amplitude, mean, halves);
        const std::size_t row = m_amplitudes.of(amplitude);
        const std::size_t column = m_means.of(mean);
        if (!m_corrects) {
            m_halves.add(row, column, halves);
            return;
        }
        m_halves.byCell[row * m_halves.k + column] += halves;
        if (s > 0)
            m_stores.front()->push_back(halves == 2 ? s : -s);
    }

    void merge(const EquivalentBinner &other)
    {
        m_minAmplitude = std::min(m_minAmplitude, other.m_minAmplitude);
        m_total += other.m_total;
        m_account.merge(other.m_account);
        for (std::size_t i = 0; i < m_halves.byClass.size(); ++i)
            m_halves.byClass[i] += other.m_halves.byClass[i];
        for (std::size_t i = 0; i < m_halves.byCell.size(); ++i)
            m_halves.byCell[i] += other.m_halves.byCell[i];
        m_stores.insert(m_stores.end(), other.m_stores.begin(), other.m_stores.end());
        m_changed = m_changed || other.m_changed;
    }

    // Room for the equivalent amplitudes of the cycles of `samples` loads, at most one cycle for
    // two loads: touched only as the cycles come.
    void reserve(std::size_t samples)
    {
        if (m_corrects)
            m_stores.front()->reserve(samples / 2 + 1);
    }

    // Under a correction, after every cycle: the classes from 0 to the largest equivalent
    // amplitude, and the kept amplitudes binned into them on `threads` threads.
    void binEquivalents(unsigned threads);

    // As CycleStore::binInto, with the account that followed every cycle. Throws the account's
    // refusals.
    void binInto(RainflowResult &result, CycleAccount &account) const
    {
        result.cycles = static_cast<double>(m_total) * 0.5;
        result.maxAmplitude = m_amplitudes.upper.back();
        result.minAmplitude = m_minAmplitude;
        result.largestLoad = m_means.upper.back();
        result.smallestLoad = m_means.low;
        result.equivalent = account.finish(result.maxAmplitude, m_minAmplitude);
        result.classUpper = m_equivalents.upper;
        result.levels = levelsOf(result.classUpper, m_halves);
        result.matrix = matrixOf(m_amplitudes.upper, m_means, m_halves);
    }

private:
    EqualClasses m_amplitudes;
    EqualClasses m_means;
    EqualClasses m_equivalents;
    ClassHalves m_halves;
    CycleAccount m_account;
    bool m_corrects;
    int m_levels = 0;
    // The equivalent amplitudes kept under a correction: this binner's own first, then those of
    // the pieces merged in.
    std::vector<std::shared_ptr<std::vector<double>>> m_stores;
    std::uint64_t m_total = 0;
    double m_minAmplitude = kInfinity;
    bool m_changed = false;
};

void EquivalentBinner::binEquivalents(unsigned threads)
{
    const double largest = m_account.largestEquivalent();
    // No cycle doing damage: the account refuses the count.
    if (!m_corrects || !(largest > 0))
        return;
    m_equivalents = equalClasses(0, largest, m_levels);
    std::vector<std::vector<std::uint64_t>> byClass(m_stores.size());
    runOnThreads(threads, m_stores.size(), [&](std::size_t i) {
        std::vector<std::uint64_t> halves(m_halves.k);
        for (const double s : *m_stores[i])
            halves[m_equivalents.of(std::fabs(s))] += s > 0 ? 2 : 1;
        byClass[i] = std::move(halves);
    });
    for (const std::vector<std::uint64_t> &halves : byClass)
        for (std::size_t c = 0; c < halves.size(); ++c)
            m_halves.byClass[c] += halves[c];
    m_stores.clear();
}

// The loads of a piece of the history as a RainflowCounter calibrates them; the values themselves
// without a calibration. Throws HistoryError for a load that is not a finite number.
std::span<const double> loadsOf(std::span<const double> values, const Calibration &calibration,
    std::uint64_t before, std::vector<double> &buffer)
{
    if (calibration.identity())
        return values;
    buffer.clear();
    buffer.reserve(values.size());
    Calibrator calibrator(calibration);
    calibrator.apply(values, before, [&](std::span<const double> loads) {
        buffer.insert(buffer.end(), loads.begin(), loads.end());
    });
    return buffer;
}

// Pieces of a corrected count: smaller than a plain count's, as each of its cycles costs more.
std::size_t loadChunkSamples(std::size_t n, unsigned threads, const RainflowOptions &options)
{
    if (options.chunkSamples != 0)
        return options.chunkSamples;
    return std::max(std::size_t(1) << 15, (n + 4 * threads - 1) / (4 * threads));
}

struct NotFinite { };

template <class Bins> struct LoadsCounted {
    Bins bins;
    std::uint64_t turningPoints = 0;
};

// The extremes of the loads, found in pieces on every core without keeping the loads. Nullopt for
// a value or a load that is not a finite number.
std::optional<Extremes> loadExtremes(
    std::span<const double> history, const RainflowOptions &options, unsigned threads)
{
    const std::size_t size = loadChunkSamples(history.size(), threads, options);
    const std::size_t chunks = (history.size() + size - 1) / size;
    std::vector<Extremes> parts(chunks, Extremes { kInfinity, -kInfinity, std::string::npos });
    try {
        runOnThreads(threads, chunks, [&](std::size_t k) {
            Calibrator calibrator(options.calibration);
            Extremes &e = parts[k];
            calibrator.apply(history.subspan(k * size, std::min(size, history.size() - k * size)),
                k * size, [&](std::span<const double> loads) {
                    const Extremes part = extremesOf(loads.data(), loads.size());
                    if (part.firstBad != std::string::npos)
                        throw NotFinite {};
                    e.lowest = std::min(e.lowest, part.lowest);
                    e.highest = std::max(e.highest, part.highest);
                });
        });
    } catch (const HistoryError &) {
        return std::nullopt;
    } catch (const NotFinite &) {
        return std::nullopt;
    }
    Extremes e { kInfinity, -kInfinity, std::string::npos };
    for (const Extremes &p : parts) {
        e.lowest = std::min(e.lowest, p.lowest);
        e.highest = std::max(e.highest, p.highest);
    }
    return e;
}

// Buffers for the loads of the pieces, handed from one piece to the next so that each thread
// fills memory it has used before.
class BufferPool {
public:
    std::vector<double> take()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_free.empty())
            return {};
        std::vector<double> b = std::move(m_free.back());
        m_free.pop_back();
        return b;
    }
    void give(std::vector<double> &&b)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_free.push_back(std::move(b));
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<double>> m_free;
};

// The loads counted in pieces on every core and joined in order, as countChunked counts a
// history; every value and load was found finite before. Nullopt when the join cannot vouch for
// the count, or the history has too few turning points. Throws HistoryError for too long a
// residue.
template <class Bins, class MakeBins>
std::optional<LoadsCounted<Bins>> countLoadsChunked(std::span<const double> history,
    const RainflowOptions &options, unsigned threads, const MakeBins &makeBins)
{
    struct Part {
        ChunkCountOf<Bins> count;
        std::vector<double> replay;
    };
    const std::size_t size = loadChunkSamples(history.size(), threads, options);
    const std::size_t chunks = (history.size() + size - 1) / size;
    std::vector<std::optional<Part>> parts(chunks);
    BufferPool buffers;
    runOnThreads(threads, chunks, [&](std::size_t k) {
        std::vector<double> buffer = buffers.take();
        const std::span<const double> loads
            = loadsOf(history.subspan(k * size, std::min(size, history.size() - k * size)),
                options.calibration, k * size, buffer);
        Part &part = parts[k].emplace(Part { ChunkCountOf<Bins>(makeBins()), {} });
        part.count.bins.reserve(loads.size());
        countChunk(loads.data(), loads.size(), options.gate, part.count);
        part.replay.assign(loads.begin(), loads.begin() + part.count.replay);
        buffers.give(std::move(buffer));
    });
    LoadsCounted<Bins> counted { makeBins() };
    FourPointCounter<Bins, true> whole(options.gate, counted.bins);
    for (std::optional<Part> &part : parts) {
        if (!joinChunk(whole, counted.bins, part->replay.data(), part->count))
            return std::nullopt;
        part.reset();
    }
    if (whole.tied() || !whole.hasTwoTurningPoints())
        return std::nullopt;
    counted.turningPoints = whole.close(options.residue);
    if (counted.bins.changed())
        return std::nullopt;
    return counted;
}

// The loads are scanned in pieces on every core for their extremes, then counted once in pieces:
// into the matrix, the damage sums (exact, so they take the pieces' cycles in any order) and,
// under a correction, the kept equivalent amplitudes, binned at the end. Nullopt where a
// RainflowCounter must count the history instead, which refuses it as it should: for a value or
// a load that is no finite number, a span too large, too few turning points or too long a
// residue; or a join that cannot vouch.
std::optional<RainflowResult> countFollowingCycles(
    std::span<const double> history, const RainflowOptions &options, unsigned threads)
{
    const MeanStressCorrection &correction = options.meanStress;
    const std::optional<Extremes> e = loadExtremes(history, options, threads);
    if (!e || !std::isfinite(e->highest - e->lowest))
        return std::nullopt;
    std::optional<LoadsCounted<EquivalentBinner>> counted;
    try {
        counted = countLoadsChunked<EquivalentBinner>(history, options, threads,
            [&] { return EquivalentBinner(*e, options.levels, correction, options.curve); });
    } catch (const HistoryError &) {
        return std::nullopt;
    }
    if (!counted)
        return std::nullopt;
    counted->bins.binEquivalents(threads);
    CycleAccount account = counted->bins.account();
    RainflowResult result;
    result.samples = history.size();
    result.turningPoints = counted->turningPoints;
    result.calibration = options.calibration;
    counted->bins.binInto(result, account);
    return result;
}

} // namespace

RainflowResult CountHistory(std::span<const double> history, const RainflowOptions &options)
{
    checkOptions(options);
    const unsigned threads = threadsFor(options);
    const bool chunked
        = options.chunkSamples != 0 || (threads > 1 && history.size() >= 2 * kMinChunkSamples);
    if (followsCycles(options)) {
        // A RainflowCounter's count is exact when it may spill its cycles or they fit in memory.
        const bool exact = options.spill || history.size() <= options.exactCycles;
        if (chunked && exact && !history.empty()) {
            if (std::optional<RainflowResult> r = countFollowingCycles(history, options, threads))
                return std::move(*r);
        }
        RainflowCounter counter(options);
        counter.add(history);
        return counter.finish();
    }
    if (history.empty())
        tooFewTurningPoints(0, options.gate);
    const Extremes e = chunked ? parallelExtremes(history, threads, options)
                               : extremesOf(history.data(), history.size());
    if (e.firstBad != std::string::npos)
        notFinite(e.firstBad);
    checkSpan(e.lowest, e.highest);
    if (chunked) {
        if (std::optional<RainflowResult> r = countChunked(history, e, options, threads))
            return std::move(*r);
    }
    return countOnePass(history, e, options);
}

std::vector<RainflowCycle> CountCycles(
    std::span<const double> history, double gate, ResidueRule residue)
{
    checkGate(gate);
    checkFinite(history, 0);
    CycleList list;
    FourPointCounter<CycleList> counter(gate, list);
    counter.add(history.data(), history.size());
    if (!counter.hasTwoTurningPoints())
        tooFewTurningPoints(history.size(), gate);
    counter.close(residue);
    return std::move(list.cycles);
}

namespace {

template <class Read> RainflowResult countRead(const RainflowOptions &options, Read &&read)
{
    RainflowCounter counter(options);
    read([&](std::span<const double> values) { counter.add(values); });
    return counter.finish();
}

HistoryPieces piecesFor(const RainflowOptions &options, unsigned threads)
{
    HistoryPieces pieces;
    pieces.threads = threads;
    pieces.pieceBytes = options.chunkBytes;
    return pieces;
}

void fileExtremes(const std::string &path, const HistoryFormat &format,
    const RainflowOptions &options, unsigned threads, const ReadControl &control,
    PiecewiseCount &count, std::uint64_t &samples)
{
    HistoryPieces pieces = piecesFor(options, threads);
    pieces.work
        = [&](std::size_t slot, std::span<const double> values) { count.extremes(slot, values); };
    pieces.join = [&](std::size_t slot) { count.joinExtremes(slot); };
    samples = ReadHistoryFileInPieces(path, format, pieces, HalfOfReading(control, 0)).samples;
}

[[noreturn]] void fileChanged() { throw HistoryError("The file changed while it was read."); }

// What a piece's work leaves for its join: its count, and its first samples to count again.
struct PieceCount {
    std::optional<ChunkCount> count;
    std::vector<double> replay;
};

struct JoinUnsure { };

std::optional<RainflowResult> countFilePieces(const std::string &path, const HistoryFormat &format,
    const RainflowOptions &options, unsigned threads, PiecewiseCount &count, std::uint64_t samples,
    const ReadControl &control)
{
    HistoryPieces pieces = piecesFor(options, threads);
    pieces.work
        = [&](std::size_t slot, std::span<const double> values) { count.count(slot, values); };
    pieces.join = [&](std::size_t slot) {
        if (!count.joinCount(slot))
            throw JoinUnsure {};
    };
    try {
        if (ReadHistoryFileInPieces(path, format, pieces, HalfOfReading(control, 1)).samples
            != samples)
            fileChanged();
    } catch (const JoinUnsure &) {
        return std::nullopt;
    }
    return count.finish(samples);
}

// The second reading on one thread, for the rare count that its pieces cannot vouch for.
RainflowResult countFileInOneGo(const std::string &path, const HistoryFormat &format,
    const RainflowOptions &options, const Extremes &e, std::uint64_t samples,
    const ReadControl &control)
{
    ClassBinner bins(e.lowest, e.highest, options.levels);
    FourPointCounter<ClassBinner> counter(options.gate, bins);
    const HistoryReadStats stats = ReadHistoryFile(
        path, format,
        [&](std::span<const double> values) { counter.add(values.data(), values.size()); },
        HalfOfReading(control, 1));
    if (stats.samples != samples)
        fileChanged();
    RainflowResult result = finishCount(counter, bins, samples, options);
    if (bins.changed())
        fileChanged();
    return result;
}

// On one thread the file is read once, straight into a stream's count: its pieces come in their
// order, and the count keeps every cycle exactly until the extremes are known at the end. The
// reader refuses every value that is not finite, so the stream's check is not needed.
RainflowResult countFileInOnePass(const std::string &path, const HistoryFormat &format,
    const RainflowOptions &options, const ReadControl &control)
{
    // Without a calibration, correction or curve (followsCycles): the account only passes on.
    CycleAccount account(options.meanStress, options.curve);
    CycleStore store(options.exactCycles, options.spill, account);
    FourPointCounter<CycleStore> counter(options.gate, store);
    HistoryPieces pieces = piecesFor(options, 1);
    pieces.work = [&](std::size_t, std::span<const double> values) {
        counter.add(values.data(), values.size());
    };
    pieces.join = [](std::size_t) {};
    const std::uint64_t samples = ReadHistoryFileInPieces(path, format, pieces, control).samples;
    if (!counter.hasTwoTurningPoints())
        tooFewTurningPoints(samples, options.gate);
    RainflowResult result;
    result.samples = samples;
    result.turningPoints = counter.close(options.residue);
    store.binInto(result, options.levels);
    return result;
}

} // namespace

struct PiecewiseCount::State {
    State(const RainflowOptions &o, unsigned threads)
        : options(o)
        , parts(HistoryPieceSlots(threads), Extremes { kInfinity, -kInfinity, std::string::npos })
        , left(parts.size())
    {
    }

    RainflowOptions options;
    std::vector<Extremes> parts;
    Extremes all { kInfinity, -kInfinity, std::string::npos };
    std::vector<PieceCount> left;
    std::optional<ClassBinner> bins;
    std::optional<FourPointCounter<ClassBinner, true>> whole;
    bool unsure = false;
};

PiecewiseCount::PiecewiseCount(const RainflowOptions &options, unsigned threads)
{
    checkOptions(options);
    m_state = std::make_unique<State>(options, threads);
}

PiecewiseCount::~PiecewiseCount() = default;

bool PiecewiseCount::countsPieces(const RainflowOptions &options)
{
    return !followsCycles(options);
}

void PiecewiseCount::extremes(std::size_t slot, std::span<const double> values)
{
    m_state->parts[slot] = values.empty() ? Extremes { kInfinity, -kInfinity, std::string::npos }
                                          : extremesOf(values.data(), values.size());
}

void PiecewiseCount::joinExtremes(std::size_t slot)
{
    State &s = *m_state;
    s.all.lowest = std::min(s.all.lowest, s.parts[slot].lowest);
    s.all.highest = std::max(s.all.highest, s.parts[slot].highest);
}

void PiecewiseCount::startCount()
{
    State &s = *m_state;
    checkSpan(s.all.lowest, s.all.highest);
    s.bins.emplace(s.all.lowest, s.all.highest, s.options.levels);
    s.whole.emplace(s.options.gate, *s.bins);
}

void PiecewiseCount::count(std::size_t slot, std::span<const double> values)
{
    State &s = *m_state;
    PieceCount &piece = s.left[slot];
    piece.count.emplace(s.all, s.options.levels);
    if (!values.empty())
        countChunk(values.data(), values.size(), s.options.gate, *piece.count);
    piece.replay.assign(values.begin(), values.begin() + piece.count->replay);
}

bool PiecewiseCount::joinCount(std::size_t slot)
{
    State &s = *m_state;
    PieceCount &piece = s.left[slot];
    s.unsure = s.unsure || !joinChunk(*s.whole, *s.bins, piece.replay.data(), *piece.count);
    piece.count.reset();
    return !s.unsure;
}

std::optional<RainflowResult> PiecewiseCount::finish(std::uint64_t samples)
{
    State &s = *m_state;
    if (s.unsure || s.whole->tied())
        return std::nullopt;
    RainflowResult result = finishCount(*s.whole, *s.bins, samples, s.options);
    if (s.bins->changed())
        fileChanged();
    return result;
}

RainflowResult PiecewiseCount::countAgain(const std::string &path, const HistoryFormat &format,
    std::uint64_t samples, const ReadControl &control)
{
    return countFileInOneGo(path, format, m_state->options, m_state->all, samples, control);
}

namespace {

// One thread reads the file when no more are given, or when it is no longer than one piece.
bool readOnOneThread(const std::string &path, const RainflowOptions &options, unsigned threads)
{
    if (threads == 1)
        return true;
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    return !unknown && size <= (options.chunkBytes != 0 ? options.chunkBytes : kHistoryPieceBytes);
}

} // namespace

RainflowResult CountHistoryFile(const std::string &path, const HistoryFormat &format,
    const RainflowOptions &options, const ReadControl &control)
{
    checkOptions(options);
    if (followsCycles(options))
        return countRead(options,
            [&](const HistorySink &sink) { ReadHistoryFile(path, format, sink, control); });
    const unsigned threads = threadsFor(options);
    if (readOnOneThread(path, options, threads))
        return countFileInOnePass(path, format, options, control);
    std::uint64_t samples = 0;
    PiecewiseCount count(options, threads);
    fileExtremes(path, format, options, threads, control, count, samples);
    count.startCount();
    if (std::optional<RainflowResult> r
        = countFilePieces(path, format, options, threads, count, samples, control))
        return std::move(*r);
    return count.countAgain(path, format, samples, control);
}

RainflowResult CountHistory(std::istream &in, const HistoryFormat &format,
    const RainflowOptions &options, const ReadControl &control, std::uint64_t totalBytes)
{
    return countRead(options,
        [&](const HistorySink &sink) { ReadHistory(in, format, sink, control, totalBytes); });
}

bool PutCountedSpectrum(CaseData &c, const std::vector<SpectrumLevel> &levels)
{
    const std::size_t p = std::min<std::size_t>(levels.size(), c.GridLoads.size());
    if (p == 0)
        return false;
    c.AbsoluteInput = true;
    c.CumulativeInput = false;
    c.GridLoads.fill(0);
    c.GridCycles.fill(0);
    c.LevelCount = static_cast<std::uint16_t>(p);
    for (std::size_t r = 0; r < p; ++r) {
        const SpectrumLevel &level = levels[levels.size() - 1 - r];
        c.GridLoads[r] = level.load;
        c.GridCycles[r] = level.count;
    }
    c.SpectrumLength = GridSpectrumLength(c);
    c.CyclesAtMin = c.SpectrumLength;
    return true;
}
