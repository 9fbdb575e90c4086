// State texts of dial-up connections, shown in the status bar while a dial runs.
#include "quotes/dial_up.h"

namespace {

struct StateText {
    uint32_t state;
    int id;
    const char* text;
};

constexpr StateText kStateTexts[] = {
    {0, 800, "Opening communications port"},
    {1, 801, "Communications port opened"},
    {2, 802, "Connecting to device"},
    {3, 803, "Connected to device"},
    {4, 804, "All devices connected"},
    {5, 805, "Starting authentication"},
    {6, 806, "Authentication notify"},
    {7, 807, "Authentication retry"},
    {8, 808, "Callback requested"},
    {9, 809, "Change password requested"},
    {10, 810, "Projection phase started"},
    {11, 811, "Link speed calculation"},
    {12, 812, "Authentication acknowledged"},
    {13, 813, "Reauthenticatation started"},
    {14, 814, "Authenticated"},
    {15, 815, "Preparation for callback"},
    {16, 816, "Waiting for modem reset"},
    {17, 817, "Waiting for callback"},
    {19, 825, "Starting authentication"},
    {20, 826, "Callback complete"},
    {21, 827, "Logging on to the network"},
    {0x1000, 818, "Interactive"},
    {0x1001, 819, "Retry authentication"},
    {0x1002, 820, "Callback set by caller"},
    {0x1003, 821, "Password expired"},
    {0x2000, 823, "Connected"},
    {0x2001, 822, "Disconnected"},
};

constexpr StateText kUndefined = {0xFFFFFFFF, 824, "Undefined error"};

const StateText& Find(uint32_t state) {
    for (const auto& s : kStateTexts) {
        if (s.state == state)
            return s;
    }
    return kUndefined;
}

}  // namespace

const char* DialStateText(uint32_t state) {
    return Find(state).text;
}

int DialStateStringId(uint32_t state) {
    return Find(state).id;
}
