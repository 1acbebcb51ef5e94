/*
 * Matches a format word against each kExportFormats row's CliName through Choose, which throws
 * UsageError otherwise.
 */
#include "cli/FormatWord.h"

#include "cli/OptionValues.h"

ExportFormat ExportFormatFromWord(const std::string &option, const std::string &word) {
    WordList<ExportFormat> words;
    for (const ExportFormatDescription &row : kExportFormats)
        words.emplace_back(row.CliName, row.Format);
    return Choose(option, word, words);
}
