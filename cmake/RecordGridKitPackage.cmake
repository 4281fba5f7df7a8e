# Install rules of the libraries: headers under include/RecordGridKit, the toolkit's layer
# libraries with their umbrella `toolkit`, grid and (when built) toolkit_qt and grid_sql exported
# as RecordGridKit::<name>, a package config with its version file, and the resource embedding
# function for consumers' own resources. Installed, every layer shares the one include root.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(rgk_include_root ${CMAKE_INSTALL_INCLUDEDIR}/RecordGridKit)
set(rgk_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/RecordGridKit)

set(rgk_libraries toolkit_core toolkit_views toolkit_lists toolkit_application toolkit_markup
  toolkit_headless toolkit grid)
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
target_include_directories(toolkit_core PUBLIC $<INSTALL_INTERFACE:${rgk_include_root}>)

install(TARGETS ${rgk_libraries} EXPORT RecordGridKitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Only public headers are installed: every header of the libraries' folders but these, which
# serve the libraries' own sources (a public header never includes one: the package test
# compiles each installed header on its own).
set(rgk_internal_headers
  toolkit/BindingExpression.h
  toolkit/lists/ListTypes.h
  toolkit/markup/DocumentBuilder.h toolkit/markup/MarkupExtension.h
  toolkit/markup/MarkupRegistry.h toolkit/markup/MarkupTypes.h
  toolkit/views/TextMetrics.h toolkit/views/ViewTypes.h
  grid/GridRowCell.h grid/RecordPositionIndex.h grid/RecordRows.h grid/RecordTextIndex.h
  grid/RowTemplateChooser.h grid/SortSpecParser.h grid/ValuePath.h
  grid/ValuePathReader.h)
# Of the Qt platform, what a program starts it with and what those headers need.
set(rgk_public_qt_headers
  QtApplication.h QtPlatform.h FormsApplicationDelegate.h MainWindow.h FontCache.h
  RendererRegistry.h ViewRenderer.h)
set(rgk_header_folders toolkit toolkit/views toolkit/lists toolkit/application toolkit/markup
  toolkit/headless grid)
foreach(folder ${rgk_header_folders})
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(REMOVE_ITEM headers ${rgk_internal_headers})
  list(TRANSFORM headers PREPEND ${PROJECT_SOURCE_DIR}/)
  install(FILES ${headers} DESTINATION ${rgk_include_root}/${folder})
endforeach()
list(TRANSFORM rgk_public_qt_headers PREPEND toolkit/qt/)
file(GLOB rgk_qt_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/toolkit/qt/*.h)
list(REMOVE_ITEM rgk_qt_headers ${rgk_public_qt_headers})
list(APPEND rgk_internal_headers ${rgk_qt_headers})
if(RGK_PACKAGE_SQL)
  # The PostgreSQL source is not part of the package.
  install(FILES ${PROJECT_SOURCE_DIR}/grid/sql/RecordMapping.h
    ${PROJECT_SOURCE_DIR}/grid/sql/SqlRecordSource.h ${PROJECT_SOURCE_DIR}/grid/sql/SqliteRecordSource.h
    DESTINATION ${rgk_include_root}/grid/sql)
endif()
if(RGK_PACKAGE_QT)
  list(TRANSFORM rgk_public_qt_headers PREPEND ${PROJECT_SOURCE_DIR}/)
  install(FILES ${rgk_public_qt_headers} DESTINATION ${rgk_include_root}/toolkit/qt)
endif()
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
