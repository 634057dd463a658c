# Installs libqarn with its public headers and the CMake package qarn, so a
# project outside this tree can use
#   find_package(qarn 2.6 CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE qarn::qarn)
include(CMakePackageConfigHelpers)

set(QARN_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qarn)

install(TARGETS qarn EXPORT qarnTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/api/include/qarn
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT qarnTargets NAMESPACE qarn:: DESTINATION ${QARN_PACKAGE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qarnConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qarnConfig.cmake
  INSTALL_DESTINATION ${QARN_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qarnConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qarnConfig.cmake ${PROJECT_BINARY_DIR}/qarnConfigVersion.cmake
  DESTINATION ${QARN_PACKAGE_DIR})
