#include "app/cli/RainflowCommand.h"
#include "core/NumberText.h"

#include "app/cli/ReportFolder.h"
#include "app/cli/ResultFormat.h"
#include "core/Engine.h"
#include "core/Quantities.h"
#include "core/Spectrum.h"
#include "report/CaseFile.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kUsageError = 2;
constexpr int kInputError = 1;

const char *const kPage = R"(NAME
    vizo-cli rainflow - count a load history into a block spectrum

SYNOPSIS
    vizo-cli rainflow [--column C] [--levels K] [--gate G] [--residue repeat|half] [--json]
                      FILE
    vizo-cli rainflow [options] --report OUT [--case REPORT] [--cycles] FILE
    vizo-cli rainflow [options] --case-line [--case REPORT] [--cycles] FILE | vizo-cli calc -
    vizo-cli rainflow [options] [--scale F] [--offset O] [--mean-stress RULE ...] FILE
    vizo-cli rainflow [options] --column C,C... | --column all FILE

DESCRIPTION
    FILE is a load history as text, as the spectrum window's Load history reads it: one value
    a line or in columns separated by blanks, tabs, commas or semicolons (a decimal comma is
    read wherever the separator is not a comma). Header lines before the first line of numbers
    are skipped, and so are blank lines and lines that begin with "#" anywhere; every other
    line must hold a number in the column. FILE "-" is standard input. Its length does not
    matter: a file is read in pieces on every core, twice (for its lowest and highest value,
    then for the count), and each cycle goes into its class as it closes. Standard input, a
    file on a machine with one core and a file of at most 512 KiB are read once instead, and
    their cycles wait for their binning: past the first 2^20 of them in a temporary file of
    16 bytes a cycle (in $TMPDIR, else /var/tmp, else /tmp), which is gone when the command
    ends.

    The history is counted by the rainflow rule and its cycles are binned by amplitude into K
    classes of equal width from 0 up to the largest amplitude; each class that holds cycles is
    one level of the spectrum. A level's load is the upper bound of its class: the load of a
    spectrum level is the cycle's amplitude, half its range (from a peak to the next valley),
    in the unit of the history's values.

    --column C      the column that holds the history: its number (1 is the first), or its
                    name in the header line; default the first column that both rises and
                    falls within the first MiB of the file (a time or index column only
                    rises, a status column stays constant), else 1. For a file of more than
                    one column a note on standard error says which column was taken and why.
                    Several, separated by commas, or "all" (every column of the first line of
                    numbers): the file is read once and each column is counted on a thread of
                    its own, a spectrum and a summary each, in the order given; not with
                    --report or --case-line, nor with FILE "-"
    --levels K      the number of amplitude classes, 1 to 20; default 8
    --gate G        reversals smaller than G make no turning point (noise); default 0, which
                    keeps every reversal
    --residue RULE  what becomes of the reversals still open when the history ends:
                    repeat  the history is one pass of a block that repeats, so the residue
                            closes against the next pass and every cycle is whole (default)
                    half    each range of the residue is half a cycle (ASTM E1049-85)

CALIBRATION
    --scale F, --offset O
                    the values become loads, load = F * value + O (default 1 and 0), before
                    the count: a signal in volts or microstrain is counted in the load unit,
                    and the gate and every load shown are in that unit. With several columns
                    each may list one value a column, as in --scale 2000,0.21

