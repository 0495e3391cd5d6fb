/*
 * Gives a test a temporary folder that lives as long as its TempFolder object, and reads and
 * writes whole files in binary mode so that bytes compare exactly.
 */
#pragma once
// A fresh folder per test, removed afterwards, and whole-file helpers for fixtures.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>

namespace vantoro::testing {

class TempFolder {
  public:
    TempFolder() { EXPECT_TRUE(dir_.isValid()); }
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

  private:
    QTemporaryDir dir_;
};

// A failed assertion returns from this helper alone; the calling test is marked failed but runs
// on.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vantoro::testing
