// A main frame for model tests: a settable tick time, real settings, and a record of
// every status text and question, answered from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "document/frame.h"

// Model code reads its surroundings through this frame, and the test sets or inspects the public
// fields directly. Nothing is shown or saved; such calls are counted or recorded.
class CFakeFrame : public IFrame {
public:
    int64_t GetTickTime() const override { return m_tTick; }
    // Handed out by reference, so changes by the test and by the model reach the same object.
    CSettings& GetSettings() override { return m_settings; }
    void SetStatusText(const std::string& text) override { m_statusTexts.push_back(text); }
    // Records the question before answering, so unanswered ones are seen too. Answers are used up
    // first to last, and an empty queue answers kIdOk.
    int MessageBox(const std::string& text, int style) override {
        m_questions.push_back(text);
        m_styles.push_back(style);
        if (m_answers.empty())
            return kIdOk;
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    bool IsMarketOpen() const override { return m_bMarketOpen; }
    std::string GetDirectoryPath(const std::string& dir) const override {
        // Tested first because back() needs a non-empty string. "" stays "", while "data" and
        // "data/" both give "data/".
        if (dir.empty())
            return dir;
        return dir.back() == '/' ? dir : dir + "/";
    }
    void SaveSettings() override { ++m_nSaves; }
    bool AreUpdatesStopped() const override { return m_bUpdatesStopped; }
    void SetUpdatesStopped(bool stopped) override { m_bUpdatesStopped = stopped; }

    // ---- Document ----
    void RemoveAllTickerItems() override { ++m_nTickerClears; }
    // Gives the same answer at every call until the test changes it.
    std::string AskSavePath(const std::string& title) override {
        m_saveAsTitles.push_back(title);
        return m_strSaveAsPath;
    }
    ICredentialsPrompt* GetCredentialsPrompt() override { return m_pPrompt; }
    ICredentialsPrompt* m_pPrompt = nullptr;  // null: no prompt can be shown
    std::string GetUserDataDirectory() const override { return m_strDataDir; }
    std::string m_strDataDir;

    int m_nTickerClears = 0;
    std::vector<std::string> m_saveAsTitles;
    std::string m_strSaveAsPath;  // answer of AskSavePath; "" = cancelled

    // Stands still until the test moves it.
    int64_t m_tTick = 0;
    CSettings m_settings;
    bool m_bMarketOpen = false;
    int m_nSaves = 0;
    bool m_bUpdatesStopped = false;
    std::vector<std::string> m_statusTexts;
    std::vector<std::string> m_questions;
    // Runs parallel to m_questions: the same index belongs to the same call.
    std::vector<int> m_styles;
    std::deque<int> m_answers;

    // ---- Quote clients and page parsing ----
    CServerList* GetServerList() override { return m_pServers; }
    void SetLastNetworkActivity(int64_t time) override { m_tLastNetworkActivity = time; }
    // Keeps a running sum, so a negative delta lowers it.
    void ChangePendingAlerts(int delta) override { m_nPendingAlerts += delta; }
    CServerList* m_pServers = nullptr;
    int64_t m_tLastNetworkActivity = 0;
    int m_nPendingAlerts = 0;
};
