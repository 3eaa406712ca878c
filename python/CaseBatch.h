// Many cases calculated at once, for the Python module: cases as columns of a table (or as JSON
// lines), results into columns of numbers, on threads. Plain C++, so that it is measured and
// tested without Python.
#pragma once

#include "core/CaseData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The result columns, in the order of vizo-cli's CSV: the four hypotheses of damage,
// equivalent_load, relative_equivalent_load and life, then kc and kst.
inline constexpr std::size_t kResultColumnCount = 18;
extern const std::array<std::string, kResultColumnCount> kResultColumns;

// One case's levels in a column of spectra.
struct LevelRow {
    const double *values = nullptr;
    std::uint32_t count = 0;
    bool given = false;
};

// A column of spectra as a table of one row a case, `width` numbers a row, NaN after a case's
// last level: each case's levels are counted as it is read, while its row is in the cache.
struct LevelTable {
    const double *values = nullptr;
    std::size_t width = 0;
    bool given = false;
};

// The cases, one entry a case in each column; a null column is a key no case gives. Codes are
// one character (0: not given), flags 0 or 1 (-1: not given), numbers NaN where not given.
struct CaseRows {
    std::size_t count = 0;
    const char *damageType = nullptr;
    const char *loadQuantity = nullptr;
    const char *axisQuantity = nullptr;
    std::array<const signed char *, 3> flags {}; // by kCaseFlagKeys
    std::array<const double *, 9> numbers {}; // by kCaseNumberKeys
    const LevelRow *loads = nullptr;
    const LevelRow *cycles = nullptr;
    // A spectrum column as a table instead, which every case gives: where its rows are null.
    LevelTable loadTable;
    LevelTable cycleTable;
    // Instead of the columns: each case a JSON object (the keys of a case line), each followed
    // by kCaseLinePadding bytes of room.
    const std::string *lines = nullptr;
};

// Where the results go: each column has room for `count` numbers. A hypothesis the damage type
// does not show and a refused case's values are NaN, an infinite life is +inf (null in
// vizo-cli's JSON, "inf" in its CSV).
struct RowResults {
    std::array<double *, kResultColumnCount> columns {};
    // The refused cases, in row order: the row and why, as vizo-cli words it.
    std::vector<std::pair<std::size_t, std::string>> errors;
};

// Calculates every case as vizo-cli calc does (the same case, checks and numbers to the last
// bit; the refusals in the words of its table and CSV) on `threads` threads (0: one for each
// core).
void CalculateRows(const CaseRows &rows, RowResults &results, unsigned threads);

// The results of one calculated case into row `row` of the columns.
void PutResults(const CaseData &c, std::size_t row, const RowResults &results);
