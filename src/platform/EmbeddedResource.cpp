/*
 * Finds a carried file by a linear scan, comparing type and name case-insensitively as Latin-1
 * text; the first match wins.
 */
#include "platform/EmbeddedResource.h"

#include <QString>

const EmbeddedResource *ResourceTable::Find(QStringView type, QStringView name) const {
    for (const EmbeddedResource &entry : Entries)
        if (type.compare(QLatin1StringView(entry.Type), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1StringView(entry.Name), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}
