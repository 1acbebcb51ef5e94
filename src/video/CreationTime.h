#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A container's creation time, as FFmpeg gives it ("2024-05-06T07:08:09.250000Z") or as
// other writers put it ("2024-05-06 07:08:09", "2024-05-06T09:08:09+02:00"), in
// microseconds since 1970-01-01 00:00 UTC. A time without a zone is taken as UTC, which
// is what the containers' own fields hold. Nothing for text that is no such time.
std::optional<int64_t> ParseCreationTime(const std::string &text);
