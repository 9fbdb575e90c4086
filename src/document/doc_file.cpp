// The document file: writing the document. Until the archive writer is here, no
// save can succeed, and none is reported as one.
#include "document/ledgerwick_doc.h"

bool CLedgerwickDoc::OnSaveDocument(const std::string& path) {
    (void)path;
    return false;
}
