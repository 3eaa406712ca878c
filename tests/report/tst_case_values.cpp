// A case from plain values (the columns of a table) is the case the JSON reader makes of a line
// with the same keys, and is refused with the same message.
#include "report/CaseJson.h"

#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

namespace {

struct Outcome {
    CaseData c {};
    std::string error;
};

Outcome fromLine(const std::string &json)
{
    Outcome o;
    CaseJsonReader reader;
    std::string line = json;
    line.append(kCaseLinePadding, ' ');
    std::optional<std::string> name;
    try {
        reader.read(std::string_view(line.data(), json.size()), o.c, name);
    } catch (const CaseJsonError &e) {
        o.error = e.what();
    }
    return o;
}

Outcome fromValues(const CaseValues &v)
{
    static const CaseStarts starts;
    Outcome o;
    try {
        ReadCaseValues(v, starts, o.c);
    } catch (const CaseJsonError &e) {
        o.error = e.what();
    }
    return o;
}

// The whole record the same, byte for byte in its numbers and flags.
bool sameCase(const CaseData &a, const CaseData &b)
{
    const auto bits
        = [](const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.DamageType == b.DamageType && a.LoadQuantity == b.LoadQuantity
        && a.AxisQuantity == b.AxisQuantity && a.LoadUnitText == b.LoadUnitText
        && a.AxisUnitText == b.AxisUnitText && a.Ductile == b.Ductile
        && a.AbsoluteInput == b.AbsoluteInput && a.CumulativeInput == b.CumulativeInput
        && bits(a.EnduranceLimit, b.EnduranceLimit) && bits(a.BaseCycles, b.BaseCycles)
        && bits(a.Exponent, b.Exponent) && bits(a.HaibachExponent, b.HaibachExponent)
        && bits(a.CortenDolanFactor, b.CortenDolanFactor)
        && bits(a.StaticStrength, b.StaticStrength)
        && bits(a.RelativeStaticFactor, b.RelativeStaticFactor) && bits(a.RatedLoad, b.RatedLoad)
        && bits(a.SpectrumLength, b.SpectrumLength) && a.LevelCount == b.LevelCount
        && bits(a.InputLoads, b.InputLoads) && bits(a.InputCycles, b.InputCycles)
        && bits(a.GridLoads, b.GridLoads) && bits(a.GridCycles, b.GridCycles)
        && a.ShowHypothesis == b.ShowHypothesis;
}

std::size_t numberIndex(std::string_view key)
{
    return std::size_t(
        std::find(kCaseNumberKeys.begin(), kCaseNumberKeys.end(), key) - kCaseNumberKeys.begin());
}

// A random case's values, some keys left out, now and then a wrong code or a level too many.
// Moved, never copied: the values' levels point into its vectors.
struct RandomCase {
    RandomCase() = default;
    RandomCase(RandomCase &&) = default;
    CaseValues v;
    std::vector<double> loads, cycles;
    std::string json;
};

void appendJsonNumber(std::string &json, double x)
{
    char text[32];
    json.append(text, std::to_chars(text, text + sizeof text, x).ptr);
}

char randomCode(std::mt19937_64 &rng, std::string_view codes)
{
    const auto pick = std::uniform_int_distribution<std::size_t>(0, codes.size() + 2)(rng);
    if (pick >= codes.size())
        return pick == codes.size() ? 'x' : 0; // a code of no table, or not given
    return codes[pick];
}

std::vector<double> randomLevels(std::mt19937_64 &rng, std::size_t n, double low, double step)
{
    std::uniform_real_distribution<double> jitter(0, step / 2);
    std::vector<double> levels;
    for (std::size_t k = 0; k < n; ++k)
        levels.push_back(low + step * double(k) + jitter(rng));
    return levels;
}

// The same keys as a JSON line.
std::string jsonOf(const RandomCase &r)
{
    std::string json = "{";
    const auto key = [&json](std::string_view name) {
        json += json.size() > 1 ? ",\"" : "\"";
        json += name;
        json += "\":";
    };
    for (const auto &[name, code] : { std::pair { "DamageType", r.v.damageType },
             { "LoadQuantity", r.v.loadQuantity }, { "AxisQuantity", r.v.axisQuantity } }) {
        if (code != 0) {
            key(name);
            json += std::string("\"") + code + "\"";
        }
    }
    for (std::size_t k = 0; k < kCaseFlagKeys.size(); ++k) {
        if (r.v.flags[k] >= 0) {
            key(kCaseFlagKeys[k]);
            json += r.v.flags[k] != 0 ? "true" : "false";
        }
    }
    for (std::size_t k = 0; k < kCaseNumberKeys.size(); ++k) {
        if (!std::isnan(r.v.numbers[k])) {
            key(kCaseNumberKeys[k]);
            appendJsonNumber(json, r.v.numbers[k]);
        }
    }
    for (const auto &[name, given, levels] :
        { std::tuple { "InputLoads", r.v.loadsGiven, &r.loads },
            { "InputCycles", r.v.cyclesGiven, &r.cycles } }) {
        if (!given)
            continue;
        key(name);
        json += '[';
        for (std::size_t k = 0; k < levels->size(); ++k) {
            if (k > 0)
                json += ',';
            appendJsonNumber(json, (*levels)[k]);
        }
        json += ']';
    }
    json += '}';
    return json;
}

RandomCase randomCase(std::mt19937_64 &rng)
{
    RandomCase r;
    std::uniform_int_distribution<int> die(0, 5);
    std::uniform_real_distribution<double> spread(0.5, 2);
    r.v.damageType = randomCode(rng, "1234");
    r.v.loadQuantity = randomCode(rng, "PMN");
    r.v.axisQuantity = randomCode(rng, "CHK");
    for (signed char &flag : r.v.flags)
        flag = static_cast<signed char>(die(rng) % 3 - 1);
    constexpr std::array<double, 9> typical = { 450, 3e6, 5, 9, 0.8, 1200, 2.5, 500, 2e5 };
    for (std::size_t k = 0; k < typical.size(); ++k) {
        if (die(rng) < 2)
            r.v.numbers[k] = typical[k] * spread(rng) * (die(rng) == 0 ? -1 : 1);
    }
    if (die(rng) > 0) {
        const auto n = std::uniform_int_distribution<std::size_t>(0, 21)(rng);
        r.loads = randomLevels(rng, n, 200, 30);
        r.cycles = randomLevels(rng, die(rng) == 0 ? n + 1 : n, 1e3, 5e4);
        std::reverse(r.cycles.begin(), r.cycles.end());
        r.v.loadsGiven = die(rng) > 0;
        r.v.cyclesGiven = die(rng) > 0;
        r.v.loads = r.loads;
        r.v.cycles = r.cycles;
    }

    r.json = jsonOf(r);
    return r;
}

} // namespace

class TestCaseValues : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheLine_data();
    void sameAsTheLine();
    void randomCasesSameAsTheirLines();
};

