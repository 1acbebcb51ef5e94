/*
 * Writes small gradient pictures as JPEG 2000, both inside the JP2 box format and as a bare code
 * stream. For each, it checks the leading signature bytes and that OpenJPEG decodes every pixel
 * back exactly. The decoder reads the file from disk and copies three components of samples into a
 * Decoded, cast to 8 bits.
 */
#include "export/writers/Jpeg2000Writer.h"

#include <cstring>
#include <openjpeg.h>

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using Jpeg2000WriterTest = ScratchFolder;

// OpenJPEG's decoder, reading the file from disk.
Decoded ReadWithOpenJpeg(const std::string &path, OPJ_CODEC_FORMAT format) {
    Decoded d;
    opj_stream_t *stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_codec_t *codec = opj_create_decompress(format);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t *image = nullptr;
    // Each step runs only if the one before succeeded. image stays null when the header cannot be
    // read, and the cleanup below depends on that.
    const bool ok = stream && opj_setup_decoder(codec, &parameters) &&
                    opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
                    opj_end_decompress(codec, stream);
    EXPECT_TRUE(ok) << path;
    if (ok) {
        // The copy reads component c's data as one sample a pixel in row order, interleaving the
        // three components into RGB triples.
        EXPECT_EQ(image->numcomps, 3u);
        d.Width = static_cast<int>(image->comps[0].w);
        d.Height = static_cast<int>(image->comps[0].h);
        for (int i = 0; i < d.Width * d.Height; ++i)
            for (int c = 0; c < 3; ++c)
                d.Rgb.push_back(static_cast<uint8_t>(image->comps[c].data[i]));
    }
    // The codec is always destroyed; the image and stream are freed only when they were created.
    if (image)
        opj_image_destroy(image);
    opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    return d;
}

} // namespace

TEST_F(Jpeg2000WriterTest, BothContainersAreLossless) {
    struct Case {
        const char *name;
        Jpeg2000Container container;
        OPJ_CODEC_FORMAT format;
        std::vector<uint8_t> signature;
    };
    const Case cases[] = {
        {"jp2", Jpeg2000Container::Jp2, OPJ_CODEC_JP2, {0, 0, 0, 12, 'j', 'P', ' ', ' '}},
        {"j2k", Jpeg2000Container::CodeStream, OPJ_CODEC_J2K, {0xFF, 0x4F, 0xFF, 0x51}},
    };
    for (const auto &c : cases)
        // A tiny picture allows fewer resolution levels than the encoder's default.
        for (const auto &[width, height] : {std::pair{75, 41}, std::pair{3, 2}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(width));
            const std::string path = PathOf(std::string("picture.") + c.name);
            // Both sizes write to the same file name, each write replacing the last.
            WriteJpeg2000(MakePicture(width, height, Gradient), c.container, path);
            const auto bytes = ReadBytes(path);
            ASSERT_GE(bytes.size(), c.signature.size());
            // The JP2 file starts with a 12-byte signature box whose length comes first; the bare
            // code stream starts with two markers.
            EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes.begin()));
            // Pixels must match exactly, so the writer has to encode losslessly in both
            // containers.
            ExpectPixels(ReadWithOpenJpeg(path, c.format), width, height, Gradient);
        }
}
