// libFuzzer target: the history reader on any bytes, then counting and binning what it read, and
// the same bytes counted every way the program counts them: as a stream, from memory in one pass
// and in pieces, and as a file in pieces on several threads and in one piece with and without the
// vector reading of decimal lines; the reader of several columns at once against single reads,
// with a mean-stress correction and the cycles' damage, and that of a file read in pieces on
// several threads against it.
#include "core/DecimalLines.h"
#include "core/HistoryChannels.h"
#include "core/Rainflow.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What every part of the program that shows or uses a result may rely on.
void checkResult(const RainflowResult &r, const RainflowOptions &options)
{
    if (r.classUpper.size() != std::size_t(options.levels) || r.levels.empty()
        || r.levels.size() > r.classUpper.size())
        std::abort();
    if (r.classUpper.back() != r.maxAmplitude || !(r.minAmplitude > 0)
        || r.minAmplitude > r.maxAmplitude)
        std::abort();
    double sum = 0;
    double previous = 0;
    for (const SpectrumLevel &l : r.levels) {
        if (!(l.count > 0) || l.load != l.upper || !(l.lower < l.upper) || l.lower < previous)
            std::abort();
        previous = l.upper;
        sum += l.count;
    }
    double cells = 0;
    for (double c : r.matrix.counts)
        cells += c;
    if (sum != r.cycles || cells != r.cycles
        || r.matrix.counts.size() != std::size_t(options.levels) * options.levels)
        std::abort();
    if (options.residue == ResidueRule::Repeat && r.cycles != std::floor(r.cycles))
        std::abort();
}

bool sameResult(const RainflowResult &a, const RainflowResult &b)
{
    if (a.samples != b.samples || a.turningPoints != b.turningPoints || a.cycles != b.cycles
        || a.maxAmplitude != b.maxAmplitude || a.minAmplitude != b.minAmplitude
        || a.classUpper != b.classUpper || a.levels.size() != b.levels.size())
        return false;
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        if (a.levels[i].load != b.levels[i].load || a.levels[i].count != b.levels[i].count)
            return false;
    }
    return a.matrix.counts == b.matrix.counts && a.matrix.rangeUpper == b.matrix.rangeUpper
        && a.matrix.meanUpper == b.matrix.meanUpper && a.matrix.meanLower == b.matrix.meanLower;
}

// A count's result or its refusal.
struct Outcome {
    std::optional<RainflowResult> result;
    std::string refusal;
};

template <class Count> Outcome outcomeOf(Count &&count)
{
    try {
        return { count(), {} };
    } catch (const HistoryError &e) {
        return { std::nullopt, e.what() };
    }
}

void requireSame(const Outcome &a, const Outcome &b)
{
    if (a.result.has_value() != b.result.has_value() || a.refusal != b.refusal)
        std::abort();
    if (a.result && !sameResult(*a.result, *b.result))
        std::abort();
}

// The bytes as a file, for the readings that take a path; empty when it cannot be written.
const std::string &writtenFile(const std::string &text)
{
    static const std::string path = "/tmp/fuzz_history_" + std::to_string(::getpid()) + ".txt";
    static const std::string none;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return none;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// The stream's count (every cycle kept) against the file read in pieces and, for what the reader
// takes, the values in memory counted in one pass and in pieces.
void crossCheck(
    const std::string &text, const HistoryFormat &format, RainflowOptions options, unsigned pick)
{
    options.exactCycles = std::size_t(1) << 19;
    options.spill = true;
    std::istringstream in(text);
    const Outcome streamed = outcomeOf([&] { return CountHistory(in, format, options); });

    if (const std::string &path = writtenFile(text); !path.empty()) {
        RainflowOptions pieces = options;
        pieces.threads = 1 + pick % 3;
        pieces.chunkBytes = 1 + (pick * 7) % 61;
        requireSame(streamed, outcomeOf([&] { return CountHistoryFile(path, format, pieces); }));
        // The file in one piece, where lines of one short decimal are read by the vector path
        // where the processor has one, and again with the byte loop alone.
        RainflowOptions whole = options;
        whole.threads = 1;
        for (bool vectorised : { true, false }) {
            SetDecimalLinesVectorised(vectorised);
            requireSame(streamed, outcomeOf([&] { return CountHistoryFile(path, format, whole); }));
        }
        SetDecimalLinesVectorised(true);
    }

    std::vector<double> values;
    try {
        std::istringstream again(text);
        ReadHistory(again, format,
            [&](std::span<const double> v) { values.insert(values.end(), v.begin(), v.end()); });
    } catch (const HistoryError &) {
        return;
    }
    RainflowOptions onePass = options;
    onePass.threads = 1;
    RainflowOptions cut = options;
    cut.threads = 2;
    cut.chunkSamples = 1 + pick % 13;
    const Outcome inMemory = outcomeOf([&] { return CountHistory(values, onePass); });
    requireSame(streamed, inMemory);
    requireSame(streamed, outcomeOf([&] { return CountHistory(values, cut); }));
}

// The counts of several columns of a file, read in pieces on several threads, as those of the
// stream read on one: the same columns, names, results and refusals.
void checkChannelsOfFile(const std::string &text, const HistoryColumns &columns,
    RainflowOptions options, const std::vector<ChannelCount> *streamed, const std::string &refusal,
    unsigned pick)
{
    const std::string &path = writtenFile(text);
    if (path.empty())
        return;
    options.threads = 1 + pick % 3;
    options.chunkBytes = 1 + (pick * 11) % 53;
    std::vector<ChannelCount> counts;
    try {
        counts = CountHistoryColumnsFile(path, columns, { options });
    } catch (const HistoryError &e) {
        if (streamed || e.what() != refusal)
            std::abort();
        return;
    }
    if (!streamed || counts.size() != streamed->size())
        std::abort();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const ChannelCount &a = counts[i];
        const ChannelCount &b = (*streamed)[i];
        if (a.column != b.column || a.name != b.name || a.error != b.error
            || a.result.has_value() != b.result.has_value())
            std::abort();
        if (a.result
            && (!sameResult(*a.result, *b.result)
                || a.result->equivalent.damage != b.result->equivalent.damage))
            std::abort();
    }
}

