# The Windows program, cross-built with mingw-w64 in its own build folder (build/windows) from
# host/windows/CMakeLists.txt. This build prepares what needs host tools: the UI packed by the
# native asset packer and the build settings with the bundle type "nsis".

find_program(LUCIDRA_MINGW_CXX x86_64-w64-mingw32-g++-posix)
set(LUCIDRA_WEBVIEW2_VERSION 1.0.3719.77)
set(LUCIDRA_WEBVIEW2_DIR
    ${CMAKE_SOURCE_DIR}/.cache/nuget/microsoft.web.webview2/${LUCIDRA_WEBVIEW2_VERSION}/build/native)
# libsodium's own Windows build (NuGet `libsodium`, pinned in packaging/windows/webview2-sdk.csproj
# too): the updater's signature check; its headers are Debian's libsodium-dev.
set(LUCIDRA_SODIUM_VERSION 1.0.22)
set(LUCIDRA_SODIUM_DLL
    ${CMAKE_SOURCE_DIR}/.cache/nuget/libsodium/${LUCIDRA_SODIUM_VERSION}/runtimes/win-x64/native/libsodium.dll)
set(LUCIDRA_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(LUCIDRA_WINDOWS_EXE ${LUCIDRA_WINDOWS_DIR}/lucidra-desktop.exe)

# Not a skip: the Windows program must build on every machine that runs the suites.
if(NOT LUCIDRA_MINGW_CXX)
  message(FATAL_ERROR "The Windows program needs x86_64-w64-mingw32-g++-posix: run "
                      "scripts/bootstrap test. For the Linux program alone use scripts/run "
                      "(or configure with -DLUCIDRA_PROGRAM_ONLY=ON).")
endif()
if(NOT EXISTS ${LUCIDRA_WEBVIEW2_DIR}/include/WebView2.h OR NOT EXISTS ${LUCIDRA_SODIUM_DLL})
  find_program(LUCIDRA_DOTNET dotnet)
  if(NOT LUCIDRA_DOTNET)
    set(_fetch "install the .NET SDK 10.0 or newer (its dotnet command fetches it from NuGet), then ")
  endif()
  message(FATAL_ERROR "The Windows program needs the WebView2 SDK in ${LUCIDRA_WEBVIEW2_DIR} and "
                      "${LUCIDRA_SODIUM_DLL}: "
                      "${_fetch}run scripts/bootstrap test. For the Linux program alone use "
                      "scripts/run (or configure with -DLUCIDRA_PROGRAM_ONLY=ON).")
endif()
find_path(LUCIDRA_SODIUM_INCLUDE sodium.h REQUIRED)

set(_generated ${LUCIDRA_GENERATED_DIR}/windows)
set(LUCIDRA_BUNDLE_TYPE_SAVED "${LUCIDRA_BUNDLE_TYPE}")
set(LUCIDRA_BUNDLE_TYPE nsis)
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${_generated}/build_settings.h @ONLY)
set(LUCIDRA_BUNDLE_TYPE "${LUCIDRA_BUNDLE_TYPE_SAVED}")

set(_icons ${CMAKE_SOURCE_DIR}/packaging/icons)
set(_served_set ${CMAKE_SOURCE_DIR}/host/manifest/served_set.json)
add_custom_command(
  OUTPUT ${_generated}/embedded_assets.cpp
  COMMAND asset_packer ${LUCIDRA_UI_DIST} ${_icons} ${_served_set} "${LUCIDRA_SERVICE_ORIGIN}"
          "${LUCIDRA_CSP_CONNECT_EXTRA}" "${LUCIDRA_CSP_FRAME}" ${_generated}/embedded_assets.cpp
          stored
  DEPENDS asset_packer ui_dist ${LUCIDRA_UI_DIST}/index.html ${_icons}/32x32.png
          ${_icons}/128x128.png ${_served_set}
  COMMENT "Packing the UI for the Windows program"
  VERBATIM)
add_custom_target(windows_assets DEPENDS ${_generated}/embedded_assets.cpp)

find_path(LUCIDRA_JSON_INCLUDE nlohmann/json.hpp REQUIRED)
include(ExternalProject)
ExternalProject_Add(windows_program
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/host/windows
  BINARY_DIR ${LUCIDRA_WINDOWS_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    -DLUCIDRA_HOST_DIR=${CMAKE_SOURCE_DIR}/host
    -DLUCIDRA_GENERATED=${_generated}
    -DLUCIDRA_WEBVIEW2_DIR=${LUCIDRA_WEBVIEW2_DIR}
    -DLUCIDRA_SODIUM_DLL=${LUCIDRA_SODIUM_DLL}
    -DLUCIDRA_SODIUM_INCLUDE=${LUCIDRA_SODIUM_INCLUDE}
    -DLUCIDRA_JSON_INCLUDE=${LUCIDRA_JSON_INCLUDE}
    -DLUCIDRA_ICON=${_icons}/icon.ico
    -DLUCIDRA_VERSION=${LUCIDRA_VERSION}
    -DLUCIDRA_PRODUCT_NAME=${LUCIDRA_PRODUCT_NAME}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${LUCIDRA_WINDOWS_EXE}
  DEPENDS windows_assets)

# The installer, with the native makensis.
find_program(LUCIDRA_MAKENSIS makensis REQUIRED)
set(LUCIDRA_WINDOWS_INSTALLER
    ${CMAKE_BINARY_DIR}/windows-installer/lucidra-desktop_${LUCIDRA_VERSION}_x64-setup.exe)
set(_nsi ${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi)
add_custom_command(
  OUTPUT ${LUCIDRA_WINDOWS_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows-installer
  COMMAND ${LUCIDRA_MAKENSIS} -V2 -DVERSION=${LUCIDRA_VERSION} -DPROGRAM_DIR=${LUCIDRA_WINDOWS_DIR}
          -DICON=${_icons}/icon.ico -DOUTFILE=${LUCIDRA_WINDOWS_INSTALLER} ${_nsi}
  COMMAND sh -c "echo \"Windows installer: $(stat -c %s \"$0\") bytes\"" ${LUCIDRA_WINDOWS_INSTALLER}
  DEPENDS windows_program ${LUCIDRA_WINDOWS_EXE} ${_nsi} ${_icons}/icon.ico
  COMMENT "Building the Windows installer"
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${LUCIDRA_WINDOWS_INSTALLER})