// Each row: the keys as a JSON line and the same keys as values.
void TestCaseValues::sameAsTheLine_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("ductile");
    QTest::addColumn<int>("modes"); // AbsoluteInput and CumulativeInput: -1 not given, else 0/1
    QTest::addColumn<QString>("numberKey");
    QTest::addColumn<double>("number");
    QTest::addColumn<QList<double>>("loads"); // empty: not given
    QTest::addColumn<QList<double>>("cycles");

    const QList<double> none;
    QTest::newRow("nothing given") << "{}"
                                   << ""
                                   << ""
                                   << "" << -1 << -1 << "" << 0.0 << none << none;
    QTest::newRow("gears with a spectrum")
        << R"({"DamageType":"2","RelativeStaticFactor":2.25,"InputLoads":[300,500],"InputCycles":[1e5,1e3]})"
        << "2"
        << ""
        << "" << -1 << -1 << "RelativeStaticFactor" << 2.25 << QList<double> { 300, 500 }
        << QList<double> { 1e5, 1e3 };
    QTest::newRow("moment in hours, brittle")
        << R"({"LoadQuantity":"M","AxisQuantity":"H","Ductile":false,"SpectrumLength":1234.5})"
        << ""
        << "M"
        << "H" << 0 << -1 << "SpectrumLength" << 1234.5 << none << none;
    QTest::newRow("bearings, a moment") << R"({"DamageType":"4","LoadQuantity":"M"})"
                                        << "4"
                                        << "M"
                                        << "" << -1 << -1 << "" << 0.0 << none << none;
    QTest::newRow("bearings, a Haibach exponent")
        << R"({"DamageType":"4","HaibachExponent":9})"
        << "4"
        << ""
        << "" << -1 << -1 << "HaibachExponent" << 9.0 << none << none;
    QTest::newRow("gears, a material") << R"({"DamageType":"3","Ductile":true})"
                                       << "3"
                                       << ""
                                       << "" << 1 << -1 << "" << 0.0 << none << none;
    QTest::newRow("no damage type") << R"({"DamageType":"7"})"
                                    << "7"
                                    << ""
                                    << "" << -1 << -1 << "" << 0.0 << none << none;
    QTest::newRow("no axis") << R"({"AxisQuantity":"Y"})"
                             << ""
                             << ""
                             << "Y" << -1 << -1 << "" << 0.0 << none << none;
    QTest::newRow("loads alone") << R"({"InputLoads":[1]})"
                                 << ""
                                 << ""
                                 << "" << -1 << -1 << "" << 0.0 << QList<double> { 1 } << none;
    QTest::newRow("levels that differ")
        << R"({"InputLoads":[1,2],"InputCycles":[3]})"
        << ""
        << ""
        << "" << -1 << -1 << "" << 0.0 << QList<double> { 1, 2 } << QList<double> { 3 };
    QList<double> many;
    for (int i = 0; i < 21; ++i)
        many << 100.0 + i;
    QString manyJson;
    for (double v : many)
        manyJson += (manyJson.isEmpty() ? "" : ",") + QString::number(v);
    QTest::newRow("gears with a spectrum and its modes")
        << R"({"DamageType":"2","AbsoluteInput":false,"CumulativeInput":false,"InputLoads":[0.5,0.75],"InputCycles":[1e5,1e3]})"
        << "2"
        << ""
        << "" << -1 << 0 << "" << 0.0 << QList<double> { 0.5, 0.75 } << QList<double> { 1e5, 1e3 };
    QTest::newRow("21 levels") << QString(R"({"InputLoads":[%1],"InputCycles":[%1]})").arg(manyJson)
                               << ""
                               << ""
                               << "" << -1 << -1 << "" << 0.0 << many << many;
}

