// A folder on a small file system of its own that can be filled to the last
// byte, for tests of what a write failure on a full disk leaves behind.
#pragma once

#include <set>
#include <string>

namespace fixture {

class FullDisk {
  public:
    // Mounts a 64 KiB tmpfs on the folder (created when missing).  Mounting
    // needs root; Mounted() says whether it worked, so that a test can skip.
    explicit FullDisk(const std::string &folder);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool Mounted() const { return mounted_; }
    // Takes the space that is left with the file kFiller; a write of one more
    // byte then fails with "No space left on device".
    void Fill() const;
    static constexpr const char *kFiller = "FILLER";

  private:
    std::string folder_;
    bool mounted_ = false;
};

// The names in a folder (not recursive).
std::set<std::string> FolderNames(const std::string &folder);

} // namespace fixture
