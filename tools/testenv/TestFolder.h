// A folder of its own for one test, removed with everything in it when the
// object goes. Paths are Windows paths; the tests run under wine or Windows.
#pragma once

#include <memory>
#include <string>

namespace testenv {

class TestFolder {
public:
    // Creates a new, empty folder below the temporary folder.
    TestFolder();
    // Creates a new, empty folder below parent (a folder that exists).
    explicit TestFolder(const std::string& parent);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, without a trailing backslash.
    const std::string& Path() const { return path_; }
    // Path() + "\" + relative.
    std::string operator/(const std::string& relative) const;

    // Creates a sub-folder (and the folders above it) and returns its path.
    std::string MakeFolder(const std::string& relative) const;
    // Writes a file (creating its folders) and returns its path.
    std::string WriteFile(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

// A new test folder that a server of the build host (the test database
// server) reads too: under wine the server is a program of the host, so the
// folder lies below the host's /tmp; on Windows below the temporary folder.
std::unique_ptr<TestFolder> ServerReadableFolder();

// Reads a whole file in binary; throws when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Creates or overwrites a file with exactly these bytes; throws on failure.
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Copies a file, overwriting the target; throws on failure.
void CopyFileTo(const std::string& from, const std::string& to);
// Creates a folder and every folder above it; throws on failure.
void MakeFolders(const std::string& path);
// Removes a folder and everything below it; no error when it is missing.
void RemoveTree(const std::string& path);

}  // namespace testenv
