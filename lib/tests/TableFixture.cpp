#include "lib/tests/TableFixture.h"

#include "testenv/TestFolder.h"
#include "mfc/CArchive.h"
#include "mfc/CFile.h"

CDbTable BuildTable(const char* name, const std::vector<ColumnSpec>& columns, const std::vector<TableRow>& rows,
                    const std::vector<DWORD>& deleted)
{
    CDbTable table(name);
    for (const auto& column : columns)
        table.AddColumn(column.name, column.type);
    for (const auto& values : rows) {
        const int row = table.AddRow();
        for (size_t i = 0; i < values.size() && i < columns.size(); ++i) {
            const WORD column = static_cast<WORD>(i + 1);
            const CellValue& value = values[i];
            table.SetCell(row, column, value.isText ? table.GetStrings().Add(value.text.c_str()) : value.number);
        }
    }
    for (DWORD id : deleted) {
        const int row = table.FindRowByID(id);
        if (row >= 0)
            table.DeleteRow(row);
    }
    table.Pack();
    return table;
}

void WriteDatabaseFile(CTableDatabase& db, const std::string& path)
{
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    ar.Close();
    file.Close();
}

std::string WriteKnowledgeBaseFile(const std::string& path, WORD major, WORD minor,
                                   const std::vector<CDbTable>& tables)
{
    CTableDatabase db;
    db.SetContentVersion(major, minor);
    for (const auto& table : tables)
        db.AddTable(table);
    WriteDatabaseFile(db, path);
    return testenv::ReadFile(path);
}

std::vector<ColumnSpec> SysFileColumns()
{
    return {{"NAME", kColumnString}, {"APP", kColumnInteger},   {"SIZE", kColumnInteger},
            {"SIZEMAX", kColumnInteger}, {"CRC", kColumnInteger}, {"FDATE", kColumnInteger},
            {"BITS", kColumnInteger},  {"FLAGS", kColumnInteger}};
}

std::vector<DWORD> WalkIds(CRecSet& set, bool backward)
{
    return WalkInts(set, 0, backward);
}

std::vector<DWORD> WalkInts(CRecSet& set, WORD column, bool backward)
{
    std::vector<DWORD> values;
    for (; !set.IsEOF(); backward ? set.MovePrev() : set.MoveNext())
        values.push_back(set.GetInt(column));
    return values;
}

std::vector<std::string> WalkTexts(CRecSet& set, WORD column)
{
    std::vector<std::string> texts;
    for (; !set.IsEOF(); set.MoveNext())
        texts.emplace_back(set.GetString(column).GetString());
    return texts;
}

std::vector<std::string> TableNames(const CTableDatabase& db)
{
    std::vector<std::string> names;
    for (int i = 0; i < db.GetTableCount(); ++i)
        names.emplace_back(db.GetTableAt(i)->GetName().GetString());
    return names;
}

RecordedBoxes::RecordedBoxes()
    : sink_([this](const platform::MessageBoxRequest& request) {
          shown.push_back(request);
          if (hook)
              hook(request);
          if (answer)
              return answer(request);
          return (request.style & 0xF) == MB_YESNO ? IDYES : IDOK;
      })
{
}

std::vector<std::string> RecordedBoxes::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& box : shown)
        texts.push_back(box.text);
    return texts;
}
