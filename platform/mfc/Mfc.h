// Every class-library header of the platform layer.
#pragma once

#include "mfc/AfxDefs.h"
#include "mfc/AfxModule.h"
#include "mfc/CArchive.h"
#include "mfc/CDBException.h"
#include "mfc/CDBVariant.h"
#include "mfc/CDatabase.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CMemFile.h"
#include "mfc/CObject.h"
#include "mfc/CRecordset.h"
#include "mfc/CStdioFile.h"
#include "mfc/CString.h"
#include "mfc/CStringList.h"
#include "mfc/CTime.h"
