// Builds document files of any version 2-13 byte by byte from the file layout, without
// the program's own archive code, so tests can open what older programs wrote.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gen {

// Collects the file's bytes in b; each writer appends at the end, low byte first whatever the
// host's byte order, so the order of the calls is the order in the file.
struct Bytes {
    std::string b;
    void W(uint16_t v) {
        b.push_back(char(v & 0xFF));
        b.push_back(char(v >> 8));
    }
    void D(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void I(int32_t v) { D(uint32_t(v)); }
    // Goes through memcpy because reading a double through an integer pointer is undefined. The
    // low half goes first: 1.0 is 0x3FF0000000000000 and becomes six zero bytes, then F0 3F.
    void F(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        D(uint32_t(bits));
        D(uint32_t(bits >> 32));
    }
    // Lengths up to 254 take one byte. From 255 on, the byte FF announces a 16-bit length, so 255
    // itself needs the long form; 300 gives FF 2C 01. The length must fit in 16 bits.
    void S(const std::string& s) {
        if (s.size() < 255) {
            b.push_back(char(s.size()));
        } else {
            b.push_back(char(0xFF));
            W(uint16_t(s.size()));
        }
        b += s;
    }
    // A 16-bit count, so n must stay below 65536. The security and lot counts are 32 bits wide and
    // go through D instead.
    void Count(uint32_t n) { W(uint16_t(n)); }
};

// Tags objects as the archive does: a class's first object brings the class record,
// later ones its index; indices count classes and objects from 1.
struct Tagger {
    std::map<std::string, uint32_t> classes;
    // One number series for classes and objects together, running through the whole file.
    uint32_t next = 1;
    // With two categories first in a file, the first writes FFFF, 1, 9 and "CCategory", and takes
    // 1 for the class and 2 for the object. The second writes 0x8001 and takes 3.
    void Object(Bytes& out, const std::string& name) {
        auto it = classes.find(name);
        if (it == classes.end()) {
            out.W(0xFFFF);
            out.W(1);
            out.W(uint16_t(name.size()));
            out.b += name;
            classes[name] = next++;
        } else {
            out.W(uint16_t(0x8000 | it->second));
        }
        // Objects use up a number too, though it is not written. Without this step the index of
        // the next new class would be too low and its later tags would point to the wrong entry.
        ++next;
    }
};

struct Lot {
    double shares, price;
    uint32_t date;
    double commission, reserved;
    uint32_t entry;
};

// One security with a distinct value in every stored field.
struct Security {
    std::string symbol = "IBM";
    double price = 101.5, change = 1.25, volume = 150000, high = 102, low = 99.5;
    uint32_t lastUpdate = 862929000;  // 6 May 1997 14:30 New York
    int32_t updateMode = 1, reservedB = 7, interval = 15, historyOverride = 1, reservedB2 = 3;
    int32_t bidSize = 10, askSize = 20, serverId = 4;
    std::string notes = "long note", exchange = "NYSE";
    uint32_t lastTrade = 862928000;
    int32_t lastSize = 300;
    int32_t saveIntraday = 1, saveEndOfDay = 1;
    std::string intradayFile = "ibm_i.txt", endOfDayFile = "ibm_e.txt";
    int32_t direction = -1;
    double pe = 18.5, eps = 5.5, dividend = 1.2, yield = 1.1;
    double pctChange = 1.25, open = 100.25, openInterest = 5, prevClose = 100.25, bid = 101.25,
           ask = 101.75;
    std::string name = "International Business Machines";
    double high52 = 120, low52 = 80, upperAlert = 130, lowerAlert = 70;
    std::vector<Lot> lots = {{100, 90, 852094800, 9.95, 0, 852094801},
                             {-50, 110, 857000000, 4.95, 0, 857000001}};
    int32_t reservedH = 0;
    std::vector<uint16_t> categories = {100};
};

// The fields carry no tags, so a reader depends wholly on this order. The seven fields common to
// all versions come first, then the blocks from newest to oldest, and the categories last. A
// record of version 7 thus skips the first two blocks and the categories.
inline void AppendSecurity(Bytes& o, const Security& s, int r) {
    o.S(s.symbol);
    o.F(s.price);
    o.D(s.lastUpdate);
    o.F(s.change);
    o.F(s.volume);
    o.F(s.high);
    o.F(s.low);
    if (r >= 10) {
        o.I(s.updateMode);
        o.I(s.reservedB);
        o.I(s.interval);
        o.I(s.historyOverride);
        o.I(s.reservedB2);
    }
    if (r >= 9) {
        o.I(s.bidSize);
        o.I(s.askSize);
        o.I(s.serverId);
        o.S(s.notes);
        o.S(s.exchange);
        o.D(s.lastTrade);
        o.I(s.lastSize);
    }
    if (r >= 7) {
        // Each switch is followed by its file name, unlike the order of the members in Security.
        o.I(s.saveIntraday);
        o.S(s.intradayFile);
        o.I(s.saveEndOfDay);
        o.S(s.endOfDayFile);
    }
    if (r >= 5) {
        o.I(s.direction);
        o.F(s.pe);
        o.F(s.eps);
        o.F(s.dividend);
        o.F(s.yield);
    }
    if (r >= 4) {
        o.F(s.pctChange);
        o.F(s.open);
        o.F(s.openInterest);
        o.F(s.prevClose);
        o.F(s.bid);
        o.F(s.ask);
    }
    if (r >= 3)
        o.S(s.name);
    if (r >= 2) {
        o.F(s.high52);
        o.F(s.low52);
        o.F(s.upperAlert);
        o.F(s.lowerAlert);
        o.D(uint32_t(s.lots.size()));
        for (const Lot& l : s.lots) {
            o.F(l.shares);
            o.F(l.price);
            o.D(l.date);
            // Both branches write 16 bytes, so a lot takes 40 bytes in every version: 8 + 8 + 4 +
            // 16 + 4.
            if (r >= 6) {
                o.F(l.commission);
                o.F(l.reserved);
            } else {
                o.b.append(16, '\x5A');  // read and ignored
            }
            o.D(l.entry);
        }
        o.I(s.reservedH);
    }
    // Added in version 8, yet placed after the older blocks, so it breaks the newest-first order
    // above.
    if (r >= 8) {
        o.Count(uint32_t(s.categories.size()));
        for (uint16_t id : s.categories)
            o.W(id);
    }
}

struct Column {
    int32_t id, visible;
    std::string caption;
    int32_t format, width, reserved1 = 0, reserved2 = -1;
};

struct Profile {
    std::string name;
    int32_t sortColumn = 2, sortAscending = 0;
    std::vector<Column> columns;
};

struct Transaction {
    uint32_t date;
    std::string symbol;
    int32_t kind;
    double basis, shares, price, commission;
    uint32_t entry;
};

// The defaults make a complete document, so a test can build a file at once or change single
// members first. The map keeps categories in ascending order of id, which is also their order in
// the file.
struct Document {
    int32_t reserved = 5;
    std::vector<Security> securities = {Security{}};
    std::map<uint16_t, std::pair<std::string, std::string>> categories = {{100, {"Tech", "r"}}};
    std::string lastExport = "export.csv";
    std::string password;
    int32_t currentCategory = 100;
    // Goes into versions 8 and 9; the list below replaces it from version 10 on, so a file holds
    // at most one of the two.
    std::vector<Profile> oldProfiles = {{"Old", 1, 1, {{1, 1, "Sym", 0, 70}}}};
    std::vector<Profile> profiles = {
        {"All Symbols", 2, 0, {{1, 1, "Symbol", 0, 75}, {2, 1, "Price", 1, 80}}},
        {"Tech", -1, 1, {{1, 1, "Symbol", 0, 60}}}};
    std::vector<Transaction> transactions = {{852094800, "IBM", 1, 0, 100, 90, 9.95, 852094801},
                                             {857000000, "IBM", 3, 0, 50, 110, 4.95, 857000001}};
};

// Takes the caller's Tagger because class numbers continue from the objects already written. A
// profile's tag comes before its columns, so the first column's class is numbered after the first
// profile object.
inline void AppendProfiles(Bytes& o, Tagger& t, const std::vector<Profile>& profiles) {
    o.Count(uint32_t(profiles.size()));
    for (const Profile& p : profiles) {
        t.Object(o, "CColumnProfile");
        o.S(p.name);
        o.I(p.sortColumn);
        o.I(p.sortAscending);
        o.I(0);
        o.I(0);
        o.Count(uint32_t(p.columns.size()));
        for (const Column& c : p.columns) {
            t.Object(o, "CColumnInfo");
            o.I(c.id);
            o.I(c.visible);
            o.S(c.caption);
            o.I(c.format);
            o.I(c.width);
            o.I(c.reserved1);
            o.I(c.reserved2);
        }
    }
}

// The whole file of document version v with security records of version r.
inline std::string Build(const Document& d, int v, int r) {
    Bytes o;
    // Must last for the whole file; a second Tagger would start again at 1 and repeat class
    // records.
    Tagger t;
    o.W(uint16_t(v));
    o.W(uint16_t(r));
    if (v == 2)
        o.b.append(8, '\x77');
    o.I(d.reserved);
    o.D(uint32_t(d.securities.size()));
    for (const Security& s : d.securities)
        AppendSecurity(o, s, r);
    if (v >= 4) {
        o.Count(uint32_t(d.categories.size()));
        for (const auto& [id, c] : d.categories) {
            // The id stands before the object's tag and is not part of the object.
            o.W(id);
            t.Object(o, "CCategory");
            o.S(c.first);
            o.S(c.second);
        }
    }
    if (v >= 5)
        o.S(d.lastExport);
    if (v >= 12)
        o.S(d.password);
    if (v >= 6)
        o.I(d.currentCategory);
    if (v == 7 || v == 8)
        o.D(123456);
    if (v == 8 || v == 9) {
        AppendProfiles(o, t, d.oldProfiles);
        o.S("ignored");
    }
    // Two zero bytes before the profiles from version 13 on; the similar pair after them starts
    // with version 12.
    if (v >= 13)
        o.W(0);
    if (v >= 10)
        AppendProfiles(o, t, d.profiles);
    if (v >= 12)
        o.W(0);
    if (v >= 11) {
        o.Count(uint32_t(d.transactions.size()));
        for (const Transaction& x : d.transactions) {
            t.Object(o, "CTransaction");
            o.D(x.date);
            o.S(x.symbol);
            o.I(x.kind);
            o.F(x.basis);
            o.F(x.shares);
            o.F(x.price);
            o.F(x.commission);
            o.D(x.entry);
        }
    }
    return o.b;
}

}  // namespace gen
