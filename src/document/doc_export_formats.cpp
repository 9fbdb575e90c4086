// Export formats of the document and its history line format.
#include "document/ledgerwick_doc.h"

void CLedgerwickDoc::InitExportFormats() {}

void CLedgerwickDoc::DeleteExportFormats() {}
