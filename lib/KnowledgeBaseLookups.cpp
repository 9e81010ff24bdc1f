#include "lib/KnowledgeBase.h"

#include <algorithm>
#include <vector>

#include "lib/MessagePump.h"
#include "lib/TextUtils.h"

namespace {

// SYSFILE columns by position.
const WORD kFileName = 1;
const WORD kFileApp = 2;
const WORD kFileLowSize = 3;
const WORD kFileHighSize = 4;
const WORD kFileCrc = 5;
const WORD kFileDate = 6;
const WORD kFileBits = 7;
const DWORD kSimilarFileBit = 1;

// SWFILE columns of an audit's file table.
const WORD kAuditName = 1;
const WORD kAuditSize = 3;
const WORD kAuditCrc = 4;
const WORD kAuditDate = 5;

// The known file of the set's current row fits a file of that size and
// date.
bool RecordFits(const CRecSet& record, DWORD size, DWORD date)
{
    const DWORD low = record.GetInt(kFileLowSize);
    const DWORD high = record.GetInt(kFileHighSize);
    if (high != 0) {
        if (size < low || size > high)
            return false;
    } else if (low != 0 && low != size) {
        return false;
    }
    const DWORD known = record.GetInt(kFileDate);
    if ((known & 0xFFFF0000) != 0 && (known & 0xFFFF0000) != (date & 0xFFFF0000))
        return false;
    if ((known & 0x0000FFFF) != 0 && (known & 0x0000FFFF) != (date & 0x0000FFFF))
        return false;
    return true;
}

// Finds the first record of the run that fits (and, with a list, is one of
// the applications) and gives its application in app, which may be 0 for a
// record whose application is gone; false when none does.
template <class Accept>
bool FirstFitByCrc(CSortedRecSet& set, DWORD crc, DWORD size, DWORD date, Accept accept, DWORD& app)
{
    for (set.SeekInt(crc); !set.IsEOF() && set.GetInt(kFileCrc) == crc; set.MoveNext()) {
        if (RecordFits(set, size, date) && accept(set.GetInt(kFileApp))) {
            app = set.GetInt(kFileApp);
            return true;
        }
    }
    return false;
}

template <class Accept>
bool FirstFitByName(CSortedRecSet& set, const CString& name, DWORD size, DWORD date, Accept accept, DWORD& app)
{
    for (set.SeekString(name); !set.IsEOF() && set.GetString(kFileName) == name; set.MoveNext()) {
        if (RecordFits(set, size, date) && accept(set.GetInt(kFileApp))) {
            app = set.GetInt(kFileApp);
            return true;
        }
    }
    return false;
}

// Appends (name, ID, 0) for the rows of the set whose column 2 is parent
// (every row for 0).
int ListRows(CRecSet* set, DWORD parent, CNamedIdList& list)
{
    if (set != nullptr) {
        for (set->MoveFirst(); !set->IsEOF(); set->MoveNext())
            if (parent == 0 || set->GetInt(2) == parent)
                list.Add(CNamedId(set->GetString(1), set->GetID(), 0));
    }
    return list.GetSize();
}

CString ReadString(CRecSet* set, DWORD id, WORD column)
{
    return set != nullptr && set->FindByID(id) ? CString(set->GetString(column)) : CString();
}

DWORD ReadInt(CRecSet* set, DWORD id, WORD column)
{
    return set != nullptr && set->FindByID(id) ? set->GetInt(column) : 0;
}

}  // namespace

BOOL SizeRangesOverlap(DWORD low1, DWORD high1, DWORD low2, DWORD high2)
{
    if (low1 == 0 || low2 == 0)
        return 1;
    if (high1 == 0)
        high1 = low1;
    if (high2 == 0)
        high2 = low2;
    return std::max(low1, low2) <= std::min(high1, high2) ? 1 : 0;
}

BOOL FileDatesMatch(DWORD date1, DWORD date2)
{
    const DWORD high1 = date1 >> 16, high2 = date2 >> 16;
    const DWORD low1 = date1 & 0xFFFF, low2 = date2 & 0xFFFF;
    if (high1 != 0 && high2 != 0 && high1 != high2)
        return 0;
    if (low1 != 0 && low2 != 0 && low1 != low2)
        return 0;
    return 1;
}

