// The Knowledge Base: the product's reference database of known files,
// applications, categories, makes, models and serial-number locations, kept
// in a database table file (SYSTEM.TDX). Open reads the file, upgrades an
// older content version in place after a Yes/No question and a backup copy
// beside the file, and opens the eight record sets that serve the lookups
// for as long as the Knowledge Base stays open.
//
// Every lookup is safe on a Knowledge Base that was never opened (or whose
// Open failed): it answers as an empty one would, without a message.
//
// Tables read here, by column position (column 0 is always the ID):
//   SYSFILE   1 file name, 2 application (SWAPP ID), 3 size or lowest size,
//             4 highest size (0: the size must equal column 3), 5 CRC (0 for
//             none), 6 file date (two 16-bit halves, 0 matches any), 7 flag
//             bits (bit 0: a similar file exists), FLAGS (2: the file
//             identifies its application by itself)
//   SWAPP     1 NAME, 2 PARENT: manufacturer, application, version
//   CAT       1 NAME (alternative names separated by "|"), 2 TYPE
//   MAKE      1 name, 2 category;  MODEL  1 name, 2 make
//   SWSERIAL  1 APPNAME, 2 REGKEY, 3 REGITEM
#pragma once

#include <memory>

#include "lib/GrowArray.h"
#include "lib/LogFile.h"
#include "lib/NamedIdList.h"
#include "lib/RecSet.h"
#include "lib/SortedRecSet.h"
#include "lib/TableDatabase.h"

class CKnowledgeBase : public CTableDatabase {
public:
    // Content version of the current Knowledge Base (4.00).
    static const int kCurrentVersion = 400;

    CKnowledgeBase();
    // Close (which saves a changed Knowledge Base).
    ~CKnowledgeBase() override;

    // Reads the file, upgrades an older one, opens the cached record sets.
    // Answers 1 when open. A missing, unreadable or damaged file gives 0
    // without a message; a newer version, a refused or failed upgrade give 0
    // after a message (a refusal after the question), leaving the file as it
    // was.
    BOOL Open(const char* path);
    // Writes a changed Knowledge Base to its file: into a temporary file
    // beside it, which replaces the file only once complete. Answers 1 when
    // saved or unchanged, 0 when the file could not be replaced (it is then
    // as it was, and the Knowledge Base still counts as changed).
    BOOL Save();
    // Saves, then closes and frees the cached sets. The tables stay.
    void Close();

    BOOL IsOpen() const { return m_bSetsOpen; }
    const CString& GetPath() const { return m_strPath; }
    // Receives the upgrade lines; not owned.
    void SetLog(CLogFile* log) { m_pLog = log; }

    // The in-place upgrades of Open, in this order.
    BOOL UpgradeTo106();
    BOOL UpgradeTo313();
    void UpgradeTo400();

    // Lookups (KnowledgeBaseLookups.cpp).

    // Closes and frees the sets there are, then opens the eight; answers 1.
    BOOL OpenCachedSets();

    // The application's name; with parents, the names of its manufacturer,
    // application and version separated by blanks. The walk up the PARENT
    // links stops at an ID without a row and at an ID met before.
    CString GetAppName(DWORD id, BOOL withParents);
    // PARENT of the application, 0 when absent.
    DWORD GetAppParent(DWORD id);

    // Append (name, ID, 0) per row; answer the list's count afterwards.
    int GetCategories(CNamedIdList& list);
    // category 0 lists every make, make 0 every model.
    int GetMakes(DWORD category, CNamedIdList& list);
    int GetModels(DWORD make, CNamedIdList& list);

    // The last category with an alternative name equal to name (exact,
    // case-sensitive), or 0.
    DWORD FindCategory(const char* name);
    // The first make of the category named exactly name, or 0.
    DWORD FindMake(DWORD category, const char* name);

    // Readers of one row by ID; an absent ID gives "" or 0.
    CString GetCategoryName(DWORD id);
    DWORD GetCategoryType(DWORD id);
    CString GetMakeName(DWORD id);
    DWORD GetMakeCategory(DWORD id);
    CString GetModelName(DWORD id);
    DWORD GetModelMake(DWORD id);

    // Empties ids, then adds every SWSERIAL ID in table order; answers the
    // count.
    int EnumSerialLocations(CGrowArray<DWORD>& ids);
    CString GetSerialLocationApp(DWORD id);
    CString GetSerialLocationKey(DWORD id);
    CString GetSerialLocationItem(DWORD id);

    // The SWAPP ID of the first known file that identifies its application
    // by itself (FLAGS 2) and fits the file: by CRC first, then, when no
    // record of the CRC fits, by name. 0 when none (or when the record that
    // fits names no application).
    DWORD RecognizeFile(const char* name, DWORD size, DWORD crc, DWORD date);
    // The same over the other known files (FLAGS not 2), counting only
    // records of one of the given applications.
    DWORD RecognizeFileAmong(const char* name, DWORD size, DWORD crc, DWORD date,
                             const CGrowArray<DWORD>& applications);
    // Recognises every row of the SWFILE table of files (columns 1 name,
    // 3 size, 4 CRC, 5 date): results is emptied, then holds one value per
    // row walked, in table order: 0, or the application ID shifted left by
    // 16. A file that only shares records with other applications' files is
    // credited in a second pass, to an application that another file
    // identified. Answers 1.
    BOOL RecognizeFiles(CTableDatabase& files, CGrowArray<DWORD>& results);
    // Sets bit 0 of column 7 on every other known file with the same CRC or
    // the same name whose sizes overlap and whose date matches, and on the
    // record itself when there was any; answers the number of others.
    int MarkSimilarFiles(DWORD id);

private:
    // Reads the whole file into the tables; 0 when it cannot be opened or
    // read.
    BOOL ReadFile(const char* path);
    // Writes the tables to path (created or emptied); 0 on any failure.
    BOOL WriteFile(const char* path);
    BOOL Upgrade(int version);
    void CloseCachedSets();
    void Log(const char* format, const CString& text1, const CString& text2 = CString());

    CString m_strPath;
    DWORD m_bSetsOpen = 0;
    // SYSFILE: FLAGS 2 by CRC, FLAGS 2 without CRC by name, the others
    // likewise.
    std::unique_ptr<CSortedRecSet> m_pOwnFilesByCrc;
    std::unique_ptr<CSortedRecSet> m_pOwnFilesByName;
    std::unique_ptr<CSortedRecSet> m_pSharedFilesByCrc;
    std::unique_ptr<CSortedRecSet> m_pSharedFilesByName;
    std::unique_ptr<CRecSet> m_pCategories;
    std::unique_ptr<CRecSet> m_pMakes;
    std::unique_ptr<CRecSet> m_pModels;
    std::unique_ptr<CRecSet> m_pSerialLocations;
    CLogFile* m_pLog = nullptr;
};

// 1 when two size ranges overlap: a lowest value of 0 overlaps everything, a
// highest value of 0 stands for its lowest value.
BOOL SizeRangesOverlap(DWORD low1, DWORD high1, DWORD low2, DWORD high2);
// 0 when either 16-bit half is non-zero in both dates and differs.
BOOL FileDatesMatch(DWORD date1, DWORD date2);
