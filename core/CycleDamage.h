// The counted cycles themselves: their equivalent amplitudes after the mean-stress correction and
// their damage, each cycle at its own amplitude, by the four hypotheses on the case's S-N curve.
#pragma once

#include "core/CaseData.h"
#include "core/ExactSum.h"
#include "core/MeanStress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The S-N curve as the engine reads it from the case: N = Nc · (S/σc)^(-w), Haibach's exponent h
// below σc, Corten and Dolan's factor b.
struct SnCurve {
    double enduranceLimit; // σc
    double baseCycles; // Nc
    double exponent; // w
    double haibachExponent; // h
    double cortenDolanFactor; // b
};

// The case's curve, or nullopt when the spectrum is not counted in cycles or a value is not a
// finite number (σc, Nc and w above 0).
std::optional<SnCurve> SnCurveOf(const CaseData &c);

// Calibration of a measured signal to a load: load = factor · value + offset.
struct Calibration {
    double factor = 1;
    double offset = 0;
    bool identity() const { return factor == 1 && offset == 0; }
};

// The message for a factor that is 0 or not finite or an offset that is not finite, else nullopt.
std::optional<std::string> CheckCalibration(const Calibration &c);

// Applies the calibration to a batch of values, a few thousand at a time into a buffer that stays
// in the cache. Throws HistoryError, naming the 1-based sample, when a calibrated value is not
// a finite number.
class Calibrator {
public:
    explicit Calibrator(const Calibration &c)
        : m_calibration(c)
    {
    }
    // Hands the loads to add(span), the values themselves when the calibration changes nothing.
    // before: the samples seen so far.
    template <class Add> void apply(std::span<const double> values, std::uint64_t before, Add &&add)
    {
        if (m_calibration.identity()) {
            add(values);
            return;
        }
        for (std::size_t at = 0; at < values.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, values.size() - at);
            add(calibrate(values.subspan(at, n), before + at));
        }
    }

private:
    static constexpr std::size_t kChunk = 4096;
    std::span<const double> calibrate(std::span<const double> values, std::uint64_t before);

    Calibration m_calibration;
    std::array<double, kChunk> m_loads {};
};

// Sums the damage of single cycles as the engine sums a spectrum's levels: Palmgren
// (S/σc)^w · n/Nc on every cycle, Miner the same at S >= σc only, Haibach (S/σc)^h · n/Nc below
// σc, Corten-Dolan (S/σc)^(b·w) · (Smax/σc)^((1-b)·w) · n/Nc with Smax the largest amplitude.
// A half cycle counts n = 0.5; an amplitude of 0 does no damage. Every sum is exact and rounded
// once, so it is the same whatever the order of the cycles and however they were split among
// sums that were merged.
class CycleDamageSum {
public:
    explicit CycleDamageSum(const SnCurve &curve);

    void add(double amplitude, unsigned halves)
    {
        if (!(amplitude > 0))
            return;
        m_amplitude[m_size] = amplitude;
        m_halves[m_size] = static_cast<double>(halves);
        if (++m_size == kBatch)
            flush();
    }

    // Takes in the cycles of another sum on the same curve.
    void merge(const CycleDamageSum &other);

    // The damage by hypothesis (Palmgren, Miner, Haibach, Corten-Dolan), `largest` being the
    // largest amplitude added.
    HypothesisArray total(double largest);

private:
    static constexpr std::size_t kBatch = 256;

    // An exponent taken by repeated multiplication when it is a small whole number: exact to a
    // rounding or two, and far cheaper than exp and log.
    struct Power {
        double exponent;
        unsigned whole; // 0 when the exponent is not a whole number from 1 to 64
    };
    static Power power(double exponent);
    static double raise(const Power &p, double ratio, double logRatio);
    void flush();

    SnCurve m_curve;
    double m_perLimit; // 1 / σc
    Power m_w;
    Power m_h;
    Power m_bw;
    bool m_needsLog;
    std::array<double, kBatch> m_amplitude {};
    std::array<double, kBatch> m_halves {};
    std::size_t m_size = 0;
    ExactSum m_atOrAbove; // halves · (S/σc)^w, S >= σc
    ExactSum m_below; // halves · (S/σc)^w, S < σc
    ExactSum m_haibachBelow; // halves · (S/σc)^h, S < σc
    ExactSum m_corten; // halves · (S/σc)^(b·w)
};

// What a count found out about its cycles beyond the spectrum and the matrix.
struct EquivalentCycles {
    MeanStressCorrection correction; // as applied
    // The equivalent amplitudes (the amplitudes themselves without a correction): the
    // spectrum's classes run from 0 to the largest; the smallest above 0.
    double maxAmplitude = 0;
    double minAmplitude = 0;
    // Cycles with σmax <= 0 under Smith-Watson-Topper and Walker: they do no damage and stay
    // out of the spectrum (the matrix has them).
    double harmlessCycles = 0;
    std::optional<SnCurve> curve;
    // The damage of the counted cycles on that curve, by hypothesis.
    std::optional<HypothesisArray> damage;
};

// Follows every cycle as it is counted: its equivalent amplitude, the largest mean, the
// harmless cycles and the damage, all in the one pass over the history.
class CycleAccount {
public:
    // Both checked (CheckMeanStressCorrection).
    CycleAccount(const MeanStressCorrection &correction, const std::optional<SnCurve> &curve);

    double equivalent(double amplitude, double mean) const { return m_correct(amplitude, mean); }
    bool corrects() const { return m_result.correction.corrects(); }

    // Returns the cycle's equivalent amplitude (the amplitude itself when nothing is followed).
    double add(double amplitude, double mean, unsigned halves)
    {
        if (m_idle)
            return amplitude;
        const double s = m_correct(amplitude, mean);
        m_largestMean = std::max(m_largestMean, mean);
        if (s > 0) {
            m_result.maxAmplitude = std::max(m_result.maxAmplitude, s);
            m_result.minAmplitude = std::min(m_result.minAmplitude, s);
        } else {
            m_harmlessHalves += halves;
        }
        if (m_damage)
            m_damage->add(s, halves);
        return s;
    }

    // The largest equivalent amplitude so far (0 before a cycle above 0; the amplitudes without a
    // correction only when a curve is followed).
    double largestEquivalent() const { return m_result.maxAmplitude; }

    // Takes in what another account followed of other cycles of the same history, on the same
    // correction and curve.
    void merge(const CycleAccount &other)
    {
        if (m_damage && other.m_damage)
            m_damage->merge(*other.m_damage);
        m_largestMean = std::max(m_largestMean, other.m_largestMean);
        m_harmlessHalves += other.m_harmlessHalves;
        m_result.maxAmplitude = std::max(m_result.maxAmplitude, other.m_result.maxAmplitude);
        m_result.minAmplitude = std::min(m_result.minAmplitude, other.m_result.minAmplitude);
    }

    // After the last cycle, given the largest and the smallest amplitude of the cycles. Throws
    // HistoryError when a cycle's mean reached the rule's static limit, or when no cycle does
    // damage at all.
    EquivalentCycles finish(double maxAmplitude, double minAmplitude);

private:
    MeanStressCorrector m_correct;
    bool m_idle; // no correction and no curve: nothing to follow
    double m_largestMean;
    std::uint64_t m_harmlessHalves = 0;
    std::optional<CycleDamageSum> m_damage;
    EquivalentCycles m_result;
};
