#include "agent/DirectoryImport.h"

#include "agent/Text.h"
#include "directory/DirectoryError.h"

#include <set>

namespace agent {
namespace {

using platform::DirectoryError;
using platform::DirectoryObject;
using platform::ado::FormatSql;

const char kKeyColumn[] = "sys_eusername";

// The name of a directory object: its relative name without the prefix
// OU= or CN=.
std::string ObjectName(const DirectoryObject& object)
{
    const std::string& name = object.Name();
    return name.size() > 3 ? name.substr(3) : std::string();
}

bool IsUserClass(const std::string& lowerClass)
{
    return lowerClass == "user" || lowerClass == "organizationalperson";
}

bool IsUnitClass(const std::string& lowerClass)
{
    return lowerClass == "organizationalunit" || lowerClass == "container";
}

std::string CountText(int count)
{
    return std::to_string(count);
}

}  // namespace

DirectoryBinder SystemDirectoryBinder()
{
    return [](const std::string& path, DirectoryObject& object) {
        return platform::BindDirectoryObject(path, object);
    };
}

DirectoryImportTable::DirectoryImportTable(const std::vector<Mapping>& mapping)
{
    rows_.push_back({kKeyColumn, "name"});
    for (const Mapping& m : mapping)
        rows_.push_back({m.column, m.attribute});
}

void DirectoryImportTable::AppendUser(const std::vector<std::string>& values)
{
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i].push_back(i < values.size() ? values[i] : std::string());
}

DirectoryImport::DirectoryImport(MailAgent& agent, DirectoryBinder bind) : agent_(agent), bind_(std::move(bind)) {}

std::string DirectoryImport::ReportPath(platform::DateTime start) const
{
    const int64_t seconds = start.SerialSeconds() - platform::DateTime::FromParts(2000, 1, 1).SerialSeconds();
    return agent_.InstallFolder + "/export/" + "ActiveDir_" + std::to_string(seconds) + ".txt";
}

std::string DirectoryImport::Term() const
{
    return agent_.HelpdeskSettings.appenduserterm.value_or("");
}

void DirectoryImport::ImportDirectoryUsers()
{
    exclusions_.clear();
    table_ = DirectoryImportTable();
    keyRow_ = 0;
    statementRows_.clear();
    failedPath_.clear();

    const platform::DateTime start = agent_.GetClock().Now();
    // Without an export folder there is no report; the import runs all the same.
    report_.Create(ReportPath(start));
    Write("Active Directory Import Begin At: " + start.ToDefaultText());
    Write("Begun By: Servora Agent");
    Write("");

    if (!ReadTables() || !FindKeyRow())
        return;

    // The directory is read whole before anything changes: a directory that
    // cannot be read must not make every end user look gone, nor import a
    // part of it.
    const std::string path = agent_.HelpdeskSettings.ldapqueryuserlist.value_or("");
    DirectoryObject root;
    DirectoryError error = bind_(path, root);
    if (error != DirectoryError::None) {
        Stop("Couldn't Read Active Directory '" + path + "': " + platform::DirectoryErrorText(error));
        return;
    }
    error = ScanDirectoryContainer(root, "");
    if (error != DirectoryError::None) {
        Stop("Couldn't Read Active Directory '" + failedPath_ + "': " + platform::DirectoryErrorText(error));
        return;
    }

    ReportGoneUsers();
    UpdateKnownUsers();
    CreateNewUsers();
    Finish();
}

bool DirectoryImport::ReadTables()
{
    const char* statement = "";
    try {
        statement = "SELECT * FROM [directoryfilter];";
        platform::ado::Recordset filter = agent_.Execute(statement);
        for (; !filter.IsEof(); filter.MoveNext()) {
            const platform::ado::Value& sub = filter["sys_ad_sub"];
            const platform::ado::Value& value = filter["sys_ad_value"];
            exclusions_.push_back({LowerText(filter["sys_ad_type"].ToText()),
                                   value.IsNull() ? std::nullopt : std::optional(LowerText(value.ToText())),
                                   int16_t(sub.IsNull() ? 0 : sub.ToInteger())});
        }

        statement = "SELECT * FROM [directorymapping]";
        platform::ado::Recordset mapping = agent_.Execute(statement);
        // The columns of euser as the database names them: only these go
        // into the statements, so no text of the mapping table becomes part
        // of a statement.
        statement = "SELECT * FROM [euser] WHERE 1=0";
        const platform::ado::Recordset euser = agent_.Execute(statement);

        std::vector<DirectoryImportTable::Mapping> rows;
        bool noted = false;
        for (; !mapping.IsEof(); mapping.MoveNext()) {
            const std::string column = mapping["sys_euser_attribute"].ToText();
            const std::string attribute = mapping["sys_ad_attribute"].ToText();
            const std::string* known = nullptr;
            for (int c = 0; c < euser.FieldCount() && !known; ++c)
                if (LowerText(euser.FieldName(c)) == LowerText(column))
                    known = &euser.FieldName(c);
            if (known) {
                rows.push_back({*known, attribute});
            } else {
                Write("Directory Mapping Ignored: '" + column + "' Is Not A Column Of euser");
                noted = true;
            }
        }
        if (noted)
            Write("");
        table_ = DirectoryImportTable(rows);
    } catch (const std::exception& e) {
        Stop(std::string("Couldn't Run '") + statement + "': " + e.what());
        return false;
    }
    return true;
}

