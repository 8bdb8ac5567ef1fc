# Sets the user's manual as a PDF: lowdown writes its Markdown as roff with the ms macros, and groff sets that with
# tables (-t) from UTF-8 input. The input's encoding is given (-Kutf8) rather than taken from the locale (-k), which
# would read the source as Latin-1 in a shell without a UTF-8 locale (LANG unset, as in a fresh container or under
# `env -i`). Emphasis needs blanks around it (--parse-no-intraemph): the underscores of a name such as my_thirdparty in
# running text stay underscores. The headings keep the manual's own section numbers, which the program's messages
# name ("see Manual 5.2"), so lowdown adds none.
#   cmake -DLOWDOWN=lowdown -DGROFF=groff -DSOURCE=docs/MANUAL.md -DOUTPUT=docs/Manual.pdf -P MakeManual.cmake
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})
execute_process(
  COMMAND ${LOWDOWN} -tms --nroff-no-numbered --parse-no-intraemph ${SOURCE}
  # Larger headings by level, no hyphenation and no break at a hyphen (paths and setting names stay whole), no
  # complaints about lines in narrow table cells that cannot be justified.
  COMMAND ${GROFF} -Kutf8 -t -mspdf -Tpdf -rGROWPS=3 -rPSINCR=2p -rHY=0 -Wbreak
          ${CMAKE_CURRENT_LIST_DIR}/ManualLayout.roff -
  OUTPUT_FILE ${OUTPUT}.part
  ERROR_VARIABLE complaints
  RESULTS_VARIABLE results)
# A character the fonts lack would silently be left out; groff's warning about it fails the build instead.
if(NOT results STREQUAL "0;0" OR NOT complaints STREQUAL "")
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "The manual ${SOURCE} could not be set as PDF (exit codes ${results}):\n${complaints}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
