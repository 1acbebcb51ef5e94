/*
 * Keeps the current user's registry as one export-format text file and answers every query by
 * loading and parsing the whole file again. Load opens and bounds the file, and Parse turns its
 * text into a Document of keys and values. Each change loads the file, edits that Document in
 * memory and hands it to Save, which rewrites the file from Serialize's text. A Document whose
 * Valid flag is false makes every change throw in RequireValid before anything is written, while
 * queries see only what parsed before the damage, or nothing. Key paths are kept without the
 * HKEY_CURRENT_USER prefix and without leading or trailing backslashes, and are compared without
 * regard to case.
 */
#include "platform/Registry.h"

#include "platform/PlatformError.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first non-blank line every registry text must have, and the first line Serialize writes.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");

// The registry holds a few keys of a few programs; a file far beyond that is not one, and
// is treated like a damaged file rather than read into memory whole.
constexpr qint64 kMostRegistryBytes = 1 << 20;

// Strips every leading and trailing backslash, so "\\Software\\A\\" and "Software\\A" name the
// same key; backslashes inside the path stay as given.
QString NormalizedKey(QString key) {
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

bool SameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True for the key itself or any of its subkeys: "Software\\A\\B" is inside "Software\\A", but
// "Software\\AB" is not, because the character right after the matching prefix must be a
// backslash.
bool IsInsideKey(const QString &candidate, const QString &key) {
    return SameName(candidate, key) ||
           (candidate.size() > key.size() && candidate.at(key.size()) == u'\\' &&
            SameName(candidate.left(key.size()), key));
}

// Puts a backslash before backslashes and double quotes only, which is exactly what ReadQuoted
// undoes: the name a"b is written as "a\"b".
QString Escape(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out;
}

// Reads a quoted string starting at text[pos] == '"'; returns the end position after the
// closing quote, or -1 when the quote is never closed.
qsizetype ReadQuoted(const QString &text, qsizetype pos, QString *out) {
    out->clear();
    // A backslash takes the next character literally, whatever it is; a backslash as the very last
    // character is kept as text, and the string then counts as unclosed.
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            *out += text.at(++i);
        } else if (c == u'"') {
            return i + 1;
        } else {
            *out += c;
        }
    }
    return -1;
}

// Serialize writes each entry on one line, so a line break inside a name or value would split the
// entry across lines.
void RequireOneLine(const QString &text) {
    if (text.contains(u'\n') || text.contains(u'\r'))
        throw PlatformError(QStringLiteral("A registry name or value cannot span lines."));
}

} // namespace

RegistryFile::RegistryFile(QString path) : FilePath(std::move(path)) {}

// GenericConfigLocation is the user's configuration folder, normally $XDG_CONFIG_HOME or
// ~/.config.
QString RegistryFile::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tessaline/registry.reg");
}

// Before the header only blank lines may appear, plus a byte order mark on the header's own line.
// After it, each line is blank, a ";" comment, a "[key]" section or a value of the current
// section. Any malformed line stops parsing and returns Valid false together with the keys read so
// far.
RegistryFile::Document RegistryFile::Parse(const QString &text) {
    Document doc;
    QStringList lines = text.split(u'\n');
    bool headerSeen = false;
    Key *current = nullptr;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!headerSeen) {
            if (line.startsWith(QChar(0xFEFF)))
                line.remove(0, 1);
            if (line.trimmed().isEmpty())
                continue;
            if (line.trimmed() != kHeader) {
                doc.Valid = false;
                return doc;
            }
            headerSeen = true;
            continue;
        }
        if (line.trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                doc.Valid = false;
                return doc;
            }
            QString path = line.mid(1, line.size() - 2);
            // The section belongs to this hive only when it is HKEY_CURRENT_USER itself or starts
            // with it followed by a backslash; "[HKEY_CURRENT_USERX]" takes the first branch.
            if (!SameName(path.left(kRoot.size()), kRoot) ||
                (path.size() > kRoot.size() && path.at(kRoot.size()) != u'\\')) {
                // Other hives are kept as they are, under a path no lookup can reach.
                doc.Keys.append(Key{QStringLiteral("\x01") + path, {}});
            } else {
                // "[HKEY_CURRENT_USER\\Software\\A]" becomes "Software\\A", and the bare root
                // becomes the empty path, which Serialize writes back as the root.
                doc.Keys.append(Key{NormalizedKey(path.mid(kRoot.size())), {}});
            }
            // The pointer stays valid because Keys grows only here, where the pointer is reset to
            // the new last key; values go into that key's own list.
            current = &doc.Keys.last();
            continue;
        }
        // A value line before any section has no key to belong to.
        if (!current) {
            doc.Valid = false;
            return doc;
        }
        Value value;
        qsizetype pos = 0;
        // "@=" is the key's default value, stored with an empty name.
        if (line.startsWith(u'@')) {
            pos = 1;
        } else if (line.startsWith(u'"')) {
            pos = ReadQuoted(line, 0, &value.Name);
            if (pos < 0) {
                doc.Valid = false;
                return doc;
            }
        } else {
            doc.Valid = false;
            return doc;
        }
        // pos now points just past the name, where "=" must follow.
        if (pos >= line.size() || line.at(pos) != u'=') {
            doc.Valid = false;
            return doc;
        }
        ++pos;
        // A quoted value must end exactly at its closing quote. Other data, such as dword: or hex:
        // text, is kept raw with IsString false, so Serialize writes it back unchanged.
        if (pos < line.size() && line.at(pos) == u'"') {
            QString data;
            const qsizetype end = ReadQuoted(line, pos, &data);
            if (end != line.size()) {
                doc.Valid = false;
                return doc;
            }
            value.Data = data;
        } else {
            value.IsString = false;
            value.Data = line.mid(pos);
        }
        current->Values.append(value);
    }
    // An empty or whitespace-only text is a valid empty registry, like an absent file; any other
    // text that never reached the header is invalid.
    if (!headerSeen && !text.trimmed().isEmpty())
        doc.Valid = false;
    return doc;
}

