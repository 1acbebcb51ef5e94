#include "setup/ElfDependencies.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The libraries binutils' readelf names for the file, in the order it lists them.
QStringList ReadelfNeeded(const QString &path) {
    QProcess readelf;
    readelf.start("readelf", {"--dynamic", "--wide", path});
    if (!readelf.waitForFinished(30000))
        return {"<readelf did not run>"};
    QStringList needed;
    static const QRegularExpression line(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    auto it = line.globalMatch(QString::fromUtf8(readelf.readAllStandardOutput()));
    while (it.hasNext())
        needed << it.next().captured(1);
    return needed;
}

} // namespace

TEST(ReadElfDependencies, NamesWhatReadelfNames) {
    for (const char *file : {"Stillreel", "Unreel", "LibAV/libswscale.so.6"}) {
        SCOPED_TRACE(file);
        const QString path = QStringLiteral(STILLREEL_BIN_DIR "/") + file;
        const QByteArray bytes = ReadFile(path);
        if (bytes.isEmpty() && QByteArray(file).startsWith("LibAV"))
            continue; // another FFmpeg than the one this build was made with
        const auto read = ReadElfDependencies(bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Needed, ReadelfNeeded(path));
        EXPECT_FALSE(read->Needed.isEmpty());
        EXPECT_EQ(read->Class, sizeof(void *) == 8 ? 2 : 1);
    }
}

// Whatever is cut off or damaged, the reader says "not readable" or gives names from inside
// the file; it never reads past the end.
TEST(ReadElfDependencies, DamagedFilesAreRefusedNotOverrun) {
    const QByteArray program = ReadFile(STILLREEL_BIN_DIR "/Unreel");
    ASSERT_GT(program.size(), 4096);
    const auto whole = ReadElfDependencies(program);
    ASSERT_TRUE(whole.has_value());
    struct Case {
        const char *name;
        QByteArray bytes;
        bool readable;
    };
    QByteArray badTable = program;
    // The program header table's offset, pointed past the end of the file.
    for (int i = 32; i < 40; ++i)
        badTable[i] = char(0x7f);
    const Case cases[] = {
        {"a text file", "not a program at all", false},
        {"the header only", program.left(20), false},
        {"cut inside the header table", program.left(100), false},
        {"a header table beyond the end", badTable, false},
        {"cut in the middle", program.left(program.size() / 2), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadElfDependencies(c.bytes);
        EXPECT_EQ(read.has_value(), c.readable);
    }
}

TEST(ReadElfKind, TellsTheClassAndMachine) {
    const QByteArray program = ReadFile(STILLREEL_BIN_DIR "/Unreel");
    const auto kind = ReadElfKind(program.left(20));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->first, sizeof(void *) == 8 ? 2 : 1);
    QByteArray other = program.left(20);
    other[18] = char(other[18] + 1); // another processor
    EXPECT_NE(ReadElfKind(other), kind);
    EXPECT_FALSE(ReadElfKind("#!/bin/sh\necho hello\n").has_value());
}
