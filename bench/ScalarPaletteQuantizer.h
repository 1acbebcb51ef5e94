#pragma once

// The 256-colour quantizer as it was before its loops were vectorised and spread over
// threads: the network trained one neuron at a time, the mean passes and the mapping with
// a nearest-entry search that finds each cell's candidates when a colour first falls into
// it. Kept as the yardstick the benchmark measures the current quantizer against; both
// give the same palette and indices.

#include "imaging/ColorReduction.h"
#include "imaging/ColorReductionPixels.h"
#include "imaging/NeuQuant.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace scalar_quantizer {

using colour_reduction::MakeIndexed;
using colour_reduction::PixelRgb;

// The learning schedule and the fixed-point scales of the original network.
constexpr int kCycles = 100;                 // the learning rates fall this many times
constexpr int kNetBiasShift = 4;             // colour values are held with 4 fraction bits
constexpr int kIntBiasShift = 16;            // frequency and bias fraction bits
constexpr int kIntBias = 1 << kIntBiasShift; //
constexpr int kGammaShift = 10;              // gamma = 1024
constexpr int kBetaShift = 10;               // beta = 1/1024
constexpr int kBeta = kIntBias >> kBetaShift;
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDec = 30; // the radius falls by 1/30 each cycle
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBiasShift = kAlphaBiasShift + kRadBiasShift;
constexpr int kAlphaRadBias = 1 << kAlphaRadBiasShift;
// Steps through the picture that visit pixels in a scattered order; the first that does
// not divide the pixel count is used, so every pixel can be reached.
constexpr int kPrimes[] = {499, 491, 487, 503};

class Network {
  public:
    explicit Network(int size)
        : Size_(size), Neurons_(static_cast<size_t>(size)), Bias_(static_cast<size_t>(size), 0),
          Freq_(static_cast<size_t>(size), kIntBias / size),
          RadPower_(static_cast<size_t>(size >> 3) + 1, 0) {
        // Start as a grey ramp, so the chain runs through the middle of the colour cube.
        for (int i = 0; i < size; ++i) {
            const int v = (i << (kNetBiasShift + 8)) / size;
            Neurons_[static_cast<size_t>(i)] = {v, v, v};
        }
    }

    void Learn(const TDibRaster &picture, int samplingFactor) {
        const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
        if (pixels == 0)
            return;
        const int alphaDec = 30 + (samplingFactor - 1) / 3;
        const int64_t samples = std::max<int64_t>(1, pixels / samplingFactor);
        const int64_t delta = std::max<int64_t>(1, samples / kCycles);
        int alpha = kInitAlpha;
        int radius = (Size_ >> 3) * kRadiusBias;
        int rad = radius >> kRadiusBiasShift;
        if (rad <= 1)
            rad = 0;
        SetRadPower(rad, alpha);

        int64_t step = kPrimes[3];
        for (int prime : kPrimes)
            if (pixels % prime != 0) {
                step = prime;
                break;
            }

        int64_t position = 0;
        for (int64_t i = 0; i < samples;) {
            const uint32_t rgb = PixelAt(picture, position);
            const int b = static_cast<int>(rgb & 255) << kNetBiasShift;
            const int g = static_cast<int>((rgb >> 8) & 255) << kNetBiasShift;
            const int r = static_cast<int>(rgb >> 16) << kNetBiasShift;
            const int j = Contest(b, g, r);
            AlterSingle(alpha, j, b, g, r);
            if (rad > 0)
                AlterNeighbours(rad, j, b, g, r);
            position += step;
            if (position >= pixels)
                position %= pixels;
            ++i;
            if (i % delta == 0) {
                alpha -= alpha / alphaDec;
                radius -= radius / kRadiusDec;
                rad = radius >> kRadiusBiasShift;
                if (rad <= 1)
                    rad = 0;
                SetRadPower(rad, alpha);
            }
        }
    }

