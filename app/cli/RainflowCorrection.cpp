#include "app/cli/RainflowCorrection.h"

#include "app/cli/ResultFormat.h"
#include "core/NumberText.h"
#include "core/Quantities.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <limits>

namespace {

constexpr const char *kHypothesisKeys[4] = { "palmgren", "miner", "haibach", "corten_dolan" };

std::string label(const std::string &text) { return text + std::string(22 - text.size(), ' '); }

std::string column(const std::string &text, std::size_t width = 13)
{
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

// A number, or a comma list of them; nullopt when an item is no number.
std::optional<std::vector<double>> numberList(const std::string &text)
{
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        const std::optional<double> value = ReadNumber(item);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        if (comma == std::string::npos)
            return values;
        start = comma + 1;
    }
}

bool given(double option) { return !std::isnan(option); }

} // namespace

void RainflowCorrectionOptions::addTo(CLI::App &command)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    m_strengthValue = m_gammaValue = m_sensitivityValue = m_materialStrengthValue = kNone;
    command.add_option("--scale", m_scale, "load = F · value + O: the factor (default 1)")
        ->type_name("F");
    command.add_option("--offset", m_offset, "the offset O (default 0)")->type_name("O");
    std::vector<std::string> rules;
    for (const MeanStressRuleInfo &info : kMeanStressRules)
        rules.emplace_back(info.key);
    command
        .add_option("--mean-stress", m_rule,
            "none (default), goodman, gerber, swt, walker, "
            "morrow or fkm")
        ->type_name("RULE")
        ->check(CLI::IsMember(rules));
    command
        .add_option("--reference-ratio", m_ratio, "R of the case's S-N curve: -1 (default) or 0")
        ->type_name("R");
    command.add_option("--strength", m_strengthValue, "R_m (goodman, gerber) or σf' (morrow)")
        ->type_name("S");
    command.add_flag(
        "--with-compressive-credit", m_credit, "goodman and gerber credit compressive means");
    command.add_option("--walker-exponent", m_gammaValue, "Walker's γ, 0 to 1")->type_name("G");
    command.add_option("--sensitivity", m_sensitivityValue, "FKM's mean stress sensitivity M")
        ->type_name("M");
    std::vector<std::string> materials;
    for (const FkmMaterialInfo &info : kFkmMaterials)
        materials.emplace_back(info.key);
    command.add_option("--material", m_material, "FKM's material group, for M from R_m")
        ->type_name("GROUP")
        ->check(CLI::IsMember(materials));
    command.add_option("--material-strength", m_materialStrengthValue, "the material's R_m in MPa")
        ->type_name("RM");
}

std::optional<std::string> RainflowCorrectionOptions::chooseSensitivity(
    MeanStressCorrection &m, const CaseData *c) const
{
    if (given(m_sensitivityValue) && !m_material.empty())
        return std::string("give either --sensitivity or --material, not both");
    if (given(m_sensitivityValue)) {
        m.sensitivity = m_sensitivityValue;
        return std::nullopt;
    }
    if (m_material.empty())
        return std::string("--mean-stress fkm needs the mean stress sensitivity: give "
                           "--sensitivity M, or --material GROUP for M from R_m");
    // Loads that are stresses in MPa have R_m in their own unit; forces and moments need it apart.
    const bool stresses = !c || c->LoadUnitText == "[MPa]";
    double rm = m_materialStrengthValue;
    if (!given(rm) && stresses)
        rm = given(m_strengthValue) ? m_strengthValue
                                    : (c ? CaseUltimateStrength(*c).value_or(rm) : rm);
    if (!given(rm))
        return std::string("--material needs the material's R_m in MPa: give "
                           "--material-strength RM");
    if (!(rm > 0) || !std::isfinite(rm))
        return std::string("--material-strength takes R_m, a number above 0 in MPa");
    m.sensitivity = FkmMeanStressSensitivity(fkmMaterialByKey(m_material)->material, rm);
    return std::nullopt;
}

