#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// What an Ogg Vorbis file holds, read from its headers.
struct OggInfo
{
    long rate = 0;
    int channels = 0;
    double seconds = 0.0;
};

/// An Ogg Vorbis file decoded bit by bit as it plays, into 16-bit samples of the output's
/// channel count, so a long sound (music) never sits in memory whole. Fill runs on the audio
/// thread; everything else on the main thread.
class OggStream
{
  public:
    /// nullopt when the file is not a readable Ogg Vorbis file.
    static std::optional<OggInfo> Probe(const std::string& path);
    /// A stream from the file's start; nullptr when it cannot be opened. A mono file fills both
    /// channels of a stereo output; other channel counts must match the output's.
    static std::unique_ptr<OggStream> Open(const std::string& path, int outputChannels, bool loop);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    /// Writes the next `bytes` of output; past the end (not looping) it writes silence and the
    /// stream is finished.
    void Fill(std::uint8_t* out, int bytes);
    bool Finished() const { return finished_.load(); }

  private:
    OggStream() = default;
    struct File;
    std::unique_ptr<File> file_;
    int outputChannels_ = 2;
    int fileChannels_ = 2;
    bool loop_ = false;
    std::atomic<bool> finished_{false};
    std::vector<std::int16_t> scratch_;
};

} // namespace engine
