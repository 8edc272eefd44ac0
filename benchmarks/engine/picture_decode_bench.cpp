// Decoding one full-screen 1920 x 1080 picture of the game's content, the largest work of a
// scene's first frame: whole (as a window keeps it) and shrunk to the 1280 x 720 headless frame
// while decoding (as the headless device keeps it).
#include "engine/platform/sdl/sdl_image_io.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const std::string kPicture = std::string(CHALICE_CONTENT_DIR) + "/pictures/menu/home_background.png";

void BM_DecodeFullScreenPictureWhole(benchmark::State& state)
{
    for (auto _ : state)
    {
        engine::Image image = engine::LoadImageFile(kPicture);
        if (image.IsEmpty()) state.SkipWithError("the content picture is missing");
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_DecodeFullScreenPictureWhole)->Unit(benchmark::kMillisecond);

void BM_DecodeFullScreenPictureShrunkToTheHeadlessFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        engine::Image image = engine::LoadImageFile(kPicture, 0, 1280, 720);
        if (image.IsEmpty()) state.SkipWithError("the content picture is missing");
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_DecodeFullScreenPictureShrunkToTheHeadlessFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
