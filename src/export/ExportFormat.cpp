/*
 * Looks up export formats in the kExportFormats table, either by format or as a still or animated
 * list indexed in table order.
 */
#include "export/ExportFormat.h"

#include <stdexcept>
#include <string>

const ExportFormatDescription &DescribeFormat(ExportFormat format) {
    for (const ExportFormatDescription &row : kExportFormats)
        if (row.Format == format)
            return row;
    // A format with no table row throws instead of getting a default description.
    throw std::invalid_argument("unknown export format " +
                                std::to_string(static_cast<int>(format)));
}

std::vector<ExportFormat> FormatList(bool animated) {
    std::vector<ExportFormat> list;
    for (const ExportFormatDescription &row : kExportFormats)
        if (row.Animated == animated)
            list.push_back(row.Format);
    return list;
}

std::optional<ExportFormat> FormatOfListItem(bool animated, int index) {
    const std::vector<ExportFormat> list = FormatList(animated);
    // Any index outside the list, including a negative one, gives no format.
    if (index >= 0 && index < static_cast<int>(list.size()))
        return list[static_cast<size_t>(index)];
    return std::nullopt;
}
