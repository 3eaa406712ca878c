// The Python module's native part, vizo._vizo: the case reader, the engine, the assessment and
// the rainflow count of the programs, reached from Python objects without a text pipe. The
// public functions, their documentation and the pandas glue are in vizo/__init__.py.
#include "python/CaseBatch.h"

#include "app/cli/ResultFormat.h"
#include "core/Assessment.h"
#include "core/Engine.h"
#include "core/EntryChecks.h"
#include "core/LoadHistory.h"
#include "core/Rainflow.h"
#include "report/CaseFile.h"
#include "report/CaseJson.h"
#include "report/JsonText.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <memory>

namespace py = pybind11;

namespace {

// ---- Python objects as JSON ----------------------------------------------------------------

void appendJson(std::string &out, py::handle value, int depth);

void appendJsonNumber(std::string &out, double value)
{
    // JSON has no NaN or infinity: as a text, the reader refuses it as no number, naming the key.
    if (!std::isfinite(value)) {
        AppendJsonString(out, std::isnan(value) ? "nan" : "inf");
        return;
    }
    AppendNumber(out, value);
}

void appendJsonSequence(std::string &out, py::handle value, int depth)
{
    out += '[';
    bool first = true;
    for (py::handle item : py::iter(value)) {
        if (!first)
            out += ',';
        first = false;
        appendJson(out, item, depth + 1);
    }
    out += ']';
}

void appendJsonObject(std::string &out, py::handle value, int depth)
{
    out += '{';
    bool first = true;
    for (auto item : py::reinterpret_borrow<py::dict>(value)) {
        if (!py::isinstance<py::str>(item.first))
            throw py::type_error("a case's keys are strings");
        if (!first)
            out += ',';
        first = false;
        AppendJsonString(out, item.first.cast<std::string>());
        out += ':';
        appendJson(out, item.second, depth + 1);
    }
    out += '}';
}

// numpy's bool is no Python bool; looked up once, kept for the process.
bool isNumpyBool(py::handle value)
{
    static const py::handle type = py::object(py::module_::import("numpy").attr("bool_")).release();
    return PyObject_IsInstance(value.ptr(), type.ptr()) == 1;
}

bool truth(py::handle value)
{
    const int truth = PyObject_IsTrue(value.ptr());
    if (truth < 0)
        throw py::error_already_set();
    return truth == 1;
}

double floatOf(py::handle value)
{
    const double number = PyFloat_AsDouble(value.ptr());
    if (number == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return number;
}

// A Python value as the JSON the case reader takes: dicts, lists, tuples and numpy arrays,
// strings, numbers (numpy's too), booleans and None.
void appendJson(std::string &out, py::handle value, int depth)
{
    if (depth > 32)
        throw py::value_error("a case nests too deep");
    if (value.is_none()) {
        out += "null";
    } else if (PyBool_Check(value.ptr()) || isNumpyBool(value)) {
        out += truth(value) ? "true" : "false";
    } else if (py::isinstance<py::str>(value)) {
        AppendJsonString(out, value.cast<std::string>());
    } else if (py::isinstance<py::dict>(value)) {
        appendJsonObject(out, value, depth);
    } else if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)
        || py::isinstance<py::array>(value)) {
        appendJsonSequence(out, value, depth);
    } else if (PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr())
        || py::hasattr(value, "__float__")) {
        appendJsonNumber(out, floatOf(value));
    } else {
        throw py::type_error("a case holds a value of type "
            + py::str(value.get_type().attr("__name__")).cast<std::string>()
            + ", which is no number, string, flag or list");
    }
}

std::string jsonOf(py::handle value)
{
    std::string out;
    appendJson(out, value, 0);
    return out;
}

// ---- One case ------------------------------------------------------------------------------

[[noreturn]] void refuse(const std::string &why) { throw py::value_error(why); }

// A case file's object (it has "format") as a case file reads, else a case line's.
CaseFileContents caseOf(const py::dict &object)
{
    const std::string json = jsonOf(object);
    CaseFileContents contents;
    try {
        if (object.contains("format"))
            return ReadCaseFile(json);
        std::string line = json;
        line.append(kCaseLinePadding, ' ');
        CaseJsonReader reader;
        std::optional<std::string> name;
        reader.read(std::string_view(line.data(), json.size()), contents.c, name);
    } catch (const std::runtime_error &e) {
        refuse(e.what());
    }
    return contents;
}

void calculateOrRefuse(CaseData &c)
{
    // vizo-cli lets no case through that an entry field of the window refuses.
    if (const std::optional<CaseRefusal> refusal = CheckCase(c))
        refuse(CaseRefusalText(*refusal));
    std::optional<std::string> error;
    {
        py::gil_scoped_release free;
        error = Calculate(c);
    }
    if (error)
        refuse(*error);
}

