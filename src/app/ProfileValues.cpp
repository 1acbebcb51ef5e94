/*
 * Typed reading and writing of one settings-file section, built on the profile string functions. A
 * reader turns each key's text into a whole number, a decimal, a flag or a table choice, and gives
 * the fallback whenever the text is missing or does not parse into range. A writer only gathers
 * key/value pairs in call order. WriteTo then hands them all to one WriteProfileStrings call, so
 * nothing reaches the file before that.
 */
#include "app/ProfileValues.h"

#include "app/ProfileFile.h"

#include <cmath>

ProfileReader::ProfileReader(QString fileName, QString section)
    : FileName(std::move(fileName)), Section(std::move(section)) {}

std::optional<QString> ProfileReader::Text(const char *key) const {
    return ReadProfileString(FileName, Section, key);
}

int ProfileReader::Whole(const char *key, int min, int max, int fallback) const {
    const std::optional<QString> text = Text(key);
    bool whole = false;
    // toInt reports failure through `whole`, so a missing key or text such as "12abc" leaves it
    // false and the fallback wins; trimming first lets " 7 " read as 7.
    const int value = text ? text->trimmed().toInt(&whole) : 0;
    return whole && value >= min && value <= max ? value : fallback;
}

double ProfileReader::Number(const char *key, double min, double max, double fallback) const {
    const std::optional<QString> text = Text(key);
    bool number = false;
    const double value = text ? text->trimmed().toDouble(&number) : 0;
    // An infinite or NaN result is refused along with any value outside min..max.
    return number && std::isfinite(value) && value >= min && value <= max ? value : fallback;
}

bool ProfileReader::Flag(const char *key, bool fallback) const {
    // Only exactly "1" or "0" after trimming counts; "true", "yes" or an empty value give the
    // fallback.
    const QString text = Text(key).value_or(QString()).trimmed();
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    return fallback;
}

void ProfileWriter::Text(const char *key, const QString &value) {
    // A key given twice is appended twice, not merged; WriteProfileStrings receives the pairs in
    // this order.
    Keys.append({QString::fromUtf8(key), value});
}

void ProfileWriter::Whole(const char *key, int value) {
    Text(key, QString::number(value));
}

void ProfileWriter::Number(const char *key, double value) {
    // Shortest form, point as separator, whatever the user's locale.
    Text(key, QString::number(value, 'g', 15));
}

void ProfileWriter::Flag(const char *key, bool value) {
    Text(key, value ? "1" : "0");
}

bool ProfileWriter::WriteTo(const QString &fileName, const QString &section) const {
    return WriteProfileStrings(fileName, section, Keys);
}
