// The libraries SET LIBRARY loads (see library.h).
#include "hostlang/library.h"

#include <filesystem>

#include "hostlang/errors.h"
#include "hostlang/programs.h"
#include "hostlang/words.h"
#include "hostsim/host.h"

namespace hostlang
{

namespace fs = std::filesystem;

// Resolves library names to files, has the simulated host load them and calls their functions by
// name. The host holds the library itself, while loaded_ records what SET LIBRARY asked for and
// has at most one entry. The two must change together, so a load is recorded only after it
// succeeds and a release also unloads the host. Call uses the host pointer and does not consult
// loaded_; Has is the method that checks both.
Libraries::Libraries(hostsim::Host *host, std::string fallback) : host_(host), fallback_(std::move(fallback))
{
}

void Libraries::Set(const std::vector<std::string> &names, bool additive,
                    const std::vector<std::string> &folders)
{
    if (names.empty() || !additive) {
        // Without ADDITIVE the libraries loaded before are released.
        if (!loaded_.empty() && host_->Loaded())
            host_->Unload();
        loaded_.clear();
        if (names.empty())
            return;
    }
    for (const std::string &given : names) {
        std::string name = given;
        // A bare name gets the default extension: tools becomes tools.fll.
        if (!fs::path(name).has_extension())
            name += ".fll";
        std::string path;
        const fs::path asPath(name);
        // A path that starts at a root is taken as it stands; neither the folders nor the fallback
        // are tried for it.
        if (asPath.is_absolute() || asPath.has_root_directory()) {
            std::error_code ec;
            if (fs::is_regular_file(asPath, ec))
                path = asPath.string();
        } else {
            for (const std::string &folder : folders) {
                // A folder in the given name is kept: sub/tools is looked for as tools.fll in the
                // sub folder of each search folder.
                path = FileInFolder(fs::path(folder) / asPath.parent_path(), asPath.filename().string());
                if (!path.empty())
                    break;
            }
            // Then where codewren-host finds its library, for that library's
            // name, when it is there.
            std::error_code ec;
            if (path.empty() && !fallback_.empty() && fs::is_regular_file(fallback_, ec)) {
                const std::string stem = Upper(asPath.stem().string());
                const std::string fallbackStem = Upper(fs::path(fallback_).stem().string());
                // The fallback answers only to CODEWREN or to its own file name without extension,
                // so another name that is not found still raises an error.
                if (stem == "CODEWREN" || stem == fallbackStem)
                    path = fallback_;
            }
        }
        if (path.empty())
            RaiseText(err::FileNotFound,
                      "File '" + Lower(fs::path(name).filename().string()) + "' does not exist.",
                      Upper(fs::path(name).filename().string()));
        // Normalizing lets two spellings of one path, such as a/../b.fll and b.fll, compare equal
        // below. It works on the text alone and does not resolve symbolic links.
        const std::string absolute = fs::absolute(path).lexically_normal().string();
        bool already = false;
        for (const Library &l : loaded_)
            if (l.path == absolute)
                already = true;
        // Tested before the limit of one library, so naming the loaded library again with ADDITIVE
        // raises nothing.
        if (already)
            continue;
        // Two different libraries in one list end here too: the first stays loaded and the second
        // raises.
        if (!loaded_.empty())
            RaiseText(err::FileNotFound, "Only one library at a time is loaded here: release " +
                                             loaded_.front().name + " first.");
        // A host that already holds this library (a scenario's host) keeps it.
        if (!(host_->Loaded() && host_->LoadedPath() == absolute)) {
            // A load failure of the host becomes an error of the language, and the entry below is
            // not added.
            try {
                host_->Load(absolute);
            } catch (const hostsim::LoadError &e) {
                RaiseText(err::FileNotFound, std::string(e.what()) + ".",
                          Upper(fs::path(name).filename().string()));
            }
        }
        loaded_.push_back({Upper(fs::path(absolute).filename().string()), absolute});
    }
}

void Libraries::Release(const std::string &given)
{
    std::string name = Upper(fs::path(given).filename().string());
    if (!fs::path(name).has_extension())
        name += ".FLL";
    // The folder of the given name plays no part; the file name or its stem is enough. The loop
    // must return after the erase, which invalidates the iterator.
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
        if (it->name == name ||
            Upper(fs::path(it->path).stem().string()) == Upper(fs::path(given).stem().string())) {
            loaded_.erase(it);
            host_->Unload();
            return;
        }
    Raise(err::LibraryNotFound);
}

void Libraries::ReleaseAll()
{
    if (host_ != nullptr && !loaded_.empty())
        host_->Unload();
    loaded_.clear();
}

bool Libraries::Has(const std::string &name) const
{
    // A library that the host already holds does not count until SET LIBRARY has recorded it.
    return host_ != nullptr && !loaded_.empty() && host_->Find(name) != nullptr;
}

std::string Libraries::List() const
{
    std::string out;
    for (const Library &l : loaded_) {
        if (!out.empty())
            out += ", ";
        out += l.path;
    }
    return out;
}

bool Libraries::Call(const std::string &name, const std::vector<Value> &args, Value *result)
{
    const hostsim::Entry *entry = host_->Find(name);
    // An entry with a negative parameter count is reported as not found, just like a missing name.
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
        // The language's own text for the number comes first; the texts below serve numbers that
        // have none.
        std::string text = ErrorText(number, "");
        if (text.empty())
            text = number == 182 ? "Not enough memory."
                                 : "Error " + std::to_string(number) + " raised by the library.";
        RaiseText(number, text);
    }
    if (r.dispatchAnswer == 1)
        RaiseText(2059, ErrorText(2059, ""));
    const hostsim::HostValue v = r.Value();
    // A function that returns nothing gives .F. to the program.
    switch (v.type) {
    case hostsim::HostValue::Type::Logical: *result = Value::Bool(v.logical); break;
    case hostsim::HostValue::Type::Integer: *result = Value::Num(v.integer); break;
    case hostsim::HostValue::Type::Character: *result = Value::Text(v.text); break;
    case hostsim::HostValue::Type::None: *result = Value::Bool(false); break;
    }
    return true;
}

} // namespace hostlang
