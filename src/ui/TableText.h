#pragma once

#include "imaging/Effects.h"

#include <QString>

#include <string_view>

// A text of the core's tables (captions, extensions) as the windows show it.
inline QString TableText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An effect's caption as the main window, the picker and its buttons show it.
inline QString EffectText(EffectKind effect) {
    return TableText(EffectCaption(effect));
}
