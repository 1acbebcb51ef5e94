/*
 * Checks the setup's embedded payload against the built files: the order of the install list, each
 * resource byte for byte against its source, the shipped setup program carrying every file, and
 * the icon parsing as a square SVG. Sources are read from the folder given by STILLREEL_BIN_DIR.
 * Files are numbered from 1 in install-list order, and resources are looked up by that number.
 */
#include "setup/SetupPayload.h"

#include "platform/ProductInfo.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray ReadFile(const QString &path) {
    QFile f(path);
    // Returns an empty array on failure, so a missing source fails the size checks below.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kBin = QStringLiteral(STILLREEL_BIN_DIR "/");

} // namespace

TEST(SetupPayload, InstallListNamesTheProductFilesInOrder) {
    const QStringList list = SetupPayloadInstallList();
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(list, ProductFileNames()) << "the uninstaller removes what the setup installs";
    EXPECT_EQ(list[0], "Stillreel Help.html");
    EXPECT_EQ(list[1], "Stillreel");
    EXPECT_EQ(list[2], "Unreel");
    const char *libraries[] = {"libswresample.so.", "libSDL2-2.0.so.", "libavcodec.so.",
                               "libavdevice.so.",   "libavfilter.so.", "libavformat.so.",
                               "libavutil.so.",     "libswscale.so."};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(libraries[i]);
        // The libraries are matched by prefix only, so any version suffix passes.
        EXPECT_TRUE(list[3 + i].startsWith(QStringLiteral("LibAV/") + libraries[i]));
    }
    EXPECT_EQ(list[11], kProductIconName);
}

TEST(SetupPayload, EveryEntryIsItsSourceFileByteForByte) {
    const ResourceTable table = SetupPayloadResources();
    const QStringList list = SetupPayloadInstallList();
    ASSERT_EQ(table.Count(), std::size_t(list.size()));
    for (int n = 1; n <= list.size(); ++n) {
        SCOPED_TRACE(list[n - 1].toStdString());
        // Entry n is found by a pair built from its number, e.g. the third entry, Unreel, by "3a"
        // and "a3".
        const EmbeddedResource *r =
            table.Find(QStringLiteral("%1a").arg(n), QStringLiteral("a%1").arg(n));
        ASSERT_NE(r, nullptr);
        const QByteArray source = ReadFile(kBin + list[n - 1]);
        ASSERT_GT(source.size(), 0);
        ASSERT_EQ(r->Size, std::size_t(source.size()));
        EXPECT_EQ(std::memcmp(r->Data, source.constData(), r->Size), 0);
    }
}

// The program that is shipped carries the files too, not only this test.
TEST(SetupPayload, TheSetupProgramCarriesEveryFile) {
    const QByteArray setup = ReadFile(kBin + "StillreelSetup");
    ASSERT_GT(setup.size(), 0);
    qsizetype total = 0;
    for (const QString &entry : SetupPayloadInstallList()) {
        SCOPED_TRACE(entry.toStdString());
        const QByteArray source = ReadFile(kBin + entry);
        total += source.size();
        EXPECT_GE(setup.indexOf(source), 0);
    }
    // The setup must be larger than all its files together, since it holds its own code as well.
    EXPECT_GT(setup.size(), total);
}

// Desktops draw the icon from the installed file; a picture that does not parse leaves the
// program's entries without one.
TEST(SetupPayload, TheIconIsAWellFormedSquareSvgPicture) {
    QXmlStreamReader svg(ReadFile(kBin + kProductIconName));
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), u"svg");
    // The viewBox must be the square 0 0 256 256.
    EXPECT_EQ(svg.attributes().value("viewBox"), u"0 0 256 256");
    int shapes = 0;
    // Only path, rect and circle elements count as shapes; reading stops at the end of the
    // document or at its first error.
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement &&
            (svg.name() == u"path" || svg.name() == u"rect" || svg.name() == u"circle"))
            ++shapes;
    // Checked after the loop, because a parse error also ends it.
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_GT(shapes, 0);
}
