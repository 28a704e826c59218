# The program's version: the project version above, and the git revision the
# build was made from when the source is a git checkout. The revision is
# looked up at every build (not only at configure time), but version.cpp is
# rewritten only when the text changes, so an unchanged tree recompiles nothing.
set(version_source ${PROJECT_BINARY_DIR}/version/version.cpp)
add_custom_target(quorin_version_text
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION} -DOUT=${version_source}
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteVersion.cmake
  BYPRODUCTS ${version_source}
  COMMENT "Looking up the git revision"
  VERBATIM)
add_library(quorin_version ${version_source})
target_include_directories(quorin_version PUBLIC ${PROJECT_SOURCE_DIR})
add_dependencies(quorin_version quorin_version_text)
# `quorin --version` is answered by the start-up code (runtime/demo.cpp).
target_link_libraries(quorin_demo PRIVATE quorin_version)
