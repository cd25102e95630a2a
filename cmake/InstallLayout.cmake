# What `cmake --install` lays out under the prefix: the program, its desktop
# entry, icons, the course package type, AppStream metadata, the manual page
# and the Debian documentation files.
include(GNUInstallDirs)

set(QL_APP_ID org.quillmoret.Quillmoret)
set(QL_MAINTAINER "Quillmoret developers <packages@quillmoret.org>")
set(QL_RELEASE_DATE 2026-12-16)
set(QL_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 12:00:00 +0000")
set(QL_COURSE_ICON application-x-quillmoret-course)
set(QL_ICON_SIZES 16 24 32 48 64 128 256)
set(packaging ${CMAKE_SOURCE_DIR}/resources/desktop)
set(staged ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quillmoret RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${packaging}/${QL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${QL_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(${packaging}/${QL_APP_ID}.metainfo.xml.in ${staged}/${QL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${QL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the scalable drawings as they are, the fixed sizes rendered from them.
add_executable(ql-render-icon ${CMAKE_SOURCE_DIR}/tools/render-icon/render-icon.cpp)
target_link_libraries(ql-render-icon PRIVATE Qt5::Svg Qt5::Gui)

set(icon_pngs)
function(ql_install_icon svg context name)
  set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${svg} DESTINATION ${hicolor}/scalable/${context} RENAME ${name}.svg)
  foreach(size IN LISTS QL_ICON_SIZES)
    set(png ${staged}/icons/${size}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}
      COMMAND ql-render-icon ${svg} ${size} ${png}
      DEPENDS ql-render-icon ${svg} VERBATIM)
    install(FILES ${png} DESTINATION ${hicolor}/${size}x${size}/${context})
    list(APPEND icon_pngs ${png})
  endforeach()
  set(icon_pngs ${icon_pngs} PARENT_SCOPE)
endfunction()
ql_install_icon(${CMAKE_SOURCE_DIR}/resources/skin/icon.svg apps ${QL_APP_ID})
ql_install_icon(${packaging}/${QL_COURSE_ICON}.svg mimetypes ${QL_COURSE_ICON})

# Debian wants the manual page and the changelog compressed, without timestamps.
configure_file(${packaging}/quillmoret.1 ${staged}/quillmoret.1 @ONLY)
configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
set(gzipped)
foreach(file quillmoret.1 changelog)
  add_custom_command(OUTPUT ${staged}/${file}.gz
    COMMAND gzip -9nc ${staged}/${file} > ${staged}/${file}.gz
    DEPENDS ${staged}/${file})
  list(APPEND gzipped ${staged}/${file}.gz)
endforeach()
install(FILES ${staged}/quillmoret.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmoret)

# Building the program makes everything the install step copies.
add_custom_target(ql_install_files DEPENDS ${icon_pngs} ${gzipped})
add_dependencies(quillmoret ql_install_files)
