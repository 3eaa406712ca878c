// Several columns (channels) of one history counted at once: each reading of the file serves
// every column, rather than one reading a column.
#pragma once

#include "core/LoadHistory.h"
#include "core/Rainflow.h"

#include <optional>
#include <string>
#include <vector>

struct ChannelCount {
    int column = 0; // 1-based
    std::string name; // the header's name of the column, empty where there is none
    std::optional<RainflowResult> result;
    std::string error; // why the column could not be counted, when there is no result
};

// The counts in the order of the columns read (HistoryColumnsRead::numbers). options holds one
// entry for every column, or a single one for all of them; a column's own options are checked
// (and refused) as RainflowCounter checks them, in its error. Throws HistoryError or
// HistoryCancelled when the file cannot be read, or when options has another number of entries;
// nothing is returned then.
// A file is read in pieces on the first options' threads (every core for 0), each piece into the
// values of every column at once, and each column counted as CountHistoryFile counts it alone:
// in pieces, read twice (for the extremes, then the count), or, with a calibration, a correction
// or a curve, or on one thread, from one reading on a thread of the column's own. Memory: a few
// pieces a thread, whatever the file's length.
std::vector<ChannelCount> CountHistoryColumnsFile(const std::string &path,
    const HistoryColumns &columns, const std::vector<RainflowOptions> &options,
    const ReadControl &control = {});
std::vector<ChannelCount> CountHistoryColumns(std::istream &in, const HistoryColumns &columns,
    const std::vector<RainflowOptions> &options, const ReadControl &control = {});
