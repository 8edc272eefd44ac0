/*
 * Draws a decoded clip into one RGB pixel buffer and writes it out as a PNG. The upper part gets
 * the waveform, each column spanning the lowest to the highest mono value of its frames; the lower
 * part gets one Hann-windowed Fft per column, its bins gathered into log-spaced rows and coloured
 * by Heat. A clip without frames still yields an image, with just the guide lines on the
 * background. File and libpng failures are thrown as std::runtime_error.
 */
#include "tools/synth/clip_image.hpp"

#include "tools/synth/dsp.hpp"

#include <complex>
#include <cstdio>
#include <memory>
#include <png.h>
#include <stdexcept>

namespace synth {

namespace {

constexpr int kWidth = 1000, kWaveHeight = 160, kSpectrumHeight = 240, kFft = 2048;

// Three bytes in the order of a PNG RGB pixel; WriteClipImage hands rows of these straight to
// libpng, so the layout must stay as it is.
struct Rgb
{
    unsigned char r, g, b;
};

// In-place radix-2 transform, unscaled. The size must be a power of two, as kFft is.
void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        // Counts j upwards with its bits reversed: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
        // Swapping only when i < j moves each pair once instead of swapping it back.
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> w(std::cos(-2.0 * kPi / static_cast<double>(len)),
                                     std::sin(-2.0 * kPi / static_cast<double>(len)));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Dark blue through red to pale yellow, so quiet detail stays visible.
Rgb Heat(double x)
{
    // Silence arrives here as a negative value, because GainToDb floors it at -200 dB, and so
    // takes the darkest colour.
    x = std::clamp(x, 0.0, 1.0);
    const double r = std::clamp(x * 2.2, 0.0, 1.0);
    const double g = std::clamp(x * 2.0 - 0.7, 0.0, 1.0);
    const double b =
        std::clamp(0.25 + x * 1.2 - std::max(0.0, x - 0.45) * 2.4, 0.0, 1.0) + std::max(0.0, x - 0.85) * 4.0;
    return {static_cast<unsigned char>(r * 255), static_cast<unsigned char>(g * 255),
            static_cast<unsigned char>(std::min(1.0, b) * 255)};
}

} // namespace

void WriteClipImage(const DecodedAudio& audio, const std::filesystem::path& png)
{
    const int height = kWaveHeight + kSpectrumHeight;
    std::vector<Rgb> pixels(static_cast<std::size_t>(kWidth * height), Rgb{18, 20, 28});
    // Drops points outside the image. A waveform beyond full scale can still run down into the
    // spectrogram's area, but that area is painted afterwards and covers it.
    auto put = [&](int x, int y, Rgb c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < height) pixels[static_cast<std::size_t>(y * kWidth + x)] = c;
    };
    const std::size_t frames = audio.Frames();
    const int ch = std::max(1, audio.channels);
    auto mono = [&](std::size_t f) {
        double s = 0.0;
        for (int c = 0; c < ch; ++c)
            s += audio.samples[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
        return s / ch;
    };
    auto peakAt = [&](std::size_t f) {
        double p = 0.0;
        for (int c = 0; c < ch; ++c)
            p = std::max(p, static_cast<double>(std::abs(
                                audio.samples[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)])));
        return p;
    };

