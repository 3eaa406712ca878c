#include "core/CycleDamage.h"
#include "core/NumberText.h"

#include "core/LoadHistory.h"
#include "core/Quantities.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool positiveNumber(double x) { return x > 0 && std::isfinite(x); }

} // namespace

std::optional<SnCurve> SnCurveOf(const CaseData &c)
{
    if (!SpectrumInCycles(c))
        return std::nullopt;
    const SnCurve curve { c.EnduranceLimit, c.BaseCycles, c.Exponent, c.HaibachExponent,
        c.CortenDolanFactor };
    if (!positiveNumber(curve.enduranceLimit) || !positiveNumber(curve.baseCycles)
        || !positiveNumber(curve.exponent) || !std::isfinite(curve.haibachExponent)
        || !std::isfinite(curve.cortenDolanFactor))
        return std::nullopt;
    return curve;
}

std::optional<std::string> CheckCalibration(const Calibration &c)
{
    if (!std::isfinite(c.factor) || c.factor == 0)
        return std::string("The scale must be a number other than 0.");
    if (!std::isfinite(c.offset))
        return std::string("The offset must be a number.");
    return std::nullopt;
}

std::span<const double> Calibrator::calibrate(std::span<const double> values, std::uint64_t before)
{
    const double factor = m_calibration.factor;
    const double offset = m_calibration.offset;
    // Branch-free so that it vectorises; the culprit is looked for only when there is one.
    constexpr std::uint64_t kExponent = 0x7ffULL << 52;
    bool bad = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double load = factor * values[i] + offset;
        m_loads[i] = load;
        bad |= (std::bit_cast<std::uint64_t>(load) & kExponent) == kExponent;
    }
    const std::span<const double> loads(m_loads.data(), values.size());
    if (bad) {
        const auto it
            = std::find_if(loads.begin(), loads.end(), [](double v) { return !std::isfinite(v); });
        throw HistoryError("Sample " + std::to_string(before + (it - loads.begin()) + 1)
            + " calibrated to a load (scale · value + offset) is not a finite number.");
    }
    return loads;
}

// ---- The damage of single cycles ------------------------------------------------------------

CycleDamageSum::Power CycleDamageSum::power(double exponent)
{
    const bool whole = exponent >= 1 && exponent <= 64 && exponent == std::floor(exponent);
    return { exponent, whole ? static_cast<unsigned>(exponent) : 0u };
}

CycleDamageSum::CycleDamageSum(const SnCurve &curve)
    : m_curve(curve)
    , m_perLimit(1 / curve.enduranceLimit)
    , m_w(power(curve.exponent))
    , m_h(power(curve.haibachExponent))
    , m_bw(power(curve.cortenDolanFactor * curve.exponent))
    , m_needsLog(m_w.whole == 0 || m_h.whole == 0 || m_bw.whole == 0)
{
}

namespace {

// r^n by squaring, for a whole n from 1 to 64.
inline double wholePower(double r, unsigned n)
{
    double result = 1;
    for (double base = r;; base *= base) {
        if (n & 1u)
            result *= base;
        n >>= 1;
        if (n == 0)
            return result;
    }
}

} // namespace

// r^p from r and ln r: a whole exponent by squaring, any other as exp(p · ln r) as the engine
// forms it.
double CycleDamageSum::raise(const Power &p, double ratio, double logRatio)
{
    return p.whole != 0 ? wholePower(ratio, p.whole) : std::exp(p.exponent * logRatio);
}

// One pass over the batch: Haibach's flatter line only below σc, where it differs. Each term goes
// into its sum as it is, so that no rounding depends on which cycles share a batch.
void CycleDamageSum::flush()
{
    const std::size_t n = m_size;
    m_size = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = m_amplitude[i] * m_perLimit;
        const double lr = m_needsLog ? std::log(r) : 0.0;
        const double halves = m_halves[i];
        const double palmgren = halves * raise(m_w, r, lr);
        if (r >= 1) {
            m_atOrAbove.add(palmgren);
        } else {
            m_below.add(palmgren);
            m_haibachBelow.add(halves * raise(m_h, r, lr));
        }
        m_corten.add(halves * raise(m_bw, r, lr));
    }
}

void CycleDamageSum::merge(const CycleDamageSum &other)
{
    CycleDamageSum rest = other;
    rest.flush();
    m_atOrAbove.merge(rest.m_atOrAbove);
    m_below.merge(rest.m_below);
    m_haibachBelow.merge(rest.m_haibachBelow);
    m_corten.merge(rest.m_corten);
}

HypothesisArray CycleDamageSum::total(double largest)
{
    flush();
    // Palmgren and Haibach take the terms at and above σc too, exactly, before the one rounding.
    ExactSum palmgren = m_atOrAbove;
    palmgren.merge(m_below);
    ExactSum haibach = m_atOrAbove;
    haibach.merge(m_haibachBelow);
    // Halves to cycles, and cycles to the share of Nc.
    const double perBase = 0.5 / m_curve.baseCycles;
    HypothesisArray d {};
    d[Palmgren] = palmgren.value() * perBase;
    d[Miner] = m_atOrAbove.value() * perBase;
    d[Haibach] = haibach.value() * perBase;
    const double b = m_curve.cortenDolanFactor;
    const double w = m_curve.exponent;
    const double top = largest > 0 ? std::exp((1 - b) * w * std::log(largest * m_perLimit)) : 0.0;
    d[CortenDolan] = m_corten.value() * top * perBase;
    return d;
}

// ---- Following the cycles -------------------------------------------------------------------

CycleAccount::CycleAccount(
    const MeanStressCorrection &correction, const std::optional<SnCurve> &curve)
    : m_correct(correction)
    , m_idle(!correction.corrects() && !curve)
    , m_largestMean(-kInfinity)
{
    m_result.correction = correction;
    m_result.curve = curve;
    m_result.minAmplitude = kInfinity;
    if (curve)
        m_damage.emplace(*curve);
}

EquivalentCycles CycleAccount::finish(double maxAmplitude, double minAmplitude)
{
    EquivalentCycles r = m_result;
    const MeanStressCorrection &c = r.correction;
    if (c.corrects() && m_correct.reachesLimit(m_largestMean)) {
        const MeanStressRuleInfo &info = meanStressRule(c.rule);
        throw HistoryError("The largest mean of a cycle, " + FormatShort(m_largestMean)
            + ", reaches " + info.strengthSymbol + " = " + FormatShort(c.strength) + ": "
            + info.name
            + "'s rule gives such a cycle no finite equivalent amplitude. Check the strength, "
              "the calibration or the rule.");
    }
    if (!c.corrects()) {
        r.maxAmplitude = maxAmplitude;
        r.minAmplitude = minAmplitude;
    } else if (!(r.maxAmplitude > 0)) {
        throw HistoryError(std::string("No cycle does damage under ") + meanStressRule(c.rule).name
            + "'s rule: the largest load of every cycle is 0 or below, so there is no spectrum.");
    }
    r.harmlessCycles = static_cast<double>(m_harmlessHalves) * 0.5;
    if (m_damage)
        r.damage = m_damage->total(r.maxAmplitude);
    return r;
}
