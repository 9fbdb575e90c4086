// A frame for running the model without a window (tools, benchmarks, fuzzing): a fixed
// tick time, its own settings, status texts dropped, and every question answered the
// same way.
#pragma once

#include <cstdint>
#include <string>

#include "document/frame.h"

class CQuietFrame : public IFrame {
public:
    explicit CQuietFrame(int64_t tick = 0, int answer = kIdOk) : m_tTick(tick), m_nAnswer(answer) {}

    int64_t GetTickTime() const override { return m_tTick; }
    CSettings& GetSettings() override { return m_settings; }
    void SetStatusText(const std::string&) override {}
    int MessageBox(const std::string&, int) override { return m_nAnswer; }

    int64_t m_tTick;
    int m_nAnswer;
    CSettings m_settings;
};
