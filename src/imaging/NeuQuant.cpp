#include "imaging/NeuQuant.h"

#include "imaging/ColorReductionPixels.h"
#include "imaging/VectorClones.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace colour_reduction;

namespace {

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

// The network as one array per quantity, so a contest runs over all neurons in vector
// registers instead of one neuron at a time.
class Network {
  public:
    // The arrays are padded to whole vectors with neurons so far outside the colour cube
    // that they never win and never change.
    explicit Network(int size)
        : Size_(size), Padded_((size + 7) / 8 * 8), B_(Padded_, kFarAway), G_(Padded_, kFarAway),
          R_(Padded_, kFarAway), Bias_(Padded_, 0), Freq_(Padded_, 0),
          RadPower_(static_cast<size_t>(size >> 3) + 1, 0) {
        // Start as a grey ramp, so the chain runs through the middle of the colour cube.
        for (size_t i = 0; i < static_cast<size_t>(size); ++i) {
            const int v = (static_cast<int>(i) << (kNetBiasShift + 8)) / size;
            B_[i] = G_[i] = R_[i] = v;
            Freq_[i] = kIntBias / size;
        }
    }

    int Size() const { return Size_; }

    void SetRadPower(int rad, int alpha) {
        for (int i = 0; i < rad; ++i)
            RadPower_[static_cast<size_t>(i)] =
                alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
    }

    // Finds the closest neuron (and moves the frequencies towards it) but returns the
    // closest once each neuron's bias for being chosen too often is taken off. On a tie
    // the lowest neuron wins both. Eight neurons at a time: each lane keeps the first
    // best it has seen, and the lanes are compared at the end.
    int Contest(int b, int g, int r) {
        using Lanes = int32_t __attribute__((vector_size(32)));
        constexpr int kWidth = sizeof(Lanes) / sizeof(int32_t);
        const Lanes laneNumbers = {0, 1, 2, 3, 4, 5, 6, 7};
        Lanes bestDistance = Lanes{} + INT_MAX, bestPos = Lanes{};
        Lanes bestBiasDistance = Lanes{} + INT_MAX, bestBiasPos = Lanes{};
        for (int i = 0; i < Size_; i += kWidth) {
            const size_t at = static_cast<size_t>(i);
            Lanes db, dg, dr, bias, freq;
            std::memcpy(&db, &B_[at], sizeof db);
            std::memcpy(&dg, &G_[at], sizeof dg);
            std::memcpy(&dr, &R_[at], sizeof dr);
            std::memcpy(&bias, &Bias_[at], sizeof bias);
            std::memcpy(&freq, &Freq_[at], sizeof freq);
            db -= b;
            dg -= g;
            dr -= r;
            const Lanes distance = (db < 0 ? -db : db) + (dg < 0 ? -dg : dg) + (dr < 0 ? -dr : dr);
            const Lanes biasDistance = distance - (bias >> (kIntBiasShift - kNetBiasShift));
            const Lanes position = laneNumbers + i;
            const auto nearer = distance < bestDistance;
            bestDistance = nearer ? distance : bestDistance;
            bestPos = nearer ? position : bestPos;
            const auto biasNearer = biasDistance < bestBiasDistance;
            bestBiasDistance = biasNearer ? biasDistance : bestBiasDistance;
            bestBiasPos = biasNearer ? position : bestBiasPos;
            const Lanes betaFreq = freq >> kBetaShift;
            freq -= betaFreq;
            bias += betaFreq << kGammaShift;
            std::memcpy(&Freq_[at], &freq, sizeof freq);
            std::memcpy(&Bias_[at], &bias, sizeof bias);
        }
        auto first = [&](const Lanes &value, const Lanes &pos) {
            int best = 0;
            for (int lane = 1; lane < kWidth; ++lane)
                if (value[lane] < value[best] ||
                    (value[lane] == value[best] && pos[lane] < pos[best]))
                    best = lane;
            return static_cast<size_t>(pos[best]);
        };
        const size_t winner = first(bestDistance, bestPos);
        Freq_[winner] += kBeta;
        Bias_[winner] -= kBetaGamma;
        return static_cast<int>(first(bestBiasDistance, bestBiasPos));
    }

