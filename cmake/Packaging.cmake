# What `cmake --install` puts in place. Every path is relative, so the installed tree can be moved.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)
set(core_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/zandrel)

install(TARGETS velmora EXPORT VelmoraTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/velmora TYPE INCLUDE)
install(EXPORT VelmoraTargets NAMESPACE Velmora:: DESTINATION ${package_dir})

set_target_properties(zandrel PROPERTIES EXPORT_NAME core)
install(TARGETS zandrel EXPORT VelmoraCoreTargets INCLUDES DESTINATION ${core_include_dir})
install(DIRECTORY src/ DESTINATION ${core_include_dir}
        FILES_MATCHING PATTERN *.h PATTERN api EXCLUDE PATTERN internal EXCLUDE)
install(EXPORT VelmoraCoreTargets NAMESPACE Velmora:: DESTINATION ${package_dir})

write_basic_package_version_file(VelmoraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/VelmoraConfig.cmake ${PROJECT_BINARY_DIR}/VelmoraConfigVersion.cmake DESTINATION ${package_dir})

# The prefix can still be chosen at install time, so the file finds the rest from its own place.
file(RELATIVE_PATH pc_to_include_dir ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/velmora.pc.in velmora.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velmora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
