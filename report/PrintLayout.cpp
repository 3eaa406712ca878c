#include "report/PrintLayout.h"

#include <algorithm>

namespace {

class Pager {
public:
    Pager(int columns, int linesPerPage)
        : m_columns(std::max(columns, 1))
        , m_linesPerPage(std::max(linesPerPage, 1))
        , m_pages(1)
    {
    }

    void put(char ch)
    {
        if (ch == '\t') {
            const int stop = (static_cast<int>(m_line.size()) / kTabWidth + 1) * kTabWidth;
            // A tab stop beyond the right edge moves to the start of the next line.
            if (stop >= m_columns) {
                endLine();
                return;
            }
            m_line.append(stop - m_line.size(), ' ');
            return;
        }
        if (static_cast<int>(m_line.size()) == m_columns)
            endLine();
        m_line += ch;
    }

    void endLine()
    {
        if (static_cast<int>(m_pages.back().size()) == m_linesPerPage)
            m_pages.emplace_back();
        m_pages.back().push_back(std::move(m_line));
        m_line.clear();
        m_open = false;
    }

    void formFeed()
    {
        if (m_open || !m_line.empty())
            endLine();
        m_pages.emplace_back();
    }

    void markOpen() { m_open = true; }

    std::vector<std::vector<std::string>> take()
    {
        if (m_open || !m_line.empty())
            endLine();
        return std::move(m_pages);
    }

private:
    int m_columns;
    int m_linesPerPage;
    std::vector<std::vector<std::string>> m_pages;
    std::string m_line;
    bool m_open = false; // a line has begun, even if nothing printable is on it yet
};

} // namespace

std::vector<std::vector<std::string>> PaginateText(
    std::string_view text, int columns, int linesPerPage)
{
    Pager pager(columns, linesPerPage);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (ch == '\n') {
            pager.endLine();
        } else if (ch == '\f') {
            pager.formFeed();
        } else {
            pager.markOpen();
            pager.put(ch);
        }
    }
    return pager.take();
}
