/*
 * Works on identities already recorded, opening no file; SameFile tries device and inode first and
 * turns to SameStatus where those cannot settle it.
 */
#include "dos/file_identity.h"

namespace rollcall {

namespace {

bool SameStatus(const FileIdentity& a, const FileIdentity& b) {
  return a.mode == b.mode && a.size == b.size &&
         a.modifiedSeconds == b.modifiedSeconds &&
         a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedSeconds == b.changedSeconds &&
         a.changedNanoseconds == b.changedNanoseconds;
}

}  // namespace

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.device == b.device) {
    if (a.inode == b.inode) return true;
    return (a.inodePerName || b.inodePerName) && SameStatus(a, b);
  }
  // Plain file systems number inodes independently, so equal numbers on two devices prove nothing.
  if (!a.stacked && !b.stacked) return false;
  return a.inode == b.inode && SameStatus(a, b);
}

}  // namespace rollcall
