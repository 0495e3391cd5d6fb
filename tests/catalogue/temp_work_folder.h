#pragma once
// A temporary folder that is also the working folder while it lives, so the list files the program
// names relatively land in it. Removed with everything in it afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vantoro::testing {

class TempWorkFolder {
  public:
    TempWorkFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "catalogue-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~TempWorkFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempWorkFolder(const TempWorkFolder&) = delete;
    TempWorkFolder& operator=(const TempWorkFolder&) = delete;

    const std::string& path() const { return path_; }
    // The full path of a name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Makes a file (and the folders above it) holding bytes.
    void file(const std::string& name, const std::string& bytes = "") const {
        std::filesystem::path full = *this / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    void folder(const std::string& name) const {
        std::filesystem::create_directories(*this / name);
    }
    void link(const std::string& name, const std::string& target) const {
        std::filesystem::create_symlink(target, *this / name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path previous_;
    std::string path_;
};

}  // namespace vantoro::testing
