#include "lib/KnowledgeBase.h"

#include <cstdlib>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "lib/TextUtils.h"
#include "mfc/AfxModule.h"
#include "mfc/CArchive.h"
#include "mfc/CFile.h"
#include "mfc/CWaitCursor.h"

namespace {

const WORD kCurrentMajor = 4;
const WORD kCurrentMinor = 0;

// "3.1.3" for content version 3.13.
CString VersionText(WORD major, WORD minor)
{
    CString text;
    text.Format("%1.1d.%1.1d.%1.1d", major, minor / 10, minor % 10);
    return text;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (!CharEqualNoCase(*a, *b))
            return false;
    return *a == *b;
}

// An upgrade's translation of old IDs to new ones, for IDs up to the old
// table's highest. An ID beyond the map, or one that no row reached,
// translates to 0: the row no longer exists. Only the IDs that rows have are
// held, so an ID far above the number of rows (a damaged file) costs nothing.
class CIdMap {
public:
    explicit CIdMap(DWORD highestId) : m_nHighestId(highestId) {}
    void Set(DWORD oldId, DWORD newId)
    {
        if (oldId <= m_nHighestId)
            m_ids[oldId] = newId;
    }
    DWORD Get(DWORD oldId) const
    {
        const auto found = m_ids.find(oldId);
        return found != m_ids.end() ? found->second : 0;
    }

private:
    DWORD m_nHighestId;
    std::unordered_map<DWORD, DWORD> m_ids;
};

CDbTable MakeTable(const char* name, std::initializer_list<std::pair<const char*, WORD>> columns)
{
    CDbTable table(name);
    for (const auto& column : columns)
        table.AddColumn(column.first, column.second);
    return table;
}

}  // namespace

CKnowledgeBase::CKnowledgeBase() = default;

CKnowledgeBase::~CKnowledgeBase()
{
    Close();
}

void CKnowledgeBase::Log(const char* format, const CString& text1, const CString& text2)
{
    if (m_pLog)
        m_pLog->Printf(format, text1.GetString(), text2.GetString());
}

