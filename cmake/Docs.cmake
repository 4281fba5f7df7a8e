# The `docs` target: API reference of the libraries' public headers and of the demo, made by
# Doxygen from the `///` comments and the READMEs into build/<preset>/docs/html, with the
# examples' sources as pages the READMEs link to. Optional: without doxygen there is no such
# target (scripts/setup installs it; the test `docs` checks the pages).
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "Doxygen not found: no docs target")
  return()
endif()
set(DOXYGEN_PROJECT_NAME "RecordGrid Kit")
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_EXTRACT_ALL YES)
set(DOXYGEN_RECURSIVE YES)
set(DOXYGEN_FILE_PATTERNS *.h *.md)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/README.md)
set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR})
set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR})
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_FILTER_PATTERNS "*.md=${CMAKE_CURRENT_LIST_DIR}/DocsLinkFilter.pl")
# The public headers only (see RecordGridKitPackage.cmake), and the demo's.
set(DOXYGEN_EXCLUDE_PATTERNS */build/* */tests/* */bench/* */fuzz/*)
set(docs_excluded ${rgk_internal_headers})
list(TRANSFORM docs_excluded PREPEND ${PROJECT_SOURCE_DIR}/)
set(DOXYGEN_EXCLUDE ${docs_excluded})
# Sources the READMEs link to: explicit inputs, so the pattern above need not take every .cpp.
file(GLOB docs_example_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.cpp)
doxygen_add_docs(docs
  ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/toolkit ${PROJECT_SOURCE_DIR}/grid
  ${PROJECT_SOURCE_DIR}/examples ${docs_example_sources} ${PROJECT_SOURCE_DIR}/host/main.cpp
  ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR}/service
  COMMENT "API reference into ${PROJECT_BINARY_DIR}/docs/html")
