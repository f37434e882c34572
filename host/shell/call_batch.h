// Calls that cross a transport together, and their answers together. A page that makes many
// calls in one turn would otherwise pay a round trip between the processes for each, and a call
// behind a thousand of them would wait for a thousand round trips.
//
// A batch is one line per call, "<id>\t<message text>", the lines joined by "\n": a message text
// is JSON as JSON.stringify writes it, which holds neither character raw. The answers are the
// JSON text [[id, true, value] or [id, false, "error"], ...].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_table.h"

namespace lucidra::shell {

struct BatchedCall {
  std::int64_t id;
  std::string_view text;  // into the batch's text
};

// The calls of a batch, in order. A line without a whole-number id and a tab is no call of the
// page's bridge script and is left out.
std::vector<BatchedCall> split_call_batch(std::string_view batch);

struct CallAnswer {
  std::int64_t id;
  CommandResult result;
};

// The answers as one JSON text, each value written as the page reads it.
std::string answers_json(const std::vector<CallAnswer>& answers);

}  // namespace lucidra::shell
