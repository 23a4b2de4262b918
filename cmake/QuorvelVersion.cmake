# quorvel_version: the generated ProjectVersion() and GitDescribe() that chem/version.h declares.
find_package(Git QUIET)
set(QUORVEL_VERSION_INFO ${PROJECT_BINARY_DIR}/generated/version_info.cpp)
add_custom_target(quorvel_version_info
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${QUORVEL_VERSION_INFO}
          -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/version_info.cpp.in
          -DQUORVEL_PROJECT_VERSION=${PROJECT_VERSION} -DGIT_EXECUTABLE=${GIT_EXECUTABLE}
          -P ${CMAKE_CURRENT_LIST_DIR}/WriteVersion.cmake
  BYPRODUCTS ${QUORVEL_VERSION_INFO}
  VERBATIM)

add_library(quorvel_version STATIC ${QUORVEL_VERSION_INFO})
target_include_directories(quorvel_version PUBLIC ${PROJECT_SOURCE_DIR})
add_dependencies(quorvel_version quorvel_version_info)
set_target_properties(quorvel_version PROPERTIES POSITION_INDEPENDENT_CODE ON)