    ColorTable Palette() const {
        ColorTable table;
        table.reserve(static_cast<size_t>(Size_));
        for (const Neuron &n : Neurons_) {
            auto unbias = [](int v) {
                return static_cast<uint8_t>(
                    std::clamp((v + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255));
            };
            table.push_back({unbias(n.B), unbias(n.G), unbias(n.R), 0});
        }
        return table;
    }

  private:
    struct Neuron {
        int B, G, R;
    };

    static uint32_t PixelAt(const TDibRaster &picture, int64_t position) {
        const int y = static_cast<int>(position / picture.Width);
        const int x = static_cast<int>(position % picture.Width);
        return PixelRgb(picture, picture.Row(y), x);
    }

    void SetRadPower(int rad, int alpha) {
        for (int i = 0; i < rad; ++i)
            RadPower_[static_cast<size_t>(i)] =
                alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
    }

    // Finds the closest neuron (and moves the frequencies towards it) but returns the
    // closest once each neuron's bias for being chosen too often is taken off.
    int Contest(int b, int g, int r) {
        int bestDistance = 0x7FFFFFFF;
        int bestBiasDistance = bestDistance;
        int bestPos = 0;
        int bestBiasPos = 0;
        for (int i = 0; i < Size_; ++i) {
            const Neuron &n = Neurons_[static_cast<size_t>(i)];
            const int distance = std::abs(n.B - b) + std::abs(n.G - g) + std::abs(n.R - r);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestPos = i;
            }
            const int biasDistance =
                distance - (Bias_[static_cast<size_t>(i)] >> (kIntBiasShift - kNetBiasShift));
            if (biasDistance < bestBiasDistance) {
                bestBiasDistance = biasDistance;
                bestBiasPos = i;
            }
            const int betaFreq = Freq_[static_cast<size_t>(i)] >> kBetaShift;
            Freq_[static_cast<size_t>(i)] -= betaFreq;
            Bias_[static_cast<size_t>(i)] += betaFreq << kGammaShift;
        }
        Freq_[static_cast<size_t>(bestPos)] += kBeta;
        Bias_[static_cast<size_t>(bestPos)] -= kBetaGamma;
        return bestBiasPos;
    }

    void AlterSingle(int alpha, int i, int b, int g, int r) {
        Neuron &n = Neurons_[static_cast<size_t>(i)];
        n.B -= (alpha * (n.B - b)) / kInitAlpha;
        n.G -= (alpha * (n.G - g)) / kInitAlpha;
        n.R -= (alpha * (n.R - r)) / kInitAlpha;
    }

    void AlterNeighbours(int rad, int i, int b, int g, int r) {
        const int lo = std::max(i - rad, -1);
        const int hi = std::min(i + rad, Size_);
        int j = i + 1;
        int k = i - 1;
        size_t q = 1;
        while (j < hi || k > lo) {
            const int a = RadPower_[q++];
            if (j < hi) {
                Neuron &n = Neurons_[static_cast<size_t>(j++)];
                n.B -= static_cast<int>((static_cast<int64_t>(a) * (n.B - b)) / kAlphaRadBias);
                n.G -= static_cast<int>((static_cast<int64_t>(a) * (n.G - g)) / kAlphaRadBias);
                n.R -= static_cast<int>((static_cast<int64_t>(a) * (n.R - r)) / kAlphaRadBias);
            }
            if (k > lo) {
                Neuron &n = Neurons_[static_cast<size_t>(k--)];
                n.B -= static_cast<int>((static_cast<int64_t>(a) * (n.B - b)) / kAlphaRadBias);
                n.G -= static_cast<int>((static_cast<int64_t>(a) * (n.G - g)) / kAlphaRadBias);
                n.R -= static_cast<int>((static_cast<int64_t>(a) * (n.R - r)) / kAlphaRadBias);
            }
        }
    }

    int Size_;
    std::vector<Neuron> Neurons_;
    std::vector<int> Bias_;
    std::vector<int> Freq_;
    std::vector<int> RadPower_;
};

class NearestMapper {
  public:
    explicit NearestMapper(const ColorTable &palette);

    uint8_t operator()(uint32_t rgb) {
        const int red = static_cast<int>(rgb >> 16), green = static_cast<int>((rgb >> 8) & 255),
                  blue = static_cast<int>(rgb & 255);
        const int cell = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        int start = CellStart_[static_cast<size_t>(cell)];
        if (start < 0)
            start = BuildCell(cell);
        const uint8_t *c = Candidates_.data() + start + 1;
        const int stored = Candidates_[static_cast<size_t>(start)];
        const int n = stored == 0 ? 256 : stored;
        int best = c[0];
        int bestDistance = Distance(best, red, green, blue);
        for (int i = 1; i < n && bestDistance > 0; ++i) {
            const int d = Distance(c[i], red, green, blue);
            if (d < bestDistance) {
                bestDistance = d;
                best = c[i];
            }
        }
        return static_cast<uint8_t>(best);
    }

    // Writes every pixel of `picture` as its nearest entry into `out` (8-bit, same size).
    void MapInto(const TDibRaster &picture, TDibRaster &out);

  private:
    int Distance(int entry, int red, int green, int blue) const {
        const RgbQuad &p = Palette_[static_cast<size_t>(entry)];
        return std::abs(p.Red - red) + std::abs(p.Green - green) + std::abs(p.Blue - blue);
    }
    int BuildCell(int cell);

