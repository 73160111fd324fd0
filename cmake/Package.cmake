# `cmake --install` puts the engine and game libraries in place with their headers and a
# package configuration, so another CMake project finds them with find_package(PartySalon):
# the `development` component. The runner and its content pack, when built, are `runtime`.
include(CMakePackageConfigHelpers)

set(PS_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/PartySalon)
install(EXPORT PartySalonTargets NAMESPACE PartySalon:: DESTINATION ${PS_PACKAGE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PartySalonConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/PartySalonConfig.cmake INSTALL_DESTINATION ${PS_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PartySalonConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PartySalonConfig.cmake ${PROJECT_BINARY_DIR}/PartySalonConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/PartySalonDependencies.cmake
        DESTINATION ${PS_PACKAGE_DIR} COMPONENT development)
