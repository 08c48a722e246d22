#pragma once
// The system's own words for an error number (errno), as the line under a
// message gives them (platform/WithReason.h); a share that did not answer
// in time (ETIMEDOUT) is said as that, the system's words after it.

#include <QString>

QString SystemErrorText(int code);

// Whether an error of the system says that the medium does not do what was
// asked of it (a read-write open on gvfs, a change of mode on kio-fuse, a
// hard link or a rename that refuses to replace on exFAT), rather than that
// the file may not be written: the medium cannot tell, and the write itself
// decides.
bool NotDoneByMedium(int code);

// Whether an error of the system says that the share a file is on went
// away or stopped answering (its FUSE program ended, its connection shut
// down or broken, no answer in time), rather than that the file failed.
bool IsShareLostError(int code);
