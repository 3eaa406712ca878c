// The results and the damage per level as tab-separated tables, for the clipboard.
#pragma once

#include <string>

struct CaseData;
struct DamageTypeInfo;

// The captions of the results window and the damage table, which the copied tables repeat.
inline constexpr const char *kDamageRowCaption = "Total intensity of damage";
inline constexpr const char *kRelativeRowCaption = "Relative equivalent load";
inline constexpr const char *kLifeRowCaption = "Service life";
inline constexpr const char *kLevelColumnCaption = "Level number";
// The safety factors: to the endurance limit and to the maximum load, or for load ratings to
// the dynamic and the static basic load rating.
const char *EnduranceSafetyCaption(const DamageTypeInfo &type);
const char *StaticSafetyCaption(const DamageTypeInfo &type);

// The shortest text that reads back as exactly `value` ("0.1", "1e+20", "123456.78901234567").
std::string ShortestNumber(double value);

// The results window's table: a header row of the hypotheses the damage type shows, then one
// row per result (name, unit, a value per hypothesis), a blank row and the two safety factors
// (name, unit, value). Cells are separated by tabs, rows end in "\n"; numbers at full precision.
std::string ResultsTableText(const CaseData &c);

// The damage table's rows as the window lists them, highest level first, then the sums ("Σ",
// UTF-8); the first column holds the level, the others the damage of each hypothesis shown.
std::string DamageTableText(const CaseData &c);
