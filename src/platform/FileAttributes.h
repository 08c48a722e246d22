#pragma once
// What a file carries besides its bytes and permission bits, carried over
// from the file a write replaces to the new file that takes its place: the
// access list (who else may read or change it, beyond owner, group and
// others) and the user's own extended attributes ("user." names: a file
// manager's note or tags, a sync client's marks). The system's and the
// security module's attributes are theirs to give and are left alone.
//
// Each goes on without what the new file's disk will not take (FAT, many
// network shares keep neither): they are no part of the books.

// The access list of the file open at `from` onto the file open at `to`,
// when it says more than the permission bits do.
void CopyAccessList(int from, int to);

// Every "user." attribute of the file open at `from` onto the one at `to`.
void CopyUserAttributes(int from, int to);
