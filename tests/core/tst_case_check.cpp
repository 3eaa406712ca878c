// The check of a whole case as numbers: each rule once with the field, level, value, message and
// box it refuses with; what it leaves to others; and, on random cases, exactly the refusals of
// the entry fields' own checks, each field checked with its value against the rest of the case.
#include "Cases.h"
#include "core/CaseData.h"
#include "core/EntryChecks.h"
#include "core/Quantities.h"
#include "core/Spectrum.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>
#include <set>

using Change = void (*)(CaseData &);
Q_DECLARE_METATYPE(Change)

namespace {

using Value = std::optional<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A new case switched to a damage type as the main window switches it.
CaseData ofType(char code)
{
    CaseData c = defaultCase();
    const DamageType choice = *fromCode<DamageType>(code);
    const DamageTypeInfo &type = *damageType(choice);
    if (choice != c.DamageType) {
        c.DamageType = choice;
        ApplyDamageTypeDefaults(c, type);
        SetLoadQuantity(c, *loadQuantity(type.loadQuantity));
    }
    return c;
}

QString key(const char *field, int level, const char *message)
{
    QString s = QString::fromUtf8(field);
    if (level > 0)
        s += QStringLiteral(" of level %1").arg(level);
    return s + QStringLiteral(": ") + QString::fromUtf8(message);
}

QString describe(const std::optional<CaseRefusal> &r)
{
    if (!r)
        return QStringLiteral("accepted");
    QString s = key(r->field, r->level, r->refusal.message);
    s.insert(s.indexOf(QStringLiteral(": ")),
        QStringLiteral(" = ") + QString::number(r->value, 'g', 15));
    return s + (r->refusal.box == BoxKind::Error ? " [error box]" : " [plain box]");
}

// The case's value of a field as CheckCase names it.
double valueOf(const CaseData &c, const std::string &field, int level)
{
    if (field == "LevelCount")
        return c.LevelCount;
    if (field == "InputLoads")
        return c.InputLoads[level - 1];
    if (field == "InputCycles")
        return c.InputCycles[level - 1];
    const std::pair<const char *, double CaseData::*> members[] = {
        { "EnduranceLimit", &CaseData::EnduranceLimit },
        { "BaseCycles", &CaseData::BaseCycles },
        { "Exponent", &CaseData::Exponent },
        { "HaibachExponent", &CaseData::HaibachExponent },
        { "CortenDolanFactor", &CaseData::CortenDolanFactor },
        { "StaticStrength", &CaseData::StaticStrength },
        { "RelativeStaticFactor", &CaseData::RelativeStaticFactor },
        { "RatedLoad", &CaseData::RatedLoad },
        { "SpectrumLength", &CaseData::SpectrumLength },
    };
    for (const auto &[name, member] : members) {
        if (field == name)
            return c.*member;
    }
    qFatal("no field %s", field.c_str());
}

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

Value entered(double v) { return std::isfinite(v) ? Value(v) : std::nullopt; }

// What the entry fields refuse when the user leaves each in turn, its value in it and the rest of
// the case as it stands (each check on a copy, so that no check sees another's follow-up), and
// what Calculation refuses before its engine; as "field of level k: message".
QStringList fieldRefusals(const CaseData &c)
{
    QStringList out;
    const auto add = [&out](const char *field, int level, const Verdict &v) {
        if (v)
            out << key(field, level, v->message);
    };
    if (const Verdict v = CheckGridLevelCount(c.LevelCount)) {
        add("LevelCount", 0, v);
        return out; // no grid to check
    }
    const auto field = [&](const char *name, Verdict (*check)(CaseData &, Value), double value) {
        CaseData copy = c;
        add(name, 0, check(copy, entered(value)));
    };
    const DamageTypeInfo &type = damageTypeOf(c);
    field("EnduranceLimit", CheckEnduranceLimit, c.EnduranceLimit);
    field("BaseCycles", CheckBaseCycles, c.BaseCycles);
    field("Exponent", CheckExponent, c.Exponent);
    if (type.hasHaibachRows) {
        field("HaibachExponent", CheckHaibachExponent, c.HaibachExponent);
        field("CortenDolanFactor", CheckCortenDolanFactor, c.CortenDolanFactor);
    }
    if (type.relativeStatic)
        field("RelativeStaticFactor", CheckStaticStrength, c.RelativeStaticFactor);
    else
        field("StaticStrength", CheckStaticStrength, c.StaticStrength);
    field("RatedLoad", CheckRatedLoad, c.RatedLoad);
    CaseData noNp = c; // a spectrum of the grid has no Np of the formula window
    noNp.CyclesAtMax = 0;
    add("SpectrumLength", 0, CheckFormulaLength(noNp, entered(c.SpectrumLength)));

    CaseData grid = c;
    LevelsToGrid(grid);
    const int p = c.LevelCount;
    for (int r = 0; r < p; ++r) {
        CaseData loads = grid;
        add("InputLoads", p - r, CheckGridLoad(loads, r, entered(grid.GridLoads[r])));
        CaseData cycles = grid;
        add("InputCycles", p - r, CheckGridCycles(cycles, r, entered(grid.GridCycles[r])));
    }
    if (const auto incomplete = IncompleteLevels(c)) {
        for (int k = 0; k < p; ++k) {
            if (c.InputLoads[k] == 0)
                out << key("InputLoads", k + 1, incomplete->c_str());
        }
    }
    return out;
}

// ---- Random cases ----------------------------------------------------------------------------

// A case whose values the fields accept: loads rising with the level, cumulative counts falling.
CaseData wellFormed(std::mt19937 &g)
{
    CaseData c = ofType("1234"[g() % 4]);
    c.AbsoluteInput = g() % 2 == 0;
    c.CumulativeInput = g() % 2 == 0;
    c.LevelCount = static_cast<std::uint16_t>(1 + g() % 6);
    const int p = c.LevelCount;
    for (int k = 0; k < p; ++k) {
        c.InputLoads[k] = c.AbsoluteInput ? 200.0 + 100 * k : 0.4 + 0.2 * k;
        c.InputCycles[k] = c.CumulativeInput ? 1e5 * (p - k) : 1000.0 * double(1 + g() % 5);
    }
    c.SpectrumLength = c.CumulativeInput ? c.InputCycles[0] : 15000;
    return c;
}

double pick(std::mt19937 &g, std::initializer_list<double> values)
{
    return *(values.begin() + g() % values.size());
}

// A value of the case set near a rule's edge: 0, below 0, not finite, at or past another value.
void spoil(CaseData &c, std::mt19937 &g)
{
    const int p = LevelsOf(c);
    const int k = int(g() % unsigned(p));
    const int next = k + 1 < p ? k + 1 : std::max(k - 1, 0); // k itself for one level
    const auto plain = [&g] { return pick(g, { 0, -1, 0.5, 1, 1.01, kInf, kNaN }); };
    switch (g() % 13) {
    case 0:
        c.EnduranceLimit = g() % 2 ? plain() : c.StaticStrength * pick(g, { 0.9, 1, 1.1 });
        break;
    case 1:
        c.BaseCycles = plain();
        break;
    case 2:
        c.Exponent = g() % 2 ? plain() : c.HaibachExponent * pick(g, { 0.9, 1, 1.1 });
        break;
    case 3:
        c.HaibachExponent = g() % 2 ? plain() : c.Exponent * pick(g, { 0.9, 1, 1.1 });
        break;
    case 4:
        c.CortenDolanFactor = plain();
        break;
    case 5:
        c.StaticStrength = g() % 2 ? plain() : c.EnduranceLimit * pick(g, { 0.9, 1, 1.1 });
        break;
    case 6:
        c.RelativeStaticFactor = plain();
        break;
    case 7:
        c.RatedLoad = plain();
        break;
    case 8:
        c.SpectrumLength = plain();
        break;
    case 9:
        c.LevelCount = static_cast<std::uint16_t>(pick(g, { 0, 21 }));
        break;
    case 10:
        c.InputLoads[k] = g() % 2 ? plain() : c.InputLoads[next];
        break;
    case 11:
        c.InputCycles[k] = g() % 2 ? plain() : c.InputCycles[next];
        break;
    default:
        // A hidden level, which no field shows.
        if (p < 20)
            c.InputCycles[p] = plain();
        break;
    }
}

} // namespace

