#pragma once

// A program linked with this library ahead of the C library can be stopped
// between any two changes it makes to one folder, the way a crash would stop
// it. What it wrote stays in the system's cache, so this shows nothing of
// what a power cut leaves of writes not yet on the disk. Set in its
// environment:
//   FOLDER_CHANGES_WATCH    the folder, as an absolute path without symlinks;
//   FOLDER_CHANGES_STOP_AT  the number of the change (from 1) to stop before;
//   FOLDER_CHANGES_SIGNAL   "KILL" (the default) or "STOP";
//   FOLDER_CHANGES_REFUSE   what the file system or the folder refuses, any of
//                           "noreplace" (a rename that must not replace fails
//                           with EINVAL), "renameat2" (the system has no such
//                           call: ENOSYS, as on older kernels), "link" (links
//                           fail with EPERM) and "lock" (the folder itself
//                           cannot be opened, EACCES, as without read
//                           permission), comma-separated.
// A change is a file in the folder opened for writing, written, cut, synced,
// renamed, linked or removed. Each one is logged to standard error as
// "folder change N: CALL PATH" (a move shows its target), so a first run
// without a stop lists the steps, and a STOP lets another process act at
// that moment before it sends SIGCONT.
