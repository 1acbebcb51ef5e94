#pragma once

#include <QString>

// The maker's addresses and name, shared by the setup (links, uninstall entry, the page
// opened at the end) and the uninstaller (the page opened when it is done).
inline const QString kPublisher = QStringLiteral("Tessaline");
inline const QString kMakerSiteUrl = QStringLiteral("https://www.tessaline.example/");
inline const QString kProductPageUrl = QStringLiteral("https://www.tessaline.example/stillreel/");
inline const QString kWelcomePageUrl =
    QStringLiteral("https://www.tessaline.example/stillreel/welcome/");
