# The man pages, made at build time from each program's --help by help2man,
# so that --help stays the one description of the switches. They are written
# gzipped, as Debian installs them, into build/man/.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(FATAL_ERROR "help2man is needed for the man pages: bash scripts/install-deps.sh installs it")
endif()
set(man_dir ${PROJECT_BINARY_DIR}/man)
set(man_pages)

# quorin_man_page(NAME TARGET "WHAT IT DOES" [INCLUDE FILE]): NAME.1.gz from
# TARGET --help. help2man takes the program's name from the file it runs, so
# it runs TARGET through a link named NAME (the installed name).
function(quorin_man_page name target description)
  cmake_parse_arguments(ARG "" "INCLUDE" "" ${ARGN})
  set(page ${man_dir}/${name}.1)
  set(include_options)
  if(ARG_INCLUDE)
    set(include_options --include=${ARG_INCLUDE})
  endif()
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}/run
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${target}> ${man_dir}/run/${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
            --name=${description} ${include_options} --output=${page} ${man_dir}/run/${name}
    COMMAND gzip -9nf ${page}
    DEPENDS ${target} ${ARG_INCLUDE}
    COMMENT "Writing the man page ${name}(1)"
    VERBATIM)
  set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()

quorin_man_page(quorin quorin "play a real-time demo production" INCLUDE ${PROJECT_SOURCE_DIR}/packaging/quorin.h2m)
quorin_man_page(quorin-script quorin-script "run an effect description's script and print its variables")
quorin_man_page(quorin-datapack datapack "build, list and extract quorin pack files")
add_custom_target(man_pages ALL DEPENDS ${man_pages})
