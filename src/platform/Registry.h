#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The key the shell's folders are answered from; its "Desktop" value is the desktop folder.
inline const QString kShellFoldersKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// The current user's registry: one text file in the format of registry export files.
//
// Key paths are given below HKEY_CURRENT_USER with backslashes ("Software\\Tessaline").
// Key and value names compare without regard to case; the spelling first written is kept.
// Every change is one complete rewrite of the file through a temporary file in the same
// folder that is renamed over the old one, so a crash leaves either the old or the new
// registry, never half of one. Changes throw PlatformError.
class RegistryFile {
  public:
    explicit RegistryFile(QString path = DefaultPath());

    // $XDG_CONFIG_HOME/Tessaline/registry.reg.
    static QString DefaultPath();
    const QString &Path() const { return FilePath; }

    // True when the file is absent (an empty registry) or parses; a damaged file is never
    // rewritten, so whatever it holds can still be rescued by hand. Something that is not a
    // plain file (a FIFO, a device) or that is larger than 1 MiB counts as damaged unread.
    bool IsValid() const;

    bool KeyExists(const QString &key) const;
    // True when the file parses and holds no key at all: nothing but its header, or absent.
    bool HoldsNoKeys() const;
    std::optional<QString> ReadString(const QString &key, const QString &name) const;
    QStringList ValueNames(const QString &key) const;

    // Creates the key when it is missing.
    void CreateKey(const QString &key);
    void WriteString(const QString &key, const QString &name, const QString &value);
    // Removes the key with all its subkeys; false when there was no such key.
    bool DeleteKey(const QString &key);

    struct Value {
        QString Name; // empty for the key's default value ("@")
        bool IsString = true;
        QString Data; // the string, or for other kinds the raw text after "="
    };
    struct Key {
        QString Path; // below HKEY_CURRENT_USER
        QList<Value> Values;
    };
    struct Document {
        bool Valid = true;
        QList<Key> Keys;
    };

    static Document Parse(const QString &text);
    static QString Serialize(const Document &document);

  private:
    Document Load() const;
    void Save(const Document &document);

    QString FilePath;
};
