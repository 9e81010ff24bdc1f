#include "lib/TableCsv.h"

#include <cstdlib>

#include "lib/DbTable.h"
#include "lib/LogFile.h"
#include "lib/TextUtils.h"
#include "mfc/AfxModule.h"
#include "mfc/CFileDialog.h"
#include "mfc/CStdioFile.h"
#include "mfc/CTime.h"
#include "mfc/CWaitCursor.h"

namespace {

const char kCannotInsert[] = "Cannot insert a record into packed data - discarding";

const char kCsvFilter[] = "Comma Separated Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The text of a string cell as a field: separators removed, line ends as
// "\n", and in double quotes (its own quotes doubled) when it holds one.
CString TextField(CString text, const CString& separator, const CString& lineEnd)
{
    if (!separator.IsEmpty())
        text.Replace(separator, "");
    if (!lineEnd.IsEmpty())
        text.Replace(lineEnd, "\\n");
    // A line feed left over (with a line end other than "\n") would split
    // the line in the file.
    text.Replace("\n", "\\n");
    if (text.Find('"') >= 0) {
        text.Replace("\"", "\"\"");
        text = "\"" + text + "\"";
    }
    return text;
}

// The text of a field as read: a field in double quotes loses them, and each
// doubled quote inside stands for one.
CString FieldText(const CString& field)
{
    const int length = field.GetLength();
    if (length < 2 || field[0] != '"' || field[length - 1] != '"')
        return field;
    CString text = field.Mid(1, length - 2);
    text.Replace("\"\"", "\"");
    return text;
}

CString DateField(DWORD cell)
{
    const CTime time = TimeFromCell(cell);
    CString text;
    text.Format("%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d", time.GetYear(), time.GetMonth(), time.GetDay(),
                time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

// Seconds of the local time written as "yyyy-mm-dd hh:mm:ss" (each part read
// at its fixed position; a part past the end counts as 0), normalised as
// mktime does; -1 when the field gives no valid time (as the 32-bit mktime
// of the class library, which knows no time before 1970).
DWORD ParseDateField(const CString& field)
{
    if (field.IsEmpty())
        return kNoTimeCell;
    auto part = [&field](int position) { return position < field.GetLength() ? atoi(field.Mid(position)) : 0; };
    const CTime time(part(0), part(5), part(8), part(11), part(14), part(17), -1);
    if (time.GetTime() < 0)
        return kNoTimeCell;
    return CellFromTime(time);
}

}  // namespace

bool CTableExportOptions::operator==(const CTableExportOptions& other) const
{
    return m_nFirstValue == other.m_nFirstValue && m_strFirstText == other.m_strFirstText &&
           m_bHeader == other.m_bHeader && m_bIdColumn == other.m_bIdColumn &&
           m_bRemoveDuplicates == other.m_bRemoveDuplicates && m_strSeparator == other.m_strSeparator &&
           m_strLineEnd == other.m_strLineEnd && m_bPrompt == other.m_bPrompt &&
           m_strFileName == other.m_strFileName && m_bOverwritePrompt == other.m_bOverwritePrompt;
}

void CTableExportOptions::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nFirstValue << m_strFirstText << m_bHeader << m_bIdColumn << m_strSeparator << m_strLineEnd
           << m_bPrompt << m_strFileName << m_bOverwritePrompt;
    } else {
        ar >> m_nFirstValue >> m_strFirstText >> m_bHeader >> m_bIdColumn >> m_strSeparator >> m_strLineEnd >>
            m_bPrompt >> m_strFileName >> m_bOverwritePrompt;
    }
}

