// The Linux program's update transfers, each in a short-lived child: the program's own file
// started with `transfer_argument`. libcurl and the TLS libraries it pulls in then never enter
// the tray resident; OpenSSL could not be unloaded again once a transfer had loaded it.
#pragma once

#include <expected>
#include <string>

#include "updater/http_fetch.h"

namespace lucidra::updater {

inline constexpr const char* transfer_argument = "--update-transfer";

// `fetch` in a child started from `program` (this process's own file by default), with the same
// outcome and the same callbacks, called on the caller's thread as the child reports them.
std::expected<FetchResponse, std::string> fetch_in_child(
    const FetchRequest& request, const std::string& program = "/proc/self/exe");

// The child's side: reads the request on standard input, fetches, and reports on standard
// output. Returns the process's exit status.
int serve_transfer();

}  // namespace lucidra::updater
