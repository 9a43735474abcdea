#include "dos/file_identity.h"

#include <gtest/gtest.h>

namespace rollcall {
namespace {

// Both modes have the permissions 0644 and differ only in the file type, so the "kind" row changes
// nothing else.
constexpr std::uint32_t kRegularFile = 0100644;
constexpr std::uint32_t kDirectory = 0040644;

FileIdentity Identity(std::uint64_t device, bool stacked) {
  FileIdentity identity;
  identity.device = device;
  identity.inode = 42;
  identity.mode = kRegularFile;
  identity.size = 12600;
  identity.modifiedSeconds = 1700000000;
  identity.modifiedNanoseconds = 123456789;
  identity.changedSeconds = 1700000001;
  identity.changedNanoseconds = 987654321;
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
    void (*apply)(FileIdentity&);
  } changes[] = {
      {"inode", [](FileIdentity& s) { s.inode = 43; }},
      {"kind", [](FileIdentity& s) { s.mode = kDirectory; }},
      {"size", [](FileIdentity& s) { s.size = 0; }},
      {"modified", [](FileIdentity& s) { s.modifiedNanoseconds += 1; }},
      {"changed", [](FileIdentity& s) { s.changedNanoseconds += 1; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    FileIdentity other = Identity(2, true);
    change.apply(other);
    EXPECT_FALSE(SameFile(file, other));
    // On one device the inode alone decides.
    FileIdentity sameDevice = Identity(1, false);
    change.apply(sameDevice);
    // Only the "inode" row expects false here. A file whose size or times have moved on, as after
    // a write, is still the same file on its own device.
    EXPECT_EQ(SameFile(file, sameDevice), sameDevice.inode == 42);
  }
}

TEST(FileIdentityTest, WhereInodesComeWithNamesTheStatusDecides) {
  // One file of a FUSE volume under two names, two numbers.
  FileIdentity file = Identity(1, false);
  file.inodePerName = true;
  FileIdentity otherName = file;
  otherName.inode = 43;
  EXPECT_TRUE(SameFile(file, otherName));
  EXPECT_TRUE(SameFile(Identity(1, false), otherName));
  FileIdentity otherFile = otherName;
  otherFile.modifiedNanoseconds += 1;
  EXPECT_FALSE(SameFile(file, otherFile));
  // Another device is another file system.
  otherName.device = 2;
  EXPECT_FALSE(SameFile(file, otherName));
}

}  // namespace
}  // namespace rollcall
