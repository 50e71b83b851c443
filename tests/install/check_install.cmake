# Installs the build into a scratch DESTDIR under /usr, as a package would, and checks that every
# file a desktop needs is in its place, with icons of the size their folder promises.
#   -DBUILD_DIR=... -DDEST=... -DWITH_UI=ON|OFF

file(REMOVE_RECURSE ${DEST})
set(ENV{DESTDIR} ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}")
endif()

set(root ${DEST}/usr)
set(failures "")

function(ExpectFile path)
  if(NOT EXISTS ${path})
    set(failures "${failures}  missing ${path}\n" PARENT_SCOPE)
  endif()
endfunction()

# One whole line of a text file, compared as a string (desktop files are full of semicolons,
# which CMake lists would split).
function(ExpectLine path line)
  if(NOT EXISTS ${path})
    return()
  endif()
  file(READ ${path} text)
  string(FIND "\n${text}" "\n${line}\n" at)
  if(at EQUAL -1)
    set(failures "${failures}  ${path} lacks the line '${line}'\n" PARENT_SCOPE)
  endif()
endfunction()

# A file of the right kind, told by the bytes it begins with.
function(ExpectMagic path magicHex what)
  if(NOT EXISTS ${path})
    set(failures "${failures}  missing ${path}\n" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${magicHex}" digits)
  math(EXPR bytes "${digits} / 2")
  file(READ ${path} magic LIMIT ${bytes} HEX)
  if(NOT magic STREQUAL magicHex)
    set(failures "${failures}  ${path} is not ${what}\n" PARENT_SCOPE)
  endif()
endfunction()

# A PNG's IHDR chunk holds width and height as big-endian words at bytes 16 and 20.
function(ExpectPng path size)
  if(NOT EXISTS ${path})
    set(failures "${failures}  missing ${path}\n" PARENT_SCOPE)
    return()
  endif()
  file(READ ${path} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 magic)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT magic STREQUAL "89504e470d0a1a0a" OR NOT w EQUAL size OR NOT h EQUAL size)
    set(failures "${failures}  ${path}: ${w} x ${h}, expected a ${size} x ${size} PNG\n"
        PARENT_SCOPE)
  endif()
endfunction()

ExpectMagic(${root}/bin/oblast-cli 7f454c46 "an ELF program")
ExpectMagic(${root}/share/man/man1/oblast-cli.1.gz 1f8b gzip-compressed)
ExpectFile(${root}/share/doc/oblast/copyright)

if(WITH_UI)
  ExpectMagic(${root}/bin/oblast 7f454c46 "an ELF program")
  ExpectMagic(${root}/share/man/man1/oblast.1.gz 1f8b gzip-compressed)
  foreach(size 16 32 48 64 128 256)
    ExpectPng(${root}/share/icons/hicolor/${size}x${size}/apps/oblast.png ${size})
  endforeach()
  set(svg ${root}/share/icons/hicolor/scalable/apps/oblast.svg)
  ExpectFile(${svg})
  ExpectLine(${svg} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">")

  # The menu entry must start the installed program and name the installed icon.
  set(desktop ${root}/share/applications/org.example.oblast.desktop)
  ExpectFile(${desktop})
  ExpectLine(${desktop} "Exec=oblast")
  ExpectLine(${desktop} "Icon=oblast")
  ExpectLine(${desktop} "Categories=Education;Math;")
  ExpectFile(${root}/share/metainfo/org.example.oblast.metainfo.xml)
else()
  if(EXISTS ${root}/bin/oblast)
    string(APPEND failures "  bin/oblast installed without the window program\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "the install tree under ${DEST} is not right:\n${failures}")
endif()
message(STATUS "install tree complete under ${DEST}")
