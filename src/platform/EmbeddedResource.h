#pragma once

#include <QStringView>

#include <cstddef>
#include <span>

// One file carried inside the program, keyed by type and name as resources are.
struct EmbeddedResource {
    const char *Type;
    const char *Name;
    const unsigned char *Data;
    std::size_t Size;
};

// A program's table of carried files; lookups ignore case.
class ResourceTable {
  public:
    ResourceTable() = default;
    explicit ResourceTable(std::span<const EmbeddedResource> entries) : Entries(entries) {}

    // Null when there is no such resource.
    const EmbeddedResource *Find(QStringView type, QStringView name) const;
    std::size_t Count() const { return Entries.size(); }

  private:
    std::span<const EmbeddedResource> Entries;
};
