// The registration table as two documents tell it, checked against the table
// the built library hands the host, so that neither can drift from it:
// README.md's table of the 29 entries (order, name, parameter type, kind of
// result) and the index at the top of src/library/registration_table.cpp
// (order, name, file, failure value).
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

namespace fs = std::filesystem;

const fs::path kSource = CODEWREN_SOURCE_DIR;

std::vector<std::string> FileLines(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string &s)
{
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The cells of a Markdown table row; "\|" stays inside its cell.
std::vector<std::string> Cells(const std::string &row)
{
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

std::string Unquoted(const std::string &cell)
{
    if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`')
        return cell.substr(1, cell.size() - 2);
    return cell;
}

struct DocRow {
    int number;
    std::string name;
    std::string parameter; // "", "text" or "integer ..."
    std::string result;    // logical, integer, text or none
};

// The rows of the table under README.md's "## The 29 entries".
std::vector<DocRow> ReadmeRows()
{
    const std::vector<std::string> lines = FileLines(kSource / "README.md");
    std::vector<DocRow> rows;
    bool inSection = false;
    for (const std::string &line : lines) {
        if (line.starts_with("## "))
            inSection = line == "## The 29 entries";
        if (!inSection || !line.starts_with("| ") || line.size() < 3 ||
            !std::isdigit(static_cast<unsigned char>(line[2])))
            continue;
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() != 5) {
            ADD_FAILURE() << "a row of " << cells.size() << " cells, not 5: " << line;
            continue;
        }
        rows.push_back({std::stoi(cells[0]), Unquoted(cells[1]), cells[2], cells[3]});
    }
    return rows;
}

// The parameter types a README parameter cell stands for.
std::string TypesOf(const std::string &parameter)
{
    if (parameter.empty())
        return "";
    if (parameter == "text")
        return "C";
    if (parameter == "integer" || parameter.starts_with("integer "))
        return "I";
    return "?" + parameter;
}

const char *KindOf(const CallResult &r)
{
    if (r.results.size() != 1)
        return r.results.empty() ? "none" : "more than one";
    switch (r.results[0].type) {
    case HostValue::Type::Logical: return "logical";
    case HostValue::Type::Integer: return "integer";
    case HostValue::Type::Character: return "text";
    case HostValue::Type::None: break;
    }
    return "none";
}

// The kind of result each entry gives, learnt by calling it: initialized,
// an editor in front, a parameter of the registered type. A hook is run as
// the host runs hooks, and gives none.
std::string KindGiven(Host &host, const hostsim::Entry &entry)
{
    if (entry.paramCount < 0) {
        for (const CallResult &r : host.RunHooks(entry.paramCount))
            if (!r.results.empty())
                return "some";
        return "none";
    }
    host.Call("CODEWREN_INIT");
    host.EditorOf(host.OpenEditor("x = 1\n")).SetPos(2);
    std::vector<Arg> args;
    if (entry.paramTypes == "C")
        args.push_back(Arg("+ 1"));
    else if (entry.paramTypes == "I")
        args.push_back(Arg(1));
    return KindOf(host.Call(entry.name, args));
}

using RegistrationDocsTest = LibraryTest;

TEST_F(RegistrationDocsTest, ReadmeTableIsTheRegistrationTable)
{
    const std::vector<DocRow> rows = ReadmeRows();
    const std::vector<hostsim::Entry> &entries = host.Entries();
    ASSERT_EQ(rows.size(), entries.size()) << "README.md's table has " << rows.size() << " rows";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DocRow &row = rows[i];
        const hostsim::Entry &entry = entries[i];
        SCOPED_TRACE("README row " + std::to_string(i) + ", " + row.name);
        EXPECT_EQ(row.number, static_cast<int>(i));
        EXPECT_EQ(row.name, entry.name);
        EXPECT_EQ(TypesOf(row.parameter), entry.paramTypes);
        EXPECT_EQ(row.result, KindGiven(host, entry));
    }
}

TEST_F(RegistrationDocsTest, IndexCommentIsTheRegistrationTable)
{
    const fs::path tableFile = kSource / "src/library/registration_table.cpp";
    // " 8  CODEWREN_SETWINDOW       editor/set_window.cpp        .F. *"
    const std::regex indexLine(R"(^// +([0-9]+)  ([A-Z_]+) +([a-z_/]+\.cpp) +(.+)$)");
    std::vector<std::smatch> found;
    const std::vector<std::string> lines = FileLines(tableFile);
    for (const std::string &line : lines) {
        if (line.rfind("//", 0) != 0)
            break; // the index is the opening comment
        std::smatch m;
        if (std::regex_match(line, m, indexLine))
            found.push_back(m);
    }
    const std::vector<hostsim::Entry> &entries = host.Entries();
    ASSERT_EQ(found.size(), entries.size()) << "the index lists " << found.size() << " entries";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::smatch &m = found[i];
        const hostsim::Entry &entry = entries[i];
        const std::string name = m[2], file = m[3], failure = Trim(m[4]);
        SCOPED_TRACE("index entry " + std::to_string(i) + ", " + name);
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i));
        EXPECT_EQ(name, entry.name);

        // The file named holds the entry.
        const fs::path path = kSource / "src" / file;
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(entry.name), std::string::npos) << file << " never names " << entry.name;

        // The failure value fits the kind of result, and "*" marks exactly
        // the entries that take a text.
        const bool raises182 = failure.ends_with(" *");
        EXPECT_EQ(raises182, entry.paramTypes == "C");
        const std::string value = raises182 ? failure.substr(0, failure.size() - 2) : failure;
        const std::string kind = KindGiven(host, entry);
        if (kind == "logical")
            EXPECT_TRUE(value == ".F." || value == "never (.T.)" || value == "never") << value;
        else if (kind == "integer")
            EXPECT_EQ(value, "-1");
        else if (kind == "text")
            EXPECT_TRUE(value == "\"\"" || value.starts_with("\"ERROR: ") || value == "never") << value;
        else
            EXPECT_EQ(value, "no result") << kind;
    }
}

} // namespace
} // namespace codewren_test