MEAN STRESS
    Every counted cycle, of amplitude a and mean m, goes to the spectrum at its equivalent
    amplitude: the amplitude at the reference stress ratio that does the same damage. The
    case's S-N curve is taken as the curve at that ratio. The range-mean matrix keeps the
    cycles as counted. A cycle whose mean reaches the rule's static limit (m >= R_m, or σf')
    has no finite equivalent amplitude: the count is refused, naming the largest mean.
    --mean-stress RULE
                    none    the amplitudes themselves (default)
                    goodman a / (1 - m/R_m)             (Goodman 1899)
                    gerber  a / (1 - (m/R_m)^2)         (Gerber 1874)
                    swt     sqrt((m + a) a)             (Smith, Watson, Topper 1970)
                    walker  (m + a)^(1-G) a^G           (Walker 1970)
                    morrow  a / (1 - m/σf')             (Morrow 1968)
                    fkm     the FKM guideline's mean stress sensitivity M in its four regimes
                            of R: a (1 - M) for R > 1, a + M m for R <= 0,
                            (a + M m/3)(1 + M)/(1 + M/3) for 0 < R < 0.5, and for R >= 0.5
                            the value at R = 0.5 (flat)
    --reference-ratio R
                    the stress ratio of the case's S-N curve: -1 (default) or 0
    --strength S    R_m for goodman and gerber, σf' (the true fracture strength) for morrow,
                    in the load unit; default, with --report: the case's static strength when
                    it is an ultimate strength (a brittle material's R_m)
    --with-compressive-credit
                    goodman and gerber take a compressive mean (m < 0) as lowering the
                    amplitude, along Goodman's line; without it (the default, as practice
                    differs) a compressive mean counts as none. morrow always credits it, and
                    fkm along its regimes. swt and walker credit it by their own formula; a
                    cycle whose largest load m + a is 0 or below does no damage under them
                    and stays out of the spectrum (the summary counts such cycles).
    --walker-exponent G
                    Walker's exponent, 0 to 1 (0.5 is swt)
    --sensitivity M FKM's mean stress sensitivity, at least 0 and below 1
    --material GROUP
                    M from the material's R_m by the guideline's constants,
                    M = a_M 10^-3 R_m/MPa + b_M, for steel, gs (cast steel), gjs, gjm, gjl,
                    wrought-al or cast-al; R_m in MPa is --material-strength RM, or for loads
                    in MPa --strength or the case's ultimate strength

OUTPUT
    Without --json: the summary (samples read, turning points, cycles counted, the largest and
    the smallest amplitude), the spectrum - one row per level, the highest load on top as the
    spectrum grid lists it: level, load, count, and the class's lower and upper amplitude
    (lower < amplitude <= upper) - and the range-mean matrix: the cycles by range class (rows,
    each up to twice its level's upper amplitude) and by mean (columns, each up to the bound
    at its head; the first from the lowest turning point). The summary also gives the largest
    and the smallest load (the history's peak, calibrated), the calibration and the mean-stress
    rule when given, with the largest and the smallest equivalent amplitude. With --report it
    ends with the damage of one pass on the case's S-N curve, by each hypothesis the case
    shows: of the counted cycles themselves (each at its own equivalent amplitude, half cycles
    as half) beside that of the K-level spectrum, and how much the binning changes it; and the
    static safety Kst against the spectrum's highest level (as the results window shows it)
    and against the history's peak |load|. Numbers have six significant digits.
    --json writes one JSON object (with several columns an array of them, one a column, each
    with its column and column_name, or with column and error):
        file                    FILE as given
        samples, turning_points, cycles, max_amplitude, min_amplitude
        exact                   false only when the history was read once (see DESCRIPTION),
                                had more than 2^20 cycles and no temporary file could keep
                                them (none could be made, or the disk filled), so that they
                                were binned through a fine histogram (a cycle within 1/2^18
                                of the largest amplitude of a class bound may sit in the class
                                above)
        largest_load, smallest_load
                                the history's peak
        calibration             {"scale", "offset"}, when given
        mean_stress             {"rule", "reference_ratio", "strength", "compressive_credit",
                                "walker_exponent" or "sensitivity" as the rule has them,
                                "max_equivalent_amplitude", "min_equivalent_amplitude",
                                "harmless_cycles"}, when a rule is given
        levels                  the lowest load first: objects with load, count, lower, upper
        matrix                  {"range_upper": [K bounds], "mean_lower": the lowest turning
                                point, "mean_upper": [K bounds], "counts": [K rows of K]}
        damage                  with --report: {"curve": the case's S-N curve, "cycles" and
                                "spectrum": the damage by "palmgren", "miner", "haibach" and
                                "corten_dolan", "binning_error": (spectrum - cycles) / cycles
                                of each, null where the cycles do no damage}
        static_safety, static_safety_peak
                                with --report: Kst against the spectrum's highest level and
                                against the history's peak |load|
        report                  OUT, when the report was written
        error                   only when the command failed: why, and nothing else but file
    --case-line writes, instead, the case that takes the spectrum (see REPORTS) as one JSON
    Lines case for vizo-cli calc -: "file" FILE, the damage type's inputs, "AbsoluteInput"
    true, "CumulativeInput" false, "SpectrumLength", and the levels as "InputLoads" and
    "InputCycles", level 1 (the lowest load) first. vizo-cli calc - takes it as it stands and
    calculates what the window calculates after the spectrum window's Load history, Ok and
    Calculation.
    Numbers are written in full: the shortest text that reads back as the same double.
    A history whose column only rises or only falls (as a time column does) gives fewer than
    two cycles and no load spectrum: its count is refused with a message that names the
    column.

REPORTS
    --report OUT puts the spectrum into a case, as taking it in the spectrum window (Load
    history, Ok, then the grid's Ok) does, calculates that case as the main window's
    Calculation does and writes its report file to OUT, as Save to file writes it: ready for
    Data from file or vizo-cli calc; an OUT that ends in .vizo gets the case file instead, which
    holds every value at full precision and the history's file, column, levels, gate,
    residue, calibration and mean-stress correction. OUT must be another file than FILE and REPORT, which it would replace. The case is
    that of the report file REPORT (--case, read as Data from file reads it; a case file too),
    else a new case as VIZO starts with. The spectrum goes in
    with absolute loads and class counts, one level per class that holds cycles; the spectrum
    length becomes the sum of the counts, as the grid works it out. The case's other values
    stay. A case whose spectrum was made by the formula gets the directly entered spectrum,
    as choosing direct entry does, and a note says so on standard error.
    A load history counts cycles: a case whose spectrum is in hours or kilometres is refused
    unless --cycles is given, which switches it to cycles as the window's "Switch to cycles"
    does (a note on standard error says so); the case's numbers stay as they are, the base
    number then read in cycles.
    --case-line takes the spectrum into the same case (with --case and --cycles as here) and
    writes it as a case line instead of calculating it: vizo-cli calc - then calculates it,
    to the last bit as the window and --report do. Without --case the line is a new case's.
    A failure is reported on standard error and writes no line: in a pipe, set -o pipefail
    lets the shell see it.
)";

const char *const kFooter = R"(
EXIT STATUS
    0   the history was counted (and the report written)
    1   the history, the case or the report could not be used or written
    2   the command line is wrong

EXAMPLES
    vizo-cli rainflow --levels 10 strain.csv
    vizo-cli rainflow --column force --gate 5 --json log.txt
    vizo-cli rainflow --report shaft-measured.txt --case shaft.txt log.txt &&
        vizo-cli calc shaft-measured.txt
    vizo-cli rainflow --case-line --case shaft.txt log.txt | vizo-cli calc --json -
)";

// Writes to standard output; false after saying why it could not.
bool writeOutput(std::string_view text)
{
    if (WriteAll(STDOUT_FILENO, text))
        return true;
    std::cerr << "vizo-cli: standard output cannot be written: " << std::strerror(errno) << "\n";
    return false;
}

std::string column(const std::string &text, std::size_t width = 12)
{
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

void appendNumbers(std::string &out, const double *first, std::size_t count)
{
    out += '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            out += ',';
        AppendNumber(out, first[i]);
    }
    out += ']';
}

// What the output of a count tells beside the count: the case it was appraised with, and the
// column when several were counted.
struct CountContext {
    const CaseData *c = nullptr;
    CountAppraisal appraisal;
    const ChannelCount *channel = nullptr;
};

std::string jsonOf(const std::string &file, const RainflowResult &r, const std::string &report,
    const CountContext &context = {})
{
    std::string out = "{\"file\":";
    AppendJsonString(out, file);
    if (context.channel) {
        out += ",\"column\":" + std::to_string(context.channel->column);
        out += ",\"column_name\":";
        AppendJsonString(out, context.channel->name);
    }
    out += ",\"samples\":" + std::to_string(r.samples);
    out += ",\"turning_points\":" + std::to_string(r.turningPoints);
    out += ",\"cycles\":";
    AppendNumber(out, r.cycles);
    out += ",\"max_amplitude\":";
    AppendNumber(out, r.maxAmplitude);
    out += ",\"min_amplitude\":";
    AppendNumber(out, r.minAmplitude);
    out += r.exact ? ",\"exact\":true" : ",\"exact\":false";
    AppendCountFactsJson(out, r);
    out += ",\"levels\":[";
    for (std::size_t i = 0; i < r.levels.size(); ++i) {
        const SpectrumLevel &level = r.levels[i];
        out += i ? ",{\"load\":" : "{\"load\":";
        AppendNumber(out, level.load);
        out += ",\"count\":";
        AppendNumber(out, level.count);
        out += ",\"lower\":";
        AppendNumber(out, level.lower);
        out += ",\"upper\":";
        AppendNumber(out, level.upper);
        out += '}';
    }
    const RangeMeanMatrix &m = r.matrix;
    out += "],\"matrix\":{\"range_upper\":";
    appendNumbers(out, m.rangeUpper.data(), m.rangeUpper.size());
    out += ",\"mean_lower\":";
    AppendNumber(out, m.meanLower);
    out += ",\"mean_upper\":";
    appendNumbers(out, m.meanUpper.data(), m.meanUpper.size());
    out += ",\"counts\":[";
    for (int row = 0; row < m.rows; ++row) {
        if (row)
            out += ',';
        appendNumbers(out, m.counts.data() + static_cast<std::size_t>(row) * m.columns,
            static_cast<std::size_t>(m.columns));
    }
    out += "]}";
    AppendAppraisalJson(out, r, context.c, context.appraisal);
    if (!report.empty()) {
        out += ",\"report\":";
        AppendJsonString(out, report);
    }
    out += "}\n";
    return out;
}

std::string textOf(
    const std::string &file, const RainflowResult &r, const CountContext &context = {})
{
    std::string out = DisplayText(file);
    if (context.channel)
        out += "  column " + std::to_string(context.channel->column)
            + (context.channel->name.empty() ? ""
                                             : " (" + DisplayText(context.channel->name) + ")");
    out += "\n";
    out += "Samples read:         " + std::to_string(r.samples) + "\n";
    out += "Turning points:       " + std::to_string(r.turningPoints) + "\n";
    out += "Cycles counted:       " + FormatShort(r.cycles) + "\n";
    out += "Largest amplitude:    " + FormatShort(r.maxAmplitude) + "\n";
    out += "Smallest amplitude:   " + FormatShort(r.minAmplitude) + "\n";
    AppendCountFacts(out, r);
    if (!r.exact)
        out += "No temporary file could keep the cycles, so they were binned through a fine "
               "histogram: one within 1/2^18 of the largest amplitude of a class bound may sit in "
               "the class above.\n";
    out += r.equivalent.correction.corrects()
        ? "\nSpectrum (the load of a level is the cycles' equivalent amplitude)\n"
        : "\nSpectrum (the load of a level is the cycle amplitude, half the range)\n";
    out += column("Level", 6) + column("Load") + column("Count") + column("Lower") + column("Upper")
        + "\n";
    for (std::size_t i = r.levels.size(); i-- > 0;) {
        const SpectrumLevel &level = r.levels[i];
        out += column(std::to_string(i + 1), 6) + column(FormatShort(level.load))
            + column(FormatShort(level.count)) + column(FormatShort(level.lower))
            + column(FormatShort(level.upper)) + "\n";
    }
    const RangeMeanMatrix &m = r.matrix;
    out += "\nRange-mean matrix (cycles; rows: range up to, columns: mean up to; means from "
        + FormatShort(m.meanLower) + ")\n";
    out += column("range\\mean");
    for (const double upper : m.meanUpper)
        out += column(FormatShort(upper));
    out += "\n";
    for (int row = 0; row < m.rows; ++row) {
        out += column(FormatShort(m.rangeUpper[static_cast<std::size_t>(row)]));
        for (int col = 0; col < m.columns; ++col)
            out += column(FormatShort(m.at(row, col)));
        out += "\n";
    }
    AppendAppraisalText(out, r, context.c, context.appraisal);
    return out;
}

// The history on standard input, read as a stream as a file is.
RainflowResult countStandardInput(const HistoryFormat &format, const RainflowOptions &options)
{
    RainflowCounter counter(options);
    ReadHistory(stdin, format, [&counter](std::span<const double> values) { counter.add(values); });
    return counter.finish();
}

// The same file, also under another name or as what standard input reads ("-").
bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first { };
    struct stat second { };
    const auto look = [](const std::string &path, struct stat &info) {
        return path == "-" ? ::fstat(STDIN_FILENO, &info) == 0 : ::stat(path.c_str(), &info) == 0;
    };
    return look(a, first) && look(b, second) && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// A report written over the history or the case it is made from would replace what it reads.
std::optional<std::string> reportOverInput(
    const std::string &report, const std::string &history, const std::string &caseFile)
{
    if (report.empty())
        return std::nullopt;
    if (report == "-")
        return std::string("--report takes a file name; - (standard output) is not one");
    if (sameFile(report, history))
        return "--report " + report + " is the load history: the report would replace it";
    if (!caseFile.empty() && sameFile(report, caseFile))
        return "--report " + report
            + " is the --case report: write the new report to a file of its own";
    return std::nullopt;
}

// A new case as the program starts it.
CaseData newCase()
{
    CaseData c {};
    ResetCaseData(c);
    return c;
}

void appendKey(std::string &out, const char *key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

void appendCode(std::string &out, const char *key, char code)
{
    appendKey(out, key);
    out += '"';
    out += code;
    out += '"';
}

void appendFlag(std::string &out, const char *key, bool flag)
{
    appendKey(out, key);
    out += flag ? "true" : "false";
}

void appendValue(std::string &out, const char *key, double value)
{
    appendKey(out, key);
    AppendNumber(out, value);
}

} // namespace

std::string CaseLineOf(const CaseData &c, const std::string &name)
{
    const DamageTypeInfo &type = damageTypeOf(c);
    std::string out = "{\"file\":";
    AppendJsonString(out, name);
    appendCode(out, "DamageType", toCode(c.DamageType));
    appendCode(out, "LoadQuantity", toCode(c.LoadQuantity));
    appendCode(out, "AxisQuantity", toCode(c.AxisQuantity));
    if (type.hasMaterial)
        appendFlag(out, "Ductile", c.Ductile);
    appendFlag(out, "AbsoluteInput", c.AbsoluteInput);
    appendFlag(out, "CumulativeInput", c.CumulativeInput);
    appendValue(out, "EnduranceLimit", c.EnduranceLimit);
    appendValue(out, "BaseCycles", c.BaseCycles);
    appendValue(out, "Exponent", c.Exponent);
    if (type.hasHaibachRows) {
        appendValue(out, "HaibachExponent", c.HaibachExponent);
        appendValue(out, "CortenDolanFactor", c.CortenDolanFactor);
    }
    if (type.relativeStatic)
        appendValue(out, "RelativeStaticFactor", c.RelativeStaticFactor);
    else
        appendValue(out, "StaticStrength", c.StaticStrength);
    appendValue(out, "RatedLoad", c.RatedLoad);
    appendValue(out, "SpectrumLength", c.SpectrumLength);
    appendKey(out, "InputLoads");
    appendNumbers(out, c.InputLoads.data(), c.LevelCount);
    appendKey(out, "InputCycles");
    appendNumbers(out, c.InputCycles.data(), c.LevelCount);
    out += "}\n";
    return out;
}

std::optional<std::string> TakeCountedSpectrum(CaseData &c, const RainflowResult &r)
{
    if (!PutCountedSpectrum(c, r.levels))
        return std::string("The count holds no cycle.");
    if (std::optional<std::string> incomplete = IncompleteGrid(c))
        return incomplete;
    GridToLevels(c);
    return std::nullopt;
}

RainflowCommand::RainflowCommand(CLI::App &app)
{
    m_command = app.add_subcommand("rainflow", "count a load history into a block spectrum");
    m_command->description(kPage);
    m_command->footer(kFooter);
    m_command->set_help_flag("-h,--help", "print this help and end");
    m_command->add_option("FILE", m_file, "the load history; - for standard input")
        ->required()
        ->type_name("");
    m_command->add_option("--column", m_column, "the history's column: number or header name")
        ->type_name("C");
    m_command->add_option("--levels", m_levels, "amplitude classes, 1 to 20 (default 8)")
        ->type_name("K")
        ->check(CLI::Range(1, 20));
    m_command->add_option("--gate", m_gate, "smallest reversal that counts (default 0)")
        ->type_name("G");
    m_command->add_option("--residue", m_residue, "repeat (default) or half")
        ->type_name("RULE")
        ->check(CLI::IsMember({ "repeat", "half" }));
    CLI::Option *json = m_command->add_flag("--json", m_json, "one JSON object");
    m_command
        ->add_option(
            "--report", m_report, "put the spectrum into a case and write its report to OUT")
        ->type_name("OUT");
    m_command->add_flag("--case-line", m_caseLine, "write the case as a line for vizo-cli calc -")
        ->excludes(json);
    m_command->add_option("--case", m_case, "the case to put it into (default: a new case)")
        ->type_name("REPORT");
    m_command->add_flag("--cycles", m_cycles, "switch a case in hours or km to cycles");
    m_correction.addTo(*m_command);
}

bool RainflowCommand::chosen() const { return m_command->parsed(); }

std::optional<std::string> RainflowCommand::chooseInputs(
    HistoryFormat &format, RainflowOptions &options, bool several) const
{
    for (const auto &[given, option] :
        { std::pair { !m_case.empty(), "--case" }, std::pair { m_cycles, "--cycles" } }) {
        if (given && m_report.empty() && !m_caseLine)
            return std::string(option) + " needs --report or --case-line";
    }
    const GateChoice gate = ChooseGate(m_gate, EnteredIn::CommandLine);
    if (!gate.gate)
        return gate.refusal;
    options.levels = m_levels;
    options.gate = *gate.gate;
    options.residue = m_residue == "half" ? ResidueRule::HalfCycles : ResidueRule::Repeat;
    if (several)
        return std::nullopt; // the columns are ChooseColumns'
    const ColumnChoice column = ChooseHistoryColumn(m_column, EnteredIn::CommandLine);
    if (!column.format)
        return column.refusal;
    format = *column.format;
    // Standard input is read once, as it comes: its columns cannot be looked at first, so it
    // counts column 1 unless told.
    if (m_column.empty() && m_file != "-") {
        const DefaultColumn chosen = ChooseDefaultColumnOfFile(m_file, EnteredIn::CommandLine);
        format.column = chosen.column;
        if (!chosen.reason.empty())
            std::cerr << "vizo-cli: " << m_file << ": " << chosen.reason << "\n";
    }
    return std::nullopt;
}

int RainflowCommand::fail(const Failure &f) const
{
    std::string out;
    const InputName name { f.input, 0 };
    // The refusal as a line on standard error also beside the JSON: a log shows it.
    AppendTextError(out, name, f.message);
    std::cerr << out << std::flush;
    if (m_json) {
        out.clear();
        AppendJsonError(out, name, f.message);
        writeOutput(out);
    }
    return kInputError;
}

std::optional<RainflowCommand::Failure> RainflowCommand::prepareCase(CaseData &c) const
{
    const std::string caseName = m_case.empty() ? std::string("the new case") : m_case;
    if (!SpectrumInCycles(c)) {
        const char *word = axisQuantityOf(c).word;
        if (!m_cycles) {
            return Failure { m_case,
                std::string("the spectrum of this case is in ") + word
                    + ", but a load history gives cycles: give --cycles to switch it to "
                      "cycles" };
        }
        SetAxisQuantity(c, *axisQuantity(AxisQuantity::Cycles));
        std::cerr << "vizo-cli: " << DisplayText(caseName) << ": the spectrum was in " << word
                  << "; it is switched to cycles\n";
    }
    if (c.SpectrumByFormula) {
        c.SpectrumByFormula = false;
        std::cerr << "vizo-cli: " << DisplayText(caseName)
                  << ": the spectrum was made by the formula; the counted spectrum is "
                     "entered directly\n";
    }
    return std::nullopt;
}

std::optional<RainflowCommand::Failure> RainflowCommand::count(
    const HistoryFormat &format, const RainflowOptions &options, RainflowResult &result) const
{
    try {
        result = m_file == "-" ? countStandardInput(format, options)
                               : CountHistoryFile(m_file, format, options);
    } catch (const std::exception &e) {
        return Failure { m_file, e.what() };
    }
    if (!(result.cycles < 2))
        return std::nullopt;
    std::vector<std::string> names; // standard input is read once: its names are not known here
    try {
        if (m_file != "-")
            names = PreviewHistoryFile(m_file, 1000).names;
    } catch (const std::exception &) {
    }
    if (std::optional<std::string> refusal
        = RefuseMonotonicCount(result.cycles, result.turningPoints, options.gate,
            DescribeHistoryColumn(format, names), EnteredIn::CommandLine))
        return Failure { m_file, *refusal };
    return std::nullopt;
}

std::optional<RainflowCommand::Failure> RainflowCommand::loadCase(std::optional<CaseData> &c) const
{
    if (m_report.empty() && !m_caseLine)
        return std::nullopt;
    CaseData read {};
    if (m_case.empty()) {
        read = newCase();
    } else if (std::optional<std::string> refusal = ReadReportCase(m_case, read)) {
        return Failure { m_case, *refusal };
    }
    if (std::optional<Failure> refused = prepareCase(read))
        return refused;
    c = read;
    return std::nullopt;
}

std::optional<RainflowCommand::Failure> RainflowCommand::countedCase(
    const RainflowResult &result, CaseData &c) const
{
    if (std::optional<std::string> refusal = TakeCountedSpectrum(c, result))
        return Failure { m_file, *refusal };
    RecordCountedHistory(c, result);
    return std::nullopt;
}

std::optional<RainflowCommand::Failure> RainflowCommand::writeReport(CaseData c,
    const CountInputs &counted, const std::pair<std::string, std::string> &reportDateAndTime) const
{
    if (std::optional<std::string> refusal = Calculate(c))
        return Failure { m_case.empty() ? m_file : m_case, *refusal };
    if (std::optional<std::string> error = writeCase(c, counted, reportDateAndTime))
        return Failure { m_report, *error };
    return std::nullopt;
}

std::optional<std::string> RainflowCommand::writeCase(CaseData &c, const CountInputs &counted,
    const std::pair<std::string, std::string> &reportDateAndTime) const
{
    if (!m_report.ends_with(".vizo"))
        return ReportFolder::write(
            m_report, c, reportDateAndTime.first, reportDateAndTime.second, ExistingFile::Replace);
    // A case file keeps the case at full precision and where its spectrum was counted from.
    const SpectrumSource source = SourceOfCount(
        m_file, counted.format.column, counted.format.columnName, counted.options, counted.result);
    std::string text;
    try {
        text = CaseFileText(c, nullptr, &source);
    } catch (const CaseFileError &e) {
        return "the case file cannot be written: " + std::string(e.what());
    }
    if (const int error = WriteWholeFile(m_report, text, ExistingFile::Replace))
        return "the case file cannot be written to " + m_report + ": " + std::strerror(error);
    return std::nullopt;
}

int RainflowCommand::runColumns(const ColumnsChoice &columns,
    const std::vector<RainflowOptions> &options, const CaseData *c) const
{
    std::vector<ChannelCount> counts;
    try {
        counts = CountHistoryColumnsFile(m_file, columns.columns, options);
    } catch (const std::exception &e) {
        return fail({ m_file, e.what() });
    }
    std::string out = m_json ? "[" : "";
    bool failed = false;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (m_json && i > 0)
            out += ',';
        failed |= !appendChannel(out, counts[i], c);
    }
    if (m_json)
        out += "]\n";
    return writeOutput(out) && !failed ? 0 : kInputError;
}