std::optional<std::string> RainflowCorrectionOptions::chooseCorrection(
    MeanStressCorrection &m, const CaseData *c) const
{
    const MeanStressRuleInfo &info = *meanStressRuleByKey(m_rule);
    m.rule = info.rule;
    if (m_ratio != -1 && m_ratio != 0)
        return std::string("--reference-ratio takes -1 or 0");
    m.referenceRatio = m_ratio;
    const std::string rule = std::string("--mean-stress ") + info.key;
    if (m_credit && !info.creditChoice)
        return std::string("--with-compressive-credit is for --mean-stress goodman or gerber");
    m.compressiveCredit = m_credit;
    if (given(m_gammaValue) && info.rule != MeanStressRule::Walker)
        return std::string("--walker-exponent is for --mean-stress walker");
    if ((given(m_sensitivityValue) || !m_material.empty()) && info.rule != MeanStressRule::Fkm)
        return std::string("--sensitivity and --material are for --mean-stress fkm");
    if (given(m_strengthValue) && !info.strengthSymbol && info.rule != MeanStressRule::Fkm)
        return std::string("--strength is for --mean-stress goodman, gerber, morrow (and fkm "
                           "with --material)");
    if (info.strengthSymbol) {
        const std::optional<double> fromCase = c ? CaseUltimateStrength(*c) : std::nullopt;
        if (!given(m_strengthValue) && !fromCase)
            return rule + " needs " + info.strengthSymbol
                + " in the load unit: give --strength S (the case's static strength is no "
                  "ultimate strength)";
        m.strength = given(m_strengthValue) ? m_strengthValue : *fromCase;
    }
    if (info.rule == MeanStressRule::Walker) {
        if (!given(m_gammaValue))
            return rule + " needs Walker's exponent: give --walker-exponent G";
        m.walkerExponent = m_gammaValue;
    }
    if (info.rule == MeanStressRule::Fkm) {
        if (std::optional<std::string> refusal = chooseSensitivity(m, c))
            return refusal;
    }
    return CheckMeanStressCorrection(m);
}

std::variant<std::vector<RainflowOptions>, std::string> RainflowCorrectionOptions::resolve(
    const RainflowOptions &base, std::size_t columns, const CaseData *c) const
{
    const std::optional<std::vector<double>> scales
        = m_scale.empty() ? std::vector<double> { 1 } : numberList(m_scale);
    const std::optional<std::vector<double>> offsets
        = m_offset.empty() ? std::vector<double> { 0 } : numberList(m_offset);
    if (!scales || !offsets)
        return std::string("--scale and --offset take a number, or one for each column "
                           "separated by commas");
    const std::size_t n = std::max(scales->size(), offsets->size());
    if ((scales->size() != 1 && scales->size() != n)
        || (offsets->size() != 1 && offsets->size() != n)
        || (n > 1 && columns != 0 && n != columns))
        return std::string("--scale and --offset take one value for every column, or one for each "
                           "of the columns counted");
    MeanStressCorrection correction;
    if (std::optional<std::string> refusal = chooseCorrection(correction, c))
        return *refusal;
    std::vector<RainflowOptions> all;
    for (std::size_t i = 0; i < n; ++i) {
        RainflowOptions o = base;
        o.calibration
            = { (*scales)[scales->size() == 1 ? 0 : i], (*offsets)[offsets->size() == 1 ? 0 : i] };
        if (std::optional<std::string> refusal = CheckCalibration(o.calibration))
            return "--scale and --offset: " + *refusal;
        o.meanStress = correction;
        if (c)
            o.curve = SnCurveOf(*c);
        all.push_back(o);
    }
    return all;
}

