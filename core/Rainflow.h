// Rainflow counting of a load history and its binning into a block spectrum of 1 to 20 levels.
#pragma once

#include "core/CaseData.h"
#include "core/CycleDamage.h"
#include "core/LoadHistory.h"
#include "core/MeanStress.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What becomes of the residue, the reversals that are still open when the history ends.
enum class ResidueRule {
    // The history is one pass of a block that repeats: the residue closes against the next pass,
    // so every cycle is whole. The cycles are those of the history re-arranged to start and end
    // at its highest turning point.
    Repeat,
    // Each range of the residue is half a cycle, as ASTM E1049-85, 5.4.4 counts it.
    HalfCycles,
};

struct RainflowOptions {
    int levels = 8; // 1 to 20
    // Reversals smaller than the gate are noise: they make no turning point. 0 keeps every
    // reversal; equal consecutive values always collapse into one.
    double gate = 0;
    ResidueRule residue = ResidueRule::Repeat;
    // A stream (RainflowCounter, CountHistory of an istream, a file read on one thread), whose
    // extremes are known only at its end, keeps every cycle exactly and bins it against the final
    // largest amplitude: up to this many in memory, and past that in a temporary file (16 bytes a
    // cycle, in $TMPDIR, else /var/tmp, else /tmp; read back when they are binned), so the memory
    // stays bounded for histories of any length.
    std::size_t exactCycles = std::size_t(1) << 20;
    // False, or no temporary file to be had, or a disk that fills: the cycles past exactCycles
    // go to a fine histogram of fixed size instead (see RainflowResult::exact).
    bool spill = true;
    // The threads a history in memory or a file is counted on; 0 is one for every core. The
    // counts do not depend on it.
    unsigned threads = 0;
    // The pieces a history is cut into for the threads: samples a piece in memory, bytes a piece
    // of a file (at line ends). 0 chooses them from the length and the threads; tests set them
    // small to put the cuts everywhere.
    std::size_t chunkSamples = 0;
    std::size_t chunkBytes = 0;
    // load = factor · value + offset, before the count: the gate and everything counted are in
    // the load unit.
    Calibration calibration;
    // Every cycle goes to the spectrum at its equivalent amplitude; the matrix keeps the cycles
    // as counted.
    MeanStressCorrection meanStress;
    // With a curve, the cycles' own damage is summed as they are counted.
    std::optional<SnCurve> curve;
};

// A gate chosen, or the sentence that refuses it.
struct GateChoice {
    std::optional<double> gate;
    std::string refusal; // empty when gate is set
};

// The gate the user gave, nullopt for a text that was no number. It must be a finite number of
// 0 or more; the refusal is worded for the place it was given.
GateChoice ChooseGate(std::optional<double> gate, EnteredIn place);

// One counted cycle, for listing the cycles of a short history.
struct RainflowCycle {
    double range; // |to - from|, twice the amplitude
    double mean; // (from + to) / 2
    double count; // 1 or 0.5
};

// One level of the block spectrum: the amplitudes a with lower < a <= upper.
struct SpectrumLevel {
    double load; // the amplitude class's upper bound
    double count; // cycles in the class; half cycles count 0.5
    double lower;
    double upper;
};

// Cycles by range (rows) and mean (columns), k x k for k levels, as counted (before a mean-stress
// correction). Row r holds the ranges of amplitude class r of k equal classes up to the largest
// amplitude, (2 * upper[r-1], 2 * upper[r]]; column c the means in
// (meanUpper[c-1], meanUpper[c]], column 0 from meanLower. Empty classes are kept.
struct RangeMeanMatrix {
    int rows = 0;
    int columns = 0;
    std::vector<double> rangeUpper; // rows bounds, the last is twice the largest amplitude
    double meanLower = 0; // the lowest turning point
    std::vector<double> meanUpper; // the last is the highest turning point
    std::vector<double> counts; // rows * columns, row by row

    double at(int row, int column) const
    {
        return counts[static_cast<std::size_t>(row) * columns + column];
    }
};

struct RainflowResult {
    std::uint64_t samples = 0;
    std::uint64_t turningPoints = 0; // of one pass of the history
    double cycles = 0; // the sum of the counts
    double maxAmplitude = 0;
    double minAmplitude = 0;
    // The history's peak: its largest and its smallest load.
    double largestLoad = 0;
    double smallestLoad = 0;
    Calibration calibration;
    // The equivalent amplitudes of a mean-stress correction and the cycles' own damage.
    EquivalentCycles equivalent;
    // k classes of equal width from 0 to the largest equivalent amplitude (maxAmplitude without
    // a correction); the last bound is that amplitude itself.
    // The first class is (0, classUpper[0]]: no cycle has a zero amplitude, as a reversal needs a
    // swing above zero (a constant history has no cycle at all and is refused).
    std::vector<double> classUpper;
    std::vector<SpectrumLevel> levels; // the classes that hold cycles, lowest load first
    RangeMeanMatrix matrix;
    // False when more than exactCycles cycles were counted and a temporary file could not keep
    // them (see RainflowOptions::spill). Then the cycles sit in 2^19 buckets
    // of amplitude, each no wider than maxAmplitude / 2^18, that keep their count and their
    // smallest and largest amplitude; a bucket that straddles a class bound goes whole to the
    // class above (the safe side), so only amplitudes that close below a bound can move. The
    // matrix then places cycles by cells no larger than 1/256 of maxAmplitude and of the span
    // of the turning points, so a cycle near a bound may sit in the next row or column.
    bool exact = true;
};

