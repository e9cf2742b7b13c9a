// The program files of a run (see programs.h).
#include "programs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "parser.h"
#include "source.h"
#include "words.h"

namespace hostlang
{

namespace fs = std::filesystem;

ProgramFiles::ProgramFiles() : folder_(fs::current_path().string()) {}

void ProgramFiles::FirstRun(const std::string &path)
{
    if (programs_.empty())
        folder_ = fs::absolute(path).parent_path().string();
}

const Program *ProgramFiles::Load(const std::string &path)
{
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    for (const auto &p : programs_)
        if (fs::absolute(p->path).lexically_normal().string() == absolute)
            return p.get();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string stem = fs::path(path).stem().string();
        Raise(err::FileNotFound, Lower(stem));
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    programs_.push_back(ParseProgram(ReadSource(buffer.str(), path)));
    return programs_.back().get();
}

std::string FileInFolder(const std::filesystem::path &folder, const std::filesystem::path &name)
{
    std::error_code ec;
    const fs::path candidate = folder / name;
    if (fs::is_regular_file(candidate, ec))
        return candidate.string();
    const fs::path where = candidate.parent_path().empty() ? fs::path(".") : candidate.parent_path();
    const std::string wanted = Upper(candidate.filename().string());
    for (const auto &entry : fs::directory_iterator(where, ec))
        if (Upper(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return entry.path().string();
    return "";
}

std::string ProgramFiles::Find(const std::string &name, const Program *running) const
{
    fs::path p(name);
    if (!p.has_extension())
        p += ".prg";
    if (p.is_absolute() || p.has_root_directory())
        return p.string();
    // The folder of the running program first, then the first program's
    // (the current folder), then the folders of SET PATH.
    if (running != nullptr)
        if (std::string found = FileInFolder(fs::path(running->path).parent_path(), p); !found.empty())
            return found;
    if (std::string found = FileInFolder(folder_, p); !found.empty())
        return found;
    for (const std::string &folder : SearchPath()) {
        const fs::path dir(folder);
        const std::string found = FileInFolder(dir.is_absolute() ? dir : fs::path(folder_) / dir, p);
        if (!found.empty())
            return found;
    }
    return (fs::path(folder_) / p).string();
}

std::vector<std::string> ProgramFiles::SearchPath() const
{
    std::vector<std::string> folders;
    std::string folder;
    for (const char c : path_ + ";") {
        if (c != ';' && c != ',') {
            folder += c;
            continue;
        }
        const std::size_t a = folder.find_first_not_of(' ');
        if (a != std::string::npos)
            folders.push_back(folder.substr(a, folder.find_last_not_of(' ') - a + 1));
        folder.clear();
    }
    return folders;
}

const Program *ProgramFiles::AsFunction(const std::string &upperName, const Program *running)
{
    // A file not found yet may be written later: only a file found is kept.
    std::string key = upperName;
    if (running != nullptr)
        key += "|" + running->path;
    if (const auto it = functions_.find(key); it != functions_.end())
        return it->second;
    const std::string file = Find(Lower(upperName), running);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return nullptr;
    const Program *p = Load(file);
    functions_[key] = p;
    return p;
}

const Program *ProgramFiles::CommandLine(const std::string &line)
{
    auto &cached = commandLines_[line];
    if (cached == nullptr)
        cached = ParseProgram(ReadSource(line, "(command)"));
    return cached.get();
}

void ProgramFiles::SetPath(const std::string &path, bool additive)
{
    path_ = additive && !path_.empty() && !path.empty() ? path_ + ";" + path : path;
    functions_.clear();
}

void ProgramFiles::SetProcedures(const std::vector<const Program *> &loaded, bool additive)
{
    if (!additive)
        procedures_.clear();
    for (const Program *p : loaded)
        if (std::find(procedures_.begin(), procedures_.end(), p) == procedures_.end())
            procedures_.push_back(p);
}

void ProgramFiles::ReleaseProcedure(const std::string &upperStem)
{
    procedures_.erase(std::remove_if(procedures_.begin(), procedures_.end(),
                                     [&](const Program *p) { return p->stem == upperStem; }),
                      procedures_.end());
}

} // namespace hostlang
