#include "core/MeanStress.h"
#include "core/NumberText.h"

#include <cmath>
#include <limits>

const std::array<MeanStressRuleInfo, 7> kMeanStressRules { {
    { MeanStressRule::None, "none", "none", nullptr, false },
    { MeanStressRule::Goodman, "goodman", "Goodman", "R_m", true },
    { MeanStressRule::Gerber, "gerber", "Gerber", "R_m", true },
    { MeanStressRule::SmithWatsonTopper, "swt", "Smith-Watson-Topper", nullptr, false },
    { MeanStressRule::Walker, "walker", "Walker", nullptr, false },
    { MeanStressRule::Morrow, "morrow", "Morrow", "σf'", false },
    { MeanStressRule::Fkm, "fkm", "FKM", nullptr, false },
} };

// FKM guideline "Analytical strength assessment of components", 6th ed., VDMA 2012, section
// 4.4.2.5 (and 2.4.2.3 for nominal stresses): the constants a_M and b_M of the mean stress
// sensitivity by material group. The guideline's steels (case-hardening, stainless, forging
// and the others) share one row.
const std::array<FkmMaterialInfo, 7> kFkmMaterials { {
    { FkmMaterial::Steel, "steel", "Steel", 0.35, -0.1 },
    { FkmMaterial::SteelCasting, "gs", "Cast steel (GS)", 0.35, 0.05 },
    { FkmMaterial::DuctileIron, "gjs", "Nodular cast iron (GJS)", 0.35, 0.08 },
    { FkmMaterial::MalleableIron, "gjm", "Malleable cast iron (GJM)", 0.35, 0.13 },
    { FkmMaterial::GreyIron, "gjl", "Grey cast iron (GJL)", 0.0, 0.5 },
    { FkmMaterial::WroughtAluminium, "wrought-al", "Wrought aluminium alloy", 1.0, -0.04 },
    { FkmMaterial::CastAluminium, "cast-al", "Cast aluminium alloy", 1.0, 0.2 },
} };

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool hasStrength(MeanStressRule rule) { return meanStressRule(rule).strengthSymbol != nullptr; }

} // namespace

const MeanStressRuleInfo &meanStressRule(MeanStressRule rule)
{
    return kMeanStressRules[static_cast<std::size_t>(rule)];
}

const MeanStressRuleInfo *meanStressRuleByKey(std::string_view key)
{
    for (const MeanStressRuleInfo &info : kMeanStressRules)
        if (key == info.key)
            return &info;
    return nullptr;
}

const FkmMaterialInfo &fkmMaterial(FkmMaterial material)
{
    return kFkmMaterials[static_cast<std::size_t>(material)];
}

const FkmMaterialInfo *fkmMaterialByKey(std::string_view key)
{
    for (const FkmMaterialInfo &info : kFkmMaterials)
        if (key == info.key)
            return &info;
    return nullptr;
}

double FkmMeanStressSensitivity(FkmMaterial material, double tensileStrengthMPa)
{
    const FkmMaterialInfo &info = fkmMaterial(material);
    return info.aM * 1e-3 * tensileStrengthMPa + info.bM;
}

std::optional<std::string> CheckMeanStressCorrection(const MeanStressCorrection &c)
{
    if (!c.corrects())
        return std::nullopt;
    const MeanStressRuleInfo &info = meanStressRule(c.rule);
    if (c.referenceRatio != -1 && c.referenceRatio != 0)
        return std::string("The reference stress ratio must be R = -1 or R = 0.");
    if (hasStrength(c.rule) && !(c.strength > 0 && std::isfinite(c.strength)))
        return std::string(info.name) + "'s rule needs " + info.strengthSymbol
            + ", a number above 0 in the load unit.";
    if (c.rule == MeanStressRule::Walker && !(c.walkerExponent >= 0 && c.walkerExponent <= 1))
        return std::string("Walker's exponent γ must be a number from 0 to 1.");
    if (c.rule == MeanStressRule::Fkm && !(c.sensitivity >= 0 && c.sensitivity < 1))
        return std::string(
            "The mean stress sensitivity M must be a number of at least 0 and below 1.");
    return std::nullopt;
}

std::string MeanStressText(const MeanStressCorrection &c)
{
    if (!c.corrects())
        return "no mean-stress correction";
    const MeanStressRuleInfo &info = meanStressRule(c.rule);
    std::string text = info.name;
    if (info.strengthSymbol)
        text += std::string(" (") + info.strengthSymbol + " = " + FormatShort(c.strength)
            + (info.creditChoice ? (c.compressiveCredit ? "; compressive means credited"
                                                        : "; no credit for compressive means")
                                 : "")
            + ")";
    else if (c.rule == MeanStressRule::Walker)
        text += " (γ = " + FormatShort(c.walkerExponent) + ")";
    else if (c.rule == MeanStressRule::Fkm)
        text += " (M = " + FormatShort(c.sensitivity) + ")";
    return text + ", equivalent amplitudes at R = " + (c.referenceRatio == 0 ? "0" : "-1");
}

MeanStressCorrector::MeanStressCorrector(const MeanStressCorrection &c)
    : m_rule(c.rule)
    , m_toPulsating(c.referenceRatio == 0)
    , m_credit(c.compressiveCredit)
    , m_strength(c.strength)
    , m_limit(c.corrects() && hasStrength(c.rule) ? c.strength : kInfinity)
    , m_gamma(c.walkerExponent)
    , m_m(c.sensitivity)
    , m_fkmThird((1 + c.sensitivity) / (1 + c.sensitivity / 3))
    , m_fkmFourth(3 * (1 + c.sensitivity) * (1 + c.sensitivity) / (3 + c.sensitivity))
    , m_walkerToPulsating(std::pow(2.0, c.walkerExponent - 1))
{
}

double EquivalentAmplitude(const MeanStressCorrection &c, double amplitude, double mean)
{
    return MeanStressCorrector(c)(amplitude, mean);
}