bool RainflowCommand::appendChannel(
    std::string &out, const ChannelCount &count, const CaseData *c) const
{
    if (!count.result) {
        if (m_json) {
            out += "{\"file\":";
            AppendJsonString(out, m_file);
            out += ",\"column\":" + std::to_string(count.column) + ",\"error\":";
            AppendJsonString(out, count.error);
            out += '}';
        } else {
            std::string error;
            const std::string name = m_file + ": column " + std::to_string(count.column);
            AppendTextError(error, InputName { name, 0 }, count.error);
            std::cerr << error;
        }
        return false;
    }
    CountContext context { c, {}, &count };
    if (c)
        context.appraisal = AppraiseCount(*c, *count.result);
    if (m_json) {
        const std::string one = jsonOf(m_file, *count.result, {}, context);
        out += one.substr(0, one.size() - 1); // without its line end
    } else {
        out += (out.empty() ? "" : "\n") + textOf(m_file, *count.result, context);
    }
    return true;
}

int RainflowCommand::run(const std::pair<std::string, std::string> &reportDateAndTime) const
{
    HistoryFormat format;
    RainflowOptions base;
    const bool several = m_column == "all" || m_column.find(',') != std::string::npos;
    ColumnsChoice columns;
    std::optional<std::string> refusal;
    if (several) {
        columns = ChooseColumns(m_column);
        if (!columns.refusal.empty())
            refusal = columns.refusal;
        else if (!m_report.empty() || m_caseLine)
            refusal = "--report and --case-line take the count of one column";
        else if (m_file == "-")
            refusal = "several columns are read from a file, not from standard input";
    }
    if (!refusal)
        refusal = chooseInputs(format, base, several);
    if (!refusal)
        refusal = reportOverInput(m_report, m_file, m_case);
    const auto usageError = [](const std::string &text) {
        std::cerr << "vizo-cli: " << DisplayText(text) << "\n";
        return kUsageError;
    };
    if (refusal)
        return usageError(*refusal);
    std::optional<CaseData> c;
    if (std::optional<Failure> failure = loadCase(c))
        return fail(*failure);
    const std::size_t counted = !several ? 1
        : columns.columns.all            ? 0
                                         : columns.columns.columns.size();
    const auto resolved = m_correction.resolve(base, counted, c ? &*c : nullptr);
    if (std::holds_alternative<std::string>(resolved))
        return usageError(std::get<std::string>(resolved));
    const std::vector<RainflowOptions> &options = std::get<std::vector<RainflowOptions>>(resolved);
    if (several)
        return runColumns(columns, options, c ? &*c : nullptr);
    return runOne(format, options.front(), c, reportDateAndTime);
}

int RainflowCommand::runOne(const HistoryFormat &format, const RainflowOptions &options,
    std::optional<CaseData> &c, const std::pair<std::string, std::string> &reportDateAndTime) const
{
    RainflowResult result;
    if (std::optional<Failure> failure = count(format, options, result))
        return fail(*failure);
    CountContext context;
    if (c) {
        context.c = &*c;
        context.appraisal = AppraiseCount(*c, result);
        if (std::optional<Failure> failure = countedCase(result, *c))
            return fail(*failure);
    }
    if (!m_report.empty()) {
        if (std::optional<Failure> failure
            = writeReport(*c, CountInputs { format, options, result }, reportDateAndTime))
            return fail(*failure);
    }
    const std::string output = m_caseLine
        ? CaseLineOf(*c, m_file)
        : (m_json ? jsonOf(m_file, result, m_report, context) : textOf(m_file, result, context));
    return writeOutput(output) ? 0 : kInputError;
}
