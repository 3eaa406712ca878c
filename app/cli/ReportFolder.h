// The folder vizo-cli writes reports into: their names, and each written whole or not at all.
#pragma once

#include "core/Global.h"

#include <optional>
#include <string>
#include <unordered_set>

class ReportFolder {
public:
    explicit ReportFolder(std::string path);

    // Writes the case's report as Save to file writes it. It is named as the input: the file
    // name of `name`, else "line-N.txt" for line `number`; a name taken earlier in this run gets
    // "-N" before its suffix. The message of a failure, or nullopt.
    std::optional<std::string> write(CaseData &c, const std::optional<std::string> &name,
        unsigned long long number, const std::string &dateText, const std::string &timeText);

private:
    std::string fileName(const std::optional<std::string> &name, unsigned long long number);

    std::string m_path;
    std::unordered_set<std::string> m_taken;
    unsigned long long m_written = 0;
};
