// chalice_synth: renders the game's sound effects and music from their descriptions.
//   chalice_synth render DESCRIPTION.json OUT.ogg
//   chalice_synth report OUT_DIR CONTENT_DIR CLIP.ogg...   (levels table and a picture per clip)
#include "tools/synth/clip.hpp"
#include "tools/synth/clip_image.hpp"
#include "tools/synth/json_fields.hpp"
#include "tools/synth/ogg_vorbis.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Rounds to a fixed number of decimals: 0.96 with one digit gives "1.0". snprintf cuts off text
// that would not fit in the buffer.
std::string Fixed(double v, int digits = 1)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Renders and encodes fully in memory before the output is opened, so a faulty description throws
// while an earlier output file is still intact.
int Render(const std::filesystem::path& description, const std::filesystem::path& out)
{
    const synth::RenderedClip clip = synth::RenderClipFile(description);
    const synth::EncodedClip encoded = synth::EncodeClip(clip);
    std::filesystem::create_directories(out.parent_path());
    // Written beside the target and renamed, so an interrupted build leaves no half file.
    const std::filesystem::path partial = out.string() + ".part";
    {
        // The inner block ends the stream's life, so the file is closed by the time it is renamed.
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(encoded.bytes.data()),
                   static_cast<std::streamsize>(encoded.bytes.size()));
        // The exception skips the rename and ends in main, which prints it and returns 1.
        if (!file) throw std::runtime_error("cannot write " + partial.string());
    }
    // Takes the place of an existing target.
    std::filesystem::rename(partial, out);
    const auto& l = encoded.levels;
    std::cout << clip.name << ": " << Fixed(l.seconds, 2) << " s, peak " << Fixed(l.peakDb) << " dBFS, RMS "
              << Fixed(l.rmsDb) << " dBFS, loudest 100 ms " << Fixed(l.shortTermDb) << " dBFS, above 5 kHz "
              << Fixed(l.highBandDb) << " dB, DC " << Fixed(l.dcOffset, 4) << ", "
              << Fixed(static_cast<double>(encoded.bytes.size()) / 1024.0) << " KiB\n";
    return 0;
}

// Measures the clips as decoded from their Ogg files, so table, page and pictures include the
// losses of the encoding. One loop fills both outputs; a clip that throws ends the report at that
// point.
int Report(const std::filesystem::path& outDir, const std::filesystem::path& contentDir, int count, char** clips)
{
    std::filesystem::create_directories(outDir);
    std::ofstream table(outDir / "levels.md");
    std::ofstream page(outDir / "index.html");
    // Nine columns: each row written in the loop must supply the same nine in the same order.
    table << "| clip | seconds | channels | peak dBFS | RMS dBFS | loudest 100 ms dBFS | above 5 kHz dB | DC offset | "
             "KiB "
             "|\n"
          << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    page << "<!doctype html><meta charset=utf-8><title>Chalice audio</title><body style='background:#222;color:#ddd;"
            "font-family:sans-serif'>\n";
    std::uintmax_t total = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::filesystem::path clip = clips[i];
        const synth::DecodedAudio audio = synth::DecodeVorbisFile(clip);
        const synth::Levels l = synth::MeasureLevels(audio.samples.data(), audio.Frames(), audio.channels);
        const std::uintmax_t bytes = std::filesystem::file_size(clip);
        total += bytes;
        // generic_string uses forward slashes on every platform, which the replacement below
        // relies on.
        std::string name = std::filesystem::relative(clip, contentDir).generic_string();
        // The name is flattened so that the pictures lie directly in outDir beside index.html:
        // "sfx/door.ogg" becomes "sfx_door.ogg" and then "sfx_door.png".
        std::string image = name;
        for (char& c : image)
            if (c == '/') c = '_';
        // The last four characters are taken to be the extension.
        image.replace(image.size() - 4, 4, ".png");
        synth::WriteClipImage(audio, outDir / image);
        table << "| " << name << " | " << Fixed(l.seconds, 2) << " | " << audio.channels << " | " << Fixed(l.peakDb)
              << " | " << Fixed(l.rmsDb) << " | " << Fixed(l.shortTermDb) << " | " << Fixed(l.highBandDb) << " | "
              << Fixed(l.dcOffset, 4) << " | " << Fixed(static_cast<double>(bytes) / 1024.0) << " |\n";
        page << "<h3>" << name << " &mdash; " << Fixed(l.seconds, 2) << " s, peak " << Fixed(l.peakDb) << ", RMS "
             << Fixed(l.rmsDb) << ", loudest 100 ms " << Fixed(l.shortTermDb) << " dBFS, above 5 kHz "
             << Fixed(l.highBandDb) << " dB, DC " << Fixed(l.dcOffset, 4) << "</h3><img src='" << image << "'>\n";
    }
    // Summed in bytes and converted once, so the rounding of the rows does not build up in the
    // total.
    table << "\nTotal: " << Fixed(static_cast<double>(total) / 1024.0) << " KiB in " << count << " clips\n";
    std::cout << "audio report: " << count << " clips, " << Fixed(static_cast<double>(total) / 1024.0)
              << " KiB, written to " << (outDir / "levels.md").string() << "\n";
    return 0;
}

} // namespace

// Returns 0 on success, 1 when an exception arrives and 2 for a wrong command line. A known
// command with the wrong number of arguments matches neither test and falls through to the usage
// text.
int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try
    {
        if (command == "render" && argc == 4) return Render(argv[2], argv[3]);
        // For "report out content a.ogg b.ogg" argc is 6, so count is 2 and the clips start at
        // argv[4]. A report without clips is accepted and gives an empty table.
        if (command == "report" && argc >= 4) return Report(argv[2], argv[3], argc - 4, argv + 4);
    }
    catch (const std::exception& e)
    {
        // DescriptionError is a std::runtime_error, so a bad field is reported here with its path.
        std::cerr << "chalice_synth: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: chalice_synth render DESCRIPTION.json OUT.ogg\n"
                 "       chalice_synth report OUT_DIR CONTENT_DIR CLIP.ogg...\n";
    return 2;
}