void TestCaseValues::sameAsTheLine()
{
    QFETCH(QString, json);
    QFETCH(QString, type);
    QFETCH(QString, load);
    QFETCH(QString, axis);
    QFETCH(int, ductile);
    QFETCH(int, modes);
    QFETCH(QString, numberKey);
    QFETCH(double, number);
    QFETCH(QList<double>, loads);
    QFETCH(QList<double>, cycles);

    CaseValues v;
    v.damageType = type.isEmpty() ? 0 : type.toLatin1()[0];
    v.loadQuantity = load.isEmpty() ? 0 : load.toLatin1()[0];
    v.axisQuantity = axis.isEmpty() ? 0 : axis.toLatin1()[0];
    v.flags[0] = static_cast<signed char>(ductile);
    v.flags[1] = v.flags[2] = static_cast<signed char>(modes);
    if (!numberKey.isEmpty())
        v.numbers[numberIndex(numberKey.toStdString())] = number;
    const std::vector<double> loadValues(loads.begin(), loads.end());
    const std::vector<double> cycleValues(cycles.begin(), cycles.end());
    v.loadsGiven = !loads.isEmpty();
    v.cyclesGiven = !cycles.isEmpty();
    v.loads = loadValues;
    v.cycles = cycleValues;

    const Outcome line = fromLine(json.toStdString());
    const Outcome values = fromValues(v);
    QCOMPARE(QString::fromStdString(values.error), QString::fromStdString(line.error));
    if (line.error.empty())
        QVERIFY(sameCase(values.c, line.c));
}

// Many random cases, each read into the case the one before was read into (as a thread of a
// table's calculation reuses its case), against the JSON reader on a fresh case.
void TestCaseValues::randomCasesSameAsTheirLines()
{
    static const CaseStarts starts;
    std::mt19937_64 rng(2026);
    CaseData reused {};
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const RandomCase r = randomCase(rng);
        const Outcome line = fromLine(r.json);
        std::string error;
        try {
            ReadCaseValues(r.v, starts, reused);
        } catch (const CaseJsonError &e) {
            error = e.what();
        }
        QVERIFY2(error == line.error, r.json.c_str());
        if (line.error.empty()) {
            QVERIFY2(sameCase(reused, line.c), r.json.c_str());
            ++accepted;
        }
    }
    // Enough of them get through the reader to compare whole cases, not only refusals.
    QVERIFY(accepted > 1000);
}

QTEST_GUILESS_MAIN(TestCaseValues)
#include "tst_case_values.moc"
