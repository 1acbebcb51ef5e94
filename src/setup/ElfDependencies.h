#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <optional>

// What the system's loader needs to start a program or load a library: the libraries named
// in its dynamic section, and the kind of machine code it holds, which a library found for
// it must share. Read from the file's bytes, never by running or loading it.
struct ElfDependencies {
    int Class = 0;   // 1: 32-bit, 2: 64-bit
    int Machine = 0; // the processor the code is for
    QStringList Needed;
};

// The file's dependencies, or nothing when it is no little-endian ELF file or its dynamic
// section does not fit inside it. A file without a dynamic section needs nothing.
std::optional<ElfDependencies> ReadElfDependencies(QByteArrayView file);

// The class and machine of an ELF file from its first bytes, or nothing for another file.
std::optional<std::pair<int, int>> ReadElfKind(QByteArrayView header);
