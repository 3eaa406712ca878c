// Batches of cases, report files or JSON Lines, calculated on threads and put out in input order.
#pragma once

#include "app/cli/ResultFormat.h"

#include <optional>
#include <string>
#include <vector>

struct BatchOptions {
    OutputFormat format = OutputFormat::Text;
    unsigned jobs = 1; // worker threads
    std::optional<std::string> reportFolder; // also write each calculated case's report there
    std::string dateText; // of the reports' date and time lines
    std::string timeText;
    // Each calculated case is also assessed with this; an input it refuses is refused.
    std::optional<AssessmentInput> assessment;
};

// A report file to calculate; one with an error is refused with it unread.
struct FileInput {
    std::string path;
    std::string error;
};

// Each file a report, read as Data from file reads it; results to outFd, messages of refused
// inputs to errFd in text mode. True when every input was calculated (and its report written).
bool CalculateFiles(
    const std::vector<FileInput> &files, const BatchOptions &options, int outFd, int errFd);

// One case per line of inFd as JSON; blank lines are skipped. Otherwise as CalculateFiles.
bool CalculateLines(int inFd, const BatchOptions &options, int outFd, int errFd);

// The report files FILE stands for: itself, or the entries of a folder that are no folders, in
// the order of their names; a folder that cannot be listed, with the reason.
std::vector<FileInput> ExpandInput(const std::string &file);
