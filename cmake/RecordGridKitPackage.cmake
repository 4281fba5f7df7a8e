# Install rules of the libraries: headers under include/RecordGridKit, the toolkit, grid and
# (when built) toolkit_qt and grid_sql libraries exported as RecordGridKit::<name>, a package config with
# its version file, and the resource embedding function for consumers' own resources.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(rgk_include_root ${CMAKE_INSTALL_INCLUDEDIR}/RecordGridKit)
set(rgk_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/RecordGridKit)

set(rgk_libraries toolkit grid)
set(RGK_PACKAGE_QT FALSE)
if(TARGET toolkit_qt)
  list(APPEND rgk_libraries toolkit_qt)
  set(RGK_PACKAGE_QT TRUE)
endif()
# The SQLite paged source, when SQLiteCpp was found.
set(RGK_PACKAGE_SQL FALSE)
if(TARGET grid_sql)
  list(APPEND rgk_libraries grid_sql)
  set(RGK_PACKAGE_SQL TRUE)
endif()

# Within a build that adds this project as a subdirectory the same names work as after
# find_package.
foreach(library ${rgk_libraries})
  add_library(RecordGridKit::${library} ALIAS ${library})
endforeach()
target_include_directories(toolkit PUBLIC $<INSTALL_INTERFACE:${rgk_include_root}>)

install(TARGETS ${rgk_libraries} EXPORT RecordGridKitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/toolkit/ DESTINATION ${rgk_include_root}/toolkit
  FILES_MATCHING PATTERN "*.h" PATTERN "qt" EXCLUDE)
if(RGK_PACKAGE_QT)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/toolkit/qt/ DESTINATION ${rgk_include_root}/toolkit/qt
    FILES_MATCHING PATTERN "*.h")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/grid/ DESTINATION ${rgk_include_root}/grid
  FILES_MATCHING PATTERN "*.h" PATTERN "resources" EXCLUDE)
install(EXPORT RecordGridKitTargets NAMESPACE RecordGridKit:: DESTINATION ${rgk_package_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/RecordGridKitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/RecordGridKitConfig.cmake INSTALL_DESTINATION ${rgk_package_dir})
# Before 1.0 a minor version may change the API.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RecordGridKitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/RecordGridKitConfig.cmake
  ${PROJECT_BINARY_DIR}/RecordGridKitConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake
  ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake
  ${CMAKE_CURRENT_LIST_DIR}/EmbedShared.cmake
  DESTINATION ${rgk_package_dir})
