// Resource identifiers of VexamSrv.dll.
#pragma once

#define IDR_VEXDBINTERFACE 102  // REGISTRY: the registrar script of VexDBInterface
#define IDS_PROJNAME 100        // the project name
