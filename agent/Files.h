// The agent's files: owners for file and search handles, whole-file reads
// and writes, new files created exclusively, and the files of a folder.
// Failures come back as FileError with the system's error code as an
// HRESULT (HRESULT_FROM_WIN32).
#pragma once

#include <windows.h>

#include "error/Error.h"
#include "win/Handles.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace agent {

class FileError : public platform::Error {
public:
    // error: the system's error number, also named at the end of the text.
    FileError(DWORD error, const std::string& text);
};

using platform::win::FileHandle;
using platform::win::FindHandle;

// The bytes of a file; nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Creates the file, or empties it when it exists, and writes the bytes.
// Throws FileError.
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Creates a new file with the bytes; false, and nothing written, when a
// file of that name exists already. A file that cannot be written whole is
// removed again. Throws FileError on any other failure.
bool CreateNewFile(const std::string& path, const std::string& bytes);

// Puts a file with the bytes in the place of path: written beside it,
// flushed to the disk, then renamed over it, so that path holds the old
// bytes or the new ones and never a part. Throws FileError.
void ReplaceWholeFile(const std::string& path, const std::string& bytes);

// Renames a file to a path on the same volume whose name is free; false,
// and nothing moved, when a file of that name exists. Throws FileError.
bool MoveFileTo(const std::string& from, const std::string& to);

// Creates a folder (its parent must exist); one that exists already is
// fine. Throws FileError.
void MakeFolder(const std::string& path);
// Removes a folder with the files in it; a missing folder is fine. Throws
// FileError.
void RemoveFolder(const std::string& path);
// The names of the sub-folders of a folder, sorted; none when it is missing.
std::vector<std::string> FoldersInFolder(const std::string& folder);

// The names of the files in a folder (no sub-folders), oldest first by the
// time they were last written, then by name. Throws FileError when the
// folder cannot be listed.
std::vector<std::string> FilesInFolder(const std::string& folder);

// Deletes a file; throws FileError.
void DeleteFileAt(const std::string& path);

// True when path names an existing folder (the file system object's
// GetFolder succeeds).
bool FolderExists(const std::string& path);

}  // namespace agent
