#pragma once

#include "platform/ProductInfo.h"

#include <QString>

// The maker's addresses the windows point to. The maker's site is the one the setup links
// to, kept with the product's other facts.
namespace Links {
inline const QString &MakerAddress = kMakerSiteUrl;
inline constexpr const char *SocialPageAddress = "https://www.tessaline.example/social/";
inline constexpr const char *TwitterPageAddress = "https://www.tessaline.example/news/";
inline constexpr const char *SupportMailAddress =
    "mailto:support@tessaline.example?subject=Stillreel";
inline constexpr const char *MakerLine = "Copyright \u00a9 2026 Tessaline";
} // namespace Links
