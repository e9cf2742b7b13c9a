// Libraries loaded with SET LIBRARY TO: through the simulated host's kit,
// exactly as the host loads one, and their functions called by name.
#include <filesystem>

#include "host.h"
#include "interpreter.h"
#include "source.h"

namespace hostlang
{

namespace fs = std::filesystem;

namespace
{

// The file in `folder` whose name matches `name` without case, or "".
std::string FindInFolder(const fs::path &folder, const std::string &name)
{
    std::error_code ec;
    const fs::path direct = folder / name;
    if (fs::is_regular_file(direct, ec))
        return direct.string();
    for (const auto &entry : fs::directory_iterator(folder, ec))
        if (Upper(entry.path().filename().string()) == Upper(name))
            return entry.path().string();
    return "";
}

} // namespace

void Interpreter::SetLibrary(const std::vector<std::string> &names, bool additive)
{
    if (names.empty() || !additive) {
        // Without ADDITIVE the libraries loaded before are released.
        if (!libraries_.empty() && host_->Loaded())
            host_->Unload();
        libraries_.clear();
        if (names.empty())
            return;
    }
    for (const std::string &given : names) {
        std::string name = given;
        if (!fs::path(name).has_extension())
            name += ".fll";
        std::string path;
        const fs::path asPath(name);
        if (asPath.is_absolute() || asPath.has_root_directory()) {
            std::error_code ec;
            if (fs::is_regular_file(asPath, ec))
                path = asPath.string();
        } else {
            // The running program's folder first.
            for (auto f = frames_.rbegin(); f != frames_.rend() && path.empty(); ++f)
                if ((*f)->program != nullptr && (*f)->program->path != "(command)") {
                    path =
                        FindInFolder(fs::absolute((*f)->program->path).parent_path() / asPath.parent_path(),
                                     asPath.filename().string());
                    break;
                }
            if (path.empty())
                path = FindInFolder(fs::path(folder_) / asPath.parent_path(), asPath.filename().string());
            // Then where codewren-host finds its library, for that library's
            // name, when it is there.
            std::error_code ec;
            if (path.empty() && fs::is_regular_file(options_.fallbackLibrary, ec)) {
                const std::string stem = Upper(asPath.stem().string());
                const std::string fallbackStem = Upper(fs::path(options_.fallbackLibrary).stem().string());
                if (stem == "CODEWREN" || stem == fallbackStem)
                    path = options_.fallbackLibrary;
            }
        }
        if (path.empty())
            RaiseText(err::FileNotFound,
                      "File '" + Lower(fs::path(name).filename().string()) + "' does not exist.",
                      Upper(fs::path(name).filename().string()));
        const std::string absolute = fs::absolute(path).lexically_normal().string();
        bool already = false;
        for (const Library &l : libraries_)
            if (l.path == absolute)
                already = true;
        if (already)
            continue;
        if (!libraries_.empty())
            RaiseText(err::FileNotFound, "Only one library at a time is loaded here: release " +
                                             libraries_.front().name + " first.");
        // A host that already holds this library (a scenario's host) keeps it.
        if (!(host_->Loaded() && host_->LoadedPath() == absolute)) {
            try {
                host_->Load(absolute);
            } catch (const hostsim::LoadError &e) {
                RaiseText(err::FileNotFound, std::string(e.what()) + ".",
                          Upper(fs::path(name).filename().string()));
            }
        }
        libraries_.push_back({Upper(fs::path(absolute).filename().string()), absolute});
    }
}

void Interpreter::ReleaseLibrary(const std::string &given)
{
    std::string name = Upper(fs::path(given).filename().string());
    if (!fs::path(name).has_extension())
        name += ".FLL";
    for (auto it = libraries_.begin(); it != libraries_.end(); ++it)
        if (it->name == name ||
            Upper(fs::path(it->path).stem().string()) == Upper(fs::path(given).stem().string())) {
            libraries_.erase(it);
            host_->Unload();
            return;
        }
    Raise(err::LibraryNotFound);
}

std::string Interpreter::LibraryList() const
{
    std::string out;
    for (const Library &l : libraries_) {
        if (!out.empty())
            out += ", ";
        out += l.path;
    }
    return out;
}

bool Interpreter::CallLibrary(const std::string &name, const std::vector<Value> &args, Value *result)
{
    const hostsim::Entry *entry = host_->Find(name);
    if (entry == nullptr || entry->paramCount < 0)
        return false;
    if (static_cast<int>(args.size()) > entry->paramCount)
        Raise(err::TooManyArguments);
    if (static_cast<int>(args.size()) < entry->paramCount)
        RaiseText(1229, "Too few arguments.");
    std::vector<hostsim::Arg> kitArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Value &v = args[i];
        const char type = i < entry->paramTypes.size() ? entry->paramTypes[i] : '?';
        if (type == 'C' && v.IsText())
            kitArgs.emplace_back(v.text());
        else if (type == 'I' && v.IsNum())
            kitArgs.emplace_back(static_cast<std::int32_t>(v.num()));
        else
            Raise(err::InvalidArgument);
    }
    const hostsim::CallResult r = host_->Call(entry->name, kitArgs);
    if (r.error.has_value()) {
        const int number = *r.error;
        std::string text = ErrorText(number, "");
        if (text.empty())
            text = number == 182 ? "Not enough memory."
                                 : "Error " + std::to_string(number) + " raised by the library.";
        RaiseText(number, text);
    }
    if (r.dispatchAnswer == 1)
        RaiseText(2059, ErrorText(2059, ""));
    const hostsim::HostValue v = r.Value();
    switch (v.type) {
    case hostsim::HostValue::Type::Logical: *result = Value::Bool(v.logical); break;
    case hostsim::HostValue::Type::Integer: *result = Value::Num(v.integer); break;
    case hostsim::HostValue::Type::Character: *result = Value::Text(v.text); break;
    case hostsim::HostValue::Type::None: *result = Value::Bool(false); break;
    }
    return true;
}

} // namespace hostlang
