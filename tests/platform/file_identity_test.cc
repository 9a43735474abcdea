/*
 * Compares hand-built identities with SameFile, so no real file is needed. On one device the inode
 * alone has to match; across devices one side must be stacked, and the inode, kind, size and both
 * times must agree.
 */
#include "platform/file_identity.h"

#include <gtest/gtest.h>

namespace rollcall {
namespace {

// All calls give the same inode, mode, size and times, so two results differ only in device and
// stacked until a test changes one.
FileIdentity Identity(dev_t device, bool stacked) {
  FileIdentity identity{};
  identity.status.st_dev = device;
  identity.status.st_ino = 42;
  identity.status.st_mode = S_IFREG | 0644;
  identity.status.st_size = 12600;
  identity.status.st_mtim = {1700000000, 123456789};
  identity.status.st_ctim = {1700000001, 987654321};
  identity.stacked = stacked;
  return identity;
}

TEST(FileIdentityTest, AcrossDevicesOnlyAStackedViewPassesForTheSameFile) {
  const FileIdentity file = Identity(1, false);
  EXPECT_TRUE(SameFile(file, Identity(1, false)));
  // Another file system with a file of the same number is another file.
  EXPECT_FALSE(SameFile(file, Identity(2, false)));
  // An overlay's view of it, either way round.
  EXPECT_TRUE(SameFile(file, Identity(2, true)));
  EXPECT_TRUE(SameFile(Identity(2, true), file));

  struct Change {
    const char* name;
    void (*apply)(struct stat&);
  } changes[] = {
      {"inode", [](struct stat& s) { s.st_ino = 43; }},
      {"kind", [](struct stat& s) { s.st_mode = S_IFDIR | 0644; }},
      {"size", [](struct stat& s) { s.st_size = 0; }},
      {"modified", [](struct stat& s) { s.st_mtim.tv_nsec += 1; }},
      {"changed", [](struct stat& s) { s.st_ctim.tv_nsec += 1; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    FileIdentity other = Identity(2, true);
    // One nanosecond more in st_mtim is enough to part device 1 from the stacked view on device 2.
    change.apply(other.status);
    EXPECT_FALSE(SameFile(file, other));
    // On one device the inode alone decides.
    FileIdentity sameDevice = Identity(1, false);
    change.apply(sameDevice.status);
    EXPECT_EQ(SameFile(file, sameDevice), sameDevice.status.st_ino == 42);
  }
}

}  // namespace
}  // namespace rollcall
