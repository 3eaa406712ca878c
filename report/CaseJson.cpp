#include "report/CaseJson.h"

#include "core/Quantities.h"
#include "core/Spectrum.h"
#include "report/JsonNumbers.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

static_assert(kCaseLinePadding >= simdjson::SIMDJSON_PADDING);

namespace {

enum class Kind { Name, DamageType, LoadQuantity, AxisQuantity, Flag, Number, Loads, Cycles };

// Which damage types have the field in the main window; a key for a field the type does not
// show is refused rather than quietly left unused.
enum class Shown { Always, HaibachRows, Material, Strength, RelativeStatic };

struct Key {
    std::string_view name;
    Kind kind;
    Shown shown;
    double CaseData::*number;
    bool CaseData::*flag;
};

constexpr std::array kKeys = {
    Key { "file", Kind::Name, Shown::Always, nullptr, nullptr },
    Key { "name", Kind::Name, Shown::Always, nullptr, nullptr },
    Key { "DamageType", Kind::DamageType, Shown::Always, nullptr, nullptr },
    Key { "LoadQuantity", Kind::LoadQuantity, Shown::Always, nullptr, nullptr },
    Key { "AxisQuantity", Kind::AxisQuantity, Shown::Always, nullptr, nullptr },
    Key { "Ductile", Kind::Flag, Shown::Material, nullptr, &CaseData::Ductile },
    Key { "AbsoluteInput", Kind::Flag, Shown::Always, nullptr, &CaseData::AbsoluteInput },
    Key { "CumulativeInput", Kind::Flag, Shown::Always, nullptr, &CaseData::CumulativeInput },
    Key { "EnduranceLimit", Kind::Number, Shown::Always, &CaseData::EnduranceLimit, nullptr },
    Key { "BaseCycles", Kind::Number, Shown::Always, &CaseData::BaseCycles, nullptr },
    Key { "Exponent", Kind::Number, Shown::Always, &CaseData::Exponent, nullptr },
    Key {
        "HaibachExponent", Kind::Number, Shown::HaibachRows, &CaseData::HaibachExponent, nullptr },
    Key { "CortenDolanFactor", Kind::Number, Shown::HaibachRows, &CaseData::CortenDolanFactor,
        nullptr },
    Key { "StaticStrength", Kind::Number, Shown::Strength, &CaseData::StaticStrength, nullptr },
    Key { "RelativeStaticFactor", Kind::Number, Shown::RelativeStatic,
        &CaseData::RelativeStaticFactor, nullptr },
    Key { "RatedLoad", Kind::Number, Shown::Always, &CaseData::RatedLoad, nullptr },
    Key { "SpectrumLength", Kind::Number, Shown::Always, &CaseData::SpectrumLength, nullptr },
    Key { "InputLoads", Kind::Loads, Shown::Always, nullptr, nullptr },
    Key { "InputCycles", Kind::Cycles, Shown::Always, nullptr, nullptr },
};

constexpr std::size_t indexOf(std::string_view name)
{
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i].name == name)
            return i;
    }
    return kKeys.size();
}

constexpr std::size_t kFile = indexOf("file");
constexpr std::size_t kName = indexOf("name");
constexpr std::size_t kDamageType = indexOf("DamageType");
constexpr std::size_t kLoads = indexOf("InputLoads");
constexpr std::size_t kCycles = indexOf("InputCycles");
constexpr std::size_t kLength = indexOf("SpectrumLength");
constexpr std::size_t kAbsolute = indexOf("AbsoluteInput");
constexpr std::size_t kCumulative = indexOf("CumulativeInput");

bool shownFor(Shown shown, const DamageTypeInfo &type)
{
    switch (shown) {
    case Shown::Always:
        return true;
    case Shown::HaibachRows:
        return type.hasHaibachRows;
    case Shown::Material:
        return type.hasMaterial;
    case Shown::Strength:
        return !type.relativeStatic;
    case Shown::RelativeStatic:
        return type.relativeStatic;
    }
    return false;
}

[[noreturn]] void refuse(const std::string &why) { throw CaseJsonError(why); }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "\"1\", \"2\", \"3\" or \"4\"": the codes of a choice's values.
template <typename Choice> std::string codeList()
{
    constexpr auto &all = Choices<Choice>::all;
    std::string list;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            list += i + 1 == all.size() ? " or " : ", ";
        const char code = toCode(all[i]);
        list += quoted(std::string_view(&code, 1));
    }
    return list;
}

