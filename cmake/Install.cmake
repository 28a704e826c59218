# What `cmake --install` (and the package) puts under the prefix: the three
# programs, the sample production's pack with its README, the authors' guide,
# the man pages, and the launcher, desktop entry and icon of the sample
# production. Generators, tests, benches and fuzzers stay in the build tree.
# Nothing installed names the build or source tree: the programs read their
# production from the working directory, and the launcher finds the
# production relative to its own place.
include(GNUInstallDirs)
# Installing builds nothing: cpack installs what scripts/package.sh built,
# without first building every test and bench.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS quorin quorin-script RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The pack tool is "datapack" in the build tree; installed, its name says
# whose packs it makes. install(PROGRAMS) does not strip, so a stripping
# install (the package's) strips it here as install(TARGETS) would.
install(PROGRAMS $<TARGET_FILE:datapack> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quorin-datapack)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorin-datapack\"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"could not strip quorin-datapack\")
    endif()
  endif()")

# The sample production: the pack holds every file it plays.
set(hollow_lattice_dir ${CMAKE_INSTALL_DATADIR}/quorin/hollow-lattice)
install(FILES ${PROJECT_BINARY_DIR}/production/datapack.dat ${PROJECT_SOURCE_DIR}/packaging/hollow-lattice/README
        DESTINATION ${hollow_lattice_dir})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/hollow-lattice/hollow-lattice DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hollow-lattice/quorin-hollow-lattice.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is a frame of the lattice scene (4:05), cropped.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hollow-lattice/quorin-hollow-lattice.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The authors' guide and the effects reference. The reference is optional
# only while the tree has none; the install test checks that every guide of
# docs/ was installed.
install(FILES ${PROJECT_SOURCE_DIR}/docs/authoring.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/effects.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
