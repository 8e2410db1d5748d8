#pragma once

// The screen every page of the guide is laid out for. Whoever shows the guide asks its host
// for this size; nothing else writes these numbers down.
namespace guide {

inline constexpr int layoutColumns = 80;
inline constexpr int layoutRows = 25;

}  // namespace guide
