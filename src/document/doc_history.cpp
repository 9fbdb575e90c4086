// History files of the document's securities: the end-of-day writer.
#include "document/ledgerwick_doc.h"

void CLedgerwickDoc::WriteEndOfDayHistory() {}
