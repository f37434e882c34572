# The updater's sources in the Windows program and its wine tests: WinHTTP, WinHTTP's URL parser,
# the zip reader over zlib, libsodium's DLL loaded on first use and the installer start, after
# its publisher check, take the places of libcurl, libzip, the linked libsodium and the Linux
# install. Links with winhttp, shlwapi, wintrust, crypt32 and zlib.
set(LUCIDRA_UPDATER_WINDOWS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/endpoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_fetch_winhttp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer_kind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_strict.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minisign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/publisher_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rfc3339.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sodium_library_dll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_dir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/url_syntax_winhttp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_install.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_archive_zlib.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_unpack.cpp)