QString RegistryFile::Serialize(const Document &document) {
    // Writes CRLF line endings and a blank line before every section; Parse chops the "\r" again,
    // so a saved file loads back to the same keys and values.
    QString out = kHeader + QStringLiteral("\r\n");
    for (const Key &key : document.Keys) {
        out += QStringLiteral("\r\n[");
        // Sections of other hives carry the "\x01" mark that Parse gave them and are written under
        // their original path.
        if (key.Path.startsWith(u'\x01'))
            out += key.Path.mid(1);
        else
            out += key.Path.isEmpty() ? kRoot : kRoot + u'\\' + key.Path;
        out += QStringLiteral("]\r\n");
        for (const Value &value : key.Values) {
            out += value.Name.isEmpty() ? QStringLiteral("@") : u'"' + Escape(value.Name) + u'"';
            out += u'=';
            out += value.IsString ? u'"' + Escape(value.Data) + u'"' : value.Data;
            out += QStringLiteral("\r\n");
        }
    }
    return out;
}

RegistryFile::Document RegistryFile::Load() const {
    // Returned whenever the file exists but cannot be read as a registry; its false Valid stops
    // every change.
    const Document unreadable{false, {}};
    // Not blocking: opening a FIFO for reading would wait for a writer that never comes. A
    // regular file ignores the flag.
    const int fd =
        ::open(QFile::encodeName(FilePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A missing file, or a missing folder on its way, is an empty registry; any other failure,
    // such as a refused permission, counts as damage.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Document{} : unreadable;
    struct stat info {};
    // fstat looks at the descriptor already opened, so the checks apply to the very file that is
    // then read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMostRegistryBytes) {
        ::close(fd);
        return unreadable;
    }
    QFile file;
    // From here the QFile owns the descriptor and closes it when destroyed; only when the
    // hand-over fails is it closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable;
    }
    // The file may have grown since it was measured.
    const QByteArray bytes = file.read(kMostRegistryBytes + 1);
    // Reading one byte past the limit tells a file that grew beyond it apart from one exactly at
    // it.
    if (bytes.size() > kMostRegistryBytes || file.error() != QFileDevice::NoError)
        return unreadable;
    return Parse(QString::fromUtf8(bytes));
}

