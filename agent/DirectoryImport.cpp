#include "agent/DirectoryImport.h"

#include "agent/Text.h"
#include "directory/DirectoryError.h"

#include <functional>
#include <optional>
#include <set>

namespace agent {
namespace {

using platform::DirectoryError;
using platform::DirectoryObject;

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

// End users whose changes one transaction stores.
constexpr size_t kBatchUsers = 500;

// The changes of up to kBatchUsers end users, stored in one transaction.
// Their report lines wait for its commit, so that a change is reported as
// made only once it is stored: when the commit fails, every change of the
// batch is reported as not made.
class ChangeBatch {
public:
    struct Change {
        std::vector<std::string> lines;        // as it went
        std::vector<std::string> linesIfLost;  // when it was made but its batch was not stored
        bool made = false;
    };

    explicit ChangeBatch(HelpdeskDatabase& database)
    {
        // A connection that refuses the transaction lets each statement
        // store itself, or fail on its own.
        try {
            transaction_.emplace(database);
        } catch (const std::exception&) {
        }
    }

    void Add(Change change) { changes_.push_back(std::move(change)); }
    bool Full() const { return changes_.size() >= kBatchUsers; }

    // Stores the batch and writes its lines; counts the changes made and
    // those that failed.
    void Finish(const std::function<void(const std::string&)>& write, int& made, int& failed)
    {
        bool stored = true;
        if (transaction_) {
            try {
                transaction_->Commit();
            } catch (const std::exception&) {
                stored = false;
            }
        }
        for (const Change& c : changes_) {
            for (const std::string& line : c.made && !stored ? c.linesIfLost : c.lines)
                write(line);
            ++(c.made && stored ? made : failed);
        }
        changes_.clear();
    }

private:
    std::optional<HelpdeskTransaction> transaction_;
    std::vector<Change> changes_;
};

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

DirectoryImport::DirectoryImport(const Helpdesk& helpdesk, DirectoryBinder bind)
    : helpdesk_(helpdesk), database_(helpdesk.database), bind_(std::move(bind))
{
}

std::string DirectoryImport::ReportPath(platform::DateTime start) const
{
    const int64_t seconds = start.SerialSeconds() - platform::DateTime::FromParts(2000, 1, 1).SerialSeconds();
    return helpdesk_.installFolder + "/export/" + "ActiveDir_" + std::to_string(seconds) + ".txt";
}

std::string DirectoryImport::Term() const
{
    return helpdesk_.settings.appenduserterm.value_or("");
}

StepOutcome DirectoryImport::ImportDirectoryUsers()
{
    exclusions_.clear();
    table_ = DirectoryImportTable();
    keyRow_ = 0;
    statementRows_.clear();
    failedPath_.clear();
    updated_ = created_ = failed_ = 0;
    stopped_.clear();

    const platform::DateTime start = helpdesk_.clock.Now();
    // Without an export folder there is no report; the import runs all the same.
    report_.Create(ReportPath(start));
    Write("Active Directory Import Begin At: " + start.ToDefaultText());
    Write("Begun By: Servora Agent");
    Write("");

    if (!ReadTables() || !FindKeyRow())
        return {true, stopped_};

    // The directory is read whole before anything changes: a directory that
    // cannot be read must not make every end user look gone, nor import a
    // part of it.
    const std::string path = helpdesk_.settings.ldapqueryuserlist.value_or("");
    DirectoryObject root;
    DirectoryError error = bind_(path, root);
    if (error != DirectoryError::None) {
        Stop("Couldn't Read Active Directory '" + path + "': " + platform::DirectoryErrorText(error));
        // A helpdesk that names no directory has nothing to import; that is
        // no failure of the import.
        if (path.empty())
            return {false, "nothing imported: ldapqueryuserlist names no directory"};
        return {true, stopped_};
    }
    error = ScanDirectoryContainer(root, "");
    if (error != DirectoryError::None) {
        Stop("Couldn't Read Active Directory '" + failedPath_ + "': " + platform::DirectoryErrorText(error));
        return {true, stopped_};
    }

    ReportGoneUsers();
    UpdateKnownUsers();
    CreateNewUsers();
    Finish();
    return {false, std::to_string(table_.UserCount()) + " users read, " + std::to_string(updated_) + " updated, " +
                       std::to_string(created_) + " created, " + std::to_string(failed_) + " failed"};
}

bool DirectoryImport::ReadTables()
{
    try {
        platform::ado::Recordset filter = database_.DirectoryFilters();
        for (; !filter.IsEof(); filter.MoveNext()) {
            const platform::ado::Value& sub = filter["sys_ad_sub"];
            const platform::ado::Value& value = filter["sys_ad_value"];
            exclusions_.push_back({LowerText(filter["sys_ad_type"].ToText()),
                                   value.IsNull() ? std::nullopt : std::optional(LowerText(value.ToText())),
                                   int16_t(sub.IsNull() ? 0 : sub.ToInteger())});
        }

        platform::ado::Recordset mapping = database_.DirectoryMappings();
        // The columns of euser as the database names them: only these go
        // into the statements, so no text of the mapping table becomes part
        // of a statement.
        const platform::ado::Recordset euser = database_.EndUserColumns();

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
        Stop("Couldn't Run '" + database_.LastStatement() + "': " + e.what());
        return false;
    }
    return true;
}

bool DirectoryImport::FindKeyRow()
{
    bool mapped = false;
    try {
        platform::ado::Recordset keys = database_.KeyMappings();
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
            if (IsFlagOn(helpdesk_.settings.ldapqueryfilteronemail) && child.mail().empty())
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
        platform::ado::Recordset users = database_.EndUsers();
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

std::vector<EndUserValue> DirectoryImport::UpdateValues(int j) const
{
    std::vector<EndUserValue> values;
    for (int i : statementRows_)
        if (i != keyRow_)
            values.push_back({table_.Cell(i, 0), table_.Cell(i, j)});
    return values;
}

void DirectoryImport::UpdateKnownUsers()
{
    int updated = 0;
    int failed = 0;
    const auto write = [this](const std::string& line) { Write(line); };
    std::optional<ChangeBatch> batch;
    for (int j = 2; j < table_.ColumnCount(); ++j) {
        // A user without a key cannot be matched (reported with the new users);
        // a mapping that sets nothing but the key leaves the end users as they are.
        const std::vector<EndUserValue> values = UpdateValues(j);
        if (Key(j).empty() || values.empty())
            continue;
        if (!batch)
            batch.emplace(database_);
        const std::string updating = "Updating End User: " + table_.Cell(0, j);
        std::string name;
        try {
            platform::ado::Recordset found = database_.EndUserNamed(Key(j));
            if (found.IsEof())
                continue;
            name = found["sys_eusername"].ToText();
        } catch (const std::exception&) {
            batch->Add(
                {{updating, Term() + ": '" + Key(j) + "' Couldn't be Updated From Active Directory "}, {}, false});
            continue;
        }
        bool done = false;
        try {
            done = database_.UpdateEndUser(Key(j), values) != 0;
        } catch (const std::exception&) {
        }
        const std::string notUpdated = Term() + ": '" + name + "' Couldn't be Updated From Active Directory ";
        if (done)
            batch->Add(
                {{updating, Term() + ": '" + name + "' Updated From Active Directory "}, {updating, notUpdated}, true});
        else
            batch->Add({{updating, notUpdated}, {}, false});
        if (batch->Full()) {
            batch->Finish(write, updated, failed);
            batch.reset();
        }
    }
    if (batch)
        batch->Finish(write, updated, failed);
    updated_ = updated;
    failed_ += failed;
    Write(updated == 0 ? std::string("No Updates") : CountText(updated) + " Updates");
    if (failed != 0)
        Write(CountText(failed) + " " + Term() + "s Couldn't Be Updated From Active Directory");
    Write("");
}

std::vector<EndUserValue> DirectoryImport::InsertValues(int j) const
{
    std::vector<int> rows;
    if (keyRow_ == 0)
        rows.push_back(0);  // sys_eusername from the user's name
    rows.insert(rows.end(), statementRows_.begin(), statementRows_.end());
    std::vector<EndUserValue> values;
    for (int i : rows)
        values.push_back({table_.Cell(i, 0), table_.Cell(i, j)});
    return values;
}

void DirectoryImport::CreateNewUsers()
{
    int created = 0;
    int failed = 0;
    std::set<std::string> known;
    bool read = false;
    try {
        platform::ado::Recordset users = database_.KnownEndUsers();
        for (; !users.IsEof(); users.MoveNext())
            known.insert(LowerText(users["sys_eusername"].ToText()));
        read = true;
    } catch (const std::exception& e) {
        // Without the end users nobody can be told new; nobody is created.
        Write("Couldn't Read The " + Term() + "s: " + e.what());
    }
    const auto write = [this](const std::string& line) { Write(line); };
    std::optional<ChangeBatch> batch;
    for (int j = 2; read && j < table_.ColumnCount(); ++j) {
        if (!batch)
            batch.emplace(database_);
        const std::string notCreated = Term() + ": '" + Key(j) + "' Couldn't be Created From Active Directory ";
        if (Key(j).empty()) {
            // Such a user would be created without a name at every run.
            batch->Add({{Term() + ": '" + table_.Cell(0, j) +
                         "' Couldn't be Created From Active Directory, It Has No " + table_.Cell(keyRow_, 1) + " "},
                        {},
                        false});
        } else if (!known.count(LowerText(Key(j)))) {
            bool done = false;
            try {
                database_.InsertEndUser(InsertValues(j));
                done = true;
            } catch (const std::exception&) {
            }
            if (done) {
                batch->Add({{Term() + ": '" + Key(j) + "' Created From Active Directory "}, {notCreated}, true});
                // A second directory user of the same key is the same end user.
                known.insert(LowerText(Key(j)));
            } else {
                batch->Add({{notCreated}, {}, false});
            }
        }
        if (batch->Full()) {
            batch->Finish(write, created, failed);
            batch.reset();
        }
    }
    if (batch)
        batch->Finish(write, created, failed);
    created_ = created;
    failed_ += failed;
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
    const platform::DateTime end = helpdesk_.clock.Now();
    try {
        database_.StampDirectoryImport(end);
    } catch (const std::exception& e) {
        Write(std::string("Couldn't Record The Import In scheduledevents: ") + e.what());
        Write("");
    }
    Write("Active Directory Import Complete At: " + end.ToDefaultText());
    report_.Close();
}

void DirectoryImport::Stop(const std::string& reason)
{
    stopped_ = reason;
    Write(reason);
    Write("");
    Write("Active Directory Import Stopped At: " + helpdesk_.clock.Now().ToDefaultText());
    report_.Close();
}

void DirectoryImportJob::Run(MailAgent& agent, PollWindow&)
{
    outcome_ = DirectoryImport(agent.ForJobs(), bind_).ImportDirectoryUsers();
}

}  // namespace agent