// Counts a history given piece by piece, in one pass: turning points, the gate and the
// four-point rainflow rule in one loop. Memory: the residue stack (the turning points not yet
// closed: few for measured data, but every turning point of a history whose swings only grow,
// refused past 2^21 of them), at most exactCycles cycles (16 bytes each) in memory and the rest in
// a temporary file that is gone when the count ends (or, without one, at most 16 MB of
// histograms). Throws HistoryError from finish() too when the span from the lowest to the highest
// value is too large for a double.
class RainflowCounter {
public:
    // Throws HistoryError for levels outside 1..20, a gate that is negative or not finite, or a
    // calibration or a mean-stress correction that cannot be used.
    explicit RainflowCounter(const RainflowOptions &options);
    ~RainflowCounter();
    RainflowCounter(const RainflowCounter &) = delete;
    RainflowCounter &operator=(const RainflowCounter &) = delete;

    // Throws HistoryError for a value that is not finite, naming the sample's 1-based number, or
    // when the cycles cannot be read back from their temporary file.
    void add(std::span<const double> values);
    // Closes the residue and bins the cycles. Throws HistoryError when the history has fewer
    // than two turning points, when the cycles cannot be read back from their temporary file, or
    // when the mean-stress correction refuses them (CycleAccount::finish).
    // Call once.
    RainflowResult finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A history in memory: its extremes first (the finiteness check with them), then the count with
// every cycle binned as it closes, keeping none; long histories are cut into pieces counted on
// options.threads threads and joined in order. With a calibration, a correction or a curve, the
// pieces are counted twice (for the largest equivalent amplitude, then into its classes and the
// damage sums, which are exact and so take the pieces in any order); on one thread such a count
// goes through a RainflowCounter. The result is that of a RainflowCounter.
RainflowResult CountHistory(std::span<const double> history, const RainflowOptions &options);

// Every cycle of a history in the order counted; the residue's come last. Its memory grows with
// the history: for tests and listings of short histories.
std::vector<RainflowCycle> CountCycles(
    std::span<const double> history, double gate, ResidueRule residue);

// Reads a history file twice, in pieces on options.threads threads: for its extremes, then to
// count it as a history in memory is counted. On one thread (options.threads 1, or a file no
// longer than one piece) it is read once and counted as a RainflowCounter counts, which keeps its
// cycles until they are binned (see RainflowOptions::exactCycles). Memory does not grow with the
// file (a few pieces a thread). Throws HistoryError or HistoryCancelled; nothing is returned
// then. The stream's overload reads once and counts as a RainflowCounter does.
RainflowResult CountHistoryFile(const std::string &path, const HistoryFormat &format,
    const RainflowOptions &options, const ReadControl &control = {});
RainflowResult CountHistory(std::istream &in, const HistoryFormat &format,
    const RainflowOptions &options, const ReadControl &control = {}, std::uint64_t totalBytes = 0);

// The count of one history read twice in pieces by the caller, as CountHistoryFile counts a file
// on several threads: the pieces' extremes first (extremes, then joinExtremes in the pieces'
// order), then startCount, then their counts (count, then joinCount in order), then finish. For
// a reader of several histories at once, such as the columns of one file. A slot is as
// HistoryPieces's, of HistoryPieceSlots(threads); extremes and count may run on any thread.
class PiecewiseCount {
public:
    // Throws HistoryError for options that RainflowCounter refuses.
    PiecewiseCount(const RainflowOptions &options, unsigned threads);
    ~PiecewiseCount();
    PiecewiseCount(const PiecewiseCount &) = delete;
    PiecewiseCount &operator=(const PiecewiseCount &) = delete;

    // False for options whose count must follow every cycle (a calibration, a correction or a
    // curve): those are counted by a RainflowCounter in one reading.
    static bool countsPieces(const RainflowOptions &options);

    void extremes(std::size_t slot, std::span<const double> values);
    void joinExtremes(std::size_t slot);
    // Throws HistoryError when the span of the values is too large for a double.
    void startCount();
    void count(std::size_t slot, std::span<const double> values);
    // False once the pieces cannot vouch for the count: it is then to be read again (countAgain),
    // and the rest of the pieces need not be joined.
    bool joinCount(std::size_t slot);
    // Nullopt when the pieces could not vouch for the count. Throws HistoryError as a
    // RainflowCounter's finish does, and when the values changed between the readings.
    std::optional<RainflowResult> finish(std::uint64_t samples);
    // The count read again on one thread, from a file of which `format` reads these values.
    RainflowResult countAgain(const std::string &path, const HistoryFormat &format,
        std::uint64_t samples, const ReadControl &control);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Puts the counted spectrum into the case's grid as a user would type it: absolute loads and
// class counts, one row per level (the highest load on top, at most 20), the other rows cleared,
// and the spectrum length (and the formula's N1) the sum of the counts. False, with nothing
// changed, for a spectrum without levels.
bool PutCountedSpectrum(CaseData &c, const std::vector<SpectrumLevel> &levels);
