# The UI is a Vite project in ui/. Its build output goes to the build tree, where the asset
# packer (tools/) turns it into generated C++ that the executable embeds.

find_program(NPM npm REQUIRED)
set(LUCIDRA_UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
file(GLOB_RECURSE _ui_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/ui/src/*
  ${CMAKE_SOURCE_DIR}/ui/assets/*)
list(APPEND _ui_inputs
  ${CMAKE_SOURCE_DIR}/ui/index.html
  ${CMAKE_SOURCE_DIR}/ui/package.json
  ${CMAKE_SOURCE_DIR}/ui/vite.config.ts
  ${CMAKE_SOURCE_DIR}/ui/fontSubset.ts)

add_custom_command(
  OUTPUT ${LUCIDRA_UI_DIST}/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LUCIDRA_UI_DIST}
  COMMAND ${CMAKE_COMMAND} -E env ${LUCIDRA_UI_ENV}
          ${NPM} run --silent build -- --outDir ${LUCIDRA_UI_DIST} --emptyOutDir
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui
  DEPENDS ${_ui_inputs}
  COMMENT "Building the UI with Vite"
  VERBATIM)
add_custom_target(ui_dist DEPENDS ${LUCIDRA_UI_DIST}/index.html)

if(LUCIDRA_PROGRAM_ONLY)
  return()
endif()
add_test(NAME ui.unit COMMAND ${NPM} run --silent test WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui)
# The accessibility audit opens every screen in every look: a test of its own, so that neither
# run comes near CTest's time limit.
add_test(NAME ui.browser COMMAND ${NPM} run --silent test:e2e -- --exclude e2e/audit.e2e.ts WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui)
add_test(NAME ui.audit COMMAND ${NPM} run --silent test:e2e -- e2e/audit.e2e.ts WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui)
set_tests_properties(ui.browser ui.audit PROPERTIES
  ENVIRONMENT "LUCIDRA_UI_DIST=${LUCIDRA_UI_DIST}"
  RESOURCE_LOCK devservice_ports)
