#pragma once

#include <QStringList>

// The faces every window of the product draws its texts with. The first draws the texts;
// the second has the full-width punctuation of some messages (the full-width comma), which
// the first lacks, so those characters never show as boxes.
inline const QStringList &InterfaceFontFamilies() {
    static const QStringList families = {QStringLiteral("DejaVu Sans"),
                                         QStringLiteral("Droid Sans Fallback")};
    return families;
}
