/*
 * Checks that the export manifest, one row per picture, is written so that Python's own csv and
 * json modules read it back field for field. The format comes from the file extension in either
 * letter case, and any other name, .txt included, is written as CSV. An empty list still gives a
 * valid file. A path inside a missing folder throws WriteError and leaves no file behind.
 */
#include "export/PictureManifest.h"

#include "export/WriteError.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using PictureManifest = ScratchFolder;

// The second field reads back divided by a million, so 1200000 becomes 1.2 and 59999999 becomes
// 59.999999. Rows that omit the last two flags read back as False for both.
const std::vector<ManifestRow> kRows = {
    {"/out/clip000.jpg", 0, 0, true, "/videos/clip.mp4"},
    {"/out/clip001.jpg", 1200000, 30, false, "/videos/clip.mp4"},
    // Commas, quotes and accents in names must survive both formats.
    {"/out/a, \"b\" é001.png", 59999999, 1499, false, "/videos/a, \"b\" é.mkv"},
    {"/out/clip002.jpg", 1200000, 30, false, "/videos/clip.mp4", true},
    {"/out/clip003.jpg", 2400000, 60, false, "/videos/clip.mp4", false, true},
};

// Python's own csv and json modules read the file back, one line per row, fields split
// by tabs, the way each format's reader understands them.
std::string ReadBack(const std::string &path, bool json) {
    // CSV fields are strings, so the time goes through float and the flags through capitalize().
    // Both formats then print the same text, such as 1.2 and True.
    const std::string script =
        json ? "import json,sys\nfor r in json.load(open(sys.argv[1], encoding='utf-8')):\n"
               "    print('\\t'.join([r['File'], repr(r['Time']), str(r['Frame']),"
               " str(r['KeyFrame']), r['Source'], str(r['Repeat']), str(r['Kept'])]))\n"
             : "import csv,sys\nfor r in csv.DictReader(open(sys.argv[1], newline='',"
               " encoding='utf-8')):\n"
               "    print('\\t'.join([r['File'], repr(float(r['Time'])), r['Frame'],"
               " r['KeyFrame'].capitalize(), r['Source'], r['Repeat'].capitalize(),"
               " r['Kept'].capitalize()]))\n";
    return RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path));
}

} // namespace

TEST_F(PictureManifest, CsvAndJsonReadBackAsWritten) {
    const std::string expected =
        "/out/clip000.jpg\t0.0\t0\tTrue\t/videos/clip.mp4\tFalse\tFalse\n"
        "/out/clip001.jpg\t1.2\t30\tFalse\t/videos/clip.mp4\tFalse\tFalse\n"
        "/out/a, \"b\" é001.png\t59.999999\t1499\tFalse\t/videos/a, \"b\" é.mkv\tFalse\tFalse\n"
        "/out/clip002.jpg\t1.2\t30\tFalse\t/videos/clip.mp4\tTrue\tFalse\n"
        "/out/clip003.jpg\t2.4\t60\tFalse\t/videos/clip.mp4\tFalse\tTrue\n";
    for (const char *name : {"list.csv", "list.json", "LIST.JSON", "list.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        WriteManifest(path, kRows);
        // ManifestFormatFor must pick Json exactly for names containing json in either case. The
        // rest are read back as CSV.
        const bool json = ManifestFormatFor(path) == ManifestFormat::Json;
        EXPECT_EQ(json, std::string(name).find("json") != std::string::npos ||
                            std::string(name).find("JSON") != std::string::npos);
        EXPECT_EQ(ReadBack(path, json), expected);
    }
}

TEST_F(PictureManifest, EmptyListIsStillAValidFile) {
    WriteManifest(PathOf("none.json"), {});
    EXPECT_EQ(ReadBack(PathOf("none.json"), true), "");
    WriteManifest(PathOf("none.csv"), {});
    // With no rows, the CSV file still holds its header line, ending in a newline.
    const auto bytes = ReadBytes(PathOf("none.csv"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "File,Time,Frame,KeyFrame,Source,Repeat,Kept\n");
}

TEST_F(PictureManifest, UnwritablePlaceThrowsAndLeavesNothing) {
    const std::string path = PathOf("missing/list.csv");
    // The folder "missing" is never created, so writing must fail.
    EXPECT_THROW(WriteManifest(path, kRows), WriteError);
    EXPECT_FALSE(std::filesystem::exists(path));
}
