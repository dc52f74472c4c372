/*
 * Answers from a fixed list of types; one that is not listed, such as fuse or an unknown number,
 * gives false.
 */
#include "io/fileSystemType.h"

namespace fileSystemType {

bool oneSyncCovers(std::uint32_t type) {
    switch (type) {
    case ext4:
    case xfs:
    case btrfs:
    case f2fs:
    case jfs:
    case reiserfs:
    case bcachefs:
    case nilfs:
    case vfat:
    case exfat:
    case ntfs3:
    case tmpfs:
    case ramfs:
        return true;
    default:
        return false;
    }
}

} // namespace fileSystemType