class TestCaseCheck : public QObject {
    Q_OBJECT

private slots:
    void eachRule_data();
    void eachRule();
    void zeroLoadAsCalculationSaysIt();
    void sameAsTheFields();
    void quickLookSameAsTheWalk();
};

void TestCaseCheck::eachRule_data()
{
    QTest::addColumn<char>("type");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");

    // The new case: loads 300 .. 700 and cumulative counts 200000 .. 3000 from level 1 up.
    const auto row = [](const char *name, char type, Change change, const char *expected) {
        QTest::newRow(name) << type << change << QString::fromUtf8(expected);
    };
    row(
        "no levels", '1', [](CaseData &c) { c.LevelCount = 0; },
        "LevelCount = 0: Invalid input [plain box]");
    row(
        "21 levels", '1', [](CaseData &c) { c.LevelCount = 21; },
        "LevelCount = 21: Invalid input [plain box]");
    row(
        "endurance limit below 0", '1', [](CaseData &c) { c.EnduranceLimit = -450; },
        "EnduranceLimit = -450: Invalid input of Endurance limit. [error box]");
    row(
        "endurance limit not finite", '1', [](CaseData &c) { c.EnduranceLimit = kInf; },
        "EnduranceLimit = inf: Invalid input of Endurance limit. [error box]");
    row(
        "endurance limit at the static strength", '1', [](CaseData &c) { c.EnduranceLimit = 1200; },
        "EnduranceLimit = 1200: Endurance limit can not be greater than ultimate strength(yield "
        "point) . [error box]");
    row(
        "base number 0", '1', [](CaseData &c) { c.BaseCycles = 0; },
        "BaseCycles = 0: Invalid input of Base number of cycles. [error box]");
    row(
        "exponent 0", '1', [](CaseData &c) { c.Exponent = 0; },
        "Exponent = 0: Invalid input of Exponent. [error box]");
    row(
        "Haibach exponent 0", '3', [](CaseData &c) { c.HaibachExponent = 0; },
        "HaibachExponent = 0: Invalid input of Haibach exponent correction. [error box]");
    row(
        "Haibach exponent at the exponent", '1', [](CaseData &c) { c.HaibachExponent = 5; },
        "HaibachExponent = 5: Haibach exponent must be greater than Exponent w. [error box]");
    row(
        "Corten-Dolan correction 0", '2', [](CaseData &c) { c.CortenDolanFactor = 0; },
        "CortenDolanFactor = 0: Invalid input of Corten-Dolan exponent correction. [error box]");
    // The strength's own test comes first, though the endurance limit is above it too.
    row(
        "static strength 0", '1', [](CaseData &c) { c.StaticStrength = 0; },
        "StaticStrength = 0: Invalid input. [error box]");
    row(
        "gears' relative factor 1", '2', [](CaseData &c) { c.RelativeStaticFactor = 1; },
        "RelativeStaticFactor = 1: Coefficient must be greater than 1. [error box]");
    row(
        "gears' relative factor 0", '3', [](CaseData &c) { c.RelativeStaticFactor = 0; },
        "RelativeStaticFactor = 0: Invalid input. [error box]");
    row(
        "bearings' static rating below 0", '4', [](CaseData &c) { c.StaticStrength = -1; },
        "StaticStrength = -1: Invalid input. [error box]");
    row(
        "rated load 0", '1', [](CaseData &c) { c.RatedLoad = 0; },
        "RatedLoad = 0: Incorrect number format. [error box]");
    row(
        "spectrum length below 0", '1', [](CaseData &c) { c.SpectrumLength = -200000; },
        "SpectrumLength = -200000: Incorrect number format. [error box]");
    row(
        "count 0", '1', [](CaseData &c) { c.InputCycles[2] = 0; },
        "InputCycles of level 3 = 0: Invalid input [plain box]");
    row(
        "class count below 0", '1',
        [](CaseData &c) {
            c.CumulativeInput = false;
            c.InputCycles[0] = -5;
        },
        "InputCycles of level 1 = -5: Invalid input [plain box]");
    row(
        "load not a number", '1', [](CaseData &c) { c.InputLoads[1] = kNaN; },
        "InputLoads of level 2 = nan: Invalid input [plain box]");
    // Before the order of the loads, which the level above the zero would fail.
    row(
        "load 0", '1', [](CaseData &c) { c.InputLoads[2] = 0; },
        "InputLoads of level 3 = 0: Incomplete input - some inputs are zero ones [plain box]");
    row(
        "cumulative counts rising with the load", '1',
        [](CaseData &c) {
            c.LevelCount = 2;
            c.InputLoads = { 300, 500 };
            c.InputCycles = { 1e3, 1e5 };
        },
        "InputCycles of level 2 = 100000: Entry must be smaller than following [plain box]");
    row(
        "cumulative count of a level at the next lower one's", '1',
        [](CaseData &c) { c.InputCycles[3] = 50000; },
        "InputCycles of level 4 = 50000: Entry must be smaller than following [plain box]");
    row(
        "absolute load of a level at the next higher one's", '1',
        [](CaseData &c) { c.InputLoads[2] = 600; },
        "InputLoads of level 3 = 600: Entry must be smaller than foregoing [plain box]");

    // What no field refuses.
    const Change none = [](CaseData &) {};
    for (const char type : { '1', '2', '3', '4' })
        QTest::newRow(qPrintable(QStringLiteral("new case of type %1").arg(type)))
            << type << none << QStringLiteral("accepted");
    row(
        "class counts in any order", '1',
        [](CaseData &c) {
            c.CumulativeInput = false;
            c.InputCycles = { 1e3, 1e5, 5, 8, 3 };
        },
        "accepted");
    // Calculation then stops at its engine's fault, which stays the engine's to report.
    row(
        "relative loads in any order, below 0 too", '1',
        [](CaseData &c) {
            c.AbsoluteInput = false;
            c.InputLoads = { 1.2, -0.4, 0.9, 0.1, 1.4 };
        },
        "accepted");
    row(
        "levels above the level count hold anything", '1',
        [](CaseData &c) {
            c.InputCycles[5] = -1;
            c.InputLoads[6] = kNaN;
        },
        "accepted");
    row(
        "one level", '1', [](CaseData &c) { c.LevelCount = 1; }, "accepted");
    row(
        "bearings have no Haibach rows and no strength above the limit", '4',
        [](CaseData &c) {
            c.HaibachExponent = 0;
            c.CortenDolanFactor = 0;
            c.StaticStrength = 1;
        },
        "accepted");
    row(
        "gears' static strength follows the limit", '2',
        [](CaseData &c) {
            c.StaticStrength = 0;
            c.EnduranceLimit = 1500;
        },
        "accepted");
    row(
        "the relative factor is no field of fatigue fracture", '1',
        [](CaseData &c) { c.RelativeStaticFactor = 0; }, "accepted");
    row(
        "the formula's other parameters are not looked at", '1',
        [](CaseData &c) {
            c.MaxLoad = 100;
            c.MinLoad = 200;
            c.CyclesAtMax = 1e9;
            c.Aggressiveness = 0;
        },
        "accepted");
}

