#pragma once

#include "imaging/ListChoice.h"

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

// A key of the program's tables (an effect's, a choice's) as the text a file holds.
inline QString KeyText(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// Typed keys of one section of a settings file. A value that is missing, not of its kind
// or outside its range reads as the fallback, so a damaged or hand-edited file never sets
// a choice the windows could not show.
class ProfileReader {
  public:
    ProfileReader(QString fileName, QString section);

    // A whole number from min to max.
    int Whole(const char *key, int min, int max, int fallback) const;
    // A decimal number ("2.5", point as separator) from min to max.
    double Number(const char *key, double min, double max, double fallback) const;
    // "1" or "0".
    bool Flag(const char *key, bool fallback) const;
    // One of the keys of a table of choices.
    template <typename T, size_t N>
    T Choice(const char *key, const std::array<NamedChoice<T>, N> &table, T fallback) const {
        const std::optional<QString> text = Text(key);
        for (const NamedChoice<T> &row : table)
            if (text && *text == KeyText(row.Key))
                return row.Value;
        return fallback;
    }
    std::optional<QString> Text(const char *key) const;

  private:
    QString FileName;
    QString Section;
};

// Keys gathered to be written to one section in a single rewrite of the file.
class ProfileWriter {
  public:
    void Whole(const char *key, int value);
    void Number(const char *key, double value);
    void Flag(const char *key, bool value);
    template <typename T, size_t N>
    void Choice(const char *key, const std::array<NamedChoice<T>, N> &table, T value) {
        for (const NamedChoice<T> &row : table)
            if (row.Value == value)
                Text(key, KeyText(row.Key));
    }
    void Text(const char *key, const QString &value);

    // False when the file could not be written.
    bool WriteTo(const QString &fileName, const QString &section) const;

  private:
    QList<std::pair<QString, QString>> Keys;
};
