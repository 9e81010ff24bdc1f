// Files per second loaded into the asset database for one audit: in bulk
// through the two software dump files (UploadFiles) against row by row
// through MergeFolder and MergeFile, and the ratio. Each way loads an audit
// of the same shape, whose folders and files are new to the database, for an
// asset of its own. Needs the test database: run it with
// build/assetdb/run-upload-bench [files].
#include "assetdb/AuditDB.h"
#include "lib/RecSet.h"
#include "lib/TableDatabase.h"
#include "testenv/TestFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

int Report(LPCTSTR text, UINT, DWORD)
{
    std::fprintf(stderr, "message: %s\n", text);
    return 0;
}

// An audit of folders of 20 files each below one top folder; the prefix
// starts every name.
void BuildDump(CTableDatabase& dump, int fileCount, const std::string& prefix)
{
    CDbTable folders("SWFOLDER");
    folders.AddColumn("NAME", kColumnString);
    folders.AddColumn("PARENT", kColumnInteger);
    CDbTable files("SWFILE");
    const std::pair<const char*, WORD> columns[] = {
        {"NAME", kColumnString},   {"FOLDER", kColumnInteger}, {"SIZE", kColumnInteger},
        {"CRC", kColumnInteger},   {"FDATE", kColumnInteger},  {"BITS", kColumnInteger},
        {"MFR", kColumnString},    {"APP", kColumnString},     {"VER", kColumnString}};
    for (const auto& column : columns)
        files.AddColumn(column.first, column.second);
    int row = folders.AddRow();
    folders.SetCell(row, 1, folders.GetStrings().Add(("pot" + prefix).c_str()));
    for (int i = 0; i < fileCount; ++i) {
        if (i % 20 == 0) {
            row = folders.AddRow();
            const std::string name = "redlof" + std::to_string(i / 20) + prefix;
            folders.SetCell(row, 1, folders.GetStrings().Add(name.c_str()));
            folders.SetCell(row, 2, 1);
        }
        const int file = files.AddRow();
        const std::string name = prefix + "file" + std::to_string(i) + ".dll";
        files.SetCell(file, 1, files.GetStrings().Add(name.c_str()));
        files.SetCell(file, 2, folders.GetCell(row, 0));
        files.SetCell(file, 3, DWORD(1000 + i));
        files.SetCell(file, 4, DWORD(i * 7919));
        files.SetCell(file, 5, DWORD(i));
        files.SetCell(file, 7, files.GetStrings().Add("Acme | Tools"));
        files.SetCell(file, 8, files.GetStrings().Add("Editor"));
        files.SetCell(file, 9, files.GetStrings().Add("1.0"));
    }
    dump.AddTable(folders);
    dump.AddTable(files);
}

// The same audit row by row: each folder merged (its parent first), then
// each file into its folder.
void MergeRowByRow(CAuditDB& db, CTableDatabase& dump, DWORD asset)
{
    std::vector<DWORD> folderIds;
    CRecSet folders(&dump, "select * from SWFOLDER");
    for (; !folders.IsEOF(); folders.MoveNext()) {
        CString name = folders.GetString(1);
        name.MakeReverse();
        const DWORD parentRow = folders.GetInt(2);
        folderIds.push_back(db.MergeFolder(asset, name, parentRow ? folderIds[parentRow - 1] : 0));
    }
    CRecSet files(&dump, "select * from SWFILE");
    for (; !files.IsEOF(); files.MoveNext())
        db.MergeFile(asset, folderIds[files.GetInt(2) - 1], files.GetInt(4), files.GetString(1), files.GetInt(3),
                     files.GetInt(5), files.GetString(7), files.GetString(8), files.GetString(9), 0);
}

template <class Body>
double Seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    CAuditDB db(nullptr);
    db.SetMessageCallback(&Report, 0);
    if (!db.Open("DSN=Vexam", "Admin", 4)) {
        std::fprintf(stderr, "the test database did not open\n");
        return 1;
    }
    CTableDatabase rowDump, bulkDump;
    BuildDump(rowDump, count, "row");
    BuildDump(bulkDump, count, "bulk");
    // The server reads the dump files itself: under wine from the host's /tmp.
    auto folder = testenv::ServerReadableFolder();
    const DWORD rowAsset = db.AddAsset("BENCH-ROWS", 0, 0, CTime::GetCurrentTime());
    db.AddAsset("BENCH-BULK", 0, 0, CTime::GetCurrentTime());
    CGrowArray<DWORD> applications;

    const double rows = Seconds([&] { MergeRowByRow(db, rowDump, rowAsset); });
    BOOL uploaded = 0;
    const double bulk = Seconds([&] { uploaded = db.UploadFiles(bulkDump, "BENCH-BULK", applications, folder->Path().c_str()); });
    if (!uploaded) {
        std::fprintf(stderr, "the upload failed\n");
        return 1;
    }
    std::printf("files: %d\n", count);
    std::printf("row by row (MergeFolder, MergeFile): %10.0f files/s\n", count / rows);
    std::printf("bulk (UploadFiles):                  %10.0f files/s\n", count / bulk);
    std::printf("bulk / row by row:                   %10.1f\n", rows / bulk);
    db.Close();
    return 0;
}
