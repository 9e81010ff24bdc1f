// Categories, makes and models under one id space: an id below 65535 names
// a Knowledge Base row (read, never changed here), 65535 and above a row of
// the asset database's own CAT, MAKE or MODEL table, its _ID shifted left by
// 16. MAKE._CAT and MODEL._MAKE hold the parent's combined id, so a database
// make may belong to a Knowledge Base category.
#include "assetdb/AuditDB.h"

#include "assetdb/IdEncoding.h"
#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/KnowledgeBase.h"
#include "lib/RecSet.h"
#include "lib/TextUtils.h"

namespace {

const char kNoCombinedId[] =
    "The %s row %lu cannot be used: the asset database's own categories, makes and models are addressed only up to "
    "row 65535.";

// The combined id of a database row, or 0 (after a message) for a row whose
// _ID does not fit it, so that it never stands for another row.
DWORD CombinedId(CAuditDBBase& db, const char* table, DWORD rowId)
{
    if (HasCombinedId(rowId))
        return CombinedIdOf(rowId);
    CString text;
    text.Format(kNoCombinedId, table, static_cast<unsigned long>(rowId));
    db.ShowMessage(text, MB_ICONEXCLAMATION);
    return 0;
}

// The combined id of the first row's _ID (column 0), or 0.
DWORD FindRow(CAuditDB& db, const char* table, const CString& sql)
{
    DWORD row = 0;
    db.ReadFirstId(sql, row);
    return row ? CombinedId(db, table, row) : 0;
}

// Appends (_NAME, combined id, 0) of every row of "select _ID,_NAME ...";
// rows without a combined id are left out, reported once.
void AppendRows(CAuditDB& db, const char* table, const CString& sql, CNamedIdList& list)
{
    DWORD unaddressable = 0;
    db.ForEachRow(sql, [&](CSqlRecSet& rs) {
        const DWORD row = DWORD(rs.GetColInt(0));
        if (!HasCombinedId(row)) {
            unaddressable = unaddressable ? unaddressable : row;
            return;
        }
        list.Add(CNamedId(rs.GetColStr(1), CombinedIdOf(row), 0));
    });
    if (unaddressable)
        CombinedId(db, table, unaddressable);
}

// The combined id of a row just inserted; a row without one is taken out
// again.
DWORD Inserted(CAuditDB& db, const char* table, DWORD row)
{
    if (row == 0)
        return 0;
    if (HasCombinedId(row))
        return CombinedIdOf(row);
    db.Execute(SqlFormat("delete from %s where _ID=%d", {SqlName(table), row}));
    return CombinedId(db, table, row);
}

}  // namespace

DWORD CAuditDB::FindCategory(LPCTSTR name)
{
    if (m_pKnowledgeBase)
        if (const DWORD id = m_pKnowledgeBase->FindCategory(name ? name : ""))
            return id;
    return FindRow(*this, "CAT", SqlFormat("select _ID from CAT where _NAME=%s", {SqlQuote(name)}));
}

int CAuditDB::EnumCategories(CNamedIdList& list, BOOL includeKnowledgeBase)
{
    if (includeKnowledgeBase && m_pKnowledgeBase)
        m_pKnowledgeBase->GetCategories(list);
    AppendRows(*this, "CAT", "select _ID,_NAME from CAT", list);
    return list.GetSize();
}

CString CAuditDB::GetCategoryName(DWORD category)
{
    if (IsKnowledgeBaseId(category))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetCategoryName(category) : CString();
    return GetString("CAT", "_NAME", RowIdOf(category));
}

void CAuditDB::SetCategoryName(DWORD category, LPCTSTR name)
{
    Execute(SqlFormat("update CAT set _NAME=%s where _ID=%d", {SqlQuote(name), RowIdOf(category)}));
}

int CAuditDB::GetCategoryType(DWORD category)
{
    if (IsKnowledgeBaseId(category))
        return m_pKnowledgeBase ? int(m_pKnowledgeBase->GetCategoryType(category)) : 0;
    std::optional<int> type;
    ReadFirstInt(SqlFormat("select _TYPE from CAT where _ID=%d", {RowIdOf(category)}), type);
    return type.value_or(0);
}

DWORD CAuditDB::AddCategory(LPCTSTR name, int type)
{
    return Inserted(*this, "CAT", InsertRecord("CAT", "_NAME,_TYPE", SqlFormat("%s,%d", {SqlQuote(name), type})));
}

void CAuditDB::DeleteCategory(DWORD category)
{
    // 0 names no category; listing its makes would list every make.
    if (category == 0)
        return;
    Execute(SqlFormat("delete from CAT where _ID=%d", {RowIdOf(category)}));
    CNamedIdList makes;
    EnumMakes(category, makes, 0);
    for (int i = 0; i < makes.GetSize(); ++i)
        DeleteMake(makes.CGrowArray<CNamedId>::GetAt(i)->GetId());
}

