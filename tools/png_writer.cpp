// libpng reports fatal errors by jumping back to a setjmp point; that point and every libpng call
// live in one function, and no C++ object with a destructor lives across the jump.

#include "tools/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "tools/output_file.h"

namespace vantoro {
namespace {

[[noreturn]] void jumpOut(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

bool writeRows(std::FILE* out, int width, int height, const RowSource& rows, uint8_t* row) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, ignoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are blue, green, red and a fourth byte: libpng swaps the order and drops the filler.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) {
        rows(y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(int width, int height, const RowSource& rows, const std::string& path) {
    OutputFile file(path);
    if (file.get() == nullptr) return false;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    const bool written = writeRows(file.get(), width, height, rows, row.data());
    return file.close() && written;
}

}  // namespace vantoro
