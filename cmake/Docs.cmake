# The `docs` target: API reference of the libraries and the demo, made by Doxygen from the `///`
# comments into build/<preset>/docs/html. Optional: without doxygen there is no such target.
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
doxygen_add_docs(docs
  ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/toolkit ${PROJECT_SOURCE_DIR}/grid
  ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR}/service
  COMMENT "API reference into ${PROJECT_BINARY_DIR}/docs/html")
