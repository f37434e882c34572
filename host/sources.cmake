# The host sources both programs build, one list for the Linux build (host/CMakeLists.txt) and
# the Windows cross build (host/windows/CMakeLists.txt). Paths are absolute so each build can
# take them as they stand; each platform adds its own platform layer, backend and main.
set(_sources_dir ${CMAKE_CURRENT_LIST_DIR})

# Logic without a display or an OS facility.
set(LUCIDRA_CORE_SOURCES
  ${_sources_dir}/manifest/asset_set.cpp
  ${_sources_dir}/manifest/asset_server.cpp
  ${_sources_dir}/manifest/csp.cpp
  ${_sources_dir}/manifest/permissions.cpp
  ${_sources_dir}/base/fatal.cpp
  ${_sources_dir}/base/shortcut.cpp
  ${_sources_dir}/base/split.cpp
  ${_sources_dir}/base/utf8.cpp
  ${_sources_dir}/base/version.cpp
  ${_sources_dir}/settings/app_config.cpp
  ${_sources_dir}/settings/app_config_json.cpp
  ${_sources_dir}/platform/handoff_message.cpp)

# The shell without its windowing backend: services, command table, bridge routing, events.
set(LUCIDRA_SHELL_SOURCES
  ${_sources_dir}/shell/address_rule.cpp
  ${_sources_dir}/shell/app_operations.cpp
  ${_sources_dir}/shell/bridge.cpp
  ${_sources_dir}/shell/bridge_message.cpp
  ${_sources_dir}/shell/call_batch.cpp
  ${_sources_dir}/shell/clipboard_service.cpp
  ${_sources_dir}/shell/command_args.cpp
  ${_sources_dir}/shell/command_table.cpp
  ${_sources_dir}/shell/deep_link_service.cpp
  ${_sources_dir}/shell/drag_region_script.cpp
  ${_sources_dir}/shell/events.cpp
  ${_sources_dir}/shell/hand_off_inbox.cpp
  ${_sources_dir}/shell/opener_service.cpp
  ${_sources_dir}/shell/page_release.cpp
  ${_sources_dir}/shell/paste_back_service.cpp
  ${_sources_dir}/shell/process_service.cpp
  ${_sources_dir}/shell/release_schedule.cpp
  ${_sources_dir}/shell/reload_budget.cpp
  ${_sources_dir}/shell/selection_service.cpp
  ${_sources_dir}/shell/settings_window.cpp
  ${_sources_dir}/shell/shell.cpp
  ${_sources_dir}/shell/shortcut_service.cpp
  ${_sources_dir}/shell/single_instance_service.cpp
  ${_sources_dir}/shell/tray_menu.cpp
  ${_sources_dir}/shell/ui_origin.cpp
  ${_sources_dir}/shell/window_operations.cpp)

# The assembly of the program: services, host commands, the start; each platform adds its main.
set(LUCIDRA_PROGRAM_SOURCES
  ${_sources_dir}/app.cpp
  ${_sources_dir}/app_start.cpp
  ${_sources_dir}/autostart_commands.cpp
  ${_sources_dir}/deep_link.cpp
  ${_sources_dir}/host_commands.cpp)
