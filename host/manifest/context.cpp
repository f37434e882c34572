/*
 * Assembles the application context from the build settings and the embedded assets. The version
 * text and the update address are checked first, so a fault in either returns an error before a
 * context is filled in.
 */
#include "manifest/context.h"

#include "build_settings.h"

namespace lucidra::manifest {
namespace {

WindowRecord main_window_record() {
  return {.label = "main",
          .page = "index.html",
          .title = "Lucidra",
          .width = 480,
          .height = 700,
          .min_width = 380,
          .min_height = 500,
          .centered = true,
          .decorations = false,
          .visible = false,
          .skip_taskbar = true,
          .create_at_start = true};
}

}  // namespace

std::expected<AppContext, std::string> build_context() {
  auto version = base::parse_version(build::version);
  if (!version) return std::unexpected(version.error());
  const std::string endpoint = build::update_endpoint;
  if (!endpoint.starts_with("https://"))
    return std::unexpected("update endpoint is not an https address: " + endpoint);

  AppContext ctx;
  ctx.product_name = build::product_name;
  ctx.version = std::move(*version);
  ctx.identifier = build::identifier;
  ctx.windows = {main_window_record()};
  // The context holds a pointer here and spans for the icons, not copies, so the embedded data
  // must outlive it.
  ctx.assets = &embedded_asset_set();
  ctx.window_icon_rgba = embedded_window_icon_rgba();
  ctx.tray_icon_png = embedded_tray_icon_png();
  ctx.deep_link_schemes = {"lucidra"};
  ctx.update = {{endpoint}, build::update_pubkey};
  ctx.bundle_type = build::bundle_type;
  return ctx;
}

}  // namespace lucidra::manifest
