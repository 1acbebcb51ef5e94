#pragma once

#include <cstdint>

struct ExportTask;

// The most an export holds in pictures at once by default.
inline constexpr int64_t kMostMemoryBudget = int64_t{1} << 30;

// The bytes of pictures an export may hold at once on a machine with that much physical
// memory: a quarter of it, at most kMostMemoryBudget. A machine that does not say (0 or
// less) gets a quarter of the most.
int64_t MemoryBudgetFor(int64_t physicalBytes);

// MemoryBudgetFor this machine's physical memory.
int64_t MachineMemoryBudget();

// What one task holds at its peak: the picture taken and its conversion, then the output
// picture and the encoder's copy of it.
int64_t TaskBytes(const ExportTask &task);
