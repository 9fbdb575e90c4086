// What the download and symbol lookup windows share about their one-shot HTTP
// request: the status line of each of its states, and asking the user for the
// credentials a 401 or 407 answer wants.
#pragma once

#include <cstdint>
#include <string>

class IFrame;

// `host` names the server in the connect and send texts; `received` is the byte total
// of the answer so far. An empty text for a state the windows show nothing for.
std::string RequestStateText(int state, const std::string& host, uint64_t received);

// Shows the "Authentication Required" prompt for `realm`, filled with `credentials`;
// updates are stopped while it is open. True, with `credentials` replaced by the
// answer, when the user confirmed; false when cancelled or no prompt can be shown.
bool AskRequestCredentials(IFrame& frame, const std::string& realm, std::string& credentials);
