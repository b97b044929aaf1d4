# What `cmake --install` puts in place besides the programs (each program's
# own CMakeLists.txt installs it into bin/, the sample archives go to
# share/quorvel-disc from data/): the desktop entry, the icons, the AppStream
# metainfo, the manual pages, bash completion and the documents of the
# Debian package.

# The browser finds its installed samples at ../share/quorvel-disc from its
# own folder; other folder names would part the two.
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "The browser looks for its samples in ../share/quorvel-disc beside its "
                  "folder; with CMAKE_INSTALL_BINDIR=${CMAKE_INSTALL_BINDIR} and "
                  "CMAKE_INSTALL_DATADIR=${CMAKE_INSTALL_DATADIR} it will not find them.")
endif()

set(quorvel_resources ${PROJECT_SOURCE_DIR}/resources)
# Named after the package, as Debian wants it (GNUInstallDirs would name it
# after the CMake project).
set(quorvel_docdir ${CMAKE_INSTALL_DATADIR}/doc/quorvel-disc)
set(quorvel_generated ${CMAKE_BINARY_DIR}/install-files)

# quorvel_gzip(SOURCE OUTPUT): a file compressed as Debian wants it
# (gzip -9n: the best compression, no name or time stamp inside).
set(quorvel_gzipped "")
function(quorvel_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set(quorvel_gzipped ${quorvel_gzipped} ${output} PARENT_SCOPE)
endfunction()

# Manual pages, with the version filled in.
set(quorvel_man_pages quorvel-dbf)
if(QUORVEL_BUILD_GUI)
  list(APPEND quorvel_man_pages quorvel-disc)
endif()
set(VERSION ${PROJECT_VERSION})
foreach(page ${quorvel_man_pages})
  configure_file(${quorvel_resources}/man/${page}.1 ${quorvel_generated}/${page}.1 @ONLY)
  quorvel_gzip(${quorvel_generated}/${page}.1 ${quorvel_generated}/${page}.1.gz)
  install(FILES ${quorvel_generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${quorvel_resources}/completion/quorvel-dbf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package's documents: copyright (plain, as Debian wants it, with the
# text of the project's LICENSE file in it) and the change log.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE QUORVEL_LICENSE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${quorvel_resources}/package/copyright ${quorvel_generated}/copyright @ONLY)
quorvel_gzip(${quorvel_resources}/package/changelog ${quorvel_generated}/changelog.gz)
install(FILES ${quorvel_generated}/copyright ${quorvel_generated}/changelog.gz
        DESTINATION ${quorvel_docdir})

if(QUORVEL_BUILD_GUI)
  install(FILES ${quorvel_resources}/desktop/quorvel-disc.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${quorvel_resources}/desktop/net.quorvel.disc.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The 32 x 32 program icon and the same artwork drawn larger.
  install(FILES ${quorvel_resources}/pictures/icon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME quorvel-disc.png)
  foreach(size 48 64 128 256)
    install(FILES ${quorvel_resources}/pictures/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quorvel-disc.png)
  endforeach()
  # The fonts compiled into the browser come with their licence.
  if(EXISTS ${QUORVEL_LIBERATION_LICENCE})
    install(FILES ${QUORVEL_LIBERATION_LICENCE} DESTINATION ${quorvel_docdir}
            RENAME fonts-liberation2.copyright)
  endif()
endif()

add_custom_target(quorvel_install_files ALL DEPENDS ${quorvel_gzipped})