BOOL CKnowledgeBase::OpenCachedSets()
{
    CloseCachedSets();
    m_pOwnFilesByCrc =
        std::make_unique<CSortedRecSet>(this, "select * from SYSFILE where CRC > 0 and FLAGS = 2", kFileCrc);
    m_pOwnFilesByName =
        std::make_unique<CSortedRecSet>(this, "select * from SYSFILE where CRC = 0 and FLAGS = 2", kFileName);
    m_pSharedFilesByCrc =
        std::make_unique<CSortedRecSet>(this, "select * from SYSFILE where CRC > 0 and FLAGS != 2", kFileCrc);
    m_pSharedFilesByName =
        std::make_unique<CSortedRecSet>(this, "select * from SYSFILE where CRC = 0 and FLAGS != 2", kFileName);
    m_pCategories = std::make_unique<CRecSet>(this, "select * from CAT");
    m_pMakes = std::make_unique<CRecSet>(this, "select * from MAKE");
    m_pModels = std::make_unique<CRecSet>(this, "select * from MODEL");
    m_pSerialLocations = std::make_unique<CRecSet>(this, "select * from SWSERIAL");
    m_bSetsOpen = 1;
    return 1;
}

CString CKnowledgeBase::GetAppName(DWORD id, BOOL withParents)
{
    CString result;
    if (!m_bSetsOpen)
        return result;
    CRecSet apps(this, "select * from SWAPP");
    std::vector<DWORD> visited;
    while (id != 0 && std::find(visited.begin(), visited.end(), id) == visited.end()) {
        visited.push_back(id);
        if (!apps.FindByID(id))
            break;
        const CString& name = apps.GetString(1);
        result = result.IsEmpty() ? name : name + " " + result;
        if (!withParents)
            break;
        id = apps.GetInt(2);
    }
    return result;
}

DWORD CKnowledgeBase::GetAppParent(DWORD id)
{
    if (!m_bSetsOpen)
        return 0;
    CRecSet apps(this, "select * from SWAPP");
    return apps.FindByID(id) ? apps.GetInt(2) : 0;
}

int CKnowledgeBase::GetCategories(CNamedIdList& list)
{
    return ListRows(m_bSetsOpen ? m_pCategories.get() : nullptr, 0, list);
}

int CKnowledgeBase::GetMakes(DWORD category, CNamedIdList& list)
{
    return ListRows(m_bSetsOpen ? m_pMakes.get() : nullptr, category, list);
}

int CKnowledgeBase::GetModels(DWORD make, CNamedIdList& list)
{
    return ListRows(m_bSetsOpen ? m_pModels.get() : nullptr, make, list);
}

DWORD CKnowledgeBase::FindCategory(const char* name)
{
    if (!m_bSetsOpen)
        return 0;
    const CString wanted(name ? name : "");
    DWORD found = 0;
    for (CRecSet categories(this, "select * from CAT"); !categories.IsEOF(); categories.MoveNext()) {
        CString names = categories.GetString(1);
        for (;;) {
            const CString piece = ExtractToken(names, '|', 1, 1, 0);
            if (piece.IsEmpty())
                break;
            if (piece == wanted)
                found = categories.GetID();
        }
    }
    return found;
}

DWORD CKnowledgeBase::FindMake(DWORD category, const char* name)
{
    if (!m_bSetsOpen)
        return 0;
    const CString wanted(name ? name : "");
    for (m_pMakes->MoveFirst(); !m_pMakes->IsEOF(); m_pMakes->MoveNext())
        if (m_pMakes->GetInt(2) == category && m_pMakes->GetString(1) == wanted)
            return m_pMakes->GetID();
    return 0;
}

CString CKnowledgeBase::GetCategoryName(DWORD id)
{
    return ReadString(m_bSetsOpen ? m_pCategories.get() : nullptr, id, 1);
}

DWORD CKnowledgeBase::GetCategoryType(DWORD id)
{
    return ReadInt(m_bSetsOpen ? m_pCategories.get() : nullptr, id, 2);
}

CString CKnowledgeBase::GetMakeName(DWORD id)
{
    return ReadString(m_bSetsOpen ? m_pMakes.get() : nullptr, id, 1);
}

DWORD CKnowledgeBase::GetMakeCategory(DWORD id)
{
    return ReadInt(m_bSetsOpen ? m_pMakes.get() : nullptr, id, 2);
}

CString CKnowledgeBase::GetModelName(DWORD id)
{
    return ReadString(m_bSetsOpen ? m_pModels.get() : nullptr, id, 1);
}

DWORD CKnowledgeBase::GetModelMake(DWORD id)
{
    return ReadInt(m_bSetsOpen ? m_pModels.get() : nullptr, id, 2);
}

int CKnowledgeBase::EnumSerialLocations(CGrowArray<DWORD>& ids)
{
    ids.RemoveAll();
    if (m_bSetsOpen) {
        for (m_pSerialLocations->MoveFirst(); !m_pSerialLocations->IsEOF(); m_pSerialLocations->MoveNext())
            ids.Add(m_pSerialLocations->GetID());
    }
    return ids.GetSize();
}