// The choice a one-character string names; a refusal lists the choice's codes.
template <typename Choice> Choice choiceOf(const Key &key, simdjson::dom::element value)
{
    std::string_view text;
    std::optional<Choice> choice;
    if (!value.get_string().get(text) && text.size() == 1)
        choice = fromCode<Choice>(text[0]);
    if (!choice)
        refuse(quoted(key.name) + " must be " + codeList<Choice>());
    return *choice;
}

double numberOf(const Key &key, simdjson::dom::element value)
{
    double number = 0;
    if (value.get_double().get(number))
        refuse(quoted(key.name) + " must be a number");
    return number;
}

[[noreturn]] void refuseLevels(const Key &key, std::size_t most)
{
    refuse(quoted(key.name) + " must be an array of 1 to " + std::to_string(most) + " numbers");
}

// The levels' values in level order; their count.
int levelsOf(const Key &key, simdjson::dom::element value, LevelArray &into)
{
    simdjson::dom::array array;
    if (value.get_array().get(array))
        refuseLevels(key, into.size());
    std::size_t n = 0;
    for (simdjson::dom::element item : array) {
        if (n == into.size())
            refuseLevels(key, into.size());
        double number = 0;
        if (item.get_double().get(number))
            refuseLevels(key, into.size());
        into[n++] = number;
    }
    if (n == 0)
        refuseLevels(key, into.size());
    return static_cast<int>(n);
}

// The value of each key of kKeys that the line gives.
using GivenKeys = std::array<std::optional<simdjson::dom::element>, kKeys.size()>;

// Every key is found first, so that the name is known for any refusal that follows and the
// damage type is known before the values it decides about. `unknown` gets the first key that
// is none of kKeys.
// Every key of the object; one that is no case's goes to `other` when given, else the first
// such is `unknown`.
GivenKeys findKeys(const simdjson::dom::object &object, std::optional<std::string_view> &unknown,
    OtherCaseKeys *other)
{
    GivenKeys given;
    for (const auto field : object) {
        const std::size_t i = indexOf(field.key);
        if (i == kKeys.size()) {
            if (other) {
                other->emplace_back(field.key, field.value);
                continue;
            }
            if (!unknown)
                unknown = field.key;
            continue;
        }
        if (given[i])
            refuse("the key " + quoted(kKeys[i].name) + " is given twice");
        given[i] = field.value;
    }
    return given;
}

void takeName(const GivenKeys &given, std::optional<std::string> &name)
{
    if (given[kFile] && given[kName])
        refuse("\"file\" and \"name\" both name the case: give one of them");
    for (const std::size_t i : { kFile, kName }) {
        if (!given[i])
            continue;
        std::string_view text;
        if (given[i]->get_string().get(text))
            refuse(quoted(kKeys[i].name) + " must be a string");
        name = std::string(text);
    }
}

// The damage type given, else the first one, as the main window starts.
const DamageTypeInfo *damageTypeGiven(const GivenKeys &given)
{
    if (!given[kDamageType])
        return &kDamageTypes[0];
    return damageType(choiceOf<DamageType>(kKeys[kDamageType], *given[kDamageType]));
}

// A new case as the program starts it, then the type's switch as the main window runs it
// (the window starts on the first type, whose switch it does not run again).
void startCase(CaseData &c, const DamageTypeInfo *type)
{
    c = CaseData {};
    ResetCaseData(c);
    if (type->type != c.DamageType) {
        c.DamageType = type->type;
        ApplyDamageTypeDefaults(c, *type);
        SetLoadQuantity(c, *loadQuantity(type->loadQuantity));
    }
    c.ShowHypothesis = ShownHypotheses(*type);
}

void takeLoadQuantity(
    const Key &key, simdjson::dom::element value, CaseData &c, const DamageTypeInfo &type)
{
    const LoadQuantityInfo *q = loadQuantity(choiceOf<LoadQuantity>(key, value));
    const char code = toCode(q->quantity);
    if (!type.loadQuantityAllowed[static_cast<std::size_t>(q - kLoadQuantities.data())])
        refuse("the load quantity " + quoted(std::string_view(&code, 1)) + " is not offered for "
            + type.name);
    SetLoadQuantity(c, *q);
}