DWORD CAuditDB::FindMake(DWORD category, LPCTSTR name)
{
    if (IsKnowledgeBaseId(category) && m_pKnowledgeBase)
        if (const DWORD id = m_pKnowledgeBase->FindMake(category, name ? name : ""))
            return id;
    return FindRow(*this, "MAKE",
                   SqlFormat("select _ID from MAKE where _CAT=%d and _NAME=%s", {category, SqlQuote(name)}));
}

int CAuditDB::EnumMakes(DWORD category, CNamedIdList& list, BOOL includeKnowledgeBase)
{
    if (includeKnowledgeBase && IsKnowledgeBaseId(category) && m_pKnowledgeBase)
        m_pKnowledgeBase->GetMakes(category, list);
    AppendRows(*this, "MAKE",
               category == 0 ? CString("select _ID,_NAME from MAKE")
                             : SqlFormat("select _ID,_NAME from MAKE where _CAT=%d", {category}),
               list);
    return list.GetSize();
}

CString CAuditDB::GetMakeName(DWORD make)
{
    if (IsKnowledgeBaseId(make))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetMakeName(make) : CString();
    return GetString("MAKE", "_NAME", RowIdOf(make));
}

void CAuditDB::SetMakeName(DWORD make, LPCTSTR name)
{
    Execute(SqlFormat("update MAKE set _NAME=%s where _ID=%d", {SqlQuote(name), RowIdOf(make)}));
}

DWORD CAuditDB::GetMakeCategory(DWORD make)
{
    if (IsKnowledgeBaseId(make))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetMakeCategory(make) : 0;
    return DWORD(GetInt("MAKE", "_CAT", RowIdOf(make)));
}

DWORD CAuditDB::AddMake(DWORD category, LPCTSTR name)
{
    return Inserted(*this, "MAKE", InsertRecord("MAKE", "_NAME,_CAT", SqlFormat("%s,%d", {SqlQuote(name), category})));
}

void CAuditDB::DeleteMake(DWORD make)
{
    // 0 names no make; listing its models would list every model.
    if (make == 0)
        return;
    Execute(SqlFormat("delete from MAKE where _ID = %d", {RowIdOf(make)}));
    CNamedIdList models;
    EnumModels(make, models, 0);
    for (int i = 0; i < models.GetSize(); ++i)
        DeleteModel(models.CGrowArray<CNamedId>::GetAt(i)->GetId());
}

DWORD CAuditDB::FindModel(DWORD make, LPCTSTR name)
{
    if (m_pKnowledgeBase && m_pKnowledgeBase->IsOpen()) {
        CString query;
        query.Format("select * from MODEL where MAKE = %d and NAME = %s", int(make),
                     QuoteSqlString(CString(name ? name : ""), 0).GetString());
        CRecSet models(m_pKnowledgeBase, query);
        if (!models.IsEOF())
            if (const DWORD id = models.GetID())
                return id;
    }
    return FindRow(*this, "MODEL",
                   SqlFormat("select _ID from MODEL where _MAKE=%d and _NAME=%s", {make, SqlQuote(name)}));
}

int CAuditDB::EnumModels(DWORD make, CNamedIdList& list, BOOL includeKnowledgeBase)
{
    if (includeKnowledgeBase && IsKnowledgeBaseId(make) && m_pKnowledgeBase)
        m_pKnowledgeBase->GetModels(make, list);
    AppendRows(*this, "MODEL",
               make == 0 ? CString("select _ID,_NAME from MODEL")
                         : SqlFormat("select _ID,_NAME from MODEL where _MAKE=%d", {make}),
               list);
    return list.GetSize();
}

CString CAuditDB::GetModelName(DWORD model)
{
    if (IsKnowledgeBaseId(model))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetModelName(model) : CString();
    return GetString("MODEL", "_NAME", RowIdOf(model));
}

void CAuditDB::SetModelName(DWORD model, LPCTSTR name)
{
    Execute(SqlFormat("update MODEL set _NAME=%s where _ID = %d", {SqlQuote(name), RowIdOf(model)}));
}

DWORD CAuditDB::GetModelMake(DWORD model)
{
    if (IsKnowledgeBaseId(model))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetModelMake(model) : 0;
    return DWORD(GetInt("MODEL", "_MAKE", RowIdOf(model)));
}

DWORD CAuditDB::AddModel(DWORD make, LPCTSTR name)
{
    return Inserted(*this, "MODEL", InsertRecord("MODEL", "_NAME,_MAKE", SqlFormat("%s,%d", {SqlQuote(name), make})));
}

void CAuditDB::DeleteModel(DWORD model)
{
    Execute(SqlFormat("delete from MODEL where _ID = %d", {RowIdOf(model)}));
}
