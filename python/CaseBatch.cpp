#include "python/CaseBatch.h"

#include "app/cli/ResultFormat.h"
#include "core/Engine.h"
#include "core/EntryChecks.h"
#include "core/Quantities.h"
#include "core/Spectrum.h"
#include "report/CaseJson.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <span>
#include <thread>

const std::array<std::string, kResultColumnCount> kResultColumns = [] {
    std::array<std::string, kResultColumnCount> names;
    std::size_t i = 0;
    for (const char *quantity : { "damage", "equivalent_load", "relative_equivalent_load", "life" })
        for (const char *h : { "palmgren", "miner", "haibach", "corten_dolan" })
            names[i++] = std::string(quantity) + "_" + h;
    names[i++] = "kc";
    names[i] = "kst";
    return names;
}();

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rows are handed to the threads in pieces of this many: small enough to keep every thread busy
// to the end, large enough that handing them over costs nothing.
constexpr std::size_t kPiece = 512;

std::span<const double> levelsIn(const LevelTable &table, std::size_t i)
{
    const double *row = table.values + i * table.width;
    std::size_t n = 0;
    while (n < table.width && !std::isnan(row[n]))
        ++n;
    return { row, n };
}

CaseValues valuesOf(const CaseRows &rows, std::size_t i)
{
    CaseValues v;
    if (rows.damageType)
        v.damageType = rows.damageType[i];
    if (rows.loadQuantity)
        v.loadQuantity = rows.loadQuantity[i];
    if (rows.axisQuantity)
        v.axisQuantity = rows.axisQuantity[i];
    for (std::size_t k = 0; k < v.flags.size(); ++k) {
        if (rows.flags[k])
            v.flags[k] = rows.flags[k][i];
    }
    for (std::size_t k = 0; k < v.numbers.size(); ++k) {
        if (rows.numbers[k])
            v.numbers[k] = rows.numbers[k][i];
    }
    if (rows.loads && rows.loads[i].given) {
        v.loadsGiven = true;
        v.loads = { rows.loads[i].values, rows.loads[i].count };
    }
    if (rows.cycles && rows.cycles[i].given) {
        v.cyclesGiven = true;
        v.cycles = { rows.cycles[i].values, rows.cycles[i].count };
    }
    if (rows.loadTable.given) {
        v.loadsGiven = true;
        v.loads = levelsIn(rows.loadTable, i);
    }
    if (rows.cycleTable.given) {
        v.cyclesGiven = true;
        v.cycles = levelsIn(rows.cycleTable, i);
    }
    return v;
}

void putRefused(std::size_t row, const RowResults &results)
{
    for (double *column : results.columns)
        column[row] = kNaN;
}

// One thread's share: the pieces it takes, its own readers and case.
class Worker {
public:
    Worker(const CaseRows &rows, const RowResults &results, const CaseStarts &starts)
        : m_rows(rows)
        , m_results(results)
        , m_starts(starts)
    {
    }

    void run(std::atomic<std::size_t> &next)
    {
        for (;;) {
            const std::size_t first = next.fetch_add(kPiece);
            if (first >= m_rows.count)
                return;
            const std::size_t last = std::min(m_rows.count, first + kPiece);
            for (std::size_t i = first; i < last; ++i)
                calculate(i);
        }
    }

    std::vector<std::pair<std::size_t, std::string>> &errors() { return m_errors; }

private:
    void calculate(std::size_t i)
    {
        try {
            if (m_rows.lines) {
                const std::string &line = m_rows.lines[i];
                std::optional<std::string> name;
                m_reader.read(
                    std::string_view(line.data(), line.size() - kCaseLinePadding), m_case, name);
            } else {
                ReadCaseValues(valuesOf(m_rows, i), m_starts, m_case);
            }
            // vizo-cli lets no case through that an entry field of the window refuses.
            if (const std::optional<CaseRefusal> refusal = CheckCase(m_case)) {
                refuse(i, CaseRefusalText(*refusal));
                return;
            }
            // The check took in Calculation's completeness test, so the engine follows.
            CalculateCase(m_case);
        } catch (const std::exception &e) {
            // The reader's refusal, or the engine's arithmetic fault as Calculation words it.
            refuse(i, e.what());
            return;
        }
        PutResults(m_case, i, m_results);
    }

    void refuse(std::size_t i, const std::string &why)
    {
        putRefused(i, m_results);
        m_errors.emplace_back(i, why);
    }

    const CaseRows &m_rows;
    const RowResults &m_results;
    const CaseStarts &m_starts;
    CaseJsonReader m_reader;
    CaseData m_case {};
    std::vector<std::pair<std::size_t, std::string>> m_errors;
};

} // namespace

void PutResults(const CaseData &c, std::size_t row, const RowResults &results)
{
    // As vizo-cli's outputs show them: a hypothesis the type does not show has no value, and a
    // life is infinite without damage, and for Miner where the top level is below the limit.
    const std::array<bool, 4> shown = ShownHypotheses(damageTypeOf(c));
    const bool minerInfinite = MinerLifeInfinite(c);
    for (int h = 0; h < 4; ++h) {
        const bool infinite = !(c.DamageSum[h] > 0) || (h == Miner && minerInfinite);
        const double life = infinite ? std::numeric_limits<double>::infinity() : c.ServiceLife[h];
        results.columns[h][row] = shown[h] ? c.DamageSum[h] : kNaN;
        results.columns[4 + h][row] = shown[h] ? c.EquivalentLoad[h] : kNaN;
        results.columns[8 + h][row] = shown[h] ? c.RelEquivalentLoad[h] : kNaN;
        results.columns[12 + h][row] = shown[h] ? life : kNaN;
    }
    results.columns[16][row] = c.EnduranceSafety;
    results.columns[17][row] = c.StaticSafety;
}

void CalculateRows(const CaseRows &rows, RowResults &results, unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t pieces = (rows.count + kPiece - 1) / kPiece;
    threads = static_cast<unsigned>(std::clamp<std::size_t>(pieces, 1, threads));
    static const CaseStarts starts;
    std::atomic<std::size_t> next = 0;
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<Worker>(rows, results, starts));
    if (threads == 1) {
        workers[0]->run(next);
    } else {
        std::vector<std::thread> running;
        for (auto &w : workers)
            running.emplace_back([&w, &next] { w->run(next); });
        for (std::thread &t : running)
            t.join();
    }
    for (auto &w : workers)
        results.errors.insert(results.errors.end(), w->errors().begin(), w->errors().end());
    std::sort(results.errors.begin(), results.errors.end());
}
