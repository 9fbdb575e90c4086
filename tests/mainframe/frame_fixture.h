// A main frame under test: an in-memory settings store, the user's folders in a
// temporary directory, a server-parameters file there, a fixed clock, a recording
// sound sink and urgency seam, and message boxes answered from a queue.
#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_dial_up.h"
#include "fakes/scripted_prompt.h"
#include "mainframe/main_frame.h"
#include "mainframe/sound_sink.h"
#include "platform/settings_store.h"
#include "quotes/server_params.h"

// Stands in for the outside world of a main frame and records what the frame does to it. Env()
// hands the frame pointers to the fixture's members and callbacks that capture the fixture, so a
// frame must not outlive its test. Tests fill the store and the answer queue first, then call
// MakeFrame, and afterwards read the counters and messages.
class CFakeSound : public ISoundSink {
public:
    void Beep() override { ++m_nBeeps; }
    bool PlayWave(const std::string& path) override {
        m_waves.push_back(path);
        return m_bPlayable;
    }
    bool m_bPlayable = true;
    int m_nBeeps = 0;
    std::vector<std::string> m_waves;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(m_dir.isValid());
        // Set before any frame exists and replacing earlier values, so the user's real folders are
        // not used.
        setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        WriteServerFile();
    }

    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    void WriteServerFile() {
        std::ofstream out(Path(kServerFileName), std::ios::binary);
        out << CServerFile::EncodeImage("[System]\r\nVersion=1188000\r\n");
    }

    CFrameEnvironment Env() {
        CFrameEnvironment env;
        env.m_pStore = &m_store;
        env.m_pSound = &m_sound;
        env.m_pDialUp = &m_dialUp;
        env.m_pPrompt = &m_prompt;
        // Reads m_now on each call, so a test can move the time while the frame runs.
        env.m_fnClock = [this] { return m_now; };
        env.m_serverFileDirs = {m_dir.path().toStdString()};
        // Answers are used up in order, and an empty queue gives kIdOk: with {kIdNo} queued, the
        // first box gets No and the second OK.
        env.m_fnMessageBox = [this](const std::string& text, int) {
            m_messages.push_back(text);
            if (m_answers.empty())
                return static_cast<int>(kIdOk);
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        };
        env.m_fnUrgency = [this](QWidget*, bool urgent) {
            if (urgent)
                ++m_nUrgency;
            else
                ++m_nUrgencyEnds;
        };
        env.m_bTrayAllowed = false;
        env.m_bStartTimer = true;
        return env;
    }

    std::unique_ptr<CMainFrame> MakeFrame() {
        auto frame = std::make_unique<CMainFrame>(Env());
        // EXPECT is used because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(frame->Create());
        return frame;
    }

    QTemporaryDir m_dir;
    CMemorySettingsStore m_store;
    CFakeSound m_sound;
    CFakeDialUp m_dialUp;
    CScriptedPrompt m_prompt;
    int64_t m_now = 1797624000;  // a Friday, 15:00 in New York
    std::vector<std::string> m_messages;
    std::deque<int> m_answers;
    int m_nUrgency = 0;
    int m_nUrgencyEnds = 0;
};