bool DirectoryImport::FindKeyRow()
{
    bool mapped = false;
    try {
        platform::ado::Recordset keys =
            agent_.Execute("SELECT * FROM directorymapping WHERE sys_euser_attribute = 'sys_eusername';");
        for (; !keys.IsEof(); keys.MoveNext())
            if (!keys["sys_ad_attribute"].ToText().empty())
                mapped = true;
    } catch (const std::exception& e) {
        Stop(std::string("Couldn't Find The Key Of The ") + Term() + "s: " + e.what());
        return false;
    }
    const int m = table_.RowCount() - 1;
    if (mapped)
        for (int i = 1; i <= m; ++i)
            if (LowerText(table_.Cell(i, 0)) == kKeyColumn)
                keyRow_ = i;

    // Another row of sys_eusername would set the key to a second value:
    // the update would rename end users and the insert would name the
    // column twice. Only the key row fills it.
    bool noted = false;
    for (int i = 1; i <= m; ++i) {
        if (i != keyRow_ && LowerText(table_.Cell(i, 0)) == kKeyColumn) {
            Write("Directory Mapping Ignored: '" + table_.Cell(i, 0) + "' From '" + table_.Cell(i, 1) +
                  "', The Key Is Read From '" + table_.Cell(keyRow_, 1) + "'");
            noted = true;
        } else {
            statementRows_.push_back(i);
        }
    }
    if (noted)
        Write("");
    return true;
}

DirectoryError DirectoryImport::ScanDirectoryContainer(const DirectoryObject& container, const std::string& unitName)
{
    std::vector<DirectoryObject> children;
    const DirectoryError listed = container.Children(children);
    if (listed != DirectoryError::None) {
        failedPath_ = container.ADsPath();
        return listed;
    }
    const int m = table_.RowCount() - 1;
    for (const DirectoryObject& child : children) {
        const std::string lowerClass = LowerText(child.Class());
        const std::string name = ObjectName(child);
        if (IsUserClass(lowerClass)) {
            if (IsFlagOn(agent_.HelpdeskSettings.ldapqueryfilteronemail) && child.mail().empty())
                continue;
            if (MatchDirectoryFilter(child.Class(), name) != 0 || MatchDirectoryFilter("ou", unitName) != 0)
                continue;
            std::vector<std::string> values{name};
            for (int i = 1; i <= m; ++i) {
                std::string value;
                child.Get(table_.Cell(i, 1), value);  // empty when the user lacks it
                values.push_back(value);
            }
            table_.AppendUser(values);
        } else if (IsUnitClass(lowerClass)) {
            if (MatchDirectoryFilter(child.Class(), name) < 2) {
                const DirectoryError error = ScanDirectoryContainer(child, name);
                if (error != DirectoryError::None)
                    return error;
            }
        }
    }
    return DirectoryError::None;
}

int16_t DirectoryImport::MatchDirectoryFilter(const std::string& objectClass, const std::string& name) const
{
    const std::string lowerClass = LowerText(objectClass);
    std::string kind;
    if (IsUnitClass(lowerClass) || lowerClass == "ou")
        kind = "ou";
    else if (IsUserClass(lowerClass))
        kind = "user";
    const std::string lowerName = LowerText(name);
    for (const Exclusion& e : exclusions_)
        if (e.value && *e.value == lowerName && e.type == kind)
            return int16_t(e.sub + 1);
    return 0;
}

void DirectoryImport::ReportGoneUsers()
{
    std::set<std::string> keys;
    for (int j = 2; j < table_.ColumnCount(); ++j)
        if (!Key(j).empty())
            keys.insert(LowerText(Key(j)));
    int gone = 0;
    try {
        platform::ado::Recordset users = agent_.Execute("SELECT * FROM euser;");
        for (; !users.IsEof(); users.MoveNext()) {
            const std::string name = users["sys_eusername"].ToText();
            if (!keys.count(LowerText(name))) {
                Write(Term() + ": '" + name + "' nolonger in Active Directory ");
                ++gone;
            }
        }
    } catch (const std::exception& e) {
        Write("Couldn't Read The " + Term() + "s: " + e.what());
    }
    if (gone == 0)
        Write("No " + Term() + "s Identified As No Longer In Active Directory");
    else
        Write(CountText(gone) + " " + Term() + "s Identified As No Longer In Active Directory");
    Write("");
}

std::string DirectoryImport::UpdateStatement(int j) const
{
    std::string list;
    for (int i : statementRows_) {
        if (i == keyRow_)
            continue;
        if (!list.empty())
            list += ", ";
        // The columns are the database's own names of euser's columns.
        const std::string& value = table_.Cell(i, j);
        if (value.empty())
            list += FormatSql("%s = NULL ", table_.Cell(i, 0));
        else
            list += FormatSql("%s = %Q", table_.Cell(i, 0), value);
    }
    if (list.empty())
        return {};
    return FormatSql("UPDATE [euser] SET %s WHERE sys_eusername = %Q;", list, Key(j));
}

