# Writes a C++ source that defines one resource module holding the given files.
# Run by rgk_embed_resources with -DOUT, -DMODULE and -DINPUTS.
include(${CMAKE_CURRENT_LIST_DIR}/EmbedShared.cmake)
string(REPLACE "|" ";" INPUTS "${INPUTS}")
set(body "// Generated: the resources of module ${MODULE}.\n#include \"toolkit/EmbeddedResources.h\"\n\nnamespace {\n")
rgk_embed_byte_arrays(arrays entries TYPE "unsigned char" INPUTS ${INPUTS})
string(APPEND body "${arrays}}\n\nconst tk::ResourceModule& RgkResourceModule_${MODULE}()\n{\n")
string(APPEND body "    static const tk::ResourceModule module(\"${MODULE}\", {\n${entries}    });\n    return module;\n}\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
