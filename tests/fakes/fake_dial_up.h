// A scripted dial-up service for tests: entries and connections set by the test,
// dial and hang-up answers from queues, every call recorded, and dial events fired
// when the test says so.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "quotes/dial_up.h"

class CFakeDialUp : public IDialUp {
public:
    struct DialCall {
        std::string entry, user, password;
    };

    bool IsAvailable() const override { return m_bAvailable; }
    uint32_t EnumEntries(std::vector<std::string>& entries) override {
        entries = m_entries;
        return m_nEnumError;
    }
    uint32_t EnumConnections(std::vector<CDialConnection>& connections) override {
        ++m_nEnumCalls;
        if (m_bPending)
            return kDialErrorPending;
        if (m_nEnumError != 0)
            return m_nEnumError;
        for (const auto& [handle, c] : m_connections)
            connections.push_back({handle, c.entry});
        return 0;
    }
    uint32_t GetConnectStatus(DialHandle handle, uint32_t& state) override {
        auto it = m_connections.find(handle);
        if (it == m_connections.end())
            return kDialErrorInvalidHandle;
        state = it->second.state;
        return 0;
    }
    uint32_t Dial(const std::string& entry, const std::string& user, const std::string& password,
                  DialHandle& handle) override {
        m_dials.push_back({entry, user, password});
        uint32_t result = 0;
        if (!m_dialResults.empty()) {
            result = m_dialResults.front();
            m_dialResults.pop_front();
        }
        handle = m_nextHandle++;
        if (result == 0 || m_bHandleOnFailure)
            m_connections[handle] = {entry, kDialStateOpenPort};
        if (result != 0 && !m_bHandleOnFailure)
            handle = 0;
        return result;
    }
    uint32_t HangUp(DialHandle handle) override {
        m_hangUps.push_back(handle);
        m_connections.erase(handle);
        return m_nHangUpResult;
    }
    bool GetErrorString(uint32_t error, std::string& text) override {
        auto it = m_errorTexts.find(error);
        if (it == m_errorTexts.end())
            return false;
        text = it->second;
        return true;
    }
    uint32_t GetEntryDialParams(const std::string&, std::string&, std::string&) override {
        return kDialErrorNotSupported;
    }

    // The connection of the last dial reaches `state`, and its event is fired.
    void Progress(uint32_t state, uint32_t error = 0) {
        if (!m_connections.empty())
            m_connections.rbegin()->second.state = state;
        PostEvent(state, error);
    }
    // The list of connections that was being fetched has arrived.
    void Arrive() {
        m_bPending = false;
        PostChange();
    }
    // A connection this program did not dial.
    DialHandle AddForeignConnection(const std::string& entry, uint32_t state) {
        m_connections[m_nextHandle] = {entry, state};
        return m_nextHandle++;
    }

    struct Connection {
        std::string entry;
        uint32_t state = 0;
    };

    bool m_bAvailable = true;
    std::vector<std::string> m_entries;
    std::map<DialHandle, Connection> m_connections;
    std::deque<uint32_t> m_dialResults;
    bool m_bHandleOnFailure = false;
    uint32_t m_nHangUpResult = 0;
    uint32_t m_nEnumError = 0;
    bool m_bPending = false;  // the list of connections is still being fetched
    int m_nEnumCalls = 0;
    std::map<uint32_t, std::string> m_errorTexts;
    std::vector<DialCall> m_dials;
    std::vector<DialHandle> m_hangUps;
    DialHandle m_nextHandle = 100;
};