    void AlterSingle(int alpha, int i, int b, int g, int r) {
        const auto at = static_cast<size_t>(i);
        B_[at] -= (alpha * (B_[at] - b)) / kInitAlpha;
        G_[at] -= (alpha * (G_[at] - g)) / kInitAlpha;
        R_[at] -= (alpha * (R_[at] - r)) / kInitAlpha;
    }

    // Pulls the neurons within `rad` of neuron i on either side, the nearest hardest.
    // Every neuron value and sample lies within 0 .. 255 << 4 (a pull never overshoots)
    // and a radius power is at most 1 << 18, so each product stays below 2^30 and 32-bit
    // arithmetic gives what wider arithmetic would.
    void AlterNeighbours(int rad, int i, int b, int g, int r) {
        const int above = std::min(i + rad, Size_) - i; // neurons i + 1 .. i + above - 1
        const int below = i - std::max(i - rad, -1);    // neurons i - 1 .. i - below + 1
        const int *__restrict power = RadPower_.data();
        for (auto [channel, value] : {std::pair{B_.data(), b}, {G_.data(), g}, {R_.data(), r}}) {
            int *__restrict up = channel + i;
            for (int q = 1; q < above; ++q)
                up[q] -= (power[q] * (up[q] - value)) / kAlphaRadBias;
            for (int q = 1; q < below; ++q)
                up[-q] -= (power[q] * (up[-q] - value)) / kAlphaRadBias;
        }
    }

    ColorTable Palette() const {
        ColorTable table;
        table.reserve(static_cast<size_t>(Size_));
        auto unbias = [](int v) {
            return static_cast<uint8_t>(
                std::clamp((v + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255));
        };
        for (size_t i = 0; i < static_cast<size_t>(Size_); ++i)
            table.push_back({unbias(B_[i]), unbias(G_[i]), unbias(R_[i]), 0});
        return table;
    }

  private:
    static constexpr int32_t kFarAway = 1 << 24;
    int Size_;
    size_t Padded_;
    std::vector<int32_t> B_, G_, R_;
    std::vector<int32_t> Bias_;
    std::vector<int32_t> Freq_;
    std::vector<int32_t> RadPower_;
};

// Compiled for vector units; the contest and the pulls are inlined into each copy.
STILLREEL_VECTOR_CLONES void Learn(Network &network, const TDibRaster &picture,
                                   int samplingFactor) {
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    if (pixels == 0)
        return;
    const int alphaDec = 30 + (samplingFactor - 1) / 3;
    const int64_t samples = std::max<int64_t>(1, pixels / samplingFactor);
    const int64_t delta = std::max<int64_t>(1, samples / kCycles);
    int alpha = kInitAlpha;
    int radius = (network.Size() >> 3) * kRadiusBias;
    int rad = radius >> kRadiusBiasShift;
    if (rad <= 1)
        rad = 0;
    network.SetRadPower(rad, alpha);

    ScatteredPixels scattered(picture);
    int64_t untilCycleEnds = delta;
    for (int64_t i = 0; i < samples; ++i) {
        const uint32_t rgb = scattered.Current();
        const int b = static_cast<int>(rgb & 255) << kNetBiasShift;
        const int g = static_cast<int>((rgb >> 8) & 255) << kNetBiasShift;
        const int r = static_cast<int>(rgb >> 16) << kNetBiasShift;
        const int j = network.Contest(b, g, r);
        network.AlterSingle(alpha, j, b, g, r);
        if (rad > 0)
            network.AlterNeighbours(rad, j, b, g, r);
        scattered.Advance();
        if (--untilCycleEnds == 0) {
            untilCycleEnds = delta;
            alpha -= alpha / alphaDec;
            radius -= radius / kRadiusDec;
            rad = radius >> kRadiusBiasShift;
            if (rad <= 1)
                rad = 0;
            network.SetRadPower(rad, alpha);
        }
    }
}

} // namespace

int NeuQuantSamplingFactor(int64_t pixels) {
    if (pixels < 2000)
        return 1;
    const double f =
        std::nearbyint((13.0 * static_cast<double>(pixels) - 26000.0) / 148000.0 + 2.0);
    return static_cast<int>(std::clamp(f, 1.0, 30.0));
}

ColorTable NeuQuantPalette(const TDibRaster &picture, int samplingFactor, int colours) {
    Network network(std::clamp(colours, 8, 256));
    Learn(network, picture, std::clamp(samplingFactor, 1, 30));
    return network.Palette();
}
