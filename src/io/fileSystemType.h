#pragma once

#include <cstdint>

// What the editor knows of a file system by its type (the f_type of
// statfs on Linux): whether one syncfs of it makes the data of every file
// written there durable.
namespace fileSystemType {

// The types of the file systems the editor names, as statfs tells them.
enum : std::uint32_t {
    ext4 = 0xEF53, // ext2, ext3 and ext4 alike
    xfs = 0x58465342,
    btrfs = 0x9123683E,
    f2fs = 0xF2F52010,
    jfs = 0x3153464A,
    reiserfs = 0x52654973,
    bcachefs = 0xCA451A4E,
    nilfs = 0x3434,
    vfat = 0x4D44,
    exfat = 0x2011BAB0,
    ntfs3 = 0x7366746E,
    tmpfs = 0x01021994,
    ramfs = 0x858458F6,
    fuse = 0x65735546, // every FUSE file system: ntfs-3g, sshfs, ...
    nfs = 0x6969,
    smb2 = 0xFE534D42,
    cifs = 0xFF534D42,
    v9fs = 0x01021997, // shared folders of virtual machines
    virtiofs = 0x6A656A63,
    vboxsf = 0x786F4256,
    overlayfs = 0x794C7630,
};

// Whether one syncfs of a file system of `type` makes the data of the files
// written on it durable: a local file system of the kernel's own on a
// block device (or in memory, where there is nothing more to make
// durable). A FUSE file system is not: its daemon sees each file's own
// fsync and fdatasync, not the syncfs. Nor are network file systems,
// shared folders of virtual machines, stacked ones (overlayfs) and any type
// the editor does not know: there each file is synced on its own.
bool oneSyncCovers(std::uint32_t type);

} // namespace fileSystemType
