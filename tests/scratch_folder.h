#pragma once
// The tests' one temporary folder: a fresh folder under the system's temporary folder, removed with
// everything in it afterwards, and whole-file helpers for fixtures. By default it is also the
// working folder while it lives, so that the files the program names relatively (the list files)
// land in it.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantoro::testing {

// The uid/gid a root test run drops to, so that file modes are enforced as for a user.
inline constexpr uid_t kUnprivilegedId = 65534;

// Writes the bytes as the whole file; false when it cannot be written.
inline bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

// The whole file; empty when it cannot be read.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Owned by the unprivileged id when the tests run as root, so that checks run as that id may use
// it. Rights a test took away from folders inside are given back before it is removed.
class ScratchFolder {
  public:
    enum class Use { AsWorkingFolder, Aside };

    explicit ScratchFolder(Use use = Use::AsWorkingFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantoro-test-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        if (::geteuid() == 0 && ::chown(path_.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
            throw std::runtime_error("chown failed");
        }
        if (use == Use::AsWorkingFolder) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (const auto& item : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            if (item.is_directory(ignored) && !item.is_symlink(ignored)) {
                std::filesystem::permissions(item.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }
    // The full path of a name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Makes a file (and the folders above it) holding bytes; returns its full path.
    std::string file(const std::string& name, std::string_view bytes = {}) const {
        const std::string full = *this / name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return file(name,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
    std::string path_;
    std::filesystem::path previous_;  // the working folder before, when this one became it
};

}  // namespace vantoro::testing
