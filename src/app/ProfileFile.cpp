#include "app/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace {

// A settings file is a few hundred bytes; anything far larger is not one, and is neither
// read nor rewritten.
constexpr qint64 MaxProfileSize = 1 << 20;

struct Line {
    QByteArray Text;   // without its line ending
    QByteArray Ending; // "\r\n", "\n" or empty for a last line without one
};

std::optional<QByteArray> ReadWhole(const QString &fileName, bool &missing) {
    missing = false;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        missing = true;
        return QByteArray();
    }
    if (!info.isFile() || info.size() > MaxProfileSize)
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(MaxProfileSize + 1);
    if (bytes.size() > MaxProfileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QList<Line> SplitLines(const QByteArray &bytes) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        Line line;
        if (end < 0) {
            line.Text = bytes.mid(start);
            start = bytes.size();
        } else {
            line.Text = bytes.mid(start, end - start);
            line.Ending = "\n";
            start = end + 1;
        }
        if (line.Text.endsWith('\r')) {
            line.Text.chop(1);
            line.Ending.prepend('\r');
        }
        lines.append(line);
    }
    return lines;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QByteArray> SectionName(const QByteArray &text) {
    const QByteArray t = text.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// Splits a "key=value" line; comment lines and lines without "=" are no keys.
bool SplitKey(const QByteArray &text, QByteArray &key, QByteArray &value) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    // A value wrapped in a pair of quotes is read without them, as the profile functions do.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return true;
}

bool SameName(const QByteArray &a, const QString &b) {
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the section's header line, or -1.
qsizetype FindSection(const QList<Line> &lines, const QString &section) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (auto name = SectionName(lines[i].Text); name && SameName(*name, section))
            return i;
    return -1;
}

// Sets the key in the lines, adding the section or the key as needed.
void SetKey(QList<Line> &lines, const QString &section, const QString &key, const QString &value,
            const QByteArray &ending) {
    // A line break inside the value would start a new key; keep the value on its line.
    QByteArray flat = value.toUtf8();
    flat.replace('\r', ' ').replace('\n', ' ');
    const QByteArray keyLine = key.toUtf8() + '=' + flat;

    const qsizetype header = FindSection(lines, section);
    if (header < 0) {
        if (!lines.isEmpty() && lines.back().Ending.isEmpty())
            lines.back().Ending = ending;
        lines.append({'[' + section.toUtf8() + ']', ending});
        lines.append({keyLine, ending});
        return;
    }
    qsizetype end = header + 1; // one past the section's last line
    qsizetype lastContent = header;
    qsizetype found = -1;
    for (; end < lines.size(); ++end) {
        if (SectionName(lines[end].Text))
            break;
        if (!lines[end].Text.trimmed().isEmpty())
            lastContent = end;
        QByteArray k, v;
        if (found < 0 && SplitKey(lines[end].Text, k, v) && SameName(k, key))
            found = end;
    }
    if (found >= 0) {
        lines[found].Text = keyLine;
        return;
    }
    if (lines[lastContent].Ending.isEmpty())
        lines[lastContent].Ending = ending;
    lines.insert(lastContent + 1, {keyLine, ending});
}

} // namespace

std::optional<QString> ReadProfileString(const QString &fileName, const QString &section,
                                         const QString &key) {
    bool missing = false;
    const std::optional<QByteArray> bytes = ReadWhole(fileName, missing);
    if (!bytes || missing)
        return std::nullopt;
    const QList<Line> lines = SplitLines(*bytes);
    const qsizetype header = FindSection(lines, section);
    if (header < 0)
        return std::nullopt;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (SectionName(lines[i].Text))
            break;
        QByteArray k, v;
        if (SplitKey(lines[i].Text, k, v) && SameName(k, key)) {
            // No text the program writes holds a NUL, and every use of a path would end it
            // there: such a value is not one.
            if (v.contains('\0'))
                return std::nullopt;
            return QString::fromUtf8(v);
        }
    }
    return std::nullopt;
}

QString ReadProfileString(const QString &fileName, const QString &section, const QString &key,
                          const QString &defaultValue) {
    return ReadProfileString(fileName, section, key).value_or(defaultValue);
}

bool WriteProfileString(const QString &fileName, const QString &section, const QString &key,
                        const QString &value) {
    return WriteProfileStrings(fileName, section, {{key, value}});
}

bool WriteProfileStrings(const QString &fileName, const QString &section,
                         const QList<std::pair<QString, QString>> &keys) {
    bool missing = false;
    const std::optional<QByteArray> bytes = ReadWhole(fileName, missing);
    if (!bytes)
        return false;
    QList<Line> lines = SplitLines(*bytes);
    // New lines follow the file's own line endings; a new file gets those of the system
    // the format comes from.
    QByteArray ending = "\r\n";
    for (const Line &l : lines)
        if (!l.Ending.isEmpty()) {
            ending = l.Ending;
            break;
        }
    for (const auto &[key, value] : keys)
        SetKey(lines, section, key, value, ending);

    QByteArray out;
    for (const Line &l : lines)
        out += l.Text + l.Ending;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
