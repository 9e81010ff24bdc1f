#include "agent/MailAgent.h"

#include "agent/Files.h"
#include "agent/Text.h"
#include "com/XmlDocument.h"
#include "win/ExecutablePath.h"

namespace agent {
namespace {

// A value of the connection text as the provider reads it: unchanged unless
// it would end or change the attribute (a ";", a leading quote, blanks at
// its ends); such a value is given in double quotes, its quotes doubled.
std::string ConnectionTextValue(const std::string& value)
{
    const bool plain = value.find(';') == std::string::npos &&
                       (value.empty() ||
                        (value.front() != '"' && value.front() != '\'' && value.front() != ' ' && value.back() != ' '));
    if (plain)
        return value;
    return "\"" + ReplaceText(value, "\"", std::string("\"\"")) + "\"";
}

std::string EndOf(const std::string& text, size_t n)
{
    return text.size() <= n ? text : text.substr(text.size() - n);
}

}  // namespace

MailAgent::MailAgent(Clock& clock, ConnectionFactory createConnection, std::string programFolder)
    : clock_(clock), programFolder_(std::move(programFolder)), database_(std::move(createConnection))
{
}

std::string MailAgent::SettingsFilePath() const
{
    return programFolder_ + "\\" + kSettingsFileName;
}

bool MailAgent::LoadAgentSettings()
{
    AgentSettings read;
    const bool ok = ReadAgentSettingsFile(SettingsFilePath(), read);
    InstallFolder = read.installFolder;
    PollInterval = read.pollInterval;
    WriteLog = read.writeLog;
    return ok;
}

bool MailAgent::SaveAgentSettings() const
{
    return WriteAgentSettingsFile(SettingsFilePath(), AgentSettings{InstallFolder, PollInterval, WriteLog});
}

void MailAgent::LoadSettings()
{
    HelpdeskSettings = database_.ReadSettings();
}

// The installation check: config.xml names the helpdesk database, the check
// opens it as the new HelpdeskConnection and looks for the queue folder (and
// the CDO drop folder when mail comes in through one).
int16_t MailAgent::ValidateInstallation(const std::string& folder)
{
    int16_t code = 0;
    ValidationError.clear();
    try {
        platform::com::XmlDocument document = platform::com::XmlDocument::Create("Microsoft.XMLDOM");
        document.Load(folder + "\\ConfigXML\\config.xml");
        if (document.Xml().empty())
            document.Load(folder + "\\" + "Config\\config.xml");
        const auto root = document.DocumentElement();
        if (!root) {
            ValidationError = "no readable config.xml in '" + folder + "'";
            return ValidationCode = code;
        }
        for (const auto& child : root->ChildNodes()) {
            const std::string name = LowerText(child.NodeName());
            if (name == "appodbc") {
                const std::string text = child.Text();
                // The latest appodbc read decides the dialect; the other
                // kind's value no longer describes the database.
                if (LowerText(EndOf(text, 4)) == ".mdb") {
                    JetDatabasePath = text;
                    SqlServerName.clear();
                    database_.SetDialect(platform::ado::SqlDialect::Jet);
                    code = 10000;
                } else {
                    SqlServerName = text;
                    JetDatabasePath.clear();
                    database_.SetDialect(platform::ado::SqlDialect::SqlServer);
                    code = 20000;
                }
            } else if (name == "appdb") {
                DatabaseName = child.Text();
            } else if (name == "appdbuid") {
                DatabaseUser = child.Text();
            } else if (name == "appdbpwd") {
                DatabasePassword = child.Text();
            }
        }

        database_.NewConnection();
        if (code >= 20000) {
            std::string text = "provider=sqloledb;data source=" + ConnectionTextValue(SqlServerName) +
                               ";initial catalog=" + ConnectionTextValue(DatabaseName);
            if (!DatabaseUser.empty())
                text += ";user id=" + ConnectionTextValue(DatabaseUser) +
                        ";password=" + ConnectionTextValue(DatabasePassword);
            else
                text += ";integrated security=SSPI";
            database_.Open(text);
        } else if (code >= 10000) {
            database_.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnectionTextValue(JetDatabasePath) +
                           ";");
        }
        code += 1;

        if (!FolderExists(folder + "\\EmailQueue")) {
            ValidationError = "no folder '" + folder + "\\EmailQueue'";
            return ValidationCode = code;
        }
        code += 10;

        if (IsChoice(HelpdeskSettings.inemailmethod, "cdo")) {
            const std::string dropFolder = HelpdeskSettings.inemailcdodropdir.value_or("");
            if (!FolderExists(dropFolder)) {
                ValidationError = "no CDO drop folder '" + dropFolder + "'";
                return ValidationCode = code;
            }
        }
        code += 100;
    } catch (const std::exception& e) {
        ValidationError = e.what();
    }
    return ValidationCode = code;
}

MailAgent::Hold MailAgent::HoldInstallation(std::string& why)
{
    try {
        if (lock_.Take(InstallFolder, clock_.Now(), why))
            return Hold::Held;
        why = "the installation '" + InstallFolder + "' is in use by another Servora Email Agent" +
              (why.empty() ? std::string() : " (" + why + ")");
        return Hold::InUse;
    } catch (const FileError& e) {
        why = "the installation '" + InstallFolder + "' cannot be held for this agent: " + e.what();
        return Hold::Failed;
    }
}

std::string RunningProgramFolder()
{
    std::string folder = platform::win::ExecutableFolder();
    if (folder.empty())
        return ".";
    folder.pop_back();  // the separator
    return folder;
}

}  // namespace agent
