// SPDX-License-Identifier: MIT
// Saving a file so that a failure at any point leaves a whole text somewhere: the atomic
// replacement that keeps owner, group, mode, extended attributes and links, and private copies.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace tallybook {

// The file a save through path writes: symbolic links are followed, a dangling one too (its
// target is then created); a relative link target counts from the link's folder.
std::string ResolveSaveTarget(const std::string& path);

// Creates the folder and every missing folder above it with mode 0700.
void CreatePrivateFolders(const std::string& path);

// Raises EFileError naming the path when it exists but is not a regular file (a FIFO, a device,
// a socket, a folder): reading one may block or never end, and a save must not replace it.
void CheckRegularFile(const std::string& path);

// Writes the bytes to the file path names (its target, through links) so that a failure leaves
// either the old or the new contents:
// - normally a temporary file beside it takes the old owner, group, mode and extended
//   attributes, is flushed to disk and renamed over it;
// - a file with more than one hard link, or whose owner or group the new file cannot be given,
//   is overwritten in place, after the whole text went to a flushed copy in safetyFolder (the
//   file's own folder when empty); the copy is removed when the overwrite succeeded and named
//   in the error when not;
// - a file without write permission (mode 0444, even for root) or that is not a regular file is
//   left alone.
// Failures raise EFileError with the path and the system's message. beforeReplace runs at the last
// moment before the old contents go (the rename, or the overwrite); what it throws leaves the file
// as it is. A worksheet lock this process holds moves to the new file (TLockHandOver).
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& safetyFolder = {},
                         const std::function<void()>& beforeReplace = {});

// Writes the bytes to a new private file (mode 0600) "tallybook-recovery-<local time>.txt" in
// folder, creating missing folders with mode 0700, and returns its path.
std::string WriteRecoveryCopy(const std::string& folder, std::string_view bytes);

// Removes the temporary files ".<name>.tmp-<pid>-<n>" beside path that a killed save left
// behind, when their process is gone; returns how many went. What sits at such a name but is no
// regular file (a FIFO, a folder, a link) no save made: it stays, and its path goes to others.
int RemoveStaleTempFiles(const std::string& path, std::vector<std::string>* others = nullptr);

}  // namespace tallybook
