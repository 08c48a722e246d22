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
//
// A file written by another user than its owner (a household's books in a
// shared folder, saved by the partner the access list lets in) is that
// user's new file: the access list is made over so that the owner and the
// group keep what they had, and where the disk keeps no access list to do
// that with, the write is refused before it begins (AccessLostBySave).

#include <QString>

#include <sys/stat.h>

// The access list of the file open at `from` onto the file open at `to`,
// when it says more than the permission bits do. When `to` has another
// owner than `from`, the list is made over for it: the old owner's rights
// go in as a named entry for that user and, where the group differs too,
// the old group's as one for that group; the new owner and group take the
// rights their own entries gave them (else the owner's and, for a group,
// what everybody had); every other entry keeps what the old mask let it
// do, and the mask becomes the union of the entries, so each takes effect.
// False when such a list was needed and the new file would not take it; a
// disk that keeps no list at all gives true, as the permission bits
// decided there (AccessLostBySave).
bool CopyAccessList(int from, int to);

// Every "user." attribute of the file open at `from` onto the one at `to`.
void CopyUserAttributes(int from, int to);

// A file as a save by another user than its owner finds it, on a disk that
// keeps no access list: its permission bits, and whether the saver may give
// the new file the file's group (a member of it) and whether the owner is a
// member of it.
struct SharedFileBits {
    int mode = 0;
    bool saverInGroup = false;
    bool ownerInGroup = false;
};

// Who such a save would lock out of rights to read or write the file that
// they have now: the new file is the saver's, with the same bits, of the
// file's group where the saver may give it (else the saver's own, the
// group's bits narrowed to everybody's).
enum class AccessLoser { Nobody, Owner, Group };
AccessLoser AccessLostWithoutList(const SharedFileBits &bits);

// Why the new file open at `made`, written in place of the file
// `fileName` whose status is `replaced`, would lock that file's owner or
// group out of it: it has another owner, and its disk keeps no access list
// to give them their rights with, which the bits alone do not
// (AccessLostWithoutList). Empty when it would not. Asked before a byte is
// written, so such a save is refused with nothing written.
QString AccessLostBySave(const QString &fileName, const struct stat &replaced, int made);
