/*
 * Sizes the export's picture memory from physical memory and estimates one task's peak bytes.
 */
#include "export/MemoryBudget.h"

#include "export/ExportOutput.h"

#include <algorithm>
#include <unistd.h>

int64_t MemoryBudgetFor(int64_t physicalBytes) {
    if (physicalBytes <= 0)
        return kMostMemoryBudget / 4;
    return std::min(physicalBytes / 4, kMostMemoryBudget);
}

int64_t MachineMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return MemoryBudgetFor(0);
    return MemoryBudgetFor(int64_t{pages} * pageSize);
}

int64_t TaskBytes(const ExportTask &task) {
    const int64_t output =
        task.Resize ? int64_t{task.Width} * task.Height * 3 : task.SourceBytes;
    // A 6,220,800-byte source resized to 640x360 counts 6,220,800 + 2 x 691,200; without resizing,
    // three times the source.
    return task.SourceBytes + 2 * output;
}
