// Date-time texts in RFC 3339 form ("2026-12-16T14:29:35Z", "2026-12-16T15:29:35.25+01:00").
#pragma once

#include <string_view>

namespace lucidra::updater {

// True for a full date-time with a valid calendar date, time and offset; a leap second (":60")
// is accepted as the format allows it.
bool is_rfc3339_date_time(std::string_view text);

}  // namespace lucidra::updater