// The results as vizo-cli calc --json writes them, without the input's name.
std::string calculateJson(const py::dict &object)
{
    CaseData c = caseOf(object).c;
    calculateOrRefuse(c);
    std::string out;
    AppendJsonResult(out, InputName { std::nullopt, 0 }, c);
    return out;
}

std::string assessJson(const py::dict &object, const AssessmentInput &input)
{
    if (const std::optional<std::string> refusal = ValidateAssessmentInput(input))
        refuse(*refusal);
    CaseData c = caseOf(object).c;
    calculateOrRefuse(c);
    if (const std::optional<std::string> refusal = ValidateAssessment(c, input))
        refuse(*refusal);
    Assessment a;
    try {
        py::gil_scoped_release free;
        a = Assess(c, input);
    } catch (const std::exception &e) {
        refuse(e.what());
    }
    std::string out;
    const AssessmentOutput assessed { input, a };
    AppendJsonResult(out, InputName { std::nullopt, 0 }, c, &assessed);
    return out;
}

// The assessment a case file's object holds, as its reader reads it; None without one.
std::optional<AssessmentInput> assessmentOf(const py::dict &object)
{
    if (!object.contains("format"))
        return std::nullopt;
    return caseOf(object).assessment;
}

// A case file's text for the case in the object (a case line's keys, or a case file's).
std::string caseFileText(const py::dict &object, const std::optional<AssessmentInput> &assessment)
{
    const CaseFileContents contents = caseOf(object);
    const std::optional<AssessmentInput> &kept = assessment ? assessment : contents.assessment;
    try {
        return CaseFileText(
            contents.c, kept ? &*kept : nullptr, contents.source ? &*contents.source : nullptr);
    } catch (const CaseFileError &e) {
        refuse(e.what());
    }
}

// Refuses a case file's text as vizo-cli refuses the file.
void checkCaseFile(const std::string &text)
{
    try {
        ReadCaseFile(text);
    } catch (const CaseFileError &e) {
        refuse("it is impossible to use this case file (" + std::string(e.what()) + ")");
    }
}

// ---- Many cases ----------------------------------------------------------------------------

py::array_t<double> numbersColumn(std::size_t count)
{
    return py::array_t<double>(static_cast<py::ssize_t>(count));
}

// The result columns made, the cases calculated into them without the interpreter's lock, and
// the columns with the refused rows' messages.
py::tuple calculateInto(const CaseRows &rows, unsigned threads)
{
    py::dict columns;
    RowResults results;
    for (std::size_t k = 0; k < kResultColumnCount; ++k) {
        py::array_t<double> column = numbersColumn(rows.count);
        results.columns[k] = column.mutable_data();
        columns[py::str(kResultColumns[k])] = column;
    }
    {
        py::gil_scoped_release free;
        CalculateRows(rows, results, threads);
    }
    py::list errors;
    for (const auto &[row, why] : results.errors)
        errors.append(py::make_tuple(row, why));
    return py::make_tuple(columns, errors);
}

// Each case a dict: its JSON written while the lock is held, then read and calculated without.
py::tuple calculateDicts(const py::list &cases, unsigned threads)
{
    std::vector<std::string> lines;
    lines.reserve(cases.size());
    for (py::handle item : cases) {
        if (!py::isinstance<py::dict>(item))
            throw py::type_error("each case is a dict");
        lines.push_back(jsonOf(item));
        lines.back().append(kCaseLinePadding, ' ');
    }
    CaseRows rows;
    rows.count = lines.size();
    rows.lines = lines.data();
    return calculateInto(rows, threads);
}

// What a table's columns hold, kept alive while the cases are calculated.
struct ColumnStore {
    std::vector<std::vector<char>> codes;
    std::vector<std::vector<signed char>> flags;
    std::vector<py::array_t<double, py::array::c_style | py::array::forcecast>> numbers;
    std::vector<std::vector<LevelRow>> levels;
    std::vector<py::object> keep;
};

// A column of one-character codes: strings (or numbers 1 to 4 for the damage type); None or NaN
// is not given, and anything else a code no table has, refused with the reader's message.
const char *codeColumn(ColumnStore &store, const py::handle column, std::size_t count)
{
    std::vector<char> &codes = store.codes.emplace_back(count, 0);
    std::size_t i = 0;
    for (py::handle cell : py::iter(column)) {
        if (i == count)
            break;
        char code = 0;
        if (py::isinstance<py::str>(cell)) {
            const std::string text = cell.cast<std::string>();
            code = text.size() == 1 ? text[0] : '\x01';
        } else if (py::isinstance<py::float_>(cell) && std::isnan(cell.cast<double>())) {
            code = 0;
        } else if (!cell.is_none()) {
            const std::string text = py::str(cell).cast<std::string>();
            code = text.size() == 1 ? text[0] : '\x01';
        }
        codes[i++] = code;
    }
    return codes.data();
}

