// Writes and reads a database table file of 100 000 rows and prints the rows
// per second of each direction, averaged over a few rounds.
// Usage: table_bench [rows] [file]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/Stopwatch.h"
#include "lib/TableDatabase.h"
#include "mfc/CArchive.h"
#include "mfc/CFile.h"

namespace {

const int kRounds = 10;

double RowsPerSecond(DWORD rows, LONGLONG milliseconds)
{
    return milliseconds > 0 ? rows * 1000.0 / milliseconds : rows * 1000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const DWORD rows = argc > 1 ? static_cast<DWORD>(std::atol(argv[1])) : 100000;
    std::string path;
    if (argc > 2) {
        path = argv[2];
    } else {
        char temp[MAX_PATH + 1] = "";
        GetTempPathA(sizeof temp, temp);
        path = std::string(temp) + "table_bench.tdx";
    }

    CTableDatabase db;
    {
        CDbTable table("SYSFILE");
        table.AddColumn("NAME", kColumnString);
        table.AddColumn("APP", kColumnInteger);
        table.AddColumn("SIZE", kColumnInteger);
        table.AddColumn("CRC", kColumnInteger);
        table.AddColumn("DATE", kColumnDateTime);
        table.SetRowCapacity(rows);
        char name[32];
        for (DWORD i = 0; i < rows; ++i) {
            const int row = table.AddRow();
            std::snprintf(name, sizeof name, "file%05lu.dll", static_cast<unsigned long>(i % 20000));
            table.SetCell(row, 1, table.GetStrings().Add(name));
            table.SetCell(row, 2, i % 500);
            table.SetCell(row, 3, 1000 + i * 7);
            table.SetCell(row, 4, i * 2654435761u);
            table.SetCell(row, 5, 1000000000 + i);
        }
        db.AddTable(table);
    }

    try {
        CStopwatch watch("write");
        for (int round = 0; round < kRounds; ++round) {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store, 4096);
            db.Serialize(ar);
            ar.Close();
            file.Close();
        }
        const LONGLONG writeMs = watch.Stop();

        CTableDatabase read;
        watch.Start("read");
        for (int round = 0; round < kRounds; ++round) {
            CFile file(path.c_str(), CFile::modeRead);
            CArchive ar(&file, CArchive::load, 4096);
            read.Serialize(ar);
        }
        const LONGLONG readMs = watch.Stop();
        const DWORD readRows = read.GetTableCount() == 1 ? read.GetTableAt(0)->GetRowCount() : 0;
        DeleteFileA(path.c_str());

        std::printf("%lu rows, %lu bytes, %d rounds each way\n", static_cast<unsigned long>(rows),
                    static_cast<unsigned long>(db.GetArchiveSize()), kRounds);
        std::printf("write: %.1f ms per file, %.0f rows/second\n", writeMs / double(kRounds),
                    RowsPerSecond(rows * kRounds, writeMs));
        std::printf("read:  %.1f ms per file, %.0f rows/second\n", readMs / double(kRounds),
                    RowsPerSecond(readRows * kRounds, readMs));
        if (readRows != rows) {
            std::printf("read back %lu rows\n", static_cast<unsigned long>(readRows));
            return 1;
        }
    } catch (CException* e) {
        char message[256] = "";
        e->GetErrorMessage(message, sizeof message);
        e->Delete();
        std::printf("failed: %s\n", message);
        DeleteFileA(path.c_str());
        return 1;
    }
    return 0;
}
