// The built Codewren.fll in a fresh simulated host with one editor in front,
// for the tests of compositions over its registered functions.
#ifndef CODEWREN_EDIT_TESTS_LIBRARY_FIXTURE_H
#define CODEWREN_EDIT_TESTS_LIBRARY_FIXTURE_H

#include <cstdlib>
#include <memory>
#include <string>

#include "hostsim/host.h"
#include "tools/codewren-host/edit/library_calls.h"

namespace codewren_edit_test
{

inline std::string LibraryPath()
{
    return hostsim::LibraryPath(CODEWREN_LIBRARY_FILE);
}

// A started library and an editor holding `text`, the cursor at its end.
struct Started {
    hostsim::Host host;
    std::unique_ptr<codewren_edit::Library> library;
    std::int32_t window = 0;

    Started(const std::string &text, bool savedFile = true)
    {
        host.Load(LibraryPath());
        library = std::make_unique<codewren_edit::Library>(host);
        library->Logical("CODEWREN_INIT");
        window = host.OpenEditor(text, savedFile, savedFile ? "test.prg" : "");
        Editor().SetPos(static_cast<std::int64_t>(text.size()));
    }
    hostsim::Editor &Editor()
    {
        return host.EditorOf(window);
    }
    bool Shown()
    {
        return library->Text("CODEWREN_STATUS").starts_with("State: 2");
    }
};

} // namespace codewren_edit_test

#endif
