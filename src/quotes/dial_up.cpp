// State texts of dial-up connections, shown in the status bar while a dial runs.
#include "quotes/dial_up.h"

#include "document/string_table.h"

namespace {

// The string id of each connection state; the texts are in the string table.
struct StateId {
    uint32_t state;
    int id;
};

constexpr StateId kStateIds[] = {
    {0, 800},      {1, 801},      {2, 802},      {3, 803},      {4, 804},      {5, 805},
    {6, 806},      {7, 807},      {8, 808},      {9, 809},      {10, 810},     {11, 811},
    {12, 812},     {13, 813},     {14, 814},     {15, 815},     {16, 816},     {17, 817},
    {19, 825},     {20, 826},     {21, 827},     {0x1000, 818}, {0x1001, 819}, {0x1002, 820},
    {0x1003, 821}, {0x2000, 823}, {0x2001, 822},
};

constexpr StateId kUndefined = {0xFFFFFFFF, 824};

const StateId& Find(uint32_t state) {
    for (const auto& s : kStateIds) {
        if (s.state == state)
            return s;
    }
    return kUndefined;
}

}  // namespace

const char* DialStateText(uint32_t state) {
    return LoadStringId(Find(state).id);
}

int DialStateStringId(uint32_t state) {
    return Find(state).id;
}
