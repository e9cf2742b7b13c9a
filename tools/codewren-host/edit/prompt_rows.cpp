// Greedy breaking: each row takes as many whole words as fit.
#include "tools/codewren-host/edit/prompt_rows.h"

namespace codewren_edit
{

std::vector<std::string> PromptRows(const std::string &text, int columns)
{
    const std::size_t width = columns < 1 ? 1 : static_cast<std::size_t>(columns);
    std::vector<std::string> rows;
    std::string row;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // A word too long for any row is cut across rows.
        while (word.size() > width) {
            if (!row.empty()) {
                rows.push_back(row);
                row.clear();
            }
            rows.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (row.empty())
            row = word;
        else if (row.size() + 1 + word.size() <= width)
            row += " " + word;
        else {
            rows.push_back(row);
            row = word;
        }
    }
    // A prompt that ends in a blank (a field's label) keeps it, where it fits.
    if (!text.empty() && text.back() == ' ' && row.size() < width)
        row += ' ';
    rows.push_back(row);
    return rows;
}

} // namespace codewren_edit
