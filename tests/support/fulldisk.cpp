#include "support/fulldisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace fixture {

FullDisk::FullDisk(const std::string &folder) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
}

FullDisk::~FullDisk() {
    // Detached, so that a file still open in the test cannot keep it.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void FullDisk::Fill() const {
    int fd = ::open((folder_ + "/" + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'f');
    // Whole pages first, then what a short write leaves of the last one.
    for (size_t size = block.size(); size > 0;) {
        if (::write(fd, block.data(), size) <= 0) size /= 2;
    }
    ::close(fd);
}

std::set<std::string> FolderNames(const std::string &folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace fixture
