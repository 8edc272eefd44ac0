#pragma once
#include <memory>
#include <string>

namespace engine {

/// A sound loaded from a WAV or OGG file: a cheap shared handle (copies share the decoded data).
/// Loads are cached by path while any handle to the clip lives. An empty clip is "no clip".
class AudioClip
{
  public:
    AudioClip() = default;

    /// Loads the file at a content path (see ContentPath): only its length is read from its headers. It is decoded
    /// for the sound output when first played there; without an output playing it is tracked by time alone. Empty,
    /// with a warning logged, when the file is missing or not a sound.
    static AudioClip Load(const std::string& path);

    bool IsEmpty() const { return data_ == nullptr; }
    explicit operator bool() const { return data_ != nullptr; }
    /// The file it was loaded from (the content path resolved); empty for an empty clip.
    const std::string& path() const;
    /// Playing time in seconds (0 for an empty clip, or when it could not be determined).
    float length() const;

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

    struct Data;
    /// The shared state, for the audio system.
    Data* data() const { return data_.get(); }

  private:
    explicit AudioClip(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    std::shared_ptr<Data> data_;
};

} // namespace engine
