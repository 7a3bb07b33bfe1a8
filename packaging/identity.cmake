# The package's identity: who answers for it and where it lives, written into the copyright file,
# the changelog, the manual page and the AppStream metadata. Nothing is invented: with no home
# page set, no file names one.
#
# Included by packaging/CMakeLists.txt, or run as a script to write the files elsewhere:
#   cmake -DKEYINDEX_HOMEPAGE=URL -DKEYINDEX_CONTACT=WHO -DOUT=DIR -P identity.cmake

set(keyindex_identity_dir ${CMAKE_CURRENT_LIST_DIR})
set(keyindex_default_contact "keyindex developers <keyindex@example.org>")
if(CMAKE_SCRIPT_MODE_FILE)  # a script takes its settings from -D alone
  if(NOT DEFINED KEYINDEX_CONTACT)
    set(KEYINDEX_CONTACT "${keyindex_default_contact}")
  endif()
else()
  set(KEYINDEX_HOMEPAGE "" CACHE STRING
      "The project's home page (Homepage, metadata, manual page, copyright Source); empty leaves it out")
  set(KEYINDEX_SCREENSHOT_URL "" CACHE STRING
      "Where the AppStream metadata finds the window's screenshot; empty leaves it out")
  set(KEYINDEX_CONTACT "${keyindex_default_contact}" CACHE STRING
      "Who answers for the package (Maintainer, Upstream-Contact, changelog); set it for a package to hand out")
endif()

# keyindex_write_identity_files(DIR): the four files, made from their .in templates, in DIR.
function(keyindex_write_identity_files dir)
  set(KEYINDEX_COPYRIGHT_SOURCE "")
  set(KEYINDEX_METAINFO_HOMEPAGE "")
  set(KEYINDEX_METAINFO_SCREENSHOTS "")
  set(KEYINDEX_MAN_SEE_ALSO "The README of keyindex, in its source.")
  if(KEYINDEX_HOMEPAGE)
    set(KEYINDEX_COPYRIGHT_SOURCE "Source: ${KEYINDEX_HOMEPAGE}\n")
    set(KEYINDEX_METAINFO_HOMEPAGE "  <url type=\"homepage\">${KEYINDEX_HOMEPAGE}</url>\n")
    set(KEYINDEX_MAN_SEE_ALSO "The README of keyindex, at\n.UR ${KEYINDEX_HOMEPAGE}\n.UE .")
  endif()
  if(KEYINDEX_SCREENSHOT_URL)
    string(CONCAT KEYINDEX_METAINFO_SCREENSHOTS
           "  <screenshots>\n"
           "    <screenshot type=\"default\">\n"
           "      <caption>The window with its key fields and the index grid</caption>\n"
           "      <image>${KEYINDEX_SCREENSHOT_URL}</image>\n"
           "    </screenshot>\n"
           "  </screenshots>\n")
  endif()
  foreach(file copyright changelog keyindex.1 io.github.keyindex.keyindex.metainfo.xml)
    configure_file(${keyindex_identity_dir}/${file}.in ${dir}/${file} @ONLY)
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  keyindex_write_identity_files(${OUT})
endif()
