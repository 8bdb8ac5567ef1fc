# The user's manual as the program opens it, docs/Manual.pdf, set at build time from its one source docs/MANUAL.md.
set(CORVALEN_MANUAL_PDF ${CMAKE_BINARY_DIR}/docs/Manual.pdf)
add_custom_command(
  OUTPUT ${CORVALEN_MANUAL_PDF}
  COMMAND ${CMAKE_COMMAND} -DLOWDOWN=${LOWDOWN_PROGRAM} -DGROFF=${GROFF_PROGRAM}
          -DSOURCE=${PROJECT_SOURCE_DIR}/docs/MANUAL.md -DOUTPUT=${CORVALEN_MANUAL_PDF}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakeManual.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/MANUAL.md ${PROJECT_SOURCE_DIR}/cmake/MakeManual.cmake
          ${PROJECT_SOURCE_DIR}/cmake/ManualLayout.roff
  COMMENT "Setting the user's manual as PDF"
  VERBATIM)
add_custom_target(manual ALL DEPENDS ${CORVALEN_MANUAL_PDF})
# The manual's suite reads the PDF as the program folder holds it, beside its source.
cvl_use_in_test_suites(corvalen_core SUITES manual
                       DEFINITIONS CORVALEN_MANUAL_SOURCE="${PROJECT_SOURCE_DIR}/docs/MANUAL.md"
                                   CORVALEN_MANUAL_PDF="${CORVALEN_MANUAL_PDF}"
                       DEPENDS manual)
