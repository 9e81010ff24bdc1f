// The folders and files that audits found (SWFOLDER, SWFILE), shared between
// assets, and the links that say which asset has them (SWLINK): the folder
// tree of an asset, the file record cache, loading an audit row by row or in
// bulk through the two software dump files, and linking files to
// applications.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/PathUtils.h"
#include "lib/RecSet.h"
#include "lib/TextUtils.h"
#include "mfc/CStdioFile.h"
#include "odbc/DriverPath.h"

#include <functional>
#include <set>
#include <stdexcept>

namespace {

// A text field of a software dump file: "%" becomes %25, "|" %7C, CR %0D
// and LF %0A, so that no text can shift the fields or split the line
// (usp_UploadFiles decodes them).
CString DumpText(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        switch (c) {
        case '%':
            out += "%25";
            break;
        case '|':
            out += "%7C";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The characters of text in reverse order; a double-byte character of the
// code page stays whole.
CString ReverseCharacters(const CString& text)
{
    CString out;
    const char* p = text;
    const int length = text.GetLength();
    for (int i = 0; i < length;) {
        const int size = (IsDBCSLeadByte(BYTE(p[i])) && i + 1 < length) ? 2 : 1;
        out = CString(p + i, size) + out;
        i += size;
    }
    return out;
}

// Creates (or empties) a software dump file and writes its lines. False
// after a failure, with its text in error.
bool WriteDumpFile(const CString& fileName, const std::function<void(CStdioFile&)>& writeLines, CString& error)
{
    char reason[512] = "";
    CStdioFile file;
    CFileException openError;
    if (!file.Open(fileName, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &openError)) {
        openError.GetErrorMessage(reason, sizeof reason);
    } else {
        try {
            writeLines(file);
            file.Close();
            return true;
        } catch (CFileException* e) {
            e->GetErrorMessage(reason, sizeof reason);
            e->Delete();
            file.Abort();
        }
    }
    error.Format("The software dump file %s cannot be written: %s", fileName.GetString(), reason);
    return false;
}

// The folder as the database server names it, with its separator at the
// end: under wine the server is a program of the host and reads the Unix
// path; on Windows the path is the server's as it is.
CString ServerFolderPath(const CString& folder)
{
    CString path = platform::odbc::DriverFilePath(folder.GetString()).c_str();
    if (path.IsEmpty() || (path.Right(1) != "\\" && path.Right(1) != "/"))
        path += path.Left(1) == "/" ? "/" : "\\";
    return path;
}

// The folders linked to the asset (links without a file) whose parent is
// parent: their _IDs.
CString SubFolderQuery(DWORD asset, DWORD parent)
{
    return SqlFormat("select SWFOLDER._ID from SWFOLDER,SWLINK where SWFOLDER._ID=SWLINK._FOLDER and "
                     "SWLINK._ASSET=%d and SWLINK._FILE=0 and SWFOLDER._PARENT=%d",
                     {asset, parent});
}

// The files linked to the asset in the folder: their _IDs.
CString FolderFileQuery(DWORD asset, DWORD folder)
{
    return SqlFormat("select _FILE from SWLINK where _ASSET=%d and _FOLDER=%d and _FILE > 0", {asset, folder});
}

}  // namespace

DWORD CAuditDB::AddFileLink(DWORD asset, DWORD folder, DWORD file)
{
    return InsertRecord("SWLINK", "_ASSET,_FOLDER,_FILE", SqlFormat("%d,%d,%d", {asset, folder, file}));
}

int CAuditDB::EnumFileLinks(DWORD asset, CGrowArray<DWORD>& ids, DWORD application)
{
    if (application == 0)
        return EnumIDs("SWLINK", ids, SqlFormat("_ASSET=%d", {asset}));
    ForEachRow(SqlFormat("select SWLINK._ID from SWLINK,SWFILE where SWLINK._ASSET=%d and SWLINK._FILE=SWFILE._ID and "
                         "SWFILE._APPID=%d",
                         {asset, application}),
               [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    return ids.GetSize();
}

DWORD CAuditDB::GetFileLinkAsset(DWORD link)
{
    return DWORD(GetInt("SWLINK", "_ASSET", link));
}

DWORD CAuditDB::GetFileLinkFolder(DWORD link)
{
    return DWORD(GetInt("SWLINK", "_FOLDER", link));
}

DWORD CAuditDB::GetFileLinkFile(DWORD link)
{
    return DWORD(GetInt("SWLINK", "_FILE", link));
}

BOOL CAuditDB::UploadFiles(CTableDatabase& dump, LPCTSTR baseName, const CGrowArray<DWORD>& applications,
                           LPCTSTR folderPath)
{
    CString path = folderPath ? folderPath : "";
    AddTrailingBackslash(path);
    const CString base = baseName ? baseName : "";
    CString error;

    // Both files are written whole, or the procedure is not called: a file of
    // an earlier upload under the same name is never loaded in their place.
    const bool written =
        WriteDumpFile(path + base + ".001",
                      [&](CStdioFile& file) {
                          if (dump.FindTable("SWFOLDER") < 0)
                              return;
                          CRecSet rs(&dump, "select * from SWFOLDER");
                          for (; !rs.IsEOF(); rs.MoveNext()) {
                              CString line;
                              line.Format("%d|%s|%d\n", int(rs.GetInt(0)),
                                          DumpText(MakeTitleCase(ReverseCharacters(rs.GetString(1)))).GetString(),
                                          int(rs.GetInt(2)));
                              file.WriteString(line);
                          }
                      },
                      error) &&
        WriteDumpFile(path + base + ".002",
                      [&](CStdioFile& file) {
                          if (dump.FindTable("SWFILE") < 0)
                              return;
                          CRecSet rs(&dump, "select * from SWFILE");
                          for (int n = 0; !rs.IsEOF(); rs.MoveNext(), ++n) {
                              // A row beyond the caller's array has no application.
                              const DWORD application = n < applications.GetSize() ? *applications.GetAt(n) : 0;
                              CString line;
                              line.Format("%d|%s|%d|%d|%d|%s|%s|%s|%d\n", int(rs.GetInt(2)),
                                          DumpText(rs.GetString(1)).GetString(), int(rs.GetInt(3)),
                                          int(rs.GetInt(4)), int(rs.GetInt(5)), DumpText(rs.GetString(7)).GetString(),
                                          DumpText(rs.GetString(8)).GetString(),
                                          DumpText(rs.GetString(9)).GetString(), int(application));
                              file.WriteString(line);
                          }
                      },
                      error);
    if (!written) {
        ShowMessage(error, MB_ICONEXCLAMATION);
        return 0;
    }

    CString serverPath;
    try {
        serverPath = ServerFolderPath(path);
    } catch (const std::runtime_error& e) {
        error.Format("The folder %s has no path that the database server can read: %s", path.GetString(), e.what());
        ShowMessage(error, MB_ICONEXCLAMATION);
        return 0;
    }
    const CString arguments = SqlFormat("%s,%s", {SqlQuote(serverPath), SqlQuote(base)});
    // The procedure can give files found an application: the cached file
    // row is not answered again.
    BOOL loaded = 1;
    try {
        CallProc("usp_UploadFiles", arguments);
    } catch (CDBException* e) {
        ReportDBError(e, arguments);
        e->Delete();
        loaded = 0;
    }
    InvalidateFileCache();
    return loaded;
}

int CAuditDB::EnumAssetSubFolders(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids)
{
    ForEachRow(SubFolderQuery(asset, parent), [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    return ids.GetSize();
}

CString CAuditDB::GetFolderName(DWORD folder)
{
    return GetString("SWFOLDER", "_NAME", folder);
}

CString CAuditDB::GetFolderPath(DWORD folder)
{
    // A parent chain that comes back to a folder already named ends there.
    CString path;
    std::set<DWORD> seen;
    while (folder != 0 && seen.insert(folder).second) {
        path = GetFolderName(folder) + "\\" + path;
        folder = GetFolderParent(folder);
    }
    return path;
}

DWORD CAuditDB::GetFolderParent(DWORD folder)
{
    return DWORD(GetInt("SWFOLDER", "_PARENT", folder));
}

BOOL CAuditDB::IsFolderTreeResolved(DWORD folder, DWORD asset, BOOL applicationFlag)
{
    // Each folder is tested once, so a parent cycle cannot recurse for ever.
    // Links that cannot be read leave the tree unresolved (the error is
    // reported) and end the test.
    std::set<DWORD> seen;
    std::function<BOOL(DWORD)> resolved = [&](DWORD id) -> BOOL {
        if (!seen.insert(id).second)
            return 1;
        BOOL answer = 1;
        if (!ForEachRow(FolderFileQuery(asset, id), [&](CSqlRecSet& rs) {
                if (!applicationFlag || GetFileApplication(DWORD(rs.GetColInt(0))) == 0)
                    answer = 0;
                return answer != 0;
            }))
            return 0;
        if (!answer)
            return 0;
        CGrowArray<DWORD> children;
        if (!ForEachRow(SubFolderQuery(asset, id), [&](CSqlRecSet& rs) { children.Add(DWORD(rs.GetColInt(0))); }))
            return 0;
        for (int i = 0; i < children.GetSize(); ++i)
            if (!resolved(*children.GetAt(i)))
                return 0;
        return 1;
    };
    return resolved(folder);
}

DWORD CAuditDB::MergeFolder(DWORD asset, LPCTSTR name, DWORD parent)
{
    const CString arguments = SqlFormat("%d,%d,%s", {asset, parent, SqlQuote(name)});
    int folder = 0;
    try {
        CallProcOut("usp_MergeFolder", arguments, folder);
    } catch (CDBException* e) {
        ReportDBError(e, arguments);
        e->Delete();
        return 0;
    }
    return DWORD(folder);
}

int CAuditDB::EnumApplicationFiles(DWORD application, CGrowArray<DWORD>& ids)
{
    return EnumIDs("SWFILE", ids, SqlFormat("_APPID=%d", {application}));
}

int CAuditDB::EnumAssetFolderFiles(DWORD asset, DWORD folder, CGrowArray<DWORD>& ids)
{
    ForEachRow(FolderFileQuery(asset, folder), [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    return ids.GetSize();
}

void CAuditDB::LoadFileRecord(DWORD file)
{
    if (file == m_file.id)
        return;
    InvalidateFileCache();
    ForEachRow(SqlFormat("select _NAME,_SIZE,_CRC,_FDATE,_RESMFR,_RESAPP,_RESVER,_APPID from SWFILE where _ID=%d",
                         {file}),
               [&](CSqlRecSet& rs) {
                   FileRecord record;
                   record.name = rs.GetColStr(0);
                   record.size = DWORD(rs.GetColInt(1));
                   record.crc = DWORD(rs.GetColInt(2));
                   record.date = DWORD(rs.GetColInt(3));
                   record.manufacturer = rs.GetColStr(4);
                   record.product = rs.GetColStr(5);
                   record.version = rs.GetColStr(6);
                   record.application = DWORD(rs.GetColInt(7));
                   record.id = file;
                   m_file = record;
                   return false;
               });
}

CString CAuditDB::GetFileName(DWORD file)
{
    LoadFileRecord(file);
    return m_file.name;
}

DWORD CAuditDB::GetFileSize(DWORD file)
{
    LoadFileRecord(file);
    return m_file.size;
}

DWORD CAuditDB::GetFileCrc(DWORD file)
{
    LoadFileRecord(file);
    return m_file.crc;
}

DWORD CAuditDB::GetFileDate(DWORD file)
{
    LoadFileRecord(file);
    return m_file.date;
}

CString CAuditDB::GetFileManufacturer(DWORD file)
{
    LoadFileRecord(file);
    return m_file.manufacturer;
}

CString CAuditDB::GetFileProduct(DWORD file)
{
    LoadFileRecord(file);
    return m_file.product;
}

CString CAuditDB::GetFileVersion(DWORD file)
{
    LoadFileRecord(file);
    return m_file.version;
}

DWORD CAuditDB::GetFileApplication(DWORD file)
{
    LoadFileRecord(file);
    return m_file.application;
}

void CAuditDB::MergeFile(DWORD asset, DWORD folder, DWORD crc, LPCTSTR name, DWORD size, DWORD date,
                         LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD application)
{
    const CString arguments =
        SqlFormat("%d,%d,%d,%s,%d,%d,%s,%s,%s,%d", {asset, folder, crc, SqlQuote(name), size, date,
                                                    SqlQuote(manufacturer), SqlQuote(product), SqlQuote(version),
                                                    application});
    try {
        CallProc("usp_MergeFile", arguments);
    } catch (CDBException* e) {
        ReportDBError(e, arguments);
        e->Delete();
    }
    InvalidateFileCache();
}

void CAuditDB::MergeFileFromRecSet(DWORD asset, CRecSet& files, DWORD application)
{
    MergeFile(asset, files.GetInt(2), files.GetInt(4), files.GetString(1), files.GetInt(3), files.GetInt(5),
              files.GetString(7), files.GetString(8), files.GetString(9), application);
}

BOOL CAuditDB::SetFileApplication(DWORD file, DWORD application)
{
    CString sql;
    BOOL answer = 0;
    try {
        sql = SqlFormat("select _APPID from SWFILE where _ID=%d", {file});
        int current = 0;
        {
            CSqlRecSet rs(this, sql);
            current = rs.GetColInt(0);
            rs.Close();
        }
        if (current != 0) {
            InvalidateFileCache();
            return 0;
        }
        sql = SqlFormat("update SWFILE set _APPID=%d where _ID=%d", {application, file});
        answer = Execute(sql);
        // Only a link that was stored counts the file in installations.
        if (answer) {
            sql = SqlFormat("select _ASSET from SWLINK where _FILE=%d", {file});
            CGrowArray<DWORD> assets;
            {
                CSqlRecSet rs(this, sql);
                for (; !rs.IsEOF(); rs.MoveNext())
                    assets.Add(DWORD(rs.GetColInt(0)));
                rs.Close();
            }
            for (int i = 0; i < assets.GetSize(); ++i) {
                sql = AppInstallArguments(*assets.GetAt(i), application, "", 2);
                AddAppInstall(*assets.GetAt(i), application, "", 2);
            }
        }
    } catch (CDBException* e) {
        ReportDBError(e, sql);
        e->Delete();
        answer = 0;
    }
    InvalidateFileCache();
    return answer;
}

BOOL CAuditDB::ClearFileApplication(DWORD file)
{
    const DWORD application = DWORD(GetInt("SWFILE", "_APPID", file));
    // A file that keeps its application keeps counting in its installations.
    if (!Execute(SqlFormat("update SWFILE set _APPID=0 where _ID=%d", {file}))) {
        InvalidateFileCache();
        return 0;
    }
    // A file without an application counts in no installation.
    if (application != 0) {
        CGrowArray<DWORD> assets;
        ForEachRow(SqlFormat("select _ASSET from SWLINK where _FILE=%d", {file}),
                   [&](CSqlRecSet& rs) { assets.Add(DWORD(rs.GetColInt(0))); });
        for (int i = 0; i < assets.GetSize(); ++i) {
            const DWORD asset = *assets.GetAt(i);
            Execute(SqlFormat("delete from APPINST where _ASSET=%d and _APP=%d and _FILES<=1", {asset, application}));
            Execute(SqlFormat("update APPINST set _FILES=_FILES-1 where _ASSET=%d and _APP=%d", {asset, application}));
        }
    }
    InvalidateFileCache();
    return 1;
}

BOOL CAuditDB::ClearApplicationFiles(DWORD application)
{
    InvalidateFileCache();
    return Execute(SqlFormat("update SWFILE set _APPID=0 where _APPID=%d", {application}));
}
