// photo-fit FILE W H OUT.png|OUT.ppm [--nearest] [--background RRGGBB]
//
// Loads FILE exactly as the photo view does and writes what a W x H view shows of it: the picture
// fitted and centred, scaled with the box filter (the one in force once the view is set up) or with
// nearest neighbour, on the view's colour: the button face of the toolkit's standard palette, or
// the colour --background gives. On a load error it prints the message as the error box shows it
// and exits 1. It needs no GUI library and no display.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"
#include "tools/output_file.h"
#include "tools/png_writer.h"
#include "view/core/view_drawing.h"

namespace {

using namespace vantoro;

constexpr int kUsageError = 2;
// The view's colour in the normal layout: the button face of the toolkit's standard palette.
constexpr uint32_t kButtonFace = 0xEFEFEF;

struct Options {
    std::string file;
    int width = 0;
    int height = 0;
    std::string out;
    bool ppm = false;
    ScalingFilter filter = ScalingFilter::Box;
    uint32_t background = kButtonFace;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "photo-fit: %s\nusage: photo-fit FILE W H OUT.png|OUT.ppm [--nearest] "
                 "[--background RRGGBB]\n",
                 problem);
    std::exit(kUsageError);
}

int parseSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > 65535)
        usage("W and H must be whole numbers from 1 to 65535");
    return value;
}

std::optional<uint32_t> parseColour(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    std::string_view positional[4];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--nearest") {
            options.filter = ScalingFilter::Nearest;
        } else if (arg == "--background") {
            if (i + 1 >= argc) usage("--background needs a colour RRGGBB");
            const std::optional<uint32_t> colour = parseColour(argv[++i]);
            if (!colour) usage("--background needs a colour RRGGBB");
            options.background = *colour;
        } else if (count < 4) {
            positional[count++] = arg;
        } else {
            usage("too many arguments");
        }
    }
    if (count < 4) usage("missing arguments");
    options.file = std::string(positional[0]);
    options.width = parseSide(positional[1]);
    options.height = parseSide(positional[2]);
    options.out = std::string(positional[3]);
    if (endsWithIgnoringAsciiCase(options.out, ".ppm"))
        options.ppm = true;
    else if (!endsWithIgnoringAsciiCase(options.out, ".png"))
        usage("the output must end in .png or .ppm");
    return options;
}

bool writePpm(int width, int height, const RowSource& rows, const std::string& path) {
    OutputFile file(path);
    std::FILE* out = file.get();
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4);
    std::string row(static_cast<size_t>(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        rows(y, pixels.data());
        const uint8_t* in = pixels.data();  // blue, green, red, fourth byte
        char* rgb = row.data();
        for (int x = 0; x < width; ++x, in += 4, rgb += 3) {
            rgb[0] = static_cast<char>(in[2]);
            rgb[1] = static_cast<char>(in[1]);
            rgb[2] = static_cast<char>(in[0]);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return file.close();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);

    Picture picture;
    FittedPicture fitted;
    try {
        fitted = loadAndFit(options.file, picture, options.width, options.height, options.filter);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", errorBoxText(error.what()).c_str());
        return 1;
    }
    picture.clear();  // the photo's raster is done with before the view is written

    // The view is written row by row as it shows: the fitted picture on the view's colour.
    const RowSource rows = [&](int y, uint8_t* out) {
        drawViewRow(fitted, options.background, options.width, y, out);
    };
    const bool written = options.ppm ? writePpm(options.width, options.height, rows, options.out)
                                     : writePng(options.width, options.height, rows, options.out);
    if (!written) {
        std::fprintf(stderr, "photo-fit: cannot write %s\n", options.out.c_str());
        return 1;
    }
    return 0;
}