void takeAxisQuantity(const Key &key, simdjson::dom::element value, CaseData &c)
{
    SetAxisQuantity(c, *axisQuantity(choiceOf<AxisQuantity>(key, value)));
}

bool flagOf(const Key &key, simdjson::dom::element value)
{
    bool flag = false;
    if (value.get_bool().get(flag))
        refuse(quoted(key.name) + " must be true or false");
    return flag;
}

// How many levels InputLoads and InputCycles gave.
struct LevelCounts {
    int loads = 0;
    int cycles = 0;
};

void takeValue(const Key &key, simdjson::dom::element value, CaseData &c,
    const DamageTypeInfo &type, LevelCounts &counts)
{
    if (!shownFor(key.shown, type))
        refuse(quoted(key.name) + " is no input of " + type.name);
    switch (key.kind) {
    case Kind::Name:
    case Kind::DamageType:
        break;
    case Kind::LoadQuantity:
        takeLoadQuantity(key, value, c, type);
        break;
    case Kind::AxisQuantity:
        takeAxisQuantity(key, value, c);
        break;
    case Kind::Flag:
        c.*key.flag = flagOf(key, value);
        break;
    case Kind::Number:
        c.*key.number = numberOf(key, value);
        break;
    case Kind::Loads:
        counts.loads = levelsOf(key, value, c.InputLoads);
        break;
    case Kind::Cycles:
        counts.cycles = levelsOf(key, value, c.InputCycles);
        break;
    }
}

// A spectrum given must say how its numbers are meant: a new case's modes (cumulative counts,
// absolute loads) would take the counts of each level, as a rainflow count gives them, for
// cumulative ones without a word.
void requireModes(bool cumulativeGiven, bool absoluteGiven)
{
    std::string missing;
    if (!cumulativeGiven)
        missing = "\"InputCycles\" needs \"CumulativeInput\": add \"CumulativeInput\":true "
                  "(each level's count with those of all higher levels) or false (each level's "
                  "own count)";
    if (!absoluteGiven) {
        if (!missing.empty())
            missing += "; ";
        missing += "\"InputLoads\" needs \"AbsoluteInput\": add \"AbsoluteInput\":true (loads "
                   "in the load unit) or false (loads relative to RatedLoad)";
    }
    if (!missing.empty())
        refuse(missing);
}

// The level count from the arrays; the grid mirrors the levels, as after the direct-entry
// window's Ok, and a length not given is the one that window takes from the spectrum.
void finishLevels(const GivenKeys &given, const LevelCounts &counts, CaseData &c)
{
    if (given[kLoads].has_value() != given[kCycles].has_value())
        refuse("\"InputLoads\" and \"InputCycles\" go together: give both or neither");
    if (counts.loads != counts.cycles)
        refuse("\"InputLoads\" has " + std::to_string(counts.loads) + " levels, \"InputCycles\" "
            + std::to_string(counts.cycles));
    if (given[kLoads])
        requireModes(given[kCumulative].has_value(), given[kAbsolute].has_value());
    if (counts.loads > 0)
        c.LevelCount = static_cast<std::uint16_t>(counts.loads);
    LevelsToGrid(c);
    if (!given[kLength])
        c.SpectrumLength = GridSpectrumLength(c);
}

} // namespace

struct CaseJsonReader::Parser {
    simdjson::dom::parser json;
};

CaseJsonReader::CaseJsonReader()
    : m_parser(std::make_unique<Parser>())
{
}

CaseJsonReader::~CaseJsonReader() = default;

void CaseJsonReader::read(std::string_view line, CaseData &c, std::optional<std::string> &name)
{
    name.reset();
    simdjson::dom::element document;
    auto error = m_parser->json.parse(line.data(), line.size(), false).get(document);
    // An integer beyond 64 bits is a number as JSON has it; the parser takes it as a decimal.
    std::string decimals;
    if (error == simdjson::NUMBER_ERROR && LongIntegersAsDecimals(line, decimals))
        error = m_parser->json.parse(decimals).get(document);
    if (error)
        refuse(std::string("the line is not valid JSON (") + simdjson::error_message(error) + ")");
    simdjson::dom::object object;
    if (document.get_object().get(object))
        refuse("a case is a JSON object");
    ReadCaseObject(object, c, name);
}

