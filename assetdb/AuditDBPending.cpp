// The operations of the families that are not built yet. Each answers its
// neutral value (0, "", time 0, nothing) after reporting through the message
// callback that it is not built yet. The families are grouped below, each
// under the name of the file it moves to once built; when the last one has
// moved, this file goes.
//
// For the family that moves: the hardware family forgets what
// AddHardwareCategoryPath learned (ForgetHardwareCategoryPaths) whenever it
// changes or deletes categories; every write of a cached row empties its
// cache (InvalidateAssetCache, InvalidateHardwareItemCache,
// InvalidateFileCache).
#include "assetdb/AuditDB.h"

void CAuditDB::ReportNotBuilt(const char* operation)
{
    CString text;
    text.Format("CAuditDB::%s is not built yet", operation);
    ShowMessage(text, MB_ICONEXCLAMATION);
}

// --------------------------------------------------------------------------
// Schema upgrades of the two older layouts: moves to AuditDBUpgrades.cpp
// --------------------------------------------------------------------------

void CAuditDB::UpgradeTo47()
{
    ReportNotBuilt("UpgradeTo47");
}

void CAuditDB::UpgradeTo500()
{
    ReportNotBuilt("UpgradeTo500");
}