    ColorTable Palette_;
    std::vector<int> CellStart_;
    // Per used cell: a count (0 standing for 256) followed by the entries in ascending order.
    std::vector<uint8_t> Candidates_;
};

inline int LeastDistance(int v, int lo) {
    return v < lo ? lo - v : (v > lo + 7 ? v - lo - 7 : 0);
}
inline int GreatestDistance(int v, int lo) {
    return std::max(std::abs(v - lo), std::abs(v - lo - 7));
}

inline NearestMapper::NearestMapper(const ColorTable &palette)
    : Palette_(palette), CellStart_(32768, -1) {
    Candidates_.reserve(1 << 16);
}

inline int NearestMapper::BuildCell(int cell) {
    const int lo[3] = {(cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3};
    int bound = 1 << 30;
    for (const RgbQuad &p : Palette_)
        bound = std::min(bound, GreatestDistance(p.Red, lo[0]) + GreatestDistance(p.Green, lo[1]) +
                                    GreatestDistance(p.Blue, lo[2]));
    const int start = static_cast<int>(Candidates_.size());
    Candidates_.push_back(0);
    int count = 0;
    for (size_t i = 0; i < Palette_.size(); ++i) {
        const RgbQuad &p = Palette_[i];
        if (LeastDistance(p.Red, lo[0]) + LeastDistance(p.Green, lo[1]) +
                LeastDistance(p.Blue, lo[2]) <=
            bound) {
            Candidates_.push_back(static_cast<uint8_t>(i));
            ++count;
        }
    }
    Candidates_[static_cast<size_t>(start)] = static_cast<uint8_t>(count);
    CellStart_[static_cast<size_t>(cell)] = start;
    return start;
}

inline void NearestMapper::MapInto(const TDibRaster &picture, TDibRaster &out) {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        uint8_t *dst = out.Row(y);
        // Runs of one colour are common in frames; they cost one search.
        uint32_t last = 0xFFFFFFFFu;
        uint8_t lastIndex = 0;
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            if (rgb != last) {
                last = rgb;
                lastIndex = (*this)(rgb);
            }
            dst[x] = lastIndex;
        }
    }
}

constexpr int64_t kRefineSamples = 262144;
constexpr int kRefinePasses = 3;

// The network settles near, not at, the colours that serve the picture best. A few Lloyd
// passes finish the job: every entry moves to the mean of the sampled pixels that take
// it, which lowers their squared error. The sample is scattered over the whole picture
// by stepping a prime that does not divide the pixel count.
inline void RefinePalette(const TDibRaster &picture, ColorTable &palette) {
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    if (pixels == 0)
        return;
    const int64_t count = std::min<int64_t>(pixels, kRefineSamples);
    int64_t step = 503;
    for (int64_t prime : {499, 491, 487, 503})
        if (pixels % prime != 0) {
            step = prime;
            break;
        }
    std::vector<uint32_t> samples(static_cast<size_t>(count));
    int64_t position = 0;
    for (auto &sample : samples) {
        sample = PixelRgb(picture, picture.Row(static_cast<int>(position / picture.Width)),
                          static_cast<int>(position % picture.Width));
        position = (position + step) % pixels;
    }
    struct Sum {
        int64_t Count, Red, Green, Blue;
    };
    std::vector<Sum> sums(palette.size());
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        std::fill(sums.begin(), sums.end(), Sum{0, 0, 0, 0});
        NearestMapper nearest(palette);
        for (uint32_t rgb : samples) {
            Sum &s = sums[nearest(rgb)];
            ++s.Count;
            s.Red += rgb >> 16;
            s.Green += (rgb >> 8) & 255;
            s.Blue += rgb & 255;
        }
        for (size_t i = 0; i < palette.size(); ++i) {
            const Sum &s = sums[i];
            if (s.Count == 0)
                continue;
            auto mean = [&](int64_t total) {
                return static_cast<uint8_t>((total + s.Count / 2) / s.Count);
            };
            palette[i] = {mean(s.Blue), mean(s.Green), mean(s.Red), 0};
        }
    }
}

// A picture of more than 256 colours, not all grey, to 256 colours.
inline IndexedPicture Quantize256(const TDibRaster &picture) {
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    Network network(256);
    network.Learn(picture, NeuQuantSamplingFactor(pixels));
    ColorTable palette = network.Palette();
    RefinePalette(picture, palette);
    IndexedPicture out = MakeIndexed(picture, palette);
    NearestMapper(palette).MapInto(picture, out.Raster);
    return out;
}

} // namespace scalar_quantizer
