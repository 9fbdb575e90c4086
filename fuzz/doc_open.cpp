// Reads arbitrary bytes as a document file. Whatever reads must also write, and what
// was written must read back and write the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "platform/archive.h"

namespace {

struct CFuzzFrame : CQuietFrame {
    CFuzzFrame() : CQuietFrame(862929000, kIdCancel) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzFrame frame;
    CLedgerwickDoc doc(frame);
    doc.DeleteContents();
    try {
        CArchive in(std::string_view(reinterpret_cast<const char*>(data), size));
        doc.Serialize(in);
    } catch (const CArchiveException&) {
        doc.DeleteContents();
        return 0;
    }
    CArchive first;
    doc.Serialize(first);
    CLedgerwickDoc again(frame);
    again.DeleteContents();
    CArchive in(first.GetBuffer());
    again.Serialize(in);
    CArchive second;
    again.Serialize(second);
    if (second.GetBuffer() != first.GetBuffer())
        std::abort();
    return 0;
}