BOOL CDbTable::ExportCsv(CTableExportOptions& options)
{
    CWaitCursor wait;

    if (options.m_bRemoveDuplicates) {
        const int duplicates = RemoveDuplicates();
        if (duplicates != 0) {
            CLogFile log(CLogFile::kProgramLog);
            log.Printf("Found %d duplicate rows in %s", duplicates, m_strName.GetString());
        }
    }

    CString target = options.m_strFileName;
    if (options.m_bPrompt) {
        const DWORD flags = OFN_HIDEREADONLY | (options.m_bOverwritePrompt ? OFN_OVERWRITEPROMPT : 0);
        CFileDialog dialog(FALSE, "CSV", target, flags, kCsvFilter);
        if (dialog.DoModal() != IDOK)
            return 1;
        target = dialog.GetPathName();
    } else if (options.m_bOverwritePrompt) {
        CFileStatus status;
        if (CFile::GetStatus(target, status)) {
            CString question;
            question.Format("File already exists\n%s\n\nDo you wish to overwrite?", target.GetString());
            if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return 0;
        }
    }

    CStdioFile file;
    if (!file.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return 0;

    const WORD first = options.m_bIdColumn ? 0 : 1;
    CString line;
    if (options.m_bHeader) {
        for (WORD column = first; column < m_nColumns; ++column) {
            if (column != first)
                line += options.m_strSeparator;
            line += column == 0 ? CString("_ID") : m_columnNames[column];
        }
        file.WriteString(line + options.m_strLineEnd);
    }

    for (DWORD row = 0; row < m_nRows; ++row) {
        // A deleted row waits for the next Pack; it is no longer data.
        if (GetCell(row, 0) == 0)
            continue;
        line.Empty();
        for (WORD column = first; column < m_nColumns; ++column) {
            if (column != first)
                line += options.m_strSeparator;
            const DWORD cell = GetCell(row, column);
            switch (m_columnTypes[column]) {
            case kColumnString:
                line += TextField(GetCellString(row, column), options.m_strSeparator, options.m_strLineEnd);
                break;
            case kColumnDateTime:
                line += DateField(cell);
                break;
            default:
                line.AppendFormat("%ld", static_cast<long>(static_cast<LONG>(cell)));
                break;
            }
        }
        file.WriteString(line + options.m_strLineEnd);
    }
    file.Close();
    return 1;
}

BOOL CDbTable::ExportCsvFile(const char* fileName, BOOL header, BOOL removeDuplicates, char separator)
{
    CTableExportOptions options;
    options.m_strSeparator = CString(separator, 1);
    options.m_bPrompt = 0;
    options.m_strFileName = fileName;
    options.m_bHeader = header ? 1 : 0;
    options.m_bRemoveDuplicates = removeDuplicates ? 1 : 0;
    options.m_bIdColumn = 1;
    return ExportCsv(options);
}

BOOL CDbTable::ImportCsv(const char* fileName, BOOL skipFirstLine, BOOL idColumn)
{
    CWaitCursor wait;

    CStdioFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        return 0;

    CString line;
    if (skipFirstLine)
        file.ReadString(line);

    while (file.ReadString(line)) {
        int row;
        if (idColumn) {
            const long id = atol(ExtractToken(line, ',', 1, 1, 0));
            // IDs start at 1; a negative one would wrap to the top of the
            // range and leave no ID for the next new row.
            if (id <= 0) {
                AfxMessageBox("Invalid ID column found - discarding record!", MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            row = FindRowByID(static_cast<DWORD>(id));
            if (row < 0) {
                if (static_cast<DWORD>(id) <= m_nHighestID) {
                    AfxMessageBox(kCannotInsert, MB_OK | MB_ICONEXCLAMATION);
                    continue;
                }
                row = AddRowWithID(static_cast<DWORD>(id));
            }
        } else {
            // Without IDs in the file each line becomes a new row.
            if (line.IsEmpty())
                continue;
            row = AddRow();
            if (row < 0) {
                AfxMessageBox(kCannotInsert, MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
        }

        for (WORD column = 1; column < m_nColumns; ++column) {
            const CString field = ExtractToken(line, ',', 1, 1, 0);
            switch (m_columnTypes[column]) {
            case kColumnString: {
                const DWORD old = GetCell(row, column);
                if (old != 0)
                    m_strings.Remove(old);
                SetCell(row, column, m_strings.Add(FieldText(field)));
                break;
            }
            case kColumnDateTime:
                SetCell(row, column, ParseDateField(field));
                break;
            default:
                SetCell(row, column, static_cast<DWORD>(atol(field)));
                break;
            }
        }
    }
    file.Close();
    return 1;
}