// Columns 1 and 2 (or every column) read at once, each counted on its own thread with a
// correction and the cycle damage, as each column counted alone; and the same of the file read
// in pieces, with and without the correction.
void checkChannels(const std::string &text, unsigned pick)
{
    HistoryColumns columns;
    columns.all = (pick & 0x01) != 0;
    if (!columns.all)
        columns.columns = { HistoryFormat { 1, {}, {} }, HistoryFormat { 2, {}, {} } };
    RainflowOptions options;
    options.levels = 1 + static_cast<int>(pick % 20);
    options.calibration = { (pick & 0x02) ? -2.5 : 1.0, (pick & 0x04) ? 100.0 : 0.0 };
    options.meanStress.rule = static_cast<MeanStressRule>((pick >> 3) % kMeanStressRules.size());
    options.meanStress.strength = 1e6;
    options.meanStress.walkerExponent = 0.4;
    options.meanStress.sensitivity = 0.3;
    options.meanStress.referenceRatio = (pick & 0x80) ? 0 : -1;
    options.curve = SnCurve { 10, 1e6, 5, 9, 0.8 };
    RainflowOptions plain;
    plain.levels = options.levels;
    plain.gate = (pick & 0x40) ? 0.5 : 0;
    plain.residue = (pick & 0x10) ? ResidueRule::HalfCycles : ResidueRule::Repeat;
    for (const RainflowOptions &o : { options, plain }) {
        std::vector<ChannelCount> streamed;
        try {
            std::istringstream in(text);
            streamed = CountHistoryColumns(in, columns, { o });
        } catch (const HistoryError &e) {
            checkChannelsOfFile(text, columns, o, nullptr, e.what(), pick);
            continue;
        }
        checkChannelsOfFile(text, columns, o, &streamed, {}, pick);
    }
    std::vector<ChannelCount> counts;
    try {
        std::istringstream in(text);
        counts = CountHistoryColumns(in, columns, { options });
    } catch (const HistoryError &) {
        return;
    }
    for (const ChannelCount &c : counts) {
        std::optional<RainflowResult> alone;
        try {
            std::istringstream in(text);
            alone = CountHistory(in, HistoryFormat { c.column, {}, {} }, options);
        } catch (const HistoryError &) {
        }
        if (alone.has_value() != c.result.has_value())
            std::abort();
        if (!alone)
            continue;
        if (alone->matrix.counts != c.result->matrix.counts
            || alone->classUpper != c.result->classUpper
            || alone->equivalent.damage != c.result->equivalent.damage
            || alone->largestLoad != c.result->largestLoad)
            std::abort();
        double sum = alone->equivalent.harmlessCycles;
        for (const SpectrumLevel &l : alone->levels)
            sum += l.count;
        if (sum != alone->cycles || alone->classUpper.back() != alone->equivalent.maxAmplitude)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the options; the rest is the file.
    const unsigned pick = data[0];
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    HistoryFormat format;
    switch (pick % 4) {
    case 0:
        format.column = 1;
        break;
    case 1:
        format.column = 2;
        break;
    case 2:
        format.columnName = "b";
        break;
    default:
        format.column = 3;
        format.separator = static_cast<HistorySeparator>((pick >> 2) % 4);
        break;
    }
    RainflowOptions options;
    options.levels = 1 + static_cast<int>((pick >> 4) % 20);
    options.gate = (pick & 0x40) ? 0.5 : 0;
    options.residue = (pick & 0x80) ? ResidueRule::HalfCycles : ResidueRule::Repeat;
    // Now and then only four cycles in memory: the rest go to the temporary file or, without
    // it, to the fine histogram.
    const bool fewInMemory = (pick & 0x0C) == 0x0C;
    options.exactCycles = fewInMemory ? 4 : 1 << 19;
    options.spill = (pick & 0x10) != 0;
    try {
        std::istringstream in(text);
        const RainflowResult r = CountHistory(in, format, options);
        checkResult(r, options);
        if (fewInMemory && options.spill) {
            // Cycles read back from the file bin exactly as cycles kept in memory.
            RainflowOptions inMemory = options;
            inMemory.exactCycles = 1 << 19;
            std::istringstream again(text);
            const RainflowResult m = CountHistory(again, format, inMemory);
            if (!r.exact || r.levels.size() != m.levels.size()
                || r.matrix.counts != m.matrix.counts)
                std::abort();
            for (std::size_t i = 0; i < r.levels.size(); ++i) {
                if (r.levels[i].load != m.levels[i].load || r.levels[i].count != m.levels[i].count)
                    std::abort();
            }
        }
    } catch (const HistoryError &) {
    }
    crossCheck(text, format, options, pick);
    try {
        std::istringstream in(text);
        PreviewHistory(in, 1 + pick % 50);
    } catch (const HistoryError &) {
    }
    // The column taken by default is one of the history's, and one past the first is explained.
    std::istringstream in(text);
    const DefaultColumn chosen
        = ChooseDefaultColumn(in, (pick & 1) ? EnteredIn::Dialog : EnteredIn::CommandLine);
    if (chosen.column < 1 || (chosen.column > 1 && chosen.reason.empty()))
        std::abort();
    checkChannels(text, pick);
    return 0;
}