CString CKnowledgeBase::GetSerialLocationApp(DWORD id)
{
    return ReadString(m_bSetsOpen ? m_pSerialLocations.get() : nullptr, id, 1);
}

CString CKnowledgeBase::GetSerialLocationKey(DWORD id)
{
    return ReadString(m_bSetsOpen ? m_pSerialLocations.get() : nullptr, id, 2);
}

CString CKnowledgeBase::GetSerialLocationItem(DWORD id)
{
    return ReadString(m_bSetsOpen ? m_pSerialLocations.get() : nullptr, id, 3);
}

DWORD CKnowledgeBase::RecognizeFile(const char* name, DWORD size, DWORD crc, DWORD date)
{
    if (!m_bSetsOpen)
        return 0;
    // The first record that fits decides, also when it names no application.
    auto any = [](DWORD) { return true; };
    DWORD app = 0;
    if (!FirstFitByCrc(*m_pOwnFilesByCrc, crc, size, date, any, app))
        FirstFitByName(*m_pOwnFilesByName, CString(name ? name : ""), size, date, any, app);
    return app;
}

DWORD CKnowledgeBase::RecognizeFileAmong(const char* name, DWORD size, DWORD crc, DWORD date,
                                         const CGrowArray<DWORD>& applications)
{
    if (!m_bSetsOpen)
        return 0;
    auto among = [&applications](DWORD app) { return applications.Find(app) >= 0; };
    DWORD app = 0;
    if (!FirstFitByCrc(*m_pSharedFilesByCrc, crc, size, date, among, app))
        FirstFitByName(*m_pSharedFilesByName, CString(name ? name : ""), size, date, among, app);
    return app;
}

BOOL CKnowledgeBase::RecognizeFiles(CTableDatabase& files, CGrowArray<DWORD>& results)
{
    results.RemoveAll();
    CGrowArray<DWORD> found;
    CRecSet rows(&files, "select * from SWFILE");
    for (; !rows.IsEOF(); rows.MoveNext()) {
        PumpMessages();
        const DWORD app = RecognizeFile(rows.GetString(kAuditName), rows.GetInt(kAuditSize),
                                        rows.GetInt(kAuditCrc), rows.GetInt(kAuditDate));
        if (app != 0)
            found.AddUnique(app);
        results.Add(app << 16);
    }

    // Files that only share records: credited to an application that another
    // file identified by itself.
    int i = 0;
    for (rows.MoveFirst(); !rows.IsEOF() && i < results.GetSize(); rows.MoveNext(), ++i) {
        PumpMessages();
        if (*results.GetAt(i) != 0 || found.IsEmpty())
            continue;
        const DWORD app = RecognizeFileAmong(rows.GetString(kAuditName), rows.GetInt(kAuditSize),
                                             rows.GetInt(kAuditCrc), rows.GetInt(kAuditDate), found);
        if (app != 0)
            *results.GetAt(i) = app << 16;
    }
    return 1;
}

int CKnowledgeBase::MarkSimilarFiles(DWORD id)
{
    if (!m_bSetsOpen)
        return 0;
    CRecSet record(this, "select * from SYSFILE");
    if (!record.FindByID(id))
        return 0;
    const CString name = record.GetString(kFileName);
    const DWORD crc = record.GetInt(kFileCrc);
    const DWORD low = record.GetInt(kFileLowSize);
    const DWORD high = record.GetInt(kFileHighSize) != 0 ? record.GetInt(kFileHighSize) : low;
    const DWORD date = record.GetInt(kFileDate);

    int count = 0;
    auto markIfSimilar = [&](CRecSet& other) {
        if (other.GetID() == id)
            return;
        if (!SizeRangesOverlap(low, high, other.GetInt(kFileLowSize), other.GetInt(kFileHighSize)) ||
            !FileDatesMatch(date, other.GetInt(kFileDate)))
            return;
        other.SetInt(kFileBits, other.GetInt(kFileBits) | kSimilarFileBit);
        ++count;
    };
    for (CSortedRecSet* set : {m_pOwnFilesByCrc.get(), m_pSharedFilesByCrc.get()})
        for (set->SeekInt(crc); !set->IsEOF() && set->GetInt(kFileCrc) == crc; set->MoveNext())
            markIfSimilar(*set);
    for (CSortedRecSet* set : {m_pOwnFilesByName.get(), m_pSharedFilesByName.get()})
        for (set->SeekString(name); !set->IsEOF() && set->GetString(kFileName) == name; set->MoveNext())
            markIfSimilar(*set);

    if (count != 0)
        record.SetInt(kFileBits, record.GetInt(kFileBits) | kSimilarFileBit);
    return count;
}