ColumnsChoice ChooseColumns(const std::string &text)
{
    ColumnsChoice choice;
    if (text == "all") {
        choice.columns.all = true;
        choice.single = false;
        return choice;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const ColumnChoice one
            = ChooseHistoryColumn(text.substr(start, comma - start), EnteredIn::CommandLine);
        if (!one.format) {
            choice.refusal = one.refusal;
            return choice;
        }
        choice.columns.columns.push_back(*one.format);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    choice.single = choice.columns.columns.size() == 1;
    return choice;
}

// ---- Text ----------------------------------------------------------------------------------

void AppendCountFacts(std::string &out, const RainflowResult &r)
{
    out += label("Largest load:") + FormatShort(r.largestLoad) + "\n";
    out += label("Smallest load:") + FormatShort(r.smallestLoad) + "\n";
    if (!r.calibration.identity())
        out += label("Calibration:") + "load = " + FormatShort(r.calibration.factor) + " · value + "
            + FormatShort(r.calibration.offset) + "\n";
    const EquivalentCycles &e = r.equivalent;
    if (!e.correction.corrects())
        return;
    out += label("Mean stress:") + MeanStressText(e.correction) + "\n";
    out += label("Largest equivalent:") + FormatShort(e.maxAmplitude) + "\n";
    out += label("Smallest equivalent:") + FormatShort(e.minAmplitude) + "\n";
    if (e.harmlessCycles > 0)
        out += label("Harmless cycles:") + FormatShort(e.harmlessCycles)
            + " (their largest load is 0 or below: no damage, not in the spectrum)\n";
}

void AppendAppraisalText(
    std::string &out, const RainflowResult &r, const CaseData *c, const CountAppraisal &a)
{
    if (!c)
        return;
    const EquivalentCycles &e = r.equivalent;
    if (!e.damage || !e.curve) {
        out += "\nNo damage of the cycles: the case's S-N curve is not one of load cycles.\n";
    } else {
        const SnCurve &curve = *e.curve;
        out += "\nDamage of one pass on the case's S-N curve (σc "
            + FormatShort(curve.enduranceLimit) + ", Nc " + FormatShort(curve.baseCycles) + ", w "
            + FormatShort(curve.exponent) + ", h " + FormatShort(curve.haibachExponent) + ", b "
            + FormatShort(curve.cortenDolanFactor) + ")\n";
        const std::array<bool, 4> shown = ShownHypotheses(damageTypeOf(*c));
        const std::string spectrum = std::to_string(r.classUpper.size()) + "-level spectrum";
        std::string head = column("", 18);
        std::string cycles = column("Counted cycles", 18);
        std::string levels = column(spectrum, 18);
        for (int h = 0; h < 4; ++h) {
            if (!shown[h])
                continue;
            head += column(kHypothesisCaptions[h]);
            cycles += column(FormatShort((*e.damage)[h]));
            levels += column(a.spectrumDamage ? FormatShort((*a.spectrumDamage)[h]) : "-");
        }
        out += head + "\n" + cycles + "\n" + levels + "\n";
        for (int h = 0; h < 4; ++h) {
            if (shown[h] && a.binningError[h])
                out += std::string(kHypothesisCaptions[h]) + ": "
                    + BinningErrorText(static_cast<int>(r.classUpper.size()), *a.binningError[h])
                    + "\n";
        }
    }
    if (a.staticSafety && a.peakStaticSafety)
        out += "\n" + label("Static safety Kst:") + FormatShort(*a.staticSafety)
            + " against the spectrum's highest level, " + FormatShort(*a.peakStaticSafety)
            + " against the history's peak |load| " + FormatShort(PeakLoad(r)) + "\n";
}

// ---- JSON ----------------------------------------------------------------------------------

namespace {

void member(std::string &out, const char *key, double value)
{
    out += ",\"";
    out += key;
    out += "\":";
    AppendNumber(out, value);
}

void hypotheses(std::string &out, const char *key, const HypothesisArray &values)
{
    out += ",\"";
    out += key;
    out += "\":{";
    for (int h = 0; h < 4; ++h) {
        out += h ? ",\"" : "\"";
        out += kHypothesisKeys[h];
        out += "\":";
        AppendNumber(out, values[h]);
    }
    out += '}';
}

} // namespace

void AppendCountFactsJson(std::string &out, const RainflowResult &r)
{
    member(out, "largest_load", r.largestLoad);
    member(out, "smallest_load", r.smallestLoad);
    if (!r.calibration.identity()) {
        out += ",\"calibration\":{\"scale\":";
        AppendNumber(out, r.calibration.factor);
        member(out, "offset", r.calibration.offset);
        out += '}';
    }
    const EquivalentCycles &e = r.equivalent;
    const MeanStressCorrection &m = e.correction;
    if (!m.corrects())
        return;
    const MeanStressRuleInfo &info = meanStressRule(m.rule);
    out += ",\"mean_stress\":{\"rule\":";
    AppendJsonString(out, info.key);
    member(out, "reference_ratio", m.referenceRatio);
    if (info.strengthSymbol)
        member(out, "strength", m.strength);
    if (info.creditChoice)
        out += m.compressiveCredit ? ",\"compressive_credit\":true"
                                   : ",\"compressive_credit\":false";
    if (m.rule == MeanStressRule::Walker)
        member(out, "walker_exponent", m.walkerExponent);
    if (m.rule == MeanStressRule::Fkm)
        member(out, "sensitivity", m.sensitivity);
    member(out, "max_equivalent_amplitude", e.maxAmplitude);
    member(out, "min_equivalent_amplitude", e.minAmplitude);
    member(out, "harmless_cycles", e.harmlessCycles);
    out += '}';
}

void AppendAppraisalJson(
    std::string &out, const RainflowResult &r, const CaseData *c, const CountAppraisal &a)
{
    if (!c)
        return;
    const EquivalentCycles &e = r.equivalent;
    if (e.damage && e.curve) {
        out += ",\"damage\":{\"curve\":{\"endurance_limit\":";
        AppendNumber(out, e.curve->enduranceLimit);
        member(out, "base_cycles", e.curve->baseCycles);
        member(out, "exponent", e.curve->exponent);
        member(out, "haibach_exponent", e.curve->haibachExponent);
        member(out, "corten_dolan_factor", e.curve->cortenDolanFactor);
        out += '}';
        hypotheses(out, "cycles", *e.damage);
        if (a.spectrumDamage)
            hypotheses(out, "spectrum", *a.spectrumDamage);
        out += ",\"binning_error\":{";
        for (int h = 0; h < 4; ++h) {
            out += h ? ",\"" : "\"";
            out += kHypothesisKeys[h];
            out += "\":";
            if (a.binningError[h])
                AppendNumber(out, *a.binningError[h]);
            else
                out += "null";
        }
        out += "}}";
    }
    if (a.staticSafety)
        member(out, "static_safety", *a.staticSafety);
    if (a.peakStaticSafety)
        member(out, "static_safety_peak", *a.peakStaticSafety);
}
