#pragma once

// The maker's addresses the windows point to.
namespace Links {
inline constexpr const char *MakerAddress = "https://www.tessaline.example/";
inline constexpr const char *SocialPageAddress = "https://www.tessaline.example/social/";
inline constexpr const char *TwitterPageAddress = "https://www.tessaline.example/news/";
inline constexpr const char *SupportMailAddress =
    "mailto:support@tessaline.example?subject=Stillreel";
inline constexpr const char *MakerLine = "Copyright \u00a9 2026 Tessaline";
} // namespace Links
