#include "lib/TableDatabase.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "lib/LogFile.h"
#include "lib/MessagePump.h"
#include "mfc/CException.h"

const char CTableDatabase::kHeaderText[] = "QTB Database Table File. Do not edit";
const char CTableDatabase::kOldHeaderText[] = "RVF Database Table File. Do not edit";

static_assert(sizeof(CTableDatabase::kHeaderText) == CTableDatabase::kHeaderLength + 1, "header is 36 bytes");
static_assert(sizeof(CTableDatabase::kOldHeaderText) == CTableDatabase::kHeaderLength + 1, "header is 36 bytes");

namespace {

// Smallest table block: both compact flags, the string count, an empty name,
// the column count, the row count and the highest ID.
const ULONGLONG kMinTableBlock = 4 + 4 + 4 + 1 + 2 + 4 + 4;

bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

}  // namespace

void CTableDatabase::GetFormatVersion(WORD& major, WORD& minor) const
{
    major = m_nFormatMajor;
    minor = m_nFormatMinor;
}

void CTableDatabase::GetContentVersion(WORD& major, WORD& minor) const
{
    major = m_nContentMajor;
    minor = m_nContentMinor;
}

void CTableDatabase::SetContentVersion(WORD major, WORD minor)
{
    m_nContentMajor = major;
    m_nContentMinor = minor;
}

int CTableDatabase::FindTable(const char* name) const
{
    const char* wanted = name ? name : "";
    for (size_t i = 0; i < m_tables.size(); ++i)
        if (EqualNoCase(m_tables[i]->GetName(), wanted))
            return static_cast<int>(i);
    return -1;
}

CDbTable* CTableDatabase::GetTable(const char* name) const
{
    const int index = FindTable(name);
    return index >= 0 ? m_tables[index].get() : nullptr;
}

void CTableDatabase::AddTable(const CDbTable& table)
{
    ++m_nChanges;
    auto copy = std::make_shared<CDbTable>(table);
    if (m_bTrace)
        copy->SetRebuild();
    m_tables.push_back(std::move(copy));
}

void CTableDatabase::RemoveTable(int index)
{
    if (index < 0 || index >= GetTableCount())
        return;
    ++m_nChanges;
    m_tables.erase(m_tables.begin() + index);
}

LONG CTableDatabase::GetChangeCount() const
{
    LONG changes = m_nChanges;
    for (const auto& table : m_tables)
        changes += table->GetChangeCount();
    return changes;
}

DWORD CTableDatabase::GetArchiveSize() const
{
    DWORD size = kEmptyFileSize;
    for (const auto& table : m_tables)
        size += table->GetArchiveSize();
    return size;
}

void CTableDatabase::EnableTrace()
{
    m_bTrace = 1;
    for (const auto& table : m_tables)
        table->SetRebuild();
    CLogFile log(CLogFile::kProgramLog);
    log.Write("Diagnostic database tracing mode enabled\n", 0, 1);
}

void CTableDatabase::SetProgressCallback(TableProgressCallback callback, DWORD_PTR context)
{
    m_pfnProgress = callback;
    m_nProgressContext = context;
}

void CTableDatabase::ReportProgress(DWORD code, DWORD_PTR value)
{
    if (m_pfnProgress)
        m_pfnProgress(code, value, m_nProgressContext);
}

void CTableDatabase::Serialize(CArchive& ar)
{
    // The callback serves this call only, however it ends.
    struct CallbackReset {
        CTableDatabase& db;
        ~CallbackReset() { db.m_pfnProgress = nullptr; }
    } callbackReset{*this};

    if (ar.IsLoading()) {
        try {
            ReadHeader(ar);
            SerializeTables(ar);
            // Nothing follows the last table. Bytes after it mean a table
            // count that damage lowered: the tables they hold would be lost
            // by the next save.
            BYTE more = 0;
            if (ar.Read(&more, 1) != 0)
                AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
            if (m_bTrace)
                RemoveDuplicateTables();
        } catch (const std::bad_alloc&) {
            // Memory runs out as the class library reports it, which the
            // holders of a database catch.
            AfxThrowMemoryException();
        }
    } else {
        if (!LockForWrite())
            AfxThrowArchiveException(CArchiveException::genericException, ar.GetFile()->GetFilePath());
        struct LockRelease {
            CTableDatabase& db;
            ~LockRelease() { db.UnlockWrite(); }
        } lockRelease{*this};
        WriteHeader(ar);
        SerializeTables(ar);
    }
    m_nChanges = 0;
}

