// The two exit statuses of the tool: a completed copy, or any failure.
#pragma once

namespace kovastep {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

}  // namespace kovastep