void TestCaseCheck::eachRule()
{
    QFETCH(char, type);
    QFETCH(Change, change);
    QFETCH(QString, expected);
    CaseData c = ofType(type);
    change(c);
    QCOMPARE(describe(CheckCase(c)), expected);
}

void TestCaseCheck::zeroLoadAsCalculationSaysIt()
{
    CaseData c = defaultCase();
    c.InputLoads[4] = 0;
    const std::optional<CaseRefusal> refusal = CheckCase(c);
    QVERIFY(refusal);
    QCOMPARE(std::string(refusal->refusal.message), IncompleteLevels(c).value_or(""));
}

void TestCaseCheck::sameAsTheFields()
{
    std::mt19937 g(19);
    int accepted = 0;
    std::set<std::string> messages;
    for (int n = 0; n < 20000; ++n) {
        CaseData c = wellFormed(g);
        for (int spoils = int(g() % 3); spoils > 0; --spoils)
            spoil(c, g);
        const QStringList fields = fieldRefusals(c);
        const std::optional<CaseRefusal> refusal = CheckCase(c);
        const QString which = describe(refusal);
        if (!refusal) {
            QVERIFY2(fields.isEmpty(),
                qPrintable(QStringLiteral("case %1: accepted, but %2")
                               .arg(n)
                               .arg(fields.join(QStringLiteral("; ")))));
            ++accepted;
            continue;
        }
        // The refusal is one of the fields' own, with the value the case holds there.
        const QString named = key(refusal->field, refusal->level, refusal->refusal.message);
        QVERIFY2(fields.contains(named),
            qPrintable(QStringLiteral("case %1: %2, but the fields: %3")
                           .arg(n)
                           .arg(which, fields.join(QStringLiteral("; ")))));
        QVERIFY2(sameNumber(refusal->value, valueOf(c, refusal->field, refusal->level)),
            qPrintable(which));
        messages.insert(refusal->refusal.message);
    }
    // Both ways out are taken often, and every rule is met that can refuse first: the grid's test
    // of a count against the row above, and the static row's against the endurance limit, only
    // find what a test before them found.
    QVERIFY2(accepted > 2000 && accepted < 18000, qPrintable(QString::number(accepted)));
    const std::set<std::string> rules = { "Invalid input", "Invalid input of Endurance limit.",
        "Endurance limit can not be greater than ultimate strength(yield point) .",
        "Invalid input of Base number of cycles.", "Invalid input of Exponent.",
        "Invalid input of Haibach exponent correction.",
        "Haibach exponent must be greater than Exponent w.",
        "Invalid input of Corten-Dolan exponent correction.", "Invalid input.",
        "Coefficient must be greater than 1.", "Incorrect number format.",
        "Incomplete input - some inputs are zero ones", "Entry must be smaller than following",
        "Entry must be smaller than foregoing" };
    QCOMPARE(messages, rules);
}

// CheckCase accepts most cases at a glance and walks the rules only for the others: on random
// cases near every rule's edge, it accepts exactly those that the walk finds no refusal in.
void TestCaseCheck::quickLookSameAsTheWalk()
{
    std::mt19937 g(23);
    int accepted = 0;
    for (int n = 0; n < 100000; ++n) {
        CaseData c = wellFormed(g);
        for (int spoils = int(g() % 4); spoils > 0; --spoils)
            spoil(c, g);
        const std::optional<CaseRefusal> walked = FirstCaseRefusal(c);
        QVERIFY2(bool(CheckCase(c)) == bool(walked),
            qPrintable(QStringLiteral("case %1: the walk says %2").arg(n).arg(describe(walked))));
        accepted += walked ? 0 : 1;
    }
    QVERIFY2(accepted > 10000 && accepted < 90000, qPrintable(QString::number(accepted)));
}

QTEST_GUILESS_MAIN(TestCaseCheck)
#include "tst_case_check.moc"
