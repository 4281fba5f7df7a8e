// The answer cleanup over raw text: its one pass gives what the three replacements it stands
// for give when each is done over the whole text in turn, the plain way.
#include "fuzz/FuzzTargets.h"

#include "app/DataService.h"

#include <string>

namespace fuzz {

namespace {

std::string ReplaceEach(const std::string& text, std::string_view from, std::string_view to)
{
    std::string result;
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, at)) {
        result.append(text, at, found - at).append(to);
        at = found + from.size();
    }
    return result.append(text, at);
}

} // namespace

void RunJsonCleanup(std::string_view input)
{
    std::string expected = ReplaceEach(std::string(input), "\"Manifest\":", "\"Text1\":");
    expected = ReplaceEach(expected, "\"StopNumber\":", "\"Number1\":");
    expected = ReplaceEach(expected, ")]}',\n", "");
    Check(demo::DataService::JsonCleanup(std::string(input)) == expected,
        "the cleanup gives what its replacements give one after another");
}

} // namespace fuzz
