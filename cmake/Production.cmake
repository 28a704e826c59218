# build/production/: the sample production with its generated assets and its
# pack, assembled once per build directory and again when a text file of
# production/ or a generator changes. scripts/play.sh plays it; the production
# tests read it.
file(GLOB_RECURSE production_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/production/*)
set(production_dir ${PROJECT_BINARY_DIR}/production)
add_custom_command(
  OUTPUT ${production_dir}/datapack.dat
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/assemble_production.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${production_dir}
  DEPENDS ${production_sources} ${PROJECT_SOURCE_DIR}/scripts/assemble_production.sh
          quorin datapack make_meshes make_pictures make_glyphs make_music
  COMMENT "Assembling the sample production in ${production_dir}"
  VERBATIM USES_TERMINAL)
# Part of every full build (it is installed, and the tests read it), except
# in a fuzz build without tests.
if(QUORIN_TESTS OR NOT QUORIN_FUZZ)
  add_custom_target(production ALL DEPENDS ${production_dir}/datapack.dat)
else()
  add_custom_target(production DEPENDS ${production_dir}/datapack.dat)
endif()
