#pragma once

#include <QFont>
#include <QString>

// Breaks each line of the text into lines no wider than `width` pixels in `font`: at
// spaces where it can, inside a word (a long path, say) where it must. The line breaks
// already in the text stay, and so do the spaces that begin a line. `brokeInsideAWord`,
// when given, tells whether a word had to be cut.
QString WrapText(const QString &text, const QFont &font, int width,
                 bool *brokeInsideAWord = nullptr);