// A numpy array of bools, whose cells are all given: read as bytes, without a Python object a
// cell.
bool boolArray(const py::handle column)
{
    return py::isinstance<py::array>(column)
        && py::reinterpret_borrow<py::array>(column).dtype().kind() == 'b'
        && py::reinterpret_borrow<py::array>(column).ndim() == 1;
}

const signed char *flagColumn(ColumnStore &store, const py::handle column, std::size_t count)
{
    std::vector<signed char> &flags = store.flags.emplace_back(count, -1);
    if (boolArray(column)) {
        const auto array = py::array_t<bool, py::array::c_style>::ensure(column);
        const std::size_t n = std::min(count, static_cast<std::size_t>(array.size()));
        for (std::size_t i = 0; i < n; ++i)
            flags[i] = array.data()[i] ? 1 : 0;
        return flags.data();
    }
    std::size_t i = 0;
    for (py::handle cell : py::iter(column)) {
        if (i == count)
            break;
        if (!cell.is_none()
            && !(py::isinstance<py::float_>(cell) && std::isnan(cell.cast<double>())))
            flags[i] = truth(cell) ? 1 : 0;
        ++i;
    }
    return flags.data();
}

const double *numberColumn(ColumnStore &store, const py::handle column, std::size_t count)
{
    auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(column);
    if (!array || array.ndim() != 1 || static_cast<std::size_t>(array.size()) != count)
        throw py::value_error("a column of numbers holds one number a case");
    store.numbers.push_back(array);
    return array.data();
}

bool isTable(const py::handle column)
{
    return py::isinstance<py::array>(column)
        && py::reinterpret_borrow<py::array>(column).ndim() == 2;
}

// A spectrum column as a 2-D array of one row a case (NaN after its last level).
LevelTable levelTable(ColumnStore &store, const py::handle column, std::size_t count)
{
    auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(column);
    if (static_cast<std::size_t>(array.shape(0)) != count)
        throw py::value_error("a spectrum column holds one row a case");
    store.numbers.push_back(array);
    return { array.data(), static_cast<std::size_t>(array.shape(1)), true };
}

// A spectrum column as one array or list a case (None: not given).
const LevelRow *levelColumn(ColumnStore &store, const py::handle column, std::size_t count)
{
    std::vector<LevelRow> &rows = store.levels.emplace_back(count);
    std::size_t i = 0;
    for (py::handle cell : py::iter(column)) {
        if (i == count)
            break;
        // A DataFrame of cases with and without a spectrum holds NaN where one has none.
        const bool missing = cell.is_none()
            || (PyFloat_Check(cell.ptr()) && std::isnan(PyFloat_AsDouble(cell.ptr())));
        if (!missing) {
            auto array
                = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(cell);
            if (!array || array.ndim() != 1)
                throw py::value_error("each case's levels are a list or an array of numbers");
            store.keep.push_back(array);
            rows[i] = { array.data(), static_cast<std::uint32_t>(array.size()), true };
        }
        ++i;
    }
    return rows.data();
}

template <std::size_t N>
std::size_t indexIn(const std::array<std::string_view, N> &keys, const std::string &name)
{
    return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), name) - keys.begin());
}

void takeColumn(
    CaseRows &rows, ColumnStore &store, const std::string &name, const py::handle column)
{
    const std::size_t n = rows.count;
    if (name == "DamageType")
        rows.damageType = codeColumn(store, column, n);
    else if (name == "LoadQuantity")
        rows.loadQuantity = codeColumn(store, column, n);
    else if (name == "AxisQuantity")
        rows.axisQuantity = codeColumn(store, column, n);
    else if (name == "InputLoads" && isTable(column))
        rows.loadTable = levelTable(store, column, n);
    else if (name == "InputLoads")
        rows.loads = levelColumn(store, column, n);
    else if (name == "InputCycles" && isTable(column))
        rows.cycleTable = levelTable(store, column, n);
    else if (name == "InputCycles")
        rows.cycles = levelColumn(store, column, n);
    else if (const std::size_t f = indexIn(kCaseFlagKeys, name); f < kCaseFlagKeys.size())
        rows.flags[f] = flagColumn(store, column, n);
    else if (const std::size_t k = indexIn(kCaseNumberKeys, name); k < kCaseNumberKeys.size())
        rows.numbers[k] = numberColumn(store, column, n);
    else if (name != "file" && name != "name")
        refuse("unknown key \"" + name + "\"");
}