void DirectoryImport::UpdateKnownUsers()
{
    int updated = 0;
    int failed = 0;
    for (int j = 2; j < table_.ColumnCount(); ++j) {
        // A user without a key cannot be matched (reported with the new users);
        // a mapping that sets nothing but the key leaves the end users as they are.
        const std::string update = UpdateStatement(j);
        if (Key(j).empty() || update.empty())
            continue;
        std::string name;
        try {
            platform::ado::Recordset found =
                agent_.Execute(FormatSql("SELECT * FROM euser WHERE sys_eusername=%Q", Key(j)));
            if (found.IsEof())
                continue;
            name = found["sys_eusername"].ToText();
        } catch (const std::exception&) {
            Write("Updating End User: " + table_.Cell(0, j));
            Write(Term() + ": '" + Key(j) + "' Couldn't be Updated From Active Directory ");
            ++failed;
            continue;
        }
        Write("Updating End User: " + table_.Cell(0, j));
        bool done = false;
        try {
            done = agent_.Execute(update).RecordsAffected() != 0;
        } catch (const std::exception&) {
        }
        if (done) {
            Write(Term() + ": '" + name + "' Updated From Active Directory ");
            ++updated;
        } else {
            Write(Term() + ": '" + name + "' Couldn't be Updated From Active Directory ");
            ++failed;
        }
    }
    Write(updated == 0 ? std::string("No Updates") : CountText(updated) + " Updates");
    if (failed != 0)
        Write(CountText(failed) + " " + Term() + "s Couldn't Be Updated From Active Directory");
    Write("");
}

std::string DirectoryImport::InsertStatement(int j) const
{
    std::vector<int> rows;
    if (keyRow_ == 0)
        rows.push_back(0);  // sys_eusername from the user's name
    rows.insert(rows.end(), statementRows_.begin(), statementRows_.end());
    std::string columns, values;
    for (int i : rows) {
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += table_.Cell(i, 0);
        const std::string& value = table_.Cell(i, j);
        values += FormatSql("%Q", value.empty() ? NullableText() : NullableText(value));
    }
    return FormatSql("INSERT INTO [euser] (%s) VALUES (%s);", columns, values);
}

void DirectoryImport::CreateNewUsers()
{
    int created = 0;
    int failed = 0;
    std::set<std::string> known;
    bool read = false;
    try {
        platform::ado::Recordset users = agent_.Execute("SELECT * FROM [euser];");
        for (; !users.IsEof(); users.MoveNext())
            known.insert(LowerText(users["sys_eusername"].ToText()));
        read = true;
    } catch (const std::exception& e) {
        // Without the end users nobody can be told new; nobody is created.
        Write("Couldn't Read The " + Term() + "s: " + e.what());
    }
    for (int j = 2; read && j < table_.ColumnCount(); ++j) {
        if (Key(j).empty()) {
            // Such a user would be created without a name at every run.
            Write(Term() + ": '" + table_.Cell(0, j) + "' Couldn't be Created From Active Directory, It Has No " +
                  table_.Cell(keyRow_, 1) + " ");
            ++failed;
            continue;
        }
        if (known.count(LowerText(Key(j))))
            continue;
        bool done = false;
        try {
            agent_.Execute(InsertStatement(j));
            done = true;
        } catch (const std::exception&) {
        }
        if (done) {
            Write(Term() + ": '" + Key(j) + "' Created From Active Directory ");
            ++created;
            // A second directory user of the same key is the same end user.
            known.insert(LowerText(Key(j)));
        } else {
            Write(Term() + ": '" + Key(j) + "' Couldn't be Created From Active Directory ");
            ++failed;
        }
    }
    if (created == 0 && failed == 0) {
        Write("No New Active Directory Users Imported");
    } else {
        Write(CountText(created) + " New Active Directory Users Imported");
        Write(CountText(failed) + " New Active Directory Users Couldn't Be Imported");
    }
    Write("");
}

void DirectoryImport::Finish()
{
    const platform::DateTime end = agent_.GetClock().Now();
    try {
        agent_.Execute(agent_.Sql("UPDATE [scheduledevents] SET sys_lastexecution=%t WHERE "
                                  "sys_scheduleditem='LDAPImport';",
                                  end));
    } catch (const std::exception& e) {
        Write(std::string("Couldn't Record The Import In scheduledevents: ") + e.what());
        Write("");
    }
    Write("Active Directory Import Complete At: " + end.ToDefaultText());
    report_.Close();
}

void DirectoryImport::Stop(const std::string& reason)
{
    Write(reason);
    Write("");
    Write("Active Directory Import Stopped At: " + agent_.GetClock().Now().ToDefaultText());
    report_.Close();
}

void DirectoryImportJob::Run(MailAgent& agent, PollWindow&)
{
    DirectoryImport(agent, bind_).ImportDirectoryUsers();
}

}  // namespace agent
