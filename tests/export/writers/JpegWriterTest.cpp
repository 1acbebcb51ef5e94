/*
 * Writes pictures as JPEG and reads them back with libjpeg, collecting the APP1 payloads along the
 * way. The tests check quality, row order, the EXIF block, 32-bit input and the refusal of an
 * empty picture. Decoding uses an error manager that jumps back instead of exiting, so a broken
 * file makes DecodeWithLibjpeg return false. ImageMagick's identify reports the estimated quality
 * and the EXIF tags.
 */
#include "export/writers/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "export/WriteError.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

struct JpegFile {
    Decoded Picture;
    std::vector<std::string> App1; // payloads of the APP1 markers, in file order
};

// The libjpeg error manager comes first, so the library's pointer to it can be cast back to the
// whole struct to reach the jump buffer.
struct ReadError {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
};

// Replaces libjpeg's exit on fatal errors with a jump back to the setjmp in DecodeWithLibjpeg.
void OnReadError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ReadError *>(info->err)->Jump, 1);
}

// libjpeg's own decoder, keeping the APP1 markers.
bool DecodeWithLibjpeg(const std::vector<uint8_t> &bytes, JpegFile &out) {
    jpeg_decompress_struct info{};
    ReadError error{};
    info.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = OnReadError;
    // setjmp returns non-zero only when OnReadError jumps back; the decoder is then destroyed
    // before false is returned.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    // Keeps APP1 markers, up to 0xFFFF bytes each, so their payloads are in marker_list once the
    // header is read.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (auto *m = info.marker_list; m; m = m->next)
        out.App1.emplace_back(reinterpret_cast<char *>(m->data), m->data_length);
    // Asking for RGB output makes each scanline three bytes a pixel, matching the buffer sized
    // below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.Picture.Width = static_cast<int>(info.output_width);
    out.Picture.Height = static_cast<int>(info.output_height);
    out.Picture.Rgb.resize(static_cast<size_t>(out.Picture.Width) * out.Picture.Height * 3);
    while (info.output_scanline < info.output_height) {
        // Each scanline is decoded straight into its place in the buffer, at output_scanline ×
        // width × 3.
        JSAMPROW row = out.Picture.Rgb.data() +
                       static_cast<size_t>(info.output_scanline) * out.Picture.Width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Changes in steps of 4 across x and y, so JPEG can follow it closely; at 64×48 the largest values
// are 252 and 188.
Rgb Smooth(int x, int y) {
    return {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(128)};
}

const ExifFields kProgramExif{"Brio", "Tessaline", "Quillmere", true};

using JpegWriterTest = ScratchFolder;

} // namespace

TEST_F(JpegWriterTest, QualityIsHonouredFromOneToHundred) {
    const TDibRaster picture = MakePicture(64, 48, Smooth);
    struct Case {
        int quality;
        double maxError;
    };
    size_t previousSize = 0;
    // The cases run from lowest to highest quality, so each file must be larger than the one
    // before, tracked in previousSize.
    for (const Case c : {Case{1, 60.0}, Case{80, 3.0}, Case{100, 1.5}}) {
        SCOPED_TRACE(c.quality);
        const std::string path = PathOf("q" + std::to_string(c.quality) + ".jpg");
        // Empty ExifFields are passed; as WithoutExifThereIsNoApp1 shows, this writes no APP1
        // block.
        WriteJpeg(picture, c.quality, ExifFields{}, path);
        const auto bytes = ReadBytes(path);
        JpegFile file;
        ASSERT_TRUE(DecodeWithLibjpeg(bytes, file));
        EXPECT_EQ(file.Picture.Width, 64);
        EXPECT_EQ(file.Picture.Height, 48);
        EXPECT_LE(MeanAbsoluteError(file.Picture, Smooth), c.maxError);
        // ImageMagick estimates the quality from the quantisation tables.
        EXPECT_EQ(Identify(path, "%Q"), std::to_string(c.quality));
        EXPECT_GT(bytes.size(), previousSize);
        previousSize = bytes.size();
    }
}

TEST_F(JpegWriterTest, RowsAreNotFlipped) {
    // Top half red, bottom half blue: a bottom-up mix-up swaps them.
    const TDibRaster picture = MakePicture(16, 16, [](int, int y) {
        return y < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    });
    const std::string path = PathOf("halves.jpg");
    WriteJpeg(picture, 95, ExifFields{}, path);
    JpegFile file;
    ASSERT_TRUE(DecodeWithLibjpeg(ReadBytes(path), file));
    // Rows 2 and 13 are far from the colour change at row 8, so blurring at the boundary does not
    // affect them.
    EXPECT_GT(file.Picture.At(8, 2).R, 200);
    EXPECT_LT(file.Picture.At(8, 2).B, 60);
    EXPECT_GT(file.Picture.At(8, 13).B, 200);
    EXPECT_LT(file.Picture.At(8, 13).R, 60);
}

TEST_F(JpegWriterTest, ExifBlockCarriesMakeModelAndSoftware) {
    const std::string path = PathOf("exif.jpg");
    WriteJpeg(MakePicture(9, 7, Gradient), 80, kProgramExif, path);
    const auto bytes = ReadBytes(path);
    // APP1 straight after the start of the image, where EXIF readers look for it.
    ASSERT_GE(bytes.size(), 10u);
    // Bytes 0 and 1 are the start-of-image marker; 0xFF 0xE1 at 2 and 3 opens APP1.
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xE1);
    JpegFile file;
    ASSERT_TRUE(DecodeWithLibjpeg(bytes, file));
    ASSERT_EQ(file.App1.size(), 1u);
    // The EXIF payload begins with "Exif" and two zero bytes; constructing the string with length
    // 6 keeps those zeros.
    EXPECT_EQ(file.App1[0].substr(0, 6), std::string("Exif\0\0", 6));
    EXPECT_EQ(Identify(path, "%[EXIF:Make]|%[EXIF:Model]|%[EXIF:Software]"),
              "Brio|Tessaline|Quillmere");
}

