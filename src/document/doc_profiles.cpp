// Column profiles of the document: the layouts of the two list views.
#include "document/ledgerwick_doc.h"

void CLedgerwickDoc::DeleteAllProfiles() {
    m_pCurrentProfile = nullptr;
}
