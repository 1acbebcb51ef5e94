#include "imaging/NeuQuant.h"

#include "imaging/ColorReductionPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    network.Learn(picture, std::clamp(samplingFactor, 1, 30));
    return network.Palette();
}