void ReadCaseObject(const simdjson::dom::object &object, CaseData &c,
    std::optional<std::string> &name, OtherCaseKeys *other)
{
    name.reset();
    std::optional<std::string_view> unknown;
    const GivenKeys given = findKeys(object, unknown, other);
    takeName(given, name);
    if (unknown)
        refuse("unknown key " + quoted(*unknown));
    const DamageTypeInfo *type = damageTypeGiven(given);
    startCase(c, type);

    LevelCounts counts;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (given[i])
            takeValue(kKeys[i], *given[i], c, *type, counts);
    }
    finishLevels(given, counts, c);
}

// ---- A case from plain values ----------------------------------------------------------------

namespace {

// The key of kKeys each value of CaseValues stands for.
constexpr std::array<std::size_t, 9> kNumberIndex
    = { indexOf("EnduranceLimit"), indexOf("BaseCycles"), indexOf("Exponent"),
          indexOf("HaibachExponent"), indexOf("CortenDolanFactor"), indexOf("StaticStrength"),
          indexOf("RelativeStaticFactor"), indexOf("RatedLoad"), indexOf("SpectrumLength") };
constexpr std::array<std::size_t, 3> kFlagIndex
    = { indexOf("Ductile"), indexOf("AbsoluteInput"), indexOf("CumulativeInput") };

static_assert(kNumberIndex[8] == kLength);

// For each key of kKeys, its place in CaseValues::numbers or ::flags (-1: neither), looked up
// once for every case.
constexpr std::array<int, kKeys.size()> kValueSlot = [] {
    std::array<int, kKeys.size()> slots {};
    slots.fill(-1);
    for (std::size_t n = 0; n < kNumberIndex.size(); ++n)
        slots[kNumberIndex[n]] = static_cast<int>(n);
    for (std::size_t n = 0; n < kFlagIndex.size(); ++n)
        slots[kFlagIndex[n]] = static_cast<int>(n);
    return slots;
}();

// The levels' values in level order, checked as levelsOf checks an array; their count.
int levelsFrom(const Key &key, std::span<const double> values, LevelArray &into)
{
    if (values.empty() || values.size() > into.size())
        refuseLevels(key, into.size());
    std::copy(values.begin(), values.end(), into.begin());
    return static_cast<int>(values.size());
}

void takeLoadQuantityCode(char code, CaseData &c, const DamageTypeInfo &type)
{
    const std::optional<LoadQuantity> quantity = fromCode<LoadQuantity>(code);
    if (!quantity)
        refuse("\"LoadQuantity\" must be " + codeList<LoadQuantity>());
    const LoadQuantityInfo *q = loadQuantity(*quantity);
    if (!type.loadQuantityAllowed[static_cast<std::size_t>(q - kLoadQuantities.data())])
        refuse("the load quantity " + quoted(std::string_view(&code, 1)) + " is not offered for "
            + type.name);
    SetLoadQuantity(c, *q);
}

void takeAxisQuantityCode(char code, CaseData &c)
{
    const std::optional<AxisQuantity> quantity = fromCode<AxisQuantity>(code);
    if (!quantity)
        refuse("\"AxisQuantity\" must be " + codeList<AxisQuantity>());
    SetAxisQuantity(c, *axisQuantity(*quantity));
}

// Whether the values give kKeys[I]; the name keys and the damage type are none of them here.
template <std::size_t I> bool givenValue(const CaseValues &v)
{
    constexpr Kind kind = kKeys[I].kind;
    constexpr auto slot = static_cast<std::size_t>(kValueSlot[I] < 0 ? 0 : kValueSlot[I]);
    if constexpr (kind == Kind::LoadQuantity)
        return v.loadQuantity != 0;
    else if constexpr (kind == Kind::AxisQuantity)
        return v.axisQuantity != 0;
    else if constexpr (kind == Kind::Loads)
        return v.loadsGiven;
    else if constexpr (kind == Kind::Cycles)
        return v.cyclesGiven;
    else if constexpr (kind == Kind::Number)
        return !std::isnan(v.numbers[slot]);
    else if constexpr (kind == Kind::Flag)
        return v.flags[slot] >= 0;
    else
        return false;
}

// kKeys[I]'s value into the case when the values give it, as takeValue puts a JSON value there.
// Each key is its own instance, so that a case costs no lookup of what a key is: a table's cases
// are read many a million at a time.
template <std::size_t I>
void takeGivenValue(
    const CaseValues &v, CaseData &c, const DamageTypeInfo &type, LevelCounts &counts)
{
    if (!givenValue<I>(v))
        return;
    constexpr Key key = kKeys[I];
    constexpr auto slot = static_cast<std::size_t>(kValueSlot[I] < 0 ? 0 : kValueSlot[I]);
    if (!shownFor(key.shown, type))
        refuse(quoted(key.name) + " is no input of " + type.name);
    if constexpr (key.kind == Kind::LoadQuantity)
        takeLoadQuantityCode(v.loadQuantity, c, type);
    else if constexpr (key.kind == Kind::AxisQuantity)
        takeAxisQuantityCode(v.axisQuantity, c);
    else if constexpr (key.kind == Kind::Flag)
        c.*key.flag = v.flags[slot] != 0;
    else if constexpr (key.kind == Kind::Number)
        c.*key.number = v.numbers[slot];
    else if constexpr (key.kind == Kind::Loads)
        counts.loads = levelsFrom(key, v.loads, c.InputLoads);
    else if constexpr (key.kind == Kind::Cycles)
        counts.cycles = levelsFrom(key, v.cycles, c.InputCycles);
}

// Every key's value in the order of kKeys, as the JSON reader takes them (and refuses the first
// wrong one).
template <std::size_t... I>
void takeGivenValues(const CaseValues &v, CaseData &c, const DamageTypeInfo &type,
    LevelCounts &counts, std::index_sequence<I...> /*keys*/)
{
    (takeGivenValue<I>(v, c, type, counts), ...);
}

} // namespace

