# Writes the header and source of a class that holds the given files.
# Run by rgk_embed_files with -DHEADER, -DSOURCE, -DINCLUDE, -DNAMESPACE, -DCLASS and -DINPUTS.
include(${CMAKE_CURRENT_LIST_DIR}/EmbedShared.cmake)
string(REPLACE "|" ";" INPUTS "${INPUTS}")
rgk_embed_byte_arrays(arrays entries TYPE char INPUTS ${INPUTS})
set(header "// Generated: files embedded into the program by rgk_embed_files.
#pragma once

#include <string_view>

namespace ${NAMESPACE} {

struct ${CLASS} {
    /// The bytes of the embedded file `name` (its file name); throws std::out_of_range naming
    /// it when there is none.
    static std::string_view Get(std::string_view name);
};

} // namespace ${NAMESPACE}
")
set(body "// Generated: the files embedded by rgk_embed_files.
#include \"${INCLUDE}\"

#include <stdexcept>
#include <string>

namespace ${NAMESPACE} {
namespace {

${arrays}
struct File {
    std::string_view Name;
    std::string_view Bytes;
};

constexpr File files[] = {
${entries}};

} // namespace

std::string_view ${CLASS}::Get(std::string_view name)
{
    for (const auto& file : files) {
        if (file.Name == name) {
            return file.Bytes;
        }
    }
    throw std::out_of_range(\"No file named '\" + std::string(name) + \"' is embedded.\");
}

} // namespace ${NAMESPACE}
")
file(WRITE ${HEADER}.tmp "${header}")
file(COPY_FILE ${HEADER}.tmp ${HEADER} ONLY_IF_DIFFERENT)
file(WRITE ${SOURCE}.tmp "${body}")
file(COPY_FILE ${SOURCE}.tmp ${SOURCE} ONLY_IF_DIFFERENT)
