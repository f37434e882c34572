# Build settings: the one place where the host and the UI get their origins, endpoint, key and
# identity. The host reads them from the generated build_settings.h, the UI build from the
# VITE_<name> environment variables that Ui.cmake passes to Vite.

set(LUCIDRA_PRODUCT_NAME "Lucidra")
set(LUCIDRA_VERSION "1.0.0" CACHE STRING "Program version (major.minor.patch)")
set(LUCIDRA_IDENTIFIER "com.brennoc.lucidra-desktop")

option(LUCIDRA_RELEASE "Release configuration: every origin, endpoint and key must be given" OFF)
option(LUCIDRA_ALLOW_AUTOMATION "Let WebDriver attach when started with LUCIDRA_AUTOMATION=1" ON)

set(_dev_pubkey_file ${CMAKE_SOURCE_DIR}/devservice/keys/release-dev.pubkey.b64)
set(_dev_pubkey "")
if(EXISTS ${_dev_pubkey_file})
  file(STRINGS ${_dev_pubkey_file} _dev_pubkey LIMIT_COUNT 1)
endif()

# name | development default. The update endpoint names the release host by name: wine's
# certificate check matches DNS names only, and the development certificate names both.
set(_lucidra_settings
  "LUCIDRA_SERVICE_ORIGIN|http://127.0.0.1:8787"
  "LUCIDRA_ACCOUNTS_ORIGIN|http://localhost:8787"
  "LUCIDRA_CSP_CONNECT_EXTRA|https://127.0.0.1:8788"
  "LUCIDRA_CSP_FRAME|http://localhost:8787"
  "LUCIDRA_UPDATE_ENDPOINT|https://localhost:8788/releases/latest/download/latest.json"
  "LUCIDRA_UPDATE_PUBKEY|${_dev_pubkey}"
  "LUCIDRA_BUNDLE_TYPE|unknown")

foreach(entry IN LISTS _lucidra_settings)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(LENGTH parts n)
  set(default "")
  if(n GREATER 1)
    list(GET parts 1 default)
  endif()
  if(LUCIDRA_RELEASE)
    set(${name} "" CACHE STRING "")
    if(${name} STREQUAL "" AND NOT name STREQUAL "LUCIDRA_BUNDLE_TYPE")
      message(FATAL_ERROR "LUCIDRA_RELEASE=ON needs ${name}")
    endif()
  else()
    set(${name} "${default}" CACHE STRING "")
  endif()
endforeach()

if(LUCIDRA_RELEASE)
  set(LUCIDRA_ALLOW_AUTOMATION OFF CACHE BOOL "" FORCE)
endif()

if(NOT LUCIDRA_VERSION MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$")
  message(FATAL_ERROR "LUCIDRA_VERSION '${LUCIDRA_VERSION}' is not a version major.minor.patch")
endif()
foreach(origin LUCIDRA_SERVICE_ORIGIN LUCIDRA_ACCOUNTS_ORIGIN)
  if(NOT ${origin} MATCHES "^https?://[^/?#]+$")
    message(FATAL_ERROR "${origin} '${${origin}}' is not an origin (scheme://host[:port])")
  endif()
endforeach()

if(LUCIDRA_ALLOW_AUTOMATION)
  set(LUCIDRA_ALLOW_AUTOMATION_VALUE true)
else()
  set(LUCIDRA_ALLOW_AUTOMATION_VALUE false)
endif()

set(LUCIDRA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${LUCIDRA_GENERATED_DIR}/build_settings.h @ONLY)

# What the UI build sees, as VITE_<name>=value.
set(LUCIDRA_UI_ENV
  VITE_LUCIDRA_VERSION=${LUCIDRA_VERSION}
  VITE_LUCIDRA_SERVICE_ORIGIN=${LUCIDRA_SERVICE_ORIGIN}
  VITE_LUCIDRA_ACCOUNTS_ORIGIN=${LUCIDRA_ACCOUNTS_ORIGIN})