// Columns by key, each one entry a case (a pandas DataFrame's, or a dict of arrays).
py::tuple calculateColumns(const py::dict &columns, std::size_t count, unsigned threads)
{
    CaseRows rows;
    rows.count = count;
    ColumnStore store;
    for (auto item : columns)
        takeColumn(rows, store, item.first.cast<std::string>(), item.second);
    return calculateInto(rows, threads);
}

// ---- Load histories ------------------------------------------------------------------------

// A vector handed to numpy without a copy: the array owns it.
py::array_t<double> arrayOf(std::vector<double> &&values)
{
    auto *owned = new std::vector<double>(std::move(values));
    py::capsule free(owned, [](void *p) { delete static_cast<std::vector<double> *>(p); });
    return py::array_t<double>(static_cast<py::ssize_t>(owned->size()), owned->data(), free);
}

HistoryFormat formatOf(const py::handle column)
{
    const std::string text = py::isinstance<py::str>(column) ? column.cast<std::string>()
                                                             : py::str(column).cast<std::string>();
    const ColumnChoice choice = ChooseHistoryColumn(text, EnteredIn::CommandLine);
    if (!choice.format)
        refuse(choice.refusal);
    return *choice.format;
}

py::array_t<double> readHistoryColumn(const std::string &path, const py::handle column)
{
    const HistoryFormat format = formatOf(column);
    std::vector<double> values;
    try {
        py::gil_scoped_release free;
        ReadHistoryFile(path, format, [&values](std::span<const double> batch) {
            values.insert(values.end(), batch.begin(), batch.end());
        });
    } catch (const std::exception &e) {
        refuse(e.what());
    }
    return arrayOf(std::move(values));
}

RainflowOptions rainflowOptions(
    int levels, double gate, const std::string &residue, unsigned threads)
{
    const GateChoice chosen = ChooseGate(gate, EnteredIn::CommandLine);
    if (!chosen.gate)
        refuse(chosen.refusal);
    if (residue != "repeat" && residue != "half")
        refuse("the residue rule is \"repeat\" or \"half\"");
    RainflowOptions options;
    options.levels = levels;
    options.gate = *chosen.gate;
    options.residue = residue == "half" ? ResidueRule::HalfCycles : ResidueRule::Repeat;
    options.threads = threads;
    return options;
}

py::dict summaryOf(const RainflowResult &r)
{
    py::dict out;
    out["samples"] = r.samples;
    out["turning_points"] = r.turningPoints;
    out["cycles"] = r.cycles;
    out["max_amplitude"] = r.maxAmplitude;
    out["min_amplitude"] = r.minAmplitude;
    out["exact"] = r.exact;
    std::array<std::vector<double>, 4> levels;
    for (const SpectrumLevel &level : r.levels) {
        levels[0].push_back(level.load);
        levels[1].push_back(level.count);
        levels[2].push_back(level.lower);
        levels[3].push_back(level.upper);
    }
    py::dict spectrum;
    const char *names[] = { "load", "count", "lower", "upper" };
    for (std::size_t k = 0; k < 4; ++k)
        spectrum[names[k]] = arrayOf(std::move(levels[k]));
    out["levels"] = spectrum;
    const RangeMeanMatrix &m = r.matrix;
    py::dict matrix;
    matrix["range_upper"] = arrayOf(std::vector<double>(m.rangeUpper));
    matrix["mean_lower"] = m.meanLower;
    matrix["mean_upper"] = arrayOf(std::vector<double>(m.meanUpper));
    matrix["counts"] = arrayOf(std::vector<double>(m.counts)).reshape({ m.rows, m.columns });
    out["matrix"] = matrix;
    return out;
}

// The history is read where it lies: a float64 array that is contiguous is not copied.
py::dict rainflow(
    const py::handle values, int levels, double gate, const std::string &residue, unsigned threads)
{
    const RainflowOptions options = rainflowOptions(levels, gate, residue, threads);
    auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
    if (!array || array.ndim() != 1)
        refuse("a load history is a one-dimensional array of numbers");
    RainflowResult result;
    try {
        py::gil_scoped_release free;
        result = CountHistory(
            std::span<const double>(array.data(), static_cast<std::size_t>(array.size())), options);
    } catch (const std::exception &e) {
        refuse(e.what());
    }
    return summaryOf(result);
}