void RegistryFile::Save(const Document &document) {
    const QFileInfo info(FilePath);
    // mkpath also creates missing parent folders, so the first save works before the configuration
    // folder exists.
    if (!QDir().mkpath(info.absolutePath()))
        throw PlatformError(
            QStringLiteral("Cannot create the folder %1.").arg(info.absolutePath()));
    // QSaveFile writes into a temporary file and only commit renames it over FilePath;
    // cancelWriting discards it and leaves the old registry as it was.
    QSaveFile file(FilePath);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(
            QStringLiteral("Cannot write %1: %2").arg(FilePath, file.errorString()));
    // The registry is the user's own: the file that replaces it is made readable by its owner
    // only before anything is written into it.
    if (::fchmod(file.handle(), 0600) != 0) {
        file.cancelWriting();
        throw PlatformError(QStringLiteral("Cannot write %1: %2")
                                .arg(FilePath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    file.write(Serialize(document).toUtf8());
    if (!file.commit())
        throw PlatformError(
            QStringLiteral("Cannot write %1: %2").arg(FilePath, file.errorString()));
}

// Nothing is cached: each query loads the file as it is at that moment.
bool RegistryFile::IsValid() const {
    return Load().Valid;
}

bool RegistryFile::HoldsNoKeys() const {
    const Document doc = Load();
    return doc.Valid && doc.Keys.isEmpty();
}

// Also true for a parent that exists only through a subkey: with only "Software\\A\\B" stored,
// "Software\\A" exists. Every section is searched, duplicates included.
bool RegistryFile::KeyExists(const QString &key) const {
    const QString wanted = NormalizedKey(key);
    const Document doc = Load();
    for (const Key &k : doc.Keys)
        if (IsInsideKey(k.Path, wanted))
            return true;
    return false;
}

// The first string value with a matching name, across all sections with this path, wins; values of
// other kinds are passed over, and the desktop fallback is reached only when no stored string
// matched.
std::optional<QString> RegistryFile::ReadString(const QString &key, const QString &name) const {
    const QString wanted = NormalizedKey(key);
    const Document doc = Load();
    for (const Key &k : doc.Keys) {
        if (!SameName(k.Path, wanted))
            continue;
        for (const Value &v : k.Values)
            if (v.IsString && SameName(v.Name, name))
                return v.Data;
    }
    // A registry that was never told about a desktop folder still gives the user's real one.
    if (SameName(wanted, NormalizedKey(kShellFoldersKey)) &&
        SameName(name, QStringLiteral("Desktop")))
        return GetSpecialFolder(SpecialFolder::Desktop);
    return std::nullopt;
}

// Names come from every section with exactly this path, in file order, including the empty name of
// a default value and names of non-string values; subkeys add nothing.
QStringList RegistryFile::ValueNames(const QString &key) const {
    const QString wanted = NormalizedKey(key);
    QStringList names;
    const Document doc = Load();
    for (const Key &k : doc.Keys)
        if (SameName(k.Path, wanted))
            for (const Value &v : k.Values)
                names << v.Name;
    return names;
}

namespace {

// Returns a reference into doc.Keys; a new key is appended and so serialized last.
RegistryFile::Key &FindOrAddKey(RegistryFile::Document &doc, const QString &key) {
    for (RegistryFile::Key &k : doc.Keys)
        if (SameName(k.Path, key))
            return k;
    doc.Keys.append(RegistryFile::Key{key, {}});
    return doc.Keys.last();
}

// Each change calls this right after loading, so a damaged file is never overwritten.
void RequireValid(const RegistryFile::Document &doc, const QString &path) {
    if (!doc.Valid)
        throw PlatformError(
            QStringLiteral("The registry file %1 is damaged and was left unchanged.").arg(path));
}

} // namespace

// Only the key itself is added, not its parents; when it already exists in any spelling, the file
// is not rewritten.
void RegistryFile::CreateKey(const QString &key) {
    const QString wanted = NormalizedKey(key);
    RequireOneLine(wanted);
    Document doc = Load();
    RequireValid(doc, FilePath);
    for (const Key &k : doc.Keys)
        if (SameName(k.Path, wanted))
            return;
    doc.Keys.append(Key{wanted, {}});
    Save(doc);
}

// The first value with this name, of any kind, is turned into a string and keeps its first-written
// spelling; otherwise the value is appended, creating the key when needed.
void RegistryFile::WriteString(const QString &key, const QString &name, const QString &value) {
    const QString wanted = NormalizedKey(key);
    RequireOneLine(wanted);
    RequireOneLine(name);
    RequireOneLine(value);
    Document doc = Load();
    RequireValid(doc, FilePath);
    Key &k = FindOrAddKey(doc, wanted);
    bool replaced = false;
    for (Value &v : k.Values) {
        if (SameName(v.Name, name)) {
            v.IsString = true;
            v.Data = value;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        k.Values.append(Value{name, true, value});
    Save(doc);
}

bool RegistryFile::DeleteKey(const QString &key) {
    const QString wanted = NormalizedKey(key);
    // An empty path, such as one made only of backslashes, is refused before the file is even
    // loaded.
    if (wanted.isEmpty())
        return false;
    Document doc = Load();
    RequireValid(doc, FilePath);
    const auto before = doc.Keys.size();
    // Removes the key, all its subkeys and every duplicate section of them.
    doc.Keys.removeIf([&](const Key &k) { return IsInsideKey(k.Path, wanted); });
    // When nothing matched, the file is not rewritten.
    if (doc.Keys.size() == before)
        return false;
    Save(doc);
    return true;
}
