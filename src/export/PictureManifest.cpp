/*
 * Turns picture-list rows into CSV or JSON text and hands it to one atomic file write. The file
 * name picks the format, and both formats share the same seconds and boolean text.
 */
#include "export/PictureManifest.h"

#include "export/JsonText.h"
#include "export/writers/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>

namespace {

// The sign is printed apart so the remainder stays positive: -1500000 gives "-1.500000", and 2500
// gives "0.002500".
std::string Seconds(int64_t us) {
    char text[40];
    const int64_t size = us < 0 ? -us : us;
    std::snprintf(text, sizeof text, "%s%" PRId64 ".%06" PRId64, us < 0 ? "-" : "", size / 1000000,
                  size % 1000000);
    return text;
}

// Quotes a field only when needed and doubles inner quotes: a"b,c becomes "a""b,c".
std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

const char *Boolean(bool value) {
    return value ? "true" : "false";
}

} // namespace

// Only the last five characters are lowered and compared, so "List.JSON" is JSON. A path of fewer
// than five characters can never match and is always CSV.
ManifestFormat ManifestFormatFor(const std::string &path) {
    std::string tail = path.size() >= 5 ? path.substr(path.size() - 5) : path;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".json" ? ManifestFormat::Json : ManifestFormat::Csv;
}

std::string ManifestText(const std::vector<ManifestRow> &rows, ManifestFormat format) {
    std::string text;
    if (format == ManifestFormat::Csv) {
        // Columns only ever join at the end, so readers of the older list keep working.
        text = "File,Time,Frame,KeyFrame,Source,Repeat,Kept\n";
        for (const ManifestRow &r : rows)
            text += CsvField(r.FileName) + "," + Seconds(r.PictureTimeUs) + "," +
                    std::to_string(r.FrameNumber) + "," + Boolean(r.KeyFrame) + "," +
                    CsvField(r.SourceFile) + "," + Boolean(r.Repeat) + "," + Boolean(r.Kept) + "\n";
        return text;
    }
    // A comma comes before each object except the first. An empty list gives "[]\n", and a
    // non-empty one ends in "\n]\n".
    text = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ManifestRow &r = rows[i];
        text += std::string(i == 0 ? "\n" : ",\n") + "  {\"File\": " + JsonString(r.FileName) +
                ", \"Time\": " + Seconds(r.PictureTimeUs) +
                ", \"Frame\": " + std::to_string(r.FrameNumber) +
                ", \"KeyFrame\": " + Boolean(r.KeyFrame) +
                ", \"Source\": " + JsonString(r.SourceFile) + ", \"Repeat\": " + Boolean(r.Repeat) +
                ", \"Kept\": " + Boolean(r.Kept) + "}";
    }
    return text + (rows.empty() ? "]\n" : "\n]\n");
}

void WriteManifest(const std::string &path, const std::vector<ManifestRow> &rows,
                   ExistingFile existing) {
    // The text is built before the write starts, so a failing write never leaves part of it at the
    // path.
    const std::string text = ManifestText(rows, ManifestFormatFor(path));
    WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(text.data()), text.size()),
        existing);
}
