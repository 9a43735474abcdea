/*
 * Settles identity in order: a shared device leaves it to the inode, two unstacked devices rule it
 * out, and only the remaining case compares everything else.
 */
#include "dos/file_identity.h"

namespace rollcall {

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.device == b.device) return a.inode == b.inode;
  if (!a.stacked && !b.stacked) return false;
  return a.inode == b.inode && a.mode == b.mode && a.size == b.size &&
         a.modifiedSeconds == b.modifiedSeconds &&
         a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedSeconds == b.changedSeconds &&
         a.changedNanoseconds == b.changedNanoseconds;
}

}  // namespace rollcall