CaseStarts::CaseStarts()
{
    for (std::size_t t = 0; t < kDamageTypes.size(); ++t)
        startCase(m_cases[t], &kDamageTypes[t]);
}

const CaseData &CaseStarts::of(const DamageTypeInfo &type) const
{
    return m_cases[static_cast<std::size_t>(&type - kDamageTypes.data())];
}

namespace {

// The start's values from slot `from` on, where the levels given end.
void keepStartFrom(const LevelArray &start, LevelArray &into, int from)
{
    std::copy(start.begin() + from, start.end(), into.begin() + from);
}

// The levels given, then the grid, over the start's spectrum: each slot written once, which
// copying the start's whole spectrum first would write twice.
void finishValueLevels(const CaseData &start, const LevelCounts &counts, CaseData &c)
{
    keepStartFrom(start.InputLoads, c.InputLoads, counts.loads);
    keepStartFrom(start.InputCycles, c.InputCycles, counts.cycles);
    if (counts.loads > 0)
        c.LevelCount = static_cast<std::uint16_t>(counts.loads);
    LevelsToGrid(c);
    const int p = LevelsOf(c);
    keepStartFrom(start.GridLoads, c.GridLoads, p);
    keepStartFrom(start.GridCycles, c.GridCycles, p);
}

} // namespace

void ReadCaseValues(const CaseValues &v, const CaseStarts &starts, CaseData &c)
{
    const DamageTypeInfo *type = &kDamageTypes[0];
    if (v.damageType != 0) {
        const std::optional<DamageType> given = fromCode<DamageType>(v.damageType);
        if (!given)
            refuse("\"DamageType\" must be " + codeList<DamageType>());
        type = damageType(*given);
    }
    // Only the inputs: the results the case holds from before are all written by the engine
    // before it reads them, and copying the whole record would cost a fifth of a calculation.
    // The spectrum's arrays follow once the levels given are known.
    const CaseData &start = starts.of(*type);
    CopyCaseSettings(start, c);
    c.ShowHypothesis = start.ShowHypothesis;
    LevelCounts counts;
    takeGivenValues(v, c, *type, counts, std::make_index_sequence<kKeys.size()>());
    if (v.loadsGiven != v.cyclesGiven)
        refuse("\"InputLoads\" and \"InputCycles\" go together: give both or neither");
    if (counts.loads != counts.cycles)
        refuse("\"InputLoads\" has " + std::to_string(counts.loads) + " levels, \"InputCycles\" "
            + std::to_string(counts.cycles));
    // The flags' places in CaseValues: Ductile, AbsoluteInput, CumulativeInput.
    if (v.loadsGiven)
        requireModes(v.flags[2] >= 0, v.flags[1] >= 0);
    finishValueLevels(start, counts, c);
    if (std::isnan(v.numbers[8]))
        c.SpectrumLength = GridSpectrumLength(c);
}

bool IsCaseKey(std::string_view name) { return indexOf(name) < kKeys.size(); }