TEST_F(JpegWriterTest, ShortExifTextsAreStoredInTheirEntry) {
    // Texts of up to three characters fit the entry itself instead of pointing elsewhere.
    const std::string path = PathOf("short.jpg");
    // Model is empty, so only Make and Software are read back: a short text in one case, a long
    // one in the other.
    WriteJpeg(MakePicture(8, 8, Gradient), 80, ExifFields{"Abc", "", "Longer text", true}, path);
    EXPECT_EQ(Identify(path, "%[EXIF:Make]|%[EXIF:Software]"), "Abc|Longer text");
}

TEST_F(JpegWriterTest, WithoutExifThereIsNoApp1) {
    const std::string path = PathOf("plain.jpg");
    WriteJpeg(MakePicture(8, 8, Gradient), 80, ExifFields{}, path);
    JpegFile file;
    ASSERT_TRUE(DecodeWithLibjpeg(ReadBytes(path), file));
    EXPECT_TRUE(file.App1.empty());
}

TEST_F(JpegWriterTest, ThirtyTwoBitPicturesAreWrittenToo) {
    TDibRaster wide;
    // 32 bits a pixel: byte 0 holds blue, byte 1 green, byte 2 red, and the fourth byte (0xAB
    // here) must not affect the output.
    wide.Allocate(10, 6, 32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t *p = wide.Row(y) + 4 * x;
            p[0] = 10, p[1] = 200, p[2] = 30, p[3] = 0xAB;
        }
    const std::string path = PathOf("wide.jpg");
    WriteJpeg(wide, 100, ExifFields{}, path);
    JpegFile file;
    ASSERT_TRUE(DecodeWithLibjpeg(ReadBytes(path), file));
    // Green near 200 and blue near 10 show that the writer reads the bytes in blue, green, red
    // order.
    EXPECT_NEAR(file.Picture.At(5, 3).G, 200, 3);
    EXPECT_NEAR(file.Picture.At(5, 3).B, 10, 3);
}

TEST_F(JpegWriterTest, EmptyPictureIsRefused) {
    const std::string path = PathOf("empty.jpg");
    // A default TDibRaster has no pixels; the writer must throw before any file is created.
    EXPECT_THROW(WriteJpeg(TDibRaster{}, 80, ExifFields{}, path), WriteError);
    EXPECT_FALSE(std::filesystem::exists(path));
}
