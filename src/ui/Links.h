#pragma once

// The maker's addresses the windows point to.
namespace Links {
inline constexpr const char *MakerAddress = "https://www.tessaline.example/";
inline constexpr const char *MakerLine = "Copyright \u00a9 2026 Tessaline";
} // namespace Links
