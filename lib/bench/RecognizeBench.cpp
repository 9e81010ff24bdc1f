// Recognises the files of an audit against a Knowledge Base: RecognizeFiles
// over 10 000 audited files with a SYSFILE of 100 000 known files, and the
// time it takes to open that Knowledge Base (read and sort its four file
// sets). Prints the milliseconds of each, averaged over a few rounds.
// Usage: kb_bench [known files] [audited files] [file]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/KnowledgeBase.h"
#include "lib/Stopwatch.h"
#include "mfc/CArchive.h"
#include "mfc/CFile.h"

namespace {

const int kRounds = 5;

DWORD Scramble(DWORD i)
{
    return i * 2654435761u + 0x9E3779B9u;
}

CDbTable MakeTable(const char* name, std::initializer_list<std::pair<const char*, WORD>> columns)
{
    CDbTable table(name);
    for (const auto& column : columns)
        table.AddColumn(column.first, column.second);
    return table;
}

// Known file i: one name per 2.5 rows, a CRC for four in five, FLAGS 2 for
// seven in ten, exact sizes and size ranges, 500 applications.
void WriteKnowledgeBase(const std::string& path, DWORD knownFiles)
{
    CTableDatabase db;
    db.SetContentVersion(4, 0);
    CDbTable files = MakeTable("SYSFILE", {{"NAME", kColumnString},
                                           {"APP", kColumnInteger},
                                           {"SIZE", kColumnInteger},
                                           {"SIZEMAX", kColumnInteger},
                                           {"CRC", kColumnInteger},
                                           {"FDATE", kColumnInteger},
                                           {"BITS", kColumnInteger},
                                           {"FLAGS", kColumnInteger}});
    files.SetRowCapacity(knownFiles);
    char name[32];
    for (DWORD i = 0; i < knownFiles; ++i) {
        const int row = files.AddRow();
        std::snprintf(name, sizeof name, "file%05lu.dll", static_cast<unsigned long>(i * 2 / 5));
        files.SetCell(row, 1, files.GetStrings().Add(name));
        files.SetCell(row, 2, 1 + i % 500);
        files.SetCell(row, 3, 1000 + i % 1000);
        files.SetCell(row, 4, i % 3 == 0 ? 1000 + i % 1000 + 100 : 0);
        files.SetCell(row, 5, i % 5 == 0 ? 0 : Scramble(i) | 1);
        files.SetCell(row, 8, i % 10 < 7 ? 2 : 0);
    }
    db.AddTable(files);
    CDbTable apps = MakeTable("SWAPP", {{"NAME", kColumnString}, {"PARENT", kColumnInteger}});
    for (DWORD i = 0; i < 500; ++i) {
        const int row = apps.AddRow();
        std::snprintf(name, sizeof name, "App %lu", static_cast<unsigned long>(i + 1));
        apps.SetCell(row, 1, apps.GetStrings().Add(name));
    }
    db.AddTable(apps);
    db.AddTable(MakeTable("CAT", {{"NAME", kColumnString}, {"TYPE", kColumnInteger}}));
    db.AddTable(MakeTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}}));
    db.AddTable(MakeTable("MODEL", {{"NAME", kColumnString}, {"MAKE", kColumnInteger}}));
    db.AddTable(MakeTable("SWSERIAL", {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}}));

    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 4096);
    db.Serialize(ar);
    ar.Close();
    file.Close();
}

// Audited file j: two in three are copies of a known file (by CRC or by
// name), the others unknown.
void FillAudit(CTableDatabase& audit, DWORD auditFiles, DWORD knownFiles)
{
    CDbTable files = MakeTable("SWFILE", {{"NAME", kColumnString},
                                          {"FOLDER", kColumnInteger},
                                          {"SIZE", kColumnInteger},
                                          {"CRC", kColumnInteger},
                                          {"FDATE", kColumnInteger}});
    files.SetRowCapacity(auditFiles);
    char name[32];
    for (DWORD j = 0; j < auditFiles; ++j) {
        const DWORD i = Scramble(j) % knownFiles;
        const bool known = j % 3 != 2;
        const int row = files.AddRow();
        std::snprintf(name, sizeof name, known ? "file%05lu.dll" : "other%05lu.dll",
                      static_cast<unsigned long>(i * 2 / 5));
        files.SetCell(row, 1, files.GetStrings().Add(name));
        files.SetCell(row, 2, 1);
        files.SetCell(row, 3, 1000 + i % 1000);
        files.SetCell(row, 4, known && i % 5 != 0 ? Scramble(i) | 1 : 0x12345);
        files.SetCell(row, 5, 0x2A3B4C5D);
    }
    audit.AddTable(files);
}

}  // namespace

int main(int argc, char** argv)
{
    const DWORD knownFiles = argc > 1 ? static_cast<DWORD>(std::atol(argv[1])) : 100000;
    const DWORD auditFiles = argc > 2 ? static_cast<DWORD>(std::atol(argv[2])) : 10000;
    std::string path;
    if (argc > 3) {
        path = argv[3];
    } else {
        char temp[MAX_PATH + 1] = "";
        GetTempPathA(sizeof temp, temp);
        path = std::string(temp) + "kb_bench.tdx";
    }
    if (knownFiles == 0 || auditFiles == 0) {
        std::printf("usage: kb_bench [known files] [audited files] [file]\n");
        return 2;
    }

    try {
        WriteKnowledgeBase(path, knownFiles);
    } catch (CException* e) {
        char message[256] = "";
        e->GetErrorMessage(message, sizeof message);
        e->Delete();
        std::printf("could not write %s: %s\n", path.c_str(), message);
        return 1;
    }

    CStopwatch watch("open");
    CKnowledgeBase kb;
    for (int round = 0; round < kRounds; ++round) {
        if (!kb.Open(path.c_str())) {
            std::printf("could not open %s\n", path.c_str());
            DeleteFileA(path.c_str());
            return 1;
        }
    }
    const LONGLONG openMs = watch.Stop();

    CTableDatabase audit;
    FillAudit(audit, auditFiles, knownFiles);
    CGrowArray<DWORD> results;
    watch.Start("recognize");
    for (int round = 0; round < kRounds; ++round)
        kb.RecognizeFiles(audit, results);
    const LONGLONG recognizeMs = watch.Stop();
    kb.Close();
    DeleteFileA(path.c_str());

    int recognized = 0;
    for (int i = 0; i < results.GetSize(); ++i)
        if (*results.GetAt(i) != 0)
            ++recognized;
    std::printf("%lu known files, %lu audited files, %d rounds\n", static_cast<unsigned long>(knownFiles),
                static_cast<unsigned long>(auditFiles), kRounds);
    std::printf("open:      %.1f ms per Knowledge Base\n", openMs / double(kRounds));
    std::printf("recognize: %.1f ms per audit, %.1f us per file, %d of %d files recognised\n",
                recognizeMs / double(kRounds), recognizeMs * 1000.0 / kRounds / auditFiles, recognized,
                results.GetSize());
    return results.GetSize() == static_cast<int>(auditFiles) ? 0 : 1;
}