    const int mid = kWaveHeight / 2;
    for (int x = 0; x < kWidth; ++x)
    {
        put(x, mid - mid / 2, Rgb{60, 60, 70});
        put(x, mid + mid / 2, Rgb{60, 60, 70});
        put(x, mid, Rgb{45, 45, 55});
    }
    if (frames > 0)
        for (int x = 0; x < kWidth; ++x)
        {
            const std::size_t a = frames * static_cast<std::size_t>(x) / kWidth;
            // At least one frame per column, also when the clip has fewer frames than the image
            // has columns: with 500 frames, columns 2 and 3 both show frame 1.
            const std::size_t b = std::max(a + 1, frames * static_cast<std::size_t>(x + 1) / kWidth);
            double lo = 1.0, hi = -1.0, peak = 0.0;
            for (std::size_t f = a; f < std::min(b, frames); ++f)
            {
                const double v = mono(f);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                // Taken per channel, not from the mono mix, where channels of opposite sign would
                // cancel and hide a peak near full scale.
                peak = std::max(peak, peakAt(f));
            }
            const Rgb colour = peak >= DbToGain(-0.3) ? Rgb{240, 40, 40} : Rgb{110, 200, 140};
            const int y0 = mid - static_cast<int>(std::lround(hi * (mid - 2)));
            const int y1 = mid - static_cast<int>(std::lround(lo * (mid - 2)));
            for (int y = y0; y <= y1; ++y)
                put(x, y, colour);
        }

    std::vector<double> window(kFft);
    for (int i = 0; i < kFft; ++i)
        window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (kFft - 1));
    const double lowHz = 30.0, highHz = 20000.0;
    std::vector<std::complex<double>> bins(kFft);
    for (int x = 0; x < kWidth && frames > 0; ++x)
    {
        const long centre = static_cast<long>(frames * static_cast<std::size_t>(x) / kWidth);
        for (int i = 0; i < kFft; ++i)
        {
            // The window is centred on the column's frame, so at both ends of the clip it reaches
            // outside; f must be signed for that, and the missing frames count as zero.
            const long f = centre - kFft / 2 + i;
            const double v = f >= 0 && f < static_cast<long>(frames) ? mono(static_cast<std::size_t>(f)) : 0.0;
            bins[static_cast<std::size_t>(i)] = {v * window[static_cast<std::size_t>(i)], 0.0};
        }
        Fft(bins);
        for (int y = 0; y < kSpectrumHeight; ++y)
        {
            // Rows are log-spaced; each row takes the strongest bin it covers.
            const double f0 =
                lowHz * std::pow(highHz / lowHz, static_cast<double>(kSpectrumHeight - 1 - y) / kSpectrumHeight);
            const double f1 =
                lowHz * std::pow(highHz / lowHz, static_cast<double>(kSpectrumHeight - y) / kSpectrumHeight);
            // Bin 0, the constant offset, is left out. Low rows are narrower than a bin: at 44100
            // Hz a bin is about 21.5 Hz wide, so the bottom row, 30 to 30.8 Hz, has b0 = b1 = 1
            // and neighbouring rows repeat a bin.
            const int b0 = std::max(1, static_cast<int>(f0 * kFft / audio.rate));
            const int b1 = std::clamp(static_cast<int>(f1 * kFft / audio.rate), b0, kFft / 2 - 1);
            double mag = 0.0;
            for (int b = b0; b <= b1; ++b)
                mag = std::max(mag, std::abs(bins[static_cast<std::size_t>(b)]));
            // A sine of amplitude 1 gives kFft / 2 in its bin, and the Hann window halves that to
            // kFft / 4 = 512.
            const double db = GainToDb(mag / (kFft / 4.0)); // a full-scale sine reads about 0 dB
            put(x, kWaveHeight + y, Heat((db + 100.0) / 100.0));
        }
    }

    // The deleter closes the file on each way out, including the throws below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(png.string().c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + png.string());
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&writer, nullptr);
        throw std::runtime_error("cannot start PNG writer");
    }
    // libpng reports an error by jumping back here with a non-zero result, so this must come
    // before the writing calls. Such a jump runs no destructors: create no objects that need one
    // between here and the end of writing.
    if (setjmp(png_jmpbuf(writer)))
    {
        png_destroy_write_struct(&writer, &info);
        throw std::runtime_error("failed writing " + png.string());
    }
    png_init_io(writer, file.get());
    png_set_IHDR(writer, info, kWidth, static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y)
        png_write_row(writer, reinterpret_cast<png_bytep>(&pixels[static_cast<std::size_t>(y * kWidth)]));
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
}

} // namespace synth