BOOL CKnowledgeBase::ReadFile(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

BOOL CKnowledgeBase::WriteFile(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return 0;
    CArchive ar(&file, CArchive::store, 4096);
    try {
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        ar.Abort();
        file.Abort();
        return 0;
    }
    return 1;
}

BOOL CKnowledgeBase::Open(const char* path)
{
    if (m_bSetsOpen)
        Close();
    if (!ReadFile(path))
        return 0;
    m_strPath = path;

    WORD major = 0, minor = 0;
    GetContentVersion(major, minor);
    const int version = major * 100 + minor;
    if (version > kCurrentVersion) {
        AfxMessageBox("Knowledge Base was created by a newer version - please update the product",
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (version < kCurrentVersion && !Upgrade(version))
        return 0;
    return OpenCachedSets();
}

BOOL CKnowledgeBase::Upgrade(int version)
{
    WORD major = 0, minor = 0;
    GetContentVersion(major, minor);
    char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
    _splitpath(m_strPath, drive, folder, name, extension);
    CString backupExtension;
    backupExtension.Format(".%1.1d%2.2d", major, minor);
    const CString backupPath = CString(drive) + folder + name + backupExtension;
    const CString oldText = VersionText(major, minor);
    const CString newText = VersionText(kCurrentMajor, kCurrentMinor);

    CString question;
    question.Format("Vexamir will now upgrade the internal Knowledge Base from v%s to v%s\n"
                    "The old database will first be saved as %s%s\n\nDo you wish to continue?",
                    oldText.GetString(), newText.GetString(), name, backupExtension.GetString());
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return 0;

    CWaitCursor wait;
    Log("Upgrading Knowledge Base from v%s to v%s\n", oldText, newText);
    Log("Saving old Knowledge Base as %s\n", backupPath);

    // An existing backup is kept and the upgrade goes on; any other failure
    // to make the copy stops it before the file is touched.
    if (!CopyFileA(m_strPath, backupPath, TRUE)) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            CString message;
            message.Format("The old Knowledge Base could not be saved as %s (error %lu)\n"
                           "The upgrade has been cancelled and %s has been left as it was.",
                           backupPath.GetString(), error, m_strPath.GetString());
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }

    // Read again in trace mode: every table's strings and rows rebuilt,
    // duplicate tables dropped.
    EnableTrace();
    if (!ReadFile(m_strPath))
        return 0;
    if (version < 106)
        UpgradeTo106();
    if (version < 313)
        UpgradeTo313();
    if (version < 400)
        UpgradeTo400();
    SetContentVersion(kCurrentMajor, kCurrentMinor);
    ++m_nChanges;  // the new version alone is reason to write the file

    if (!Save()) {
        CString message;
        message.Format("The upgraded Knowledge Base could not be saved to %s\n"
                       "The file has been left as it was.",
                       m_strPath.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

BOOL CKnowledgeBase::Save()
{
    if (GetChangeCount() == 0)
        return 1;
    if (m_strPath.IsEmpty())
        return 0;

    char drive[_MAX_DRIVE], folder[_MAX_DIR];
    _splitpath(m_strPath, drive, folder, nullptr, nullptr);
    CString where = CString(drive) + folder;
    if (where.IsEmpty())
        where = ".";
    char temporary[MAX_PATH];
    BOOL saved = 0;
    if (GetTempFileNameA(where, "KB", 0, temporary) != 0) {
        saved = WriteFile(temporary) &&
                MoveFileExA(temporary, m_strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!saved)
            DeleteFileA(temporary);
    }
    // The tables that were written before the failure count as saved now;
    // the whole database must still be written.
    if (!saved)
        ++m_nChanges;
    return saved;
}

void CKnowledgeBase::Close()
{
    if (!m_bSetsOpen)
        return;
    Save();
    CloseCachedSets();
}

void CKnowledgeBase::CloseCachedSets()
{
    m_bSetsOpen = 0;
    m_pOwnFilesByCrc.reset();
    m_pOwnFilesByName.reset();
    m_pSharedFilesByCrc.reset();
    m_pSharedFilesByName.reset();
    m_pCategories.reset();
    m_pMakes.reset();
    m_pModels.reset();
    m_pSerialLocations.reset();
}

BOOL CKnowledgeBase::UpgradeTo106()
{
    CDbTable* versions = GetTable("SYSVER");
    CIdMap map(versions ? versions->GetHighestID() : 0);

    if (FindTable("SWAPP") < 0)
        AddTable(MakeTable("SWAPP", {{"NAME", kColumnString}, {"PARENT", kColumnInteger}}));
    CRecSet tree(this, "select * from SWAPP");

    // One tree of manufacturers, their applications and their versions.
    auto addNode = [&tree](const CString& name, DWORD parent) {
        const DWORD id = tree.AddNew();
        tree.SetString(1, name);
        tree.SetInt(2, parent);
        return id;
    };
    if (FindTable("SYSMFR") >= 0 && FindTable("SYSAPP") >= 0 && FindTable("SYSVER") >= 0) {
        CString query;
        for (CRecSet makers(this, "select * from SYSMFR"); !makers.IsEOF(); makers.MoveNext()) {
            const DWORD maker = addNode(makers.GetString(1), 0);
            query.Format("select * from SYSAPP where MFR = %lu", makers.GetID());
            for (CRecSet apps(this, query); !apps.IsEOF(); apps.MoveNext()) {
                const DWORD app = addNode(apps.GetString(1), maker);
                query.Format("select * from SYSVER where APP = %lu", apps.GetID());
                for (CRecSet versionRows(this, query); !versionRows.IsEOF(); versionRows.MoveNext())
                    map.Set(versionRows.GetID(), addNode(versionRows.GetString(1), app));
            }
        }
    }

    // Application IDs held in the upper half of SWFILE's column 8.
    CDbTable* swfile = GetTable("SWFILE");
    if (swfile && swfile->GetColumnCount() > 8) {
        for (CRecSet files(this, "select * from SWFILE"); !files.IsEOF(); files.MoveNext()) {
            const DWORD value = files.GetInt(8);
            if (value > 65534)
                files.SetInt(8, map.Get(value >> 16) << 16);
        }
    }
    CDbTable* sysfile = GetTable("SYSFILE");
    if (sysfile && sysfile->GetColumnCount() > 2) {
        for (CRecSet files(this, "select * from SYSFILE"); !files.IsEOF(); files.MoveNext())
            files.SetInt(2, map.Get(files.GetInt(2)));
    }

    for (const char* old : {"SYSMFR", "SYSAPP", "SYSVER"}) {
        const int index = FindTable(old);
        if (index >= 0)
            RemoveTable(index);
    }
    if (FindTable("REGAPP") < 0)
        AddTable(MakeTable("REGAPP", {{"NAME", kColumnString}, {"SWREF", kColumnInteger}}));
    return 1;
}

BOOL CKnowledgeBase::UpgradeTo313()
{
    CDbTable* categories = GetTable("CAT");
    if (categories != nullptr) {
        CTableDatabase old;
        old.AddTable(*categories);
        CIdMap map(old.GetTableAt(0)->GetHighestID());

        categories->DeleteAllRows();
        const WORD typeColumn = static_cast<WORD>(categories->AddColumn("TYPE", kColumnInteger) - 1);
        categories->SetRowCapacity(old.GetTableAt(0)->GetLiveRowCount());

        CRecSet added(this, "select * from CAT");
        for (CRecSet oldRows(&old, "select * from CAT"); !oldRows.IsEOF(); oldRows.MoveNext()) {
            const CString name = oldRows.GetString(1);
            const bool baseUnit = EqualNoCase(name, "Base Unit");
            const DWORD type = baseUnit || EqualNoCase(name, "Laptop") || EqualNoCase(name, "Server") ? 1 : 0;
            const DWORD id = added.AddNew();
            added.SetString(1, baseUnit ? CString("PC|Base Unit") : name);
            added.SetInt(typeColumn, type);
            map.Set(oldRows.GetID(), id);
        }

        CDbTable* makes = GetTable("MAKE");
        if (makes && makes->GetColumnCount() > 2) {
            for (CRecSet rows(this, "select * from MAKE"); !rows.IsEOF(); rows.MoveNext())
                rows.SetInt(2, map.Get(rows.GetInt(2)));
        }
    }

    CString message;
    message.Format("System Database has been upgraded to version %s", "3.1.3");
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
    return 1;
}

void CKnowledgeBase::UpgradeTo400()
{
    if (FindTable("SWSERIAL") < 0)
        AddTable(MakeTable("SWSERIAL",
                           {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}}));
    CString message;
    message.Format("System Database has been upgraded to version %s", "4.0");
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}
