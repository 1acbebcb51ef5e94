/*
 * Wraps text to a pixel width by laying out each newline-separated paragraph with QTextLayout and
 * keeping each laid-out line as its own string, then joins them all with newlines. While doing so
 * it notes whether any break fell between two non-space characters.
 */
#include "ui/TextWrap.h"

#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

QString WrapText(const QString &text, const QFont &font, int width, bool *brokeInsideAWord) {
    QStringList lines;
    bool cut = false;
    // Splitting on '\n' keeps the text's own breaks; "a\n\nb" gives three paragraphs, the middle
    // one empty.
    for (const QString &paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Breaks at spaces when it can and cuts a word only when the word alone is wider than
        // `width`.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const int before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            const int end = line.textStart() + line.textLength();
            // A word was cut when the line stops before the paragraph's end with no space on
            // either side of the break, as when "abcdef" is broken after "abc".
            if (end < paragraph.size() && !paragraph[end - 1].isSpace() &&
                !paragraph[end].isSpace())
                cut = true;
            // The space a line was broken at is not part of either line.
            while (part.endsWith(' ') && line.textStart() + line.textLength() < paragraph.size())
                part.chop(1);
            // Trailing spaces at the paragraph's own end are kept, since the loop above drops them
            // only when more text follows.
            lines << part;
        }
        layout.endLayout();
        // An empty paragraph lays out no line but still adds an empty one, so "a\n\nb" keeps its
        // blank middle line.
        if (lines.size() == before)
            lines << QString();
    }
    if (brokeInsideAWord)
        *brokeInsideAWord = cut;
    return lines.join('\n');
}
