// The printed report laid out as a text printer lays out text: tab stops, form feeds, line
// wrapping and page breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kTabWidth = 8;

// Cuts a text (lines ended by CR LF or LF) into pages of at most `linesPerPage` printed lines of
// at most `columns` characters. A TAB moves to the next multiple of kTabWidth columns, a form
// feed starts a new page, a line too long for the page continues on the next printed line, and
// a new page begins when the next printed line does not fit. There is always one page.
std::vector<std::vector<std::string>> PaginateText(
    std::string_view text, int columns, int linesPerPage);
