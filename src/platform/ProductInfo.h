#pragma once

#include <QString>

// The maker's addresses and name, shared by the setup (links, uninstall entry, the page
// opened at the end) and the uninstaller (the page opened when it is done).
inline const QString kPublisher = QStringLiteral("Tessaline");
inline const QString kMakerSiteUrl = QStringLiteral("https://www.tessaline.com/");
inline const QString kProductPageUrl = QStringLiteral("https://www.tessaline.com/stillreel/");
inline const QString kWelcomePageUrl =
    QStringLiteral("https://www.tessaline.com/stillreel/welcome/");
