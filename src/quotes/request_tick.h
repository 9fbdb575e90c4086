// The request part of the one-second timer tick: drop requests idle too long, start
// the network or dial when a request waits for it, abandon a dial that takes too
// long, start one queued request, queue what is due, and hang up an idle dial-up
// connection. The main frame runs it at every tick, after setting the tick time.
#pragma once

class CLedgerwickDoc;
class CNetworkState;

// `queueDue`: automatic updates are active and not stopped.
void RunRequestTick(CLedgerwickDoc& doc, CNetworkState& network, bool queueDue);