void CTableDatabase::SerializeTables(CArchive& ar)
{
    const size_t count = ar.IsLoading() ? m_nTablesToRead : m_tables.size();
    ReportProgress(kProgressTitle,
                   reinterpret_cast<DWORD_PTR>(ar.IsLoading() ? "Reading Database" : "Saving Database"));
    ReportProgress(kProgressTableCount, static_cast<DWORD_PTR>(count));
    for (size_t i = 0; i < count; ++i) {
        // Each table is made when its block comes: a count that damage
        // raised makes no more tables than the file holds.
        if (ar.IsLoading())
            AddTable(CDbTable());
        CDbTable& table = *m_tables[i];
        if (m_bTrace)
            table.SetRebuild();
        if (ar.IsLoading()) {
            try {
                table.Serialize(ar);
            } catch (CException*) {
                m_tables.erase(m_tables.begin() + i, m_tables.end());
                throw;
            } catch (const std::bad_alloc&) {
                m_tables.erase(m_tables.begin() + i, m_tables.end());
                throw;
            }
        } else {
            table.Serialize(ar);
        }
        ReportProgress(kProgressTableDone, static_cast<DWORD_PTR>(i));
    }
    ReportProgress(kProgressFinished, 0);
}

void CTableDatabase::RemoveDuplicateTables()
{
    // One pass with the names seen so far, so that a file of many small
    // tables is not compared table by table with every other. The log lines
    // come in the order of the first table of each name, as a removal of
    // each name's repeats in turn writes them.
    CLogFile log(CLogFile::kProgramLog);
    std::unordered_map<std::string, size_t> first;  // name -> index of its first table
    std::vector<std::pair<size_t, size_t>> removed;  // (first of the name, position)
    std::vector<std::shared_ptr<CDbTable>> kept;
    kept.reserve(m_tables.size());
    for (size_t i = 0; i < m_tables.size(); ++i) {
        const auto found = first.emplace(m_tables[i]->GetName().GetString(), i);
        if (found.second)
            kept.push_back(m_tables[i]);
        else
            removed.emplace_back(found.first->second, i);
    }
    std::stable_sort(removed.begin(), removed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& table : removed)
        log.Printf("Removing duplicated table %s\n", m_tables[table.second]->GetName().GetString());
    m_tables.swap(kept);
}

void CTableDatabase::WriteHeader(CArchive& ar)
{
    CLogFile log(CLogFile::kProgramLog);
    log.Write("Saving database header to disk\n", 0, 1);
    ar.Write(kHeaderText, kHeaderLength);
    m_nFormatMajor = 2;
    m_nFormatMinor = 10;
    ar << m_nFormatMajor << m_nFormatMinor << m_nContentMajor << m_nContentMinor;
    ar << static_cast<DWORD>(m_tables.size());
}

void CTableDatabase::ReadHeader(CArchive& ar)
{
    CLogFile log(CLogFile::kProgramLog);
    log.Write("Loading database header from disk\n", 0, 1);
    char header[kHeaderLength];
    const UINT got = ar.Read(header, kHeaderLength);
    // Bytes that differ from both header texts make a file of another kind,
    // however short it is; a file that ends inside a header text is a
    // table file cut short.
    if (std::memcmp(header, kHeaderText, got) != 0 && std::memcmp(header, kOldHeaderText, got) != 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
    if (got != kHeaderLength)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());

    WORD major = 0, minor = 0;
    ar >> major >> minor;
    const int version = major * 100 + minor;
    WORD contentMajor = major, contentMinor = minor;
    if (version >= 200)
        ar >> contentMajor >> contentMinor;
    DWORD count = 0;
    if (version < 210) {
        WORD shortCount = 0;
        ar >> shortCount;
        count = shortCount;
    } else {
        ar >> count;
    }
    CheckArchiveRoom(ar, count, kMinTableBlock);

    m_nFormatMajor = major;
    m_nFormatMinor = minor;
    m_nContentMajor = contentMajor;
    m_nContentMinor = contentMinor;
    m_tables.clear();
    m_nTablesToRead = count;
}

BOOL CTableDatabase::LockForWrite()
{
    const DWORD self = GetCurrentThreadId();
    bool waited = false;
    while (InterlockedCompareExchange(&m_nWriteLock, 1, 0) != 0) {
        if (m_nWriteOwner == self) {
            CLogFile log(CLogFile::kProgramLog);
            log.Write("DB write access refused: the lock is held further down this thread\n", 0, 1);
            return 0;
        }
        if (!waited) {
            CLogFile log(CLogFile::kProgramLog);
            log.Write("waiting for DB write access...", 0, 1);
            waited = true;
        }
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    m_nWriteOwner = self;
    if (waited) {
        CLogFile log(CLogFile::kProgramLog);
        log.Write("ok\n", 0, 1);
    }
    return 1;
}

void CTableDatabase::UnlockWrite()
{
    if (m_nWriteLock == 0)
        return;
    m_nWriteOwner = 0;
    InterlockedDecrement(&m_nWriteLock);
}