py::dict rainflowFile(const std::string &path, const py::handle column, int levels, double gate,
    const std::string &residue, unsigned threads)
{
    const RainflowOptions options = rainflowOptions(levels, gate, residue, threads);
    const HistoryFormat format = formatOf(column);
    RainflowResult result;
    try {
        py::gil_scoped_release free;
        result = CountHistoryFile(path, format, options);
    } catch (const std::exception &e) {
        refuse(e.what());
    }
    return summaryOf(result);
}

AssessmentInput assessmentInput(double allowableDamage, std::optional<double> frequency,
    std::optional<double> speed, std::optional<double> targetLife, const std::string &targetUnit,
    double survival, double scatter)
{
    if (targetUnit != "axis" && targetUnit != "hours")
        refuse("the target unit is \"axis\" or \"hours\"");
    AssessmentInput in;
    in.allowableDamage = allowableDamage;
    in.frequencyHz = frequency;
    in.speedRpm = speed;
    in.targetLife = targetLife;
    in.targetUnit = targetUnit == "hours" ? TargetUnit::Hours : TargetUnit::Axis;
    in.survivalPercent = survival;
    in.scatter = scatter;
    return in;
}

py::object assessmentDict(const std::optional<AssessmentInput> &in)
{
    if (!in)
        return py::none();
    py::dict out;
    out["allowable_damage"] = in->allowableDamage;
    out["frequency"] = in->frequencyHz ? py::cast(*in->frequencyHz) : py::none();
    out["speed"] = in->speedRpm ? py::cast(*in->speedRpm) : py::none();
    out["target_life"] = in->targetLife ? py::cast(*in->targetLife) : py::none();
    out["target_unit"] = in->targetUnit == TargetUnit::Hours ? "hours" : "axis";
    out["survival"] = in->survivalPercent;
    out["scatter"] = in->scatter;
    return out;
}

} // namespace

PYBIND11_MODULE(_vizo, m)
{
    m.doc() = "The native part of vizo; use the functions of the vizo package.";
    m.def("calculate_json", &calculateJson, py::arg("case"));
    m.def(
        "assess_json",
        [](const py::dict &c, double allowableDamage, std::optional<double> frequency,
            std::optional<double> speed, std::optional<double> targetLife,
            const std::string &targetUnit, double survival, double scatter) {
            return assessJson(c,
                assessmentInput(
                    allowableDamage, frequency, speed, targetLife, targetUnit, survival, scatter));
        },
        py::arg("case"), py::arg("allowable_damage"), py::arg("frequency"), py::arg("speed"),
        py::arg("target_life"), py::arg("target_unit"), py::arg("survival"), py::arg("scatter"));
    m.def(
        "case_assessment", [](const py::dict &c) { return assessmentDict(assessmentOf(c)); },
        py::arg("case"));
    m.def(
        "case_file_text",
        [](const py::dict &c, const py::object &assessment) {
            std::optional<AssessmentInput> in;
            if (!assessment.is_none()) {
                const py::dict a = assessment.cast<py::dict>();
                const auto get = [&a](const char *key) -> std::optional<double> {
                    if (!a.contains(key) || a[key].is_none())
                        return std::nullopt;
                    return a[key].cast<double>();
                };
                in = assessmentInput(get("allowable_damage").value_or(1), get("frequency"),
                    get("speed"), get("target_life"),
                    a.contains("target_unit") ? a["target_unit"].cast<std::string>() : "axis",
                    get("survival").value_or(50), get("scatter").value_or(1));
                if (const std::optional<std::string> refusal = ValidateAssessmentInput(*in))
                    refuse(*refusal);
            }
            return caseFileText(c, in);
        },
        py::arg("case"), py::arg("assessment"));
    m.def("check_case_file", &checkCaseFile, py::arg("text"));
    m.def("looks_like_case_file", [](const std::string &text) { return LooksLikeCaseFile(text); });
    m.def("calculate_dicts", &calculateDicts, py::arg("cases"), py::arg("threads"));
    m.def("calculate_columns", &calculateColumns, py::arg("columns"), py::arg("count"),
        py::arg("threads"));
    m.def("rainflow", &rainflow, py::arg("values"), py::arg("levels"), py::arg("gate"),
        py::arg("residue"), py::arg("threads"));
    m.def("rainflow_file", &rainflowFile, py::arg("path"), py::arg("column"), py::arg("levels"),
        py::arg("gate"), py::arg("residue"), py::arg("threads"));
    m.def("read_history_column", &readHistoryColumn, py::arg("path"), py::arg("column"));
    m.attr("result_columns") = kResultColumns;
    m.attr("case_number_keys")
        = std::vector<std::string>(kCaseNumberKeys.begin(), kCaseNumberKeys.end());
}
